// Runs one hot path a given number of frames, for instruction counts under
// callgrind (scripts/bench --instructions): the script counts two runs of
// different lengths and divides the difference by the difference in frames,
// so that set-up and warm-up drop out and the figure is per frame.
//
//   veyra_instruction_counts PATH FRAMES
//
// PATH: parameters, display-single, display-two-pass, input, images-N
// (N images), mesh-N (N blocks), mesh-N-floor (memcpy of the bytes a pass
// over N blocks copies). A parameters frame is one get and one set of each
// of the names the display reads and writes every frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/display_exports.h"
#include "support/hot_paths.h"

namespace {

// Not inlined: scripts/bench finds the calls into the plug-in by their
// caller's name.
template <typename Paths>
[[gnu::noinline]] int Run(Paths& paths, long frames) {
    int64_t sum = 0;
    for (long i = 0; i < frames; ++i) sum += paths.Frame();
    std::printf("%lld\n", static_cast<long long>(sum));
    return 0;
}

[[gnu::noinline]] int RunParameters(long frames) {
    float value = 0.0f;
    for (long i = 0; i < frames; ++i) {
        for (int n = 0; n < kFrameParameterNameCount; ++n) {
            Veyra_RenderingTryGetParameter(kFrameParameterNames[n], &value);
            Veyra_RenderingSetParameter(kFrameParameterNames[n], value);
        }
    }
    std::printf("%f\n", value);
    return 0;
}

bool StartsWith(const std::string& text, const char* prefix, long* number) {
    const size_t length = std::strlen(prefix);
    if (text.compare(0, length, prefix) != 0) return false;
    *number = std::strtol(text.c_str() + length, nullptr, 10);
    return *number > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PATH FRAMES\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const long frames = std::strtol(argv[2], nullptr, 10);
    long number = 0;
    if (path == "parameters") return RunParameters(frames);
    if (path == "display-single" || path == "display-two-pass") {
        DisplayFrames paths(path == "display-single");
        return Run(paths, frames);
    }
    if (path == "input") {
        InputUpdates paths;
        return Run(paths, frames);
    }
    if (StartsWith(path, "images-", &number)) {
        ImageFrames paths(static_cast<uint32_t>(number));
        return Run(paths, frames);
    }
    if (StartsWith(path, "mesh-", &number)) {
        MeshPasses paths(static_cast<uint32_t>(number));
        if (path.ends_with("-floor")) {
            for (long i = 0; i < frames; ++i) paths.Floor();
            return 0;
        }
        return Run(paths, frames);
    }
    std::fprintf(stderr, "unknown path %s\n", path.c_str());
    return 2;
}
