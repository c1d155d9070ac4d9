#include "trace_exports.h"

#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

#include "trace_encoding.h"
#include "trace_host_stream.h"
#include "veyratrace/call_spec.h"

using veyratrace::CallSpec;
using veyratrace::Kind;
using veyratrace::ParamSpec;
using veyratrace::Role;

namespace tracehost {

namespace {

enum ExportIndex : size_t {
#define XRHOST_EXPORT_INDEX(name, ...) kExport_##name,
    XRHOST_PLUGIN_EXPORTS(XRHOST_EXPORT_INDEX, XRHOST_EXPORT_INDEX)
#undef XRHOST_EXPORT_INDEX
        kExportCount
};

struct ExportDescription {
    const char* name;
    const char* params;  // names, space-separated
    std::function<void(CallSpec&)> adjust;
};

void ArrayResult(CallSpec& spec, veyratrace::RecordRef record, Kind kind, int8_t count) {
    spec.result.role = Role::OutArray;
    spec.result.kind = kind;
    spec.result.record = record;
    spec.result.sizeFrom[0] = count;
}

void OutArray(ParamSpec& param, veyratrace::RecordRef record, int8_t count) {
    param.role = Role::OutArray;
    param.kind = Kind::Record;
    param.record = record;
    param.sizeFrom[0] = count;
}

// What the types of the exports leave open: which pointer is an array, a
// record of the scripting layer's or an image.
const std::vector<ExportDescription>& Descriptions() {
    // Qualified: the plug-in's export headers declare records of these names too.
    namespace host = veyrahost;
    using veyratrace::SpecOf;
    static const std::vector<ExportDescription> descriptions = {
        {"RetainPerceptionStack", "", nullptr},
        {"ReleasePerceptionStack", "holder", nullptr},
        {"TryGetTaggedPose", "id tag pose", nullptr},
        {"RemoteInitialize", "", nullptr},
        {"RenderingSetParameter", "name value", nullptr},
        {"RenderingTryGetParameter", "name out", nullptr},
        {"InputSetControllerTrackerActive", "active", nullptr},
        {"InputSetEyeTrackerActive", "active", nullptr},
        {"GesturesCreate", "", nullptr},
        {"GesturesGetDefaultConfiguration", "record",
         [](CallSpec& s) {
             ParamSpec& record = s.Param("record");
             record.role = Role::Out;
             record.kind = Kind::Record;
             record.record = &SpecOf<host::HandTrackingConfiguration>;
         }},
        {"GesturesStart", "", nullptr},
        {"GesturesStop", "", nullptr},
        {"GesturesSetHandGesturesEnabled", "enabled", nullptr},
        {"GesturesSetControllerGesturesEnabled", "enabled", nullptr},
        {"GesturesIsHandGesturesEnabled", "", nullptr},
        {"GesturesIsControllerGesturesEnabled", "", nullptr},
        {"GesturesGetKeyPoseGestureEventsPtr", "count stride",
         [](CallSpec& s) { ArrayResult(s, &SpecOf<host::KeyPoseGestureEvent>, Kind::Record, 0); }},
        {"GesturesGetTouchpadGestureEventsPtr", "count stride",
         [](CallSpec& s) { ArrayResult(s, &SpecOf<host::TouchpadGestureEvent>, Kind::Record, 0); }},
        {"MeshingSetBounds", "center rotation extents",
         [](CallSpec& s) {
             s.Param("center").count = 3;
             s.Param("rotation").count = 4;
             s.Param("extents").count = 3;
         }},
        {"MeshingSetDensity", "density", nullptr},
        {"MeshingSetBatchSize", "batchSize", nullptr},
        {"Meshing_RegisterSubsystemLifecycleEventCallbackHandlers", "started stopped", nullptr},
        {"MeshingAcquireConfidence", "id count",
         [](CallSpec& s) { ArrayResult(s, nullptr, Kind::F32, 1); }},
        {"MeshingReleaseConfidence", "id", nullptr},
        {"ImageDatabase_Construct", "", nullptr},
        {"ImageDatabase_AddImage", "database provider record pixels width height name",
         [](CallSpec& s) { FourBytePixels(s.Param("pixels"), Role::Bytes, 4, 5); }},
        {"ImageDatabase_GetReferenceImageCount", "database", nullptr},
        {"rco_release", "object", nullptr},
        {"ImageTracking_Construct", "", nullptr},
        {"ImageTracking_Destroy", "provider", nullptr},
        {"ImageTracking_TryCreateNativeTracker", "provider", nullptr},
        {"ImageTracking_SetDatabase", "provider database", nullptr},
        {"ImageTracking_TrySetMaximumNumberOfMovingImages", "provider count", nullptr},
        {"ImageTracking_AcquireChanges",
         "provider added addedCount updated updatedCount removed removedCount elementSize",
         [](CallSpec& s) {
             OutArray(s.Param("added"), &SpecOf<host::TrackedImage>, 2);
             OutArray(s.Param("updated"), &SpecOf<host::TrackedImage>, 4);
             OutArray(s.Param("removed"), &SpecOf<host::Guid128>, 6);
         }},
        // The change set goes back by its address.
        {"ImageTracking_ReleaseChanges", "changes",
         [](CallSpec& s) {
             ParamSpec& changes = s.Param("changes");
             changes.role = Role::Value;
             changes.kind = Kind::Object;
             changes.record = nullptr;
         }},
    };
    return descriptions;
}

std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

template <typename Function>
CallSpec Describe(const char* name) {
    for (const ExportDescription& description : Descriptions()) {
        if (std::string(description.name) != name) continue;
        CallSpec spec = veyratrace::MakeCallSpec<Function>(
            std::string("Veyra_") + name, Words(description.params), veyratrace::Side::Plugin);
        if (description.adjust) description.adjust(spec);
        return spec;
    }
    return veyratrace::MakeCallSpec<Function>(std::string("Veyra_") + name, {},
                                              veyratrace::Side::Plugin);
}

std::vector<const char*> ParamNames(const CallSpec& spec) {
    std::vector<const char*> names;
    for (const ParamSpec& param : spec.params) names.push_back(param.name.c_str());
    return names;
}

// ---- The meshing lifecycle handlers ----------------------------------------

void (*g_Started)(uint64_t) = nullptr;
void (*g_Stopped)() = nullptr;

void TracedStarted(uint64_t value) {
    hoststream::Entry("StartedHandler", {"value"},
                      EncodedCall{Inputs().Unsigned(value).Done(), {}, {}});
    if (g_Started != nullptr) g_Started(value);
}

void TracedStopped() {
    hoststream::Entry("StoppedHandler", {}, EncodedCall{});
    if (g_Stopped != nullptr) g_Stopped();
}

// ---- The thunks -------------------------------------------------------------

template <size_t Index, typename Function>
struct ExportThunk;

template <size_t Index, typename R, typename... A>
struct ExportThunk<Index, R (*)(A...)> {
    static inline R (*original)(A...) = nullptr;
    static inline CallSpec spec;
    static inline std::vector<const char*> names;

