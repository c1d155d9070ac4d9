// Fuzzed graphics functions. The frame info, render targets and clip extents
// come from the input as they are; the frame's camera count and colour
// texture are steered towards the values that reach the deeper paths (at most
// two cameras, a colour texture the render targets named) but keep every
// other value possible.
#include <cstring>

#include "display/graphics_records.h"
#include "fuzz_input.h"
#include "fuzz_platform.h"

using namespace veyra::platform;

namespace {

// The render targets last handed to the plug-in, kept so that MLGraphicsBeginFrameEx can name one
// of their colour textures. The functions below capture nothing, so what one call leaves for a
// later one has to sit at namespace scope.
RenderTargetsInfo g_Targets{};

// Every function but create and destroy starts with this check and answers kPlatformInvalidParam
// when it fails, before it looks at its records.
bool UseClient(PlatformHandle client) { return ledger::Use(VendorHandle::kGraphicsClient, client); }

// Byte values below 0xF0 give a count from 0 to 3: 0x05 gives 1 and 0xEF gives 3. The other 16
// values of the 256 draw a whole 32-bit count, so huge counts stay possible but rare.
uint32_t Count() {
    const uint8_t choice = Input().Integral<uint8_t>();
    return choice < 0xF0 ? choice % 4u : Input().Integral<uint32_t>();
}

}  // namespace

void FakeGraphicsApi(GraphicsApi& api) {
    // Drops the targets of an earlier set-up, so that a frame cannot be given a texture that this
    // run's input never produced.
    g_Targets = {};
    api.MLGraphicsCreateClientGL = [](const GraphicsClientOptions* options, uint64_t,
                                      PlatformHandle* out) {
        FUZZ_CHECK(options != nullptr, "MLGraphicsCreateClientGL without options");
        return ledger::Create(VendorHandle::kGraphicsClient, out);
    };
    api.MLGraphicsDestroyClient = [](PlatformHandle* client) {
        FUZZ_CHECK(client != nullptr, "MLGraphicsDestroyClient without its handle");
        return ledger::Destroy(VendorHandle::kGraphicsClient, *client);
    };
    api.MLGraphicsGetRenderTargets = [](PlatformHandle client, RenderTargetsInfo* out) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(out != nullptr, "MLGraphicsGetRenderTargets without its record");
        const PlatformResult result = Input().Result();
        if (result != kPlatformOk) return result;
        Input().FillRecord(out);
        // Copied only after a successful fill: a failed query leaves the targets of the last good
        // one in place, and frames go on drawing their textures from those.
        g_Targets = *out;
        return result;
    };
    api.MLGraphicsGetClipExtentsEx = [](PlatformHandle client, const ClipExtentsParams* params,
                                        ClipExtents* out) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(params != nullptr && out != nullptr,
                   "MLGraphicsGetClipExtentsEx without records");
        const PlatformResult result = Input().Result();
        // On failure the record is left alone, so the plug-in then sees only what it had put there
        // itself.
        if (result == kPlatformOk) Input().FillRecord(out);
        return result;
    };
    api.MLGraphicsGetClipExtents = [](PlatformHandle client, LegacyClipExtents* out) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(out != nullptr, "MLGraphicsGetClipExtents without its record");
        const PlatformResult result = Input().Result();
        if (result != kPlatformOk) return result;
        Input().FillRecord(out);
        // Has to follow FillRecord, which writes the whole record and would overwrite a count set
        // earlier.
        out->count = Count();
        return result;
    };
    api.MLGraphicsSetFrameTimingHint = [](PlatformHandle client, uint32_t) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        return Input().Result();
    };
    api.MLGraphicsBeginFrameEx = [](PlatformHandle client, const FrameParameters* params,
                                    FrameInfo* info) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(params != nullptr && info != nullptr, "MLGraphicsBeginFrameEx without records");
        // Checked before the fill below, which overwrites the version the plug-in passed in.
        FUZZ_CHECK(info->version == kFrameInfoVersion, "frame info of version %u", info->version);
        const PlatformResult result = Input().Result();
        if (result != kPlatformOk) return result;
        Input().FillRecord(info);
        // Puts back the version that FillRecord has just replaced with input bytes; the count and
        // the texture are likewise set after the fill so that they last.
        info->version = kFrameInfoVersion;
        info->cameraCount = Count();
        const uint8_t texture = Input().Integral<uint8_t>();
        // A byte below the buffer count picks that buffer's colour texture; any larger one keeps
        // the value FillRecord wrote. Before the first successful render target query the copy is
        // all zeros, so the texture picked is 0.
        if (texture < kRenderTargetBufferCount) {
            info->colorTexture = g_Targets.buffers[texture].color.texture;
        }
        return result;
    };
    // The sync object is taken without a look, here and in MLGraphicsEndFrame: only the client is
    // checked, and the status comes from the input.
    api.MLGraphicsSignalSyncObjectGL = [](PlatformHandle client, PlatformHandle) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        return Input().Result();
    };
    api.MLGraphicsEndFrame = [](PlatformHandle client, PlatformHandle) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        return Input().Result();
    };
    api.MLGraphicsGetClientPerformanceInfo = [](PlatformHandle client, PerformanceInfo* out) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(out != nullptr, "MLGraphicsGetClientPerformanceInfo without its record");
        const PlatformResult result = Input().Result();
        if (result == kPlatformOk) Input().FillRecord(out);
        return result;
    };
}
