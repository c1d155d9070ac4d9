/*
 * Writes bottom-up RGBA pixels as a PNG through libpng. `WritePng` checks the size, builds row
 * pointers in flipped order and owns the file and the error text, while `Encode` holds only
 * libpng's structures. A libpng error stores its message through `OnPngError` and jumps back into
 * `Encode`, which frees those structures and returns false.
 */
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "png_file.h"

namespace {

struct PngErrors {
    std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
    static_cast<PngErrors*>(png_get_error_ptr(png))->message = message;
    // libpng requires its error handler not to return; the jump makes `setjmp` in `Encode` yield
    // 1.
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports failure by a long jump; nothing with a destructor lives in
// this frame.
bool Encode(std::FILE* file, uint32_t width, uint32_t height, png_bytep* rows, PngErrors* errors) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, errors, OnPngError, OnPngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // A null `info` short-circuits before `setjmp` and shares the cleanup. Neither pointer changes
    // while libpng writes, so both still hold their values after a jump.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, uint32_t width, uint32_t height,
              const std::vector<uint8_t>& rgba, std::string* error) {
    if (width == 0 || height == 0 || rgba.size() != size_t{width} * height * 4) {
        *error = "no image to write into " + path;
        return false;
    }
    std::vector<png_bytep> rows(height);
    for (uint32_t row = 0; row < height; ++row) {  // top row first
        // With height 3, row 0 points at source row 2; the cast only satisfies libpng's non-const
        // row type.
        rows[row] = const_cast<png_bytep>(rgba.data() + size_t{height - 1 - row} * width * 4);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    PngErrors errors;
    const bool encoded = Encode(file, width, height, rows.data(), &errors);
    // Saved before `fclose`, which can change errno. A stream error is reported ahead of a close
    // error, and libpng's own message comes last.
    const int writeError = std::ferror(file) != 0 ? errno : 0;
    const bool closed = std::fclose(file) == 0;
    if (!encoded || writeError != 0 || !closed) {
        const std::string reason = writeError != 0          ? std::strerror(writeError)
                                   : !closed                ? std::strerror(errno)
                                   : errors.message.empty() ? "libpng failed"
                                                            : errors.message;
        *error = "cannot finish " + path + ": " + reason;
        return false;
    }
    return true;
}
