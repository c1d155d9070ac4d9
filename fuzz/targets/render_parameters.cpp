// Render parameter names: the render-parameter exports as the scripting layer
// calls them, with names (the eleven, near misses of them, and short arbitrary
// byte strings), values (every bit pattern) and null pointers from the input,
// checked against a model of the store: a name set in this run reads back
// bit for bit, the eleven are always there, a name reads the same until it is
// set, and the frame parameters are built from what the names hold.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "display/display_exports.h"
#include "display/frame_parameters.h"
#include "fuzz_input.h"

namespace {

const char* const kNames[] = {
    "SinglePassEnabled",     "UseProtectedSurface", "UseLegacyFrameParameters",
    "CameraScale",           "FarClipDistance",     "MaxFarClipDistance",
    "NearClipDistance",      "MinNearClipDistance", "FocusDistance",
    "StabilizationDistance", "SurfaceScale",
};

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What this run knows of the store: names it set or read, with their bits.
std::map<std::string, uint32_t> g_Known;

// A known name, one spelt differently by a byte, or a few arbitrary bytes.
// Names are kept short: the store never forgets one, and the fuzzer's runs
// share one store.
std::string Name() {
    const uint8_t choice = Input().Integral<uint8_t>();
    std::string name = kNames[choice % 11];
    switch (choice / 11 % 4) {
        case 0: return name;
        case 1:
            name[Input().Integral<uint8_t>() % name.size()] ^= Input().Integral<uint8_t>();
            break;
        case 2: name.resize(Input().Integral<uint8_t>() % name.size()); break;
        default: name = Input().String(4); break;
    }
    return name.c_str();  // the exports read up to the first NUL
}

bool IsKnownName(const std::string& name) {
    for (const char* known : kNames) {
        if (name == known) return true;
    }
    return false;
}

void Get(const std::string& name) {
    float value = 0.25f;
    const uint8_t found = Veyra_RenderingTryGetParameter(name.c_str(), &value);
    FUZZ_CHECK(found <= 1, "TryGetParameter returned %u", found);
    auto known = g_Known.find(name);
    if (IsKnownName(name)) FUZZ_CHECK(found == 1, "\"%s\" is missing", name.c_str());
    if (known != g_Known.end()) {
        FUZZ_CHECK(found == 1 && Bits(value) == known->second,
                   "\"%s\" reads %08x (found %u), %08x was set", name.c_str(), Bits(value), found,
                   known->second);
    }
    if (found == 1) {
        g_Known[name] = Bits(value);
    } else {
        FUZZ_CHECK(Bits(value) == Bits(0.25f), "a missing name wrote its out value");
    }
}

void Set(const std::string& name) {
    const float value = Input().Float();
    Veyra_RenderingSetParameter(name.c_str(), value);
    g_Known[name] = Bits(value);
}

float Known(const char* name) {
    Get(name);
    float value;
    const uint32_t bits = g_Known.at(name);
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void CheckFrameParameters() {
    const float nearClip = Known("NearClipDistance");
    const float minNearClip = Known("MinNearClipDistance");
    const float expectedNear = minNearClip > nearClip ? minNearClip : nearClip;
    const float farClip = Known("FarClipDistance");
    const float focus = Known("FocusDistance");
    const float stabilization = Known("StabilizationDistance");
    const float scale = Known("SurfaceScale");
    const bool protectedSurface = !(Known("UseProtectedSurface") == 0.0f);

    const FrameParameters* parameters = veyra::display::BuildFrameParameters();
    FUZZ_CHECK(parameters != nullptr, "no frame parameters");
    FUZZ_CHECK(parameters->version == 2 && parameters->flags == 0 && parameters->last == 0 &&
                   parameters->padding[0] == 0 && parameters->padding[1] == 0,
               "frame parameters' fixed fields");
    FUZZ_CHECK(Bits(parameters->nearClip) == Bits(expectedNear), "near %08x, expected %08x",
               Bits(parameters->nearClip), Bits(expectedNear));
    FUZZ_CHECK(Bits(parameters->farClip) == Bits(farClip) &&
                   Bits(parameters->focusDistance) == Bits(focus) &&
                   Bits(parameters->stabilizationDistance) == Bits(stabilization) &&
                   Bits(parameters->surfaceScale) == Bits(scale),
               "frame parameters differ from the store");
    FUZZ_CHECK(parameters->protectedSurface == (protectedSurface ? 1 : 0), "protected byte %u",
               parameters->protectedSurface);
    // The clamped near is written back.
    g_Known["NearClipDistance"] = Bits(expectedNear);
    Get("NearClipDistance");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzScope scope(data, size);
    g_Known.clear();
    for (int step = 0; step < 64 && !Input().Empty(); ++step) {
        switch (Input().Integral<uint8_t>() % 8) {
            case 0: Set(Name()); break;
            case 1: Get(Name()); break;
            case 2: {
                const std::string name = Name();
                FUZZ_CHECK(Veyra_RenderingTryGetParameter(name.c_str(), nullptr) == 0,
                           "TryGetParameter into null");
                break;
            }
            case 3: {
                Veyra_RenderingSetParameter(nullptr, Input().Float());
                float value = 0.25f;
                FUZZ_CHECK(Veyra_RenderingTryGetParameter(nullptr, &value) == 0 &&
                               Bits(value) == Bits(0.25f),
                           "TryGetParameter of a null name");
                break;
            }
            case 4: {
                const int32_t value = Input().Integral<int32_t>();
                Veyra_RenderingSetDepthPrecision(value);
                FUZZ_CHECK(Veyra_RenderingGetDepthPrecision() == value, "depth precision");
                break;
            }
            case 5: {
                const int32_t value = Input().Integral<int32_t>();
                Veyra_RenderingSetFrameTimingHint(value);
                FUZZ_CHECK(Veyra_RenderingGetFrameTimingHint() == value, "frame timing hint");
                break;
            }
            default: CheckFrameParameters(); break;
        }
    }
    return 0;
}
