// Platform calls: written as lines in a recording, answered from the
// recording in a replay.
#include <memory>

#include "platform_layouts.h"
#include "state.h"
#include "veyratrace/difference.h"

namespace veyratrace::core {

namespace {

// Carries a call from veyratrace_platform_begin to veyratrace_platform_end. The inputs are already
// text, since the call may overwrite what its arguments point to.
struct PendingCall {
    uint32_t function;
    std::string inputs;
};

// What a platform function answers when a replay cannot: its failure.
void FailureResult(const CallLayout& layout, void* result) {
    if (layout.result.role == Role::None || result == nullptr) return;
    if (layout.result.kind == Kind::Text) {
        static const char* const kNone = "";
        std::memcpy(result, &kNone, sizeof kNone);
    } else if (layout.outputsOnSuccess) {
        // Written as bytes because result has no type here. Results that fit neither case are left
        // as the caller set them.
        const uint32_t failure = simdevice::vendor::kPlatformUnspecifiedFailure;
        std::memcpy(result, &failure, sizeof failure);
    }
}

std::string Inputs(const CallLayout& layout, void* const* args, Books& books) {
    JsonWriter inputs;
    EncodeInputs(layout, args, inputs, books);
    return inputs.Take();
}

void OnAnswered(uint32_t function, void* const* args);

}  // namespace

// Replays one call: the next recorded call of the function on this thread,
// which must be of this frame and take the same inputs. Hold the mutex.
void Answer(State& state, uint32_t function, void* const* args, void* result) {
    const CallLayout& layout = PlatformLayouts()[function];
    // Set first, so the early returns below leave the failure in place; a recorded result
    // overwrites it further down.
    FailureResult(layout, result);
    // After the first divergence later calls consume nothing, so the first report stands.
    if (!state.divergence.empty()) return;
    const std::string& thread = ThreadName(state);
    // Encoded as in a recording, so handles and addresses are compared as tokens and not by values
    // that differ between runs.
    const Json actual = Json::parse(Inputs(layout, args, state.books), nullptr, false);
    // Each pair of thread and function has its own queue, so threads may interleave otherwise than
    // in the recording as long as each makes its calls of one function in the same order.
    ReplayQueue& queue = state.queues[{thread, function}];
    if (queue.next >= queue.lines.size()) {
        return Diverge(state, 0, layout.name, thread, "", "no call", "a call",
                       "the plug-in made a platform call the recording does not have: no further "
                       "call of this function on this thread");
    }
    const size_t index = queue.lines[queue.next];
    const TraceLine& line = state.trace.lines[index];
    if (line.frame != state.frame) {
        return Diverge(state, line.number, layout.name, thread, "frame", std::to_string(line.frame),
                       std::to_string(state.frame),
                       "the plug-in made this platform call in another frame than the recording");
    }
    const auto recorded = line.json.find("a");
    // An input missing on either side counts as null. The first one that differs is reported, and
    // the queue stays where it was.
    for (size_t i = 0; i < layout.params.size(); ++i) {
        static const Json none;
        const Json& expected =
            recorded != line.json.end() && recorded->is_array() && i < recorded->size()
                ? (*recorded)[i]
                : none;
        const Json& got = actual.is_array() && i < actual.size() ? actual[i] : none;
        Difference difference;
        if (FindDifference(expected, got, layout.params[i].name, &difference)) {
            return Diverge(state, line.number, layout.name, thread, difference.path,
                           difference.expected, difference.got,
                           "the plug-in passed the platform other inputs than in the recording");
        }
    }
    ++queue.next;
    state.consumed[index] = 1;
    const auto outputs = line.json.find("o");
    if (outputs != line.json.end()) DecodeOutputs(layout, *outputs, args, state.books, state.arena);
    const auto answer = line.json.find("r");
    if (answer != line.json.end()) DecodeResult(layout, *answer, result, state.books, state.arena);
    OnAnswered(function, args);
}

// The registrations of controller callbacks follow the calls that make them.
void RegisterReplayedCallbacks(uint64_t input, const void* callbacks, void* user);
void ForgetReplayedCallbacks(uint64_t input);

namespace {

// Reached only after a call has matched, so a diverged one changes no registration. Each args
// entry points to the argument's value, hence the copies: args[1] points to the plug-in's pointer
// to its table.
void OnAnswered(uint32_t function, void* const* args) {
    if (function != kPlatform_MLInputSetControllerCallbacks &&
        function != kPlatform_MLInputDestroy) {
        return;
    }
    uint64_t input;
    std::memcpy(&input, args[0], sizeof input);
    if (function == kPlatform_MLInputSetControllerCallbacks) {
        const void* callbacks;
        void* user;
        std::memcpy(&callbacks, args[1], sizeof callbacks);
        std::memcpy(&user, args[2], sizeof user);
        RegisterReplayedCallbacks(input, callbacks, user);
    } else if (function == kPlatform_MLInputDestroy) {
        // A later callback line for this input then diverges instead of reaching callbacks of a
        // destroyed service.
        ForgetReplayedCallbacks(input);
    }
}

}  // namespace

}  // namespace veyratrace::core

using namespace veyratrace;
using namespace veyratrace::core;

// Takes the inputs before the platform call runs. The returned object must be given to
// veyratrace_platform_end, which frees it. Outside a recording, or for a function number out of
// range, null comes back and the end does nothing.
extern "C" void* veyratrace_platform_begin(uint32_t function, void* const* args) {
    if (function >= kPlatformFunctionCount || veyratrace_mode() != VEYRATRACE_RECORD)
        return nullptr;
    return new PendingCall{function, Inputs(PlatformLayouts()[function], args, TheState().books)};
}

extern "C" void veyratrace_platform_end(void* call, void* const* args, const void* result) {
    const std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(call));
    if (pending == nullptr) return;
    const CallLayout& layout = PlatformLayouts()[pending->function];
    State& state = TheState();
    JsonWriter line;
    line.BeginObject();
    line.Key("p");
    line.String(layout.name);
    {
        const std::lock_guard<std::mutex> guard(state.mutex);
        const std::string& thread = ThreadName(state);
        if (thread != "main") {
            line.Key("t");
            line.String(thread);
        }
    }
    line.Key("a");
    line.Raw(pending->inputs);
    if (layout.result.role != Role::None) {
        line.Key("r");
        EncodeResult(layout, result, args, line, state.books);
    }
    // Outputs are written only if the result says they count, as a failed call may leave them
    // unset.
    if (HasOutputs(layout) && OutputsCount(layout, result)) {
        line.Key("o");
        EncodeOutputs(layout, args, line, state.books);
    }
    line.EndObject();
    // Lines stand in the order the calls end, so a call made while another is still running can
    // come before it.
    const std::lock_guard<std::mutex> guard(state.mutex);
    if (state.mode == VEYRATRACE_RECORD) WriteLine(state, line.Text());
}

// In a replay Answer fills the result, under the mutex it needs. In another mode the caller gets
// the failure, and for a function number out of range result is left alone.
extern "C" void veyratrace_platform_answer(uint32_t function, void* const* args, void* result) {
    if (function >= kPlatformFunctionCount) return;
    State& state = TheState();
    const std::lock_guard<std::mutex> guard(state.mutex);
    if (state.mode != VEYRATRACE_REPLAY) {
        FailureResult(PlatformLayouts()[function], result);
        return;
    }
    Answer(state, function, args, result);
}

// Needs no recording or replay to be running, since it consults neither the mode nor the trace.
extern "C" void veyratrace_self_check(char* out, size_t size) {
    CopyOut(PlatformLayoutProblems(), out, size);
}
