/*
 * Walks the description of one frame and reports each breach it finds to the active host, going on
 * after a report instead of stopping at the first. CheckFrameDescription holds the host mutex for
 * the whole walk, hands each render pass to CheckPass, and then checks the culling passes those
 * render passes named. CheckView judges pose and projection for both kinds of pass. Counts that
 * come from the provider are cut down to the array sizes before they bound a loop, so an oversized
 * count is reported but not followed past the array.
 */
#include "display_frame_check.h"

#include "contract_values.h"
#include "display_textures.h"
#include "host_state.h"

namespace veyrahost::detail {

namespace {

constexpr const char* kEntry = "PrepareNextFrame";
// Both limits are derived from the record's own arrays, so they follow a change of its layout.
constexpr uint32_t kCullingPasses = sizeof(NextFrameDesc::cullingPasses) / sizeof(CullingPass);
constexpr uint32_t kViewsPerPass = sizeof(RenderPass::params) / sizeof(RenderParams);

// `view` is the view's index within a render pass, or negative for a
// culling pass.
void CheckView(HostSimulator::State& host, const char* what, uint32_t index, int view,
               const Pose& pose, const HostProjection& projection) {
    // The projection is looked at only when the pose is sound, so a view with both wrong gives one
    // report, about the pose.
    std::string problem = PoseProblem(pose, false);
    if (problem.empty()) problem = ProjectionProblem(projection);
    if (problem.empty()) return;
    const std::string where =
        view < 0 ? Format("%s %u", what, index) : Format("%s %u view %d", what, index, view);
    ReportViolation(host, ContractCheck::Pose, kEntry, where + ": " + problem);
}

// The texture and views of one pass; whether its culling pass is in the room.
void CheckPass(HostSimulator::State& host, uint32_t p, const RenderPass& pass) {
    const auto texture = host.textures.find(pass.textureId);
    uint32_t layers = 1;
    if (texture == host.textures.end()) {
        ReportViolation(host, ContractCheck::RenderPass, kEntry,
                        Format("render pass %u names texture %u, which %s", p, pass.textureId,
                               MissingTextureFate(host, pass.textureId)));
    } else if (texture->second.desc.arrayLength > 1) {
        // Array lengths 0 and 1 both leave the count at one layer, matching MakeTexture, which
        // makes a plain 2D texture for either.
        layers = texture->second.desc.arrayLength;
    }
    if (pass.cullingPassIndex >= kCullingPasses) {
        ReportViolation(host, ContractCheck::RenderPass, kEntry,
                        Format("render pass %u names culling pass %u (room for %u)", p,
                               pass.cullingPassIndex, kCullingPasses));
    }
    if (pass.paramsCount > kViewsPerPass) {
        ReportViolation(host, ContractCheck::RenderPass, kEntry,
                        Format("render pass %u has %u views (room for %u)", p, pass.paramsCount,
                               kViewsPerPass));
    }
    // The views that fit are still checked after the report: with room for 2, a count of 5 gives
    // one report and then checks views 0 and 1.
    const uint32_t views = pass.paramsCount < kViewsPerPass ? pass.paramsCount : kViewsPerPass;
    for (uint32_t j = 0; j < views; ++j) {
        const RenderParams& view = pass.params[j];
        // For a missing texture the layer count is unknown and the absence is already reported, so
        // only the pose and projection remain to check. With 2 layers, slices 0 and 1 pass and
        // slice 2 is reported.
        if (texture != host.textures.end() && view.textureArraySlice >= layers) {
            ReportViolation(host, ContractCheck::RenderPass, kEntry,
                            Format("render pass %u view %u draws into layer %u of texture %u, "
                                   "which has %u",
                                   p, j, view.textureArraySlice, pass.textureId, layers));
        }
        CheckView(host, "render pass", p, static_cast<int>(j), view.pose, view.projection);
    }
}

}  // namespace

void CheckFrameDescription(const NextFrameDesc& next) {
    // Guards the texture table that CheckPass reads. FindHostTexture takes this same mutex, which
    // is not recursive, so it must not be called from here on.
    std::lock_guard<std::mutex> guard(HostMutex());
    HostSimulator::State* host = ActiveHost();
    if (host == nullptr) return;
    if (next.renderPassCount > kMaxRenderPasses) {
        ReportViolation(
            *host, ContractCheck::RenderPass, kEntry,
            Format("%u render passes (room for %u)", next.renderPassCount, kMaxRenderPasses));
    }
    const uint32_t passes =
        next.renderPassCount < kMaxRenderPasses ? next.renderPassCount : kMaxRenderPasses;
    bool culled[kCullingPasses] = {};
    for (uint32_t p = 0; p < passes; ++p) {
        CheckPass(*host, p, next.renderPasses[p]);
        const uint32_t culling = next.renderPasses[p].cullingPassIndex;
        // An index out of range was reported by CheckPass and must not reach the array. Render
        // passes sharing a culling pass set the same flag, so its pose and projection are checked
        // once.
        if (culling < kCullingPasses) culled[culling] = true;
    }
    for (uint32_t c = 0; c < kCullingPasses; ++c) {
        // A culling pass that no render pass names is left alone, whatever it holds.
        if (!culled[c]) continue;
        const CullingPass& pass = next.cullingPasses[c];
        CheckView(*host, "culling pass", c, -1, pass.pose, pass.projection);
    }
}

}  // namespace veyrahost::detail
