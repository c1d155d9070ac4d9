/*
 * Puts a thunk in the place of each export pointer the table holds and, for a replay, calls an
 * export by name with recorded inputs. Both halves run off one macro list and one call layout per
 * export: the layout is derived from the function's type, corrected from a table of descriptions
 * and kept in the statics of that export's thunk. A live call encodes its arguments, calls the
 * original pointer, then encodes the result and outputs. TraceExports has to run before
 * CallTracedExport, because it fills the layouts the replay decodes with.
 */
#include "trace_exports.h"

#include <cstring>
#include <functional>
#include <sstream>
#include <vector>

#include "trace_encoding.h"
#include "trace_host_stream.h"
#include "veyratrace/call_layout.h"

using veyratrace::CallLayout;
using veyratrace::Kind;
using veyratrace::ParamLayout;
using veyratrace::Role;

namespace tracehost {

namespace {

// One index per export, in list order. It is a template argument of ExportThunk, so two exports of
// the same function type still get separate statics.
enum ExportIndex : size_t {
#define XRHOST_EXPORT_INDEX(name, ...) kExport_##name,
    XRHOST_PLUGIN_EXPORTS(XRHOST_EXPORT_INDEX, XRHOST_EXPORT_INDEX)
#undef XRHOST_EXPORT_INDEX
        kExportCount
};

// What has to be added to the layout the function type gives. The words of params follow the order
// of the arguments; adjust is null where the type says enough.
struct ExportDescription {
    const char* name;
    const char* params;  // names, space-separated
    std::function<void(CallLayout&)> adjust;
};

// Marks the returned pointer as an array. count is the zero-based position of the parameter that
// tells the length: 0 for "count stride", 1 for "id count".
void ArrayResult(CallLayout& layout, veyratrace::RecordRef record, Kind kind, int8_t count) {
    layout.result.role = Role::OutArray;
    layout.result.kind = kind;
    layout.result.record = record;
    layout.result.sizeFrom[0] = count;
}

// The same for an array handed back through a parameter; count is again a position, not a length.
void OutArray(ParamLayout& param, veyratrace::RecordRef record, int8_t count) {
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
    using veyratrace::LayoutOf;
    // Each name passed to Param has to appear in the params string of the same entry, so the two
    // are renamed together.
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
         [](CallLayout& s) {
             ParamLayout& record = s.Param("record");
             record.role = Role::Out;
             record.kind = Kind::Record;
             record.record = &LayoutOf<host::HandTrackingConfiguration>;
         }},
        {"GesturesStart", "", nullptr},
        {"GesturesStop", "", nullptr},
        {"GesturesSetHandGesturesEnabled", "enabled", nullptr},
        {"GesturesSetControllerGesturesEnabled", "enabled", nullptr},
        {"GesturesIsHandGesturesEnabled", "", nullptr},
        {"GesturesIsControllerGesturesEnabled", "", nullptr},
        {"GesturesGetKeyPoseGestureEventsPtr", "count stride",
         [](CallLayout& s) {
             ArrayResult(s, &LayoutOf<host::KeyPoseGestureEvent>, Kind::Record, 0);
         }},
        {"GesturesGetTouchpadGestureEventsPtr", "count stride",
         [](CallLayout& s) {
             ArrayResult(s, &LayoutOf<host::TouchpadGestureEvent>, Kind::Record, 0);
         }},
        {"MeshingSetBounds", "center rotation extents",
         [](CallLayout& s) {
             // No argument tells the length of these arrays, so it is fixed here.
             s.Param("center").count = 3;
             s.Param("rotation").count = 4;
             s.Param("extents").count = 3;
         }},
        {"MeshingSetDensity", "density", nullptr},
        {"MeshingSetBatchSize", "batchSize", nullptr},
        {"Meshing_RegisterSubsystemLifecycleEventCallbackHandlers", "started stopped", nullptr},
        {"MeshingAcquireConfidence", "id count",
         [](CallLayout& s) { ArrayResult(s, nullptr, Kind::F32, 1); }},
        {"MeshingReleaseConfidence", "id", nullptr},
        {"ImageDatabase_Construct", "", nullptr},
        {"ImageDatabase_AddImage", "database provider record pixels width height name",
         [](CallLayout& s) { FourBytePixels(s.Param("pixels"), Role::Bytes, 4, 5); }},
        {"ImageDatabase_GetReferenceImageCount", "database", nullptr},
        {"rco_release", "object", nullptr},
        {"ImageTracking_Construct", "", nullptr},
        {"ImageTracking_Destroy", "provider", nullptr},
        {"ImageTracking_TryCreateNativeTracker", "provider", nullptr},
        {"ImageTracking_SetDatabase", "provider database", nullptr},
        {"ImageTracking_TrySetMaximumNumberOfMovingImages", "provider count", nullptr},
        {"ImageTracking_AcquireChanges",
         "provider added addedCount updated updatedCount removed removedCount elementSize",
         [](CallLayout& s) {
             // Counted from provider at 0, addedCount is 2, updatedCount 4 and removedCount 6. A
             // parameter inserted before them shifts these numbers. Removed entries are ids, not
             // whole images.
             OutArray(s.Param("added"), &LayoutOf<host::TrackedImage>, 2);
             OutArray(s.Param("updated"), &LayoutOf<host::TrackedImage>, 4);
             OutArray(s.Param("removed"), &LayoutOf<host::Guid128>, 6);
         }},
        // The change set goes back by its address.
        {"ImageTracking_ReleaseChanges", "changes",
         [](CallLayout& s) {
             // Replaces what the pointer's type gave, with the record cleared, so the parameter
             // counts as one object value.
             ParamLayout& changes = s.Param("changes");
             changes.role = Role::Value;
             changes.kind = Kind::Object;
             changes.record = nullptr;
         }},
    };
    return descriptions;
}

