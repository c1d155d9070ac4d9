// Frame info, camera counts and clip extents: the display's graphics-thread
// callbacks as the host calls them, and the legacy graphics exports as the
// scripting layer calls them, with the vendor's render targets, clip extents
// (also the legacy record with its camera count), frame info (camera count,
// camera ids, sync objects, textures) and results from the input, and the
// host's frame hints and renderer from the input too. The host checks every
// frame description against the room it gave and the textures it holds, and
// that the display gives every texture back.
#include <cstdint>
#include <cstring>
#include <memory>

#include "display/display_exports.h"
#include "display/legacy_graphics_records.h"
#include "fuzz_host.h"
#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "fuzz_run.h"

namespace {

// A host record the plug-in writes into: exactly its size, so that a write
// past it is caught.
template <typename Record>
std::unique_ptr<Record> Room() {
    // The fill makes a field the plug-in left unwritten stand out: an untouched 32-bit count reads
    // 0xABABABAB, far above the limits checked below, where zeroed memory would pass.
    auto record = std::make_unique<Record>();
    std::memset(static_cast<void*>(record.get()), 0xAB, sizeof(Record));
    return record;
}

// The pass count is checked first because it bounds the loop over renderPasses. Texture 0 is
// accepted as no texture; any other id must be among the host's live ones at this moment.
void CheckFrame(const NextFrameDesc& next) {
    FUZZ_CHECK(next.renderPassCount <= 4, "%u render passes in room for four",
               next.renderPassCount);
    for (uint32_t p = 0; p < next.renderPassCount; ++p) {
        const RenderPass& pass = next.renderPasses[p];
        FUZZ_CHECK(pass.paramsCount <= 2, "render pass %u with %u params", p, pass.paramsCount);
        FUZZ_CHECK(pass.textureId == 0 || fuzzhost::LiveTextures().count(pass.textureId) != 0,
                   "render pass %u into texture %u, which the display does not hold", p,
                   pass.textureId);
        FUZZ_CHECK(pass.cullingPassIndex == 0, "render pass %u culls with pass %u", p,
                   pass.cullingPassIndex);
    }
}

// One host frame: hints from the input, then prepare and submit. A non-zero result from
// PrepareNextFrame means no description to check, yet SubmitFrame follows either way.
void Frame() {
    GraphicsThreadProvider* thread = fuzzhost::GraphicsThread();
    if (thread == nullptr) return;
    FrameHints hints{};
    hints.singlePass = Input().Integral<uint8_t>();
    for (float& value : hints.rectangle) value = Input().Float();
    hints.nearClip = Input().Float();
    hints.farClip = Input().Float();
    // Two draws: the first byte picks the range, the second the value. Mostly this gives 0 to 3,
    // so the two lowest bits in every mix, and otherwise any 64-bit pattern.
    hints.changes = Input().Integral<uint8_t>() < 0xF0 ? Input().Integral<uint8_t>() % 4u
                                                       : Input().Integral<uint64_t>();
    auto next = Room<NextFrameDesc>();
    if (thread->PrepareNextFrame(fuzzhost::kSubsystemHandle, thread->userData, &hints,
                                 next.get()) == 0) {
        CheckFrame(*next);
    }
    thread->SubmitFrame(fuzzhost::kSubsystemHandle, thread->userData);
}

// Mostly one of five fixed values, with a choice of 7 giving index 2 and so 11; choices from 0xF0
// up give an arbitrary number.
uint32_t Renderer() {
    static constexpr uint32_t kRenderers[] = {fuzzhost::kOpenGLRenderer, 8, 11, 4, 21};
    const uint8_t choice = Input().Integral<uint8_t>();
    return choice < 0xF0 ? kRenderers[choice % 5] : Input().Integral<uint32_t>();
}

// The legacy interface: one context at a time, the caller's records exactly
// their size.
struct Legacy {
    // Null while no context is open. The steps pass it on regardless, so the exports also get
    // calls without a context.
    void* context = nullptr;
    // Kept across steps, so that ReleaseFrame gets the record an earlier AcquireFrame filled, or
    // one still holding the fill pattern if none did.
    std::unique_ptr<LegacyFrameInfo> info = Room<LegacyFrameInfo>();