    static R Call(A... arguments) {
        void* args[] = {static_cast<void*>(&arguments)..., nullptr};
        veyratrace::JsonWriter inputs;
        veyratrace::EncodeInputs(spec, args, inputs, Books());
        hoststream::Call(spec.name.c_str(), names, inputs.Text());
        if constexpr (Index == kExport_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers) {
            auto [started, stopped] = std::tie(arguments...);
            g_Started = started;
            g_Stopped = stopped;
            if (started != nullptr) started = TracedStarted;
            if (stopped != nullptr) stopped = TracedStopped;
        }
        if constexpr (std::is_void_v<R>) {
            original(arguments...);
            Finish(args, nullptr);
        } else {
            const R result = original(arguments...);
            Finish(args, &result);
            return result;
        }
    }

    static void Finish(void* const* args, const void* result) {
        EncodedCall call;
        if (result != nullptr) {
            veyratrace::JsonWriter out;
            veyratrace::EncodeResult(spec, result, args, out, Books());
            call.result = out.Take();
        }
        if (veyratrace::HasOutputs(spec)) {
            veyratrace::JsonWriter out;
            veyratrace::EncodeOutputs(spec, args, out, Books());
            call.outputs = out.Take();
        }
        if (call.result.empty() && call.outputs.empty()) return;
        hoststream::Return(spec.name.c_str(), call);
    }

    static void Install(R (**member)(A...), const char* name) {
        if (spec.name.empty()) {
            spec = Describe<R (*)(A...)>(name);
            names = ParamNames(spec);
        }
        if (*member == nullptr || *member == Call) return;
        original = *member;
        *member = Call;
    }
};

// A stand-in for a function pointer a replay passes where the recording had one.
template <typename Function>
struct NoOp;

template <typename R, typename... A>
struct NoOp<R (*)(A...)> {
    static R Call(A...) {
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

template <size_t Index, typename Function, size_t... I>
void CallWith(Function function, const CallSpec& spec, const veyratrace::Json& inputs,
              veyratrace::Arena& arena, std::index_sequence<I...>) {
    std::vector<veyratrace::Slot> slots(spec.params.size() + 1);
    veyratrace::DecodeInputs(spec, inputs, slots.data(), Books(), arena);
    // Function pointers recorded as set get a stand-in.
    (
        [&] {
            using Param = veyratrace::ParamType<Function, I>;
            if constexpr (std::is_pointer_v<Param> &&
                          std::is_function_v<std::remove_pointer_t<Param>>) {
                if (inputs.is_array() && I < inputs.size() && inputs[I].is_string()) {
                    const Param standIn = NoOp<Param>::Call;
                    std::memcpy(slots[I].bytes, &standIn, sizeof standIn);
                }
            }
        }(),
        ...);
    alignas(16) uint8_t result[64] = {};
    veyratrace::Invoke(function, slots.data(), result);
}

}  // namespace

void TraceExports(PluginExports* exports) {
#define XRHOST_TRACE_EXPORT(name, ...) \
    ExportThunk<kExport_##name, decltype(exports->name)>::Install(&exports->name, #name);
    XRHOST_PLUGIN_EXPORTS(XRHOST_TRACE_EXPORT, XRHOST_TRACE_EXPORT)
#undef XRHOST_TRACE_EXPORT
}

bool CallTracedExport(const PluginExports& exports, const std::string& name,
                      const veyratrace::Json& inputs, veyratrace::Arena& arena) {
#define XRHOST_CALL_EXPORT(export_name, ...)                                                 \
    if (name == "Veyra_" #export_name) {                                                     \
        using Function = decltype(exports.export_name);                                      \
        if (exports.export_name == nullptr) return false;                                    \
        CallWith<kExport_##export_name>(                                                     \
            exports.export_name, ExportThunk<kExport_##export_name, Function>::spec, inputs, \
            arena, std::make_index_sequence<veyratrace::Signature<Function>::kCount>{});     \
        return true;                                                                         \
    }
    XRHOST_PLUGIN_EXPORTS(XRHOST_CALL_EXPORT, XRHOST_CALL_EXPORT)
#undef XRHOST_CALL_EXPORT
    return false;
}

}  // namespace tracehost
