/*
 * Writes bottom-up RGBA pixels as a PNG through the Windows imaging codecs. `WritePng` converts
 * the pixels to top-down BGRA, then runs a chain of COM calls in which each step needs the one
 * before. The first failure stays in `result`, skips the remaining steps and is turned into text
 * by `Reason`.
 */
#include <wincodec.h>
#include <windows.h>

#include "png_file.h"

namespace {

// Owns one COM reference and releases it at the end of its scope; `p` is exposed so that creating
// calls can fill it in.
template <typename T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p != nullptr) p->Release();
    }
};

std::wstring Wide(const std::string& text) {
    // With -1 as the input length the count includes the terminator: "a.png" gives 6, and the
    // string is sized to 5. A failed conversion gives 0 and so an empty string.
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    return wide;
}

std::string Reason(HRESULT result) {
    char* text = nullptr;
    // The system allocates the text, which is why it is freed with `LocalFree` below; if it has no
    // text for the code, `text` stays null and the number is used.
    FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string reason = text != nullptr ? text : "error " + std::to_string(result);
    if (text != nullptr) LocalFree(text);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    return reason;
}

// BGRA rows, top row first, as the codec takes them.
std::vector<uint8_t> TopDownBgra(uint32_t width, uint32_t height,
                                 const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> bgra(rgba.size());
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* from = rgba.data() + size_t{height - 1 - row} * width * 4;
        uint8_t* to = bgra.data() + size_t{row} * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            // Red and blue trade places: a pixel of 10, 20, 30, 255 is stored as 30, 20, 10, 255.
            to[4 * x + 0] = from[4 * x + 2];
            to[4 * x + 1] = from[4 * x + 1];
            to[4 * x + 2] = from[4 * x + 0];
            to[4 * x + 3] = from[4 * x + 3];
        }
    }
    return bgra;
}

}  // namespace

bool WritePng(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<uint8_t>& rgba, std::string* error) {
    if (width == 0 || height == 0 || rgba.size() != size_t{width} * height * 4) {
        *error = "no image to write into " + path;
        return false;
    }
    const HRESULT initialized = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::vector<uint8_t> pixels = TopDownBgra(width, height, rgba);
    HRESULT result = S_OK;
    {
        Released<IWICImagingFactory> factory;
        Released<IWICStream> stream;
        Released<IWICBitmapEncoder> encoder;
        Released<IWICBitmapFrameEncode> frame;
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
        const std::wstring file = Wide(path);
        result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IWICImagingFactory, reinterpret_cast<void**>(&factory.p));
        if (SUCCEEDED(result)) result = factory.p->CreateStream(&stream.p);
        if (SUCCEEDED(result))
            result = stream.p->InitializeFromFilename(file.c_str(), GENERIC_WRITE);
        if (SUCCEEDED(result)) {
            result = factory.p->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder.p);
        }
        if (SUCCEEDED(result)) result = encoder.p->Initialize(stream.p, WICBitmapEncoderNoCache);
        if (SUCCEEDED(result)) result = encoder.p->CreateNewFrame(&frame.p, nullptr);
        if (SUCCEEDED(result)) result = frame.p->Initialize(nullptr);
        if (SUCCEEDED(result)) result = frame.p->SetSize(width, height);
        if (SUCCEEDED(result)) result = frame.p->SetPixelFormat(&format);
        // `SetPixelFormat` writes back the format the encoder will really use. Another one would
        // misread the BGRA bytes, so it counts as a failure.
        if (SUCCEEDED(result) && !IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
            result = WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
        }
        if (SUCCEEDED(result)) {
            result = frame.p->WritePixels(height, width * 4, static_cast<UINT>(pixels.size()),
                                          pixels.data());
        }
        // The frame must be committed before the encoder, whose commit completes the file.
        if (SUCCEEDED(result)) result = frame.p->Commit();
        if (SUCCEEDED(result)) result = encoder.p->Commit();
    }
    // Only a successful initialization is balanced. It fails when the thread already runs COM in
    // another mode, and that initialization belongs to someone else.
    if (SUCCEEDED(initialized)) CoUninitialize();
    if (FAILED(result)) {
        *error = "cannot write " + path + ": " + Reason(result);
        return false;
    }
    return true;
}