// Empty text gives an empty list, which is right for an export without parameters.
std::vector<std::string> Words(const char* text) {
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// Names go into the layout first, because adjust finds parameters by name. GesturesStart becomes
// "Veyra_GesturesStart", the form CallTracedExport compares with. An export without a description
// gets a layout from its type alone.
template <typename Function>
CallLayout Describe(const char* name) {
    for (const ExportDescription& description : Descriptions()) {
        if (std::string(description.name) != name) continue;
        CallLayout layout = veyratrace::MakeCallLayout<Function>(
            std::string("Veyra_") + name, Words(description.params), veyratrace::Side::Plugin);
        if (description.adjust) description.adjust(layout);
        return layout;
    }
    return veyratrace::MakeCallLayout<Function>(std::string("Veyra_") + name, {},
                                                veyratrace::Side::Plugin);
}

// The pointers lead into the strings of layout, so layout must outlive the list and must not be
// moved or changed afterwards.
std::vector<const char*> ParamNames(const CallLayout& layout) {
    std::vector<const char*> names;
    for (const ParamLayout& param : layout.params) names.push_back(param.name.c_str());
    return names;
}

// ---- The meshing lifecycle handlers ----------------------------------------

void (*g_Started)(uint64_t) = nullptr;
// The handlers of the latest registration, kept for the two wrappers below; null when none was
// passed.
void (*g_Stopped)() = nullptr;

// The entry line is written before the handler runs, so lines the handler causes follow it.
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

// Call has exactly the export's signature, so its address fits the table entry. It can't carry any
// state of its own, which is why the original pointer and the layout are statics.
template <size_t Index, typename R, typename... A>
struct ExportThunk<Index, R (*)(A...)> {
    static inline R (*original)(A...) = nullptr;
    static inline CallLayout layout;
    static inline std::vector<const char*> names;

    static R Call(A... arguments) {
        // One address per argument, in parameter order. The closing null keeps the array from
        // being empty when the export has no parameters.
        void* args[] = {static_cast<void*>(&arguments)..., nullptr};
        veyratrace::JsonWriter inputs;
        veyratrace::EncodeInputs(layout, args, inputs, Books());
        // Written before the export runs, so calls the plug-in makes into the host meanwhile come
        // later in the stream.
        hoststream::Call(layout.name.c_str(), names, inputs.Text());
        if constexpr (Index == kExport_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers) {
            // std::tie gives references, so assigning to started and stopped changes the arguments
            // passed on below. The real handlers must be stored first, and a null handler stays
            // null for the plug-in.
            auto [started, stopped] = std::tie(arguments...);
            g_Started = started;
            g_Stopped = stopped;
            if (started != nullptr) started = TracedStarted;
            if (stopped != nullptr) stopped = TracedStopped;
        }
        // A void call has no value to hold, hence two branches. Finish comes after the call
        // because it reads through args what the export has written.
        if constexpr (std::is_void_v<R>) {
            original(arguments...);
            Finish(args, nullptr);
        } else {
            const R result = original(arguments...);
            Finish(args, &result);
            return result;
        }
    }

    // A null result stands for a void export. With neither result nor outputs no return line is
    // written, so such an export leaves only its call line.
    static void Finish(void* const* args, const void* result) {
        EncodedCall call;
        if (result != nullptr) {
            veyratrace::JsonWriter out;
            veyratrace::EncodeResult(layout, result, args, out, Books());
            call.result = out.Take();
        }
        if (veyratrace::HasOutputs(layout)) {
            veyratrace::JsonWriter out;
            veyratrace::EncodeOutputs(layout, args, out, Books());
            call.outputs = out.Take();
        }
        if (call.result.empty() && call.outputs.empty()) return;
        hoststream::Return(layout.name.c_str(), call);
    }

    // The layout is made once, even if the plug-in lacks the export. An entry that already holds
    // Call is skipped: saved as original, it would make Call call itself without end.
    static void Install(R (**member)(A...), const char* name) {
        if (layout.name.empty()) {
            layout = Describe<R (*)(A...)>(name);
            names = ParamNames(layout);
        }
        if (*member == nullptr || *member == Call) return;
        original = *member;
        *member = Call;
    }
};

// A stand-in for a function pointer a replay passes where the recording had one.
template <typename Function>
struct NoOp;

// Ignores its arguments and returns a value-initialized result, such as 0 for an integer.
template <typename R, typename... A>
struct NoOp<R (*)(A...)> {
    static R Call(A...) {
        if constexpr (!std::is_void_v<R>) return R{};
    }
};

template <size_t Index, typename Function, size_t... I>
void CallWith(Function function, const CallLayout& layout, const veyratrace::Json& inputs,
              veyratrace::Arena& arena, std::index_sequence<I...>) {
    // The extra slot keeps the vector from being empty for an export without parameters.
    std::vector<veyratrace::Slot> slots(layout.params.size() + 1);
    veyratrace::DecodeInputs(layout, inputs, slots.data(), Books(), arena);
    // Function pointers recorded as set get a stand-in.
    (
        [&] {
            using Param = veyratrace::ParamType<Function, I>;
            if constexpr (std::is_pointer_v<Param> &&
                          std::is_function_v<std::remove_pointer_t<Param>>) {
                // Only a recorded string counts as a set pointer; for null or a missing input the
                // slot stays as decoded.
                if (inputs.is_array() && I < inputs.size() && inputs[I].is_string()) {
                    const Param standIn = NoOp<Param>::Call;
                    std::memcpy(slots[I].bytes, &standIn, sizeof standIn);
                }
            }
        }(),
        ...);
    // Room for the return value, which is not looked at here.
    alignas(16) uint8_t result[64] = {};
    veyratrace::Invoke(function, slots.data(), result);
}

}  // namespace