    void Step() {
        switch (Input().Integral<uint8_t>() % 8) {
            case 0:
                // Toggles the context. Clearing the pointer after the shutdown keeps later steps
                // and End from using the closed context.
                if (context == nullptr) {
                    Veyra_LegacyGraphicsInitialize(&context);
                } else {
                    Veyra_LegacyGraphicsShutdown(context);
                    context = nullptr;
                }
                break;
            case 1: {
                float values[4];
                for (float& value : values) value = Input().Float();
                // One call in four passes null in place of the four floats. The camera count is
                // read only after a non-zero result, since a failed call may leave the record as
                // it was.
                if (Veyra_LegacyGraphicsAcquireFrame(context, Input().OneIn(4) ? nullptr : values,
                                                     info.get()) != 0) {
                    FUZZ_CHECK(info->cameraCount <= 2, "legacy frame of %u cameras",
                               info->cameraCount);
                }
                break;
            }
            // Eyes 0 to 3 are tried, though a frame has two cameras at most.
            case 2: Veyra_LegacyGraphicsEndEye(context, Input().Integral<uint8_t>() % 4u); break;
            case 3: Veyra_LegacyGraphicsReleaseFrame(context, info.get()); break;
            case 4: {
                auto extents = Room<LegacyCullingExtents>();
                if (Veyra_LegacyGraphicsGetCullingExtents(context, extents.get()) != 0) {
                    FUZZ_CHECK(extents->count <= 2, "legacy culling extents of %u cameras",
                               extents->count);
                }
                break;
            }
            case 5: {
                auto out = Room<LegacyRenderInfo>();
                Veyra_LegacyGraphicsGetRenderInformation(context, out.get());
                break;
            }
            case 6: {
                uint8_t metrics[56];
                Veyra_LegacyGraphicsGetPerformanceMetrics(context, metrics);
                break;
            }
            default:
                // Null output records; the results are ignored, as there is nothing to read back.
                Veyra_LegacyGraphicsAcquireFrame(context, nullptr, nullptr);
                Veyra_LegacyGraphicsGetCullingExtents(context, nullptr);
                break;
        }
    }

    // Closes a context the steps left open; a second call does nothing.
    void End() {
        if (context != nullptr) Veyra_LegacyGraphicsShutdown(context);
        context = nullptr;
    }
};

// One step of the run. `initialized` belongs to the caller and carries over between steps: while
// it is false, `thread` stays null and the graphics-thread cases do nothing. Remainders 7 to 11
// reach the default, so frames are the most frequent step.
void Step(fuzzhost::Lifecycle& display, bool& initialized, Legacy& legacy) {
    GraphicsThreadProvider* thread = initialized ? fuzzhost::GraphicsThread() : nullptr;
    switch (Input().Integral<uint8_t>() % 12) {
        case 0:
            if (thread != nullptr) {
                GraphicsThreadStartRecord record{};
                thread->StartOnGraphicsThread(fuzzhost::kSubsystemHandle, thread->userData,
                                              &record);
            }
            break;
        case 1:
            if (thread != nullptr) {
                thread->StopOnGraphicsThread(fuzzhost::kSubsystemHandle, thread->userData);
            }
            break;
        case 2: fuzzhost::SetRenderer(Renderer()); break;
        case 3:
            // The remainder keeps the sign of the signed byte, so the precision runs from -2 to 2:
            // -5 gives -2.
            Veyra_RenderingSetDepthPrecision(Input().Integral<int8_t>() % 3);
            Veyra_RenderingSetParameter("UseProtectedSurface", Input().Float());
            break;
        case 4:
        case 5: legacy.Step(); break;
        case 6:
            if (initialized) {
                // Restarts the display. The graphics thread is stopped before the shutdown, and a
                // failed Initialize leaves `initialized` false, so that later steps skip the
                // graphics thread until another restart succeeds.
                if (thread != nullptr) {
                    thread->StopOnGraphicsThread(fuzzhost::kSubsystemHandle, thread->userData);
                }
                display.Shutdown();
            }
            initialized = display.Initialize() == 0;
            break;
        default:
            if (thread != nullptr) Frame();
            break;
    }
}

}  // namespace

// Uses the plain FuzzRun, as the input provider plays no part here. `run` is declared first and so
// destroyed last: the platform's check for leftover handles comes after the whole teardown below.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRun run(data, size);
    fuzzhost::Lifecycle display = fuzzhost::DisplayLifecycle();
    bool initialized = display.Initialize() == 0;
    display.Start();
    Legacy legacy;
    run.Steps(64, [&] { Step(display, initialized, legacy); });
    // The legacy context closes first, then the graphics thread stops, then the display. Stop and
    // Shutdown run even when the last Initialize failed.
    legacy.End();
    if (GraphicsThreadProvider* thread = initialized ? fuzzhost::GraphicsThread() : nullptr) {
        thread->StopOnGraphicsThread(fuzzhost::kSubsystemHandle, thread->userData);
    }
    display.Stop();
    display.Shutdown();
    // Only meaningful after Shutdown, the display's last chance to give its textures back.
    FUZZ_CHECK(fuzzhost::LiveTextures().empty(), "the display left %zu host textures behind",
               fuzzhost::LiveTextures().size());
    return 0;
}