// Walks the export list; decltype of each member picks the thunk type that matches its pointer.
void TraceExports(PluginExports* exports) {
#define XRHOST_TRACE_EXPORT(name, ...) \
    ExportThunk<kExport_##name, decltype(exports->name)>::Install(&exports->name, #name);
    XRHOST_PLUGIN_EXPORTS(XRHOST_TRACE_EXPORT, XRHOST_TRACE_EXPORT)
#undef XRHOST_TRACE_EXPORT
}

bool CallTracedExport(const PluginExports& exports, const std::string& name,
                      const veyratrace::Json& inputs, veyratrace::Arena& arena) {
// The macro parameter is export_name because one called name would also replace the function's
// argument in the comparison.
#define XRHOST_CALL_EXPORT(export_name, ...)                                                   \
    if (name == "Veyra_" #export_name) {                                                       \
        using Function = decltype(exports.export_name);                                        \
        if (exports.export_name == nullptr) return false;                                      \
        CallWith<kExport_##export_name>(                                                       \
            exports.export_name, ExportThunk<kExport_##export_name, Function>::layout, inputs, \
            arena, std::make_index_sequence<veyratrace::Signature<Function>::kCount>{});       \
        return true;                                                                           \
    }
    XRHOST_PLUGIN_EXPORTS(XRHOST_CALL_EXPORT, XRHOST_CALL_EXPORT)
#undef XRHOST_CALL_EXPORT
    return false;
}

}  // namespace tracehost
