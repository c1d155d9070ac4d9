/*
 * Puts recording callbacks between the host and the plug-in's callback tables. Each Wrap function
 * remembers the plug-in's table in a global and returns a table whose entries write the inputs to
 * the trace, call the plug-in's own callback with the same arguments, and then write the result
 * and outputs if there are any. The wrappers find the plug-in's table through those globals, as
 * `userData` belongs to the plug-in and is passed on untouched. A table therefore has to be
 * wrapped before its callbacks run, and has to stay alive as long as they may be called.
 */
#include "trace_callbacks.h"

#include <mutex>
#include <string>

#include "trace_encoding.h"
#include "trace_host_stream.h"
#include "veyrahost/host_meshing.h"
#include "veyratrace/api.h"
#include "veyratrace/bytes.h"

using namespace veyrahost;

namespace tracehost {

namespace {

// Serialises the Wrap functions only. The callbacks must not hold it while they call the plug-in:
// if the plug-in registered another provider from inside, the same thread would lock a std::mutex
// twice and hang.
std::mutex g_Mutex;

// `params` names the values in `inputs` by position, so both have to list the same things in the
// same order. `userData` is left out of both.
void Begin(const char* name, const std::vector<const char*>& params, const std::string& inputs) {
    hoststream::Call(name, params, inputs);
}

// The inputs went out with Begin, so only the result and outputs are given here. A callback
// without outputs uses the default, an empty text.
void End(const char* name, int32_t result, const std::string& outputs = {}) {
    hoststream::Return(name, EncodedCall{{}, NumberText(result), outputs});
}

// ---- Lifecycle records, one per subsystem id ------------------------------

constexpr size_t kLifecycleSlots = 4;

// A null `plugin` marks a free slot. The host is given the address of `wrapped`, so a slot must
// not move once it is in use; hence the fixed array.
struct LifecycleSlot {
    std::string id;
    LifecycleProvider* plugin = nullptr;
    LifecycleProvider wrapped{};
};

LifecycleSlot g_Lifecycles[kLifecycleSlots];  // guarded by g_Mutex while registering

// The slot number is compiled into the function, because none of the arguments tells the wrapper
// which subsystem it was called for. Each slot thus has its own set of four functions.
template <size_t Slot>
int32_t LifecycleInitialize(uint64_t handle, void* userData) {
    const LifecycleSlot& slot = g_Lifecycles[Slot];
    Begin("Initialize", {"subsystem", "handle"},
          Inputs().Text(slot.id.c_str()).Unsigned(handle).Done());
    const int32_t result = slot.plugin->Initialize(handle, userData);
    End("Initialize", result);
    return result;
}

template <size_t Slot>
int32_t LifecycleStart(uint64_t handle, void* userData) {
    const LifecycleSlot& slot = g_Lifecycles[Slot];
    Begin("Start", {"subsystem", "handle"}, Inputs().Text(slot.id.c_str()).Unsigned(handle).Done());
    const int32_t result = slot.plugin->Start(handle, userData);
    End("Start", result);
    return result;
}

// Stop and Shutdown return nothing, so the trace gets their call without a return record.
template <size_t Slot>
void LifecycleStop(uint64_t handle, void* userData) {
    const LifecycleSlot& slot = g_Lifecycles[Slot];
    Begin("Stop", {"subsystem", "handle"}, Inputs().Text(slot.id.c_str()).Unsigned(handle).Done());
    slot.plugin->Stop(handle, userData);
}

template <size_t Slot>
void LifecycleShutdown(uint64_t handle, void* userData) {
    const LifecycleSlot& slot = g_Lifecycles[Slot];
    Begin("Shutdown", {"subsystem", "handle"},
          Inputs().Text(slot.id.c_str()).Unsigned(handle).Done());
    slot.plugin->Shutdown(handle, userData);
}

// A callback the plug-in left null stays null, so the host sees the same set of callbacks as
// without the wrapper, and no wrapper can end up calling a null pointer. The caller holds g_Mutex.
template <size_t Slot>
LifecycleProvider* WrapInSlot(LifecycleProvider* provider) {
    LifecycleSlot& slot = g_Lifecycles[Slot];
    slot.plugin = provider;
    slot.wrapped = LifecycleProvider{
        provider->userData,
        provider->Initialize != nullptr ? LifecycleInitialize<Slot> : nullptr,
        provider->Start != nullptr ? LifecycleStart<Slot> : nullptr,
        provider->Stop != nullptr ? LifecycleStop<Slot> : nullptr,
        provider->Shutdown != nullptr ? LifecycleShutdown<Slot> : nullptr,
    };
    return &slot.wrapped;
}

// ---- The graphics-thread provider ------------------------------------------

GraphicsThreadProvider* g_Graphics = nullptr;
// There is one table, handed out by address: after a second registration, a pointer from the first
// one leads to the new provider as well.
GraphicsThreadProvider g_GraphicsWrapped{};

int32_t StartOnGraphicsThread(uint64_t handle, void* userData, GraphicsThreadStartRecord* record) {
    veyratrace_name_thread("graphics");
    Begin("StartOnGraphicsThread", {"handle", "record"},
          Inputs().Unsigned(handle).Set(record).Done());
    const int32_t result = g_Graphics->StartOnGraphicsThread(handle, userData, record);
    // The record is encoded after the call, when the plug-in has had its chance to fill it. A null
    // record adds no output.
    End("StartOnGraphicsThread", result,
        record != nullptr ? NamedText("record", RecordText(record)) : std::string());
    return result;
}

int32_t PrepareNextFrame(uint64_t handle, void* userData, const FrameHints* hints,
                         NextFrameDesc* next) {
    veyratrace_name_thread("graphics");
    Begin("PrepareNextFrame", {"handle", "hints", "next"},
          Inputs().Unsigned(handle).Record(hints).Set(next).Done());
    const int32_t result = g_Graphics->PrepareNextFrame(handle, userData, hints, next);
    // Written whatever the result is, so after a failed call the trace shows what `next` held at
    // that point.
    End("PrepareNextFrame", result,
        next != nullptr ? NamedText("next", RecordText(next)) : std::string());
    return result;
}

int32_t SubmitFrame(uint64_t handle, void* userData) {
    veyratrace_name_thread("graphics");
    Begin("SubmitFrame", {"handle"}, Inputs().Unsigned(handle).Done());
    const int32_t result = g_Graphics->SubmitFrame(handle, userData);
    End("SubmitFrame", result);
    return result;
}

// Leaves g_Graphics set, so the same provider can be started again without a new registration.
int32_t StopOnGraphicsThread(uint64_t handle, void* userData) {
    veyratrace_name_thread("graphics");
    Begin("StopOnGraphicsThread", {"handle"}, Inputs().Unsigned(handle).Done());
    const int32_t result = g_Graphics->StopOnGraphicsThread(handle, userData);
    End("StopOnGraphicsThread", result);
    return result;
}

// ---- The input provider's callbacks ---------------------------------------

InputProviderCallbacks* g_Input = nullptr;
InputProviderCallbacks g_InputWrapped{};

int32_t UpdateFrame(uint64_t handle, void* userData, uint32_t type) {
    Begin("UpdateFrame", {"handle", "type"}, Inputs().Unsigned(handle).Unsigned(type).Done());
    const int32_t result = g_Input->UpdateFrame(handle, userData, type);
    End("UpdateFrame", result);
    return result;
}

// `def` is untyped here: it is handed on to the plug-in but does not appear in the trace. The same
// holds for `state` in ReportDeviceState and `output` in AcquireMesh.
int32_t DescribeDevice(uint64_t handle, void* userData, uint32_t id, void* def) {
    Begin("DescribeDevice", {"handle", "id"}, Inputs().Unsigned(handle).Unsigned(id).Done());
    const int32_t result = g_Input->DescribeDevice(handle, userData, id, def);
    End("DescribeDevice", result);
    return result;
}

int32_t ReportDeviceState(uint64_t handle, void* userData, uint32_t id, uint32_t type,
                          void* state) {
    Begin("ReportDeviceState", {"handle", "id", "type"},
          Inputs().Unsigned(handle).Unsigned(id).Unsigned(type).Done());
    const int32_t result = g_Input->ReportDeviceState(handle, userData, id, type, state);
    End("ReportDeviceState", result);
    return result;
}

// The quotes are added here because the text goes into the trace as raw JSON. They also keep a
// null buffer, written as a bare null, apart from an empty one. At least `size` bytes must be
// readable.
std::string BufferText(const void* buffer, uint32_t size) {
    return buffer == nullptr ? "null" : "\"" + veyratrace::EncodeBytes(buffer, size) + "\"";
}

int32_t HandleDeviceCommand(uint64_t handle, void* userData, uint32_t code, uint32_t id,
                            void* buffer, uint32_t size) {
    Begin(
        "HandleDeviceCommand", {"handle", "code", "id", "buffer"},
        Inputs().Unsigned(handle).Unsigned(code).Unsigned(id).Raw(BufferText(buffer, size)).Done());
    const int32_t result = g_Input->HandleDeviceCommand(handle, userData, code, id, buffer, size);
    // The buffer is encoded a second time because the plug-in may write its answer into it; the
    // trace then holds the contents before and after the call.
    End("HandleDeviceCommand", result, NamedText("buffer", BufferText(buffer, size)));
    return result;
}

// ---- The mesh provider's callbacks ----------------------------------------

MeshProviderCallbacks* g_Mesh = nullptr;
MeshProviderCallbacks g_MeshWrapped{};

int32_t GetMeshInfos(uint64_t handle, void* userData, void* output) {
    // The cast holds only as long as the host passes its own MeshInfoOutput as the untyped
    // `output`.
    const auto* infos = static_cast<const MeshInfoOutput*>(output);
    Inputs inputs;
    inputs.Unsigned(handle);
    if (infos == nullptr) {
        inputs.Null();
    } else {
        // `refuse` is read before the call and recorded as an input, since it is the host's state
        // that the plug-in meets.
        inputs.Raw(infos->refuse ? "\"refused\"" : "\"room\"");
    }
    Begin("GetMeshInfos", {"handle", "output"}, inputs.Done());
    const int32_t result = g_Mesh->GetMeshInfos(handle, userData, output);
    std::string outputs;
    if (infos != nullptr) {
        veyratrace::JsonWriter list;
        // Reads the list's address and size only now, as the vector may have grown and moved
        // during the call.
        veyratrace::EncodeElements(veyratrace::Kind::Record, &veyratrace::LayoutOf<MeshInfo>,
                                   infos->infos.data(), infos->infos.size(), true, list, Books(),
                                   veyratrace::Flow::Out);
        outputs = NamedText("infos", list.Take());
    }
    End("GetMeshInfos", result, outputs);
    return result;
}

int32_t AcquireMesh(uint64_t handle, void* userData, const MeshId* id, void* output) {
    Begin("AcquireMesh", {"handle", "id"}, Inputs().Unsigned(handle).Record(id).Done());
    const int32_t result = g_Mesh->AcquireMesh(handle, userData, id, output);
    End("AcquireMesh", result);
    return result;
}

int32_t ReleaseMesh(uint64_t handle, void* userData, const MeshId* id) {
    Begin("ReleaseMesh", {"handle", "id"}, Inputs().Unsigned(handle).Record(id).Done());
    const int32_t result = g_Mesh->ReleaseMesh(handle, userData, id);
    End("ReleaseMesh", result);
    return result;
}

}  // namespace

LifecycleProvider* WrapLifecycle(const char* id, LifecycleProvider* provider) {
    if (provider == nullptr) return nullptr;
    const std::lock_guard<std::mutex> guard(g_Mutex);
    const std::string name = id != nullptr ? id : "";
    size_t index = kLifecycleSlots;
    // Looks for the slot that already has this id before taking the first free one, so registering
    // a subsystem again reuses its slot. With "Display" in slot 0 and "Input" in slot 1, a second
    // "Input" gets 1 and a new "Meshing" gets 2. A null id counts as an empty name.
    for (size_t i = 0; i < kLifecycleSlots && index == kLifecycleSlots; ++i) {
        if (g_Lifecycles[i].plugin != nullptr && g_Lifecycles[i].id == name) index = i;
    }
    for (size_t i = 0; i < kLifecycleSlots && index == kLifecycleSlots; ++i) {
        if (g_Lifecycles[i].plugin == nullptr) index = i;
    }
    if (index == kLifecycleSlots) return provider;  // more subsystems than kept: unwrapped
    g_Lifecycles[index].id = name;
    // A template argument must be a constant, so the switch maps the index to one. A larger
    // kLifecycleSlots needs more cases here, or the added slots would all end up in slot 3.
    switch (index) {
        case 0: return WrapInSlot<0>(provider);
        case 1: return WrapInSlot<1>(provider);
        case 2: return WrapInSlot<2>(provider);
        default: return WrapInSlot<3>(provider);
    }
}

GraphicsThreadProvider* WrapGraphicsThreadProvider(GraphicsThreadProvider* provider) {
    if (provider == nullptr) return nullptr;
    const std::lock_guard<std::mutex> guard(g_Mutex);
    g_Graphics = provider;
    // Copying the whole table first keeps the plug-in's values in the fields that get no wrapper,
    // and leaves its null callbacks null.
    g_GraphicsWrapped = *provider;
    if (provider->StartOnGraphicsThread)
        g_GraphicsWrapped.StartOnGraphicsThread = StartOnGraphicsThread;
    if (provider->SubmitFrame) g_GraphicsWrapped.SubmitFrame = SubmitFrame;
    if (provider->PrepareNextFrame) g_GraphicsWrapped.PrepareNextFrame = PrepareNextFrame;
    if (provider->StopOnGraphicsThread)
        g_GraphicsWrapped.StopOnGraphicsThread = StopOnGraphicsThread;
    return &g_GraphicsWrapped;
}

InputProviderCallbacks* WrapInputCallbacks(InputProviderCallbacks* callbacks) {
    if (callbacks == nullptr) return nullptr;
    const std::lock_guard<std::mutex> guard(g_Mutex);
    // The wrappers call through this pointer and not through the copy, which by then holds the
    // wrappers themselves; calling through the copy would recurse without end.
    g_Input = callbacks;
    g_InputWrapped = *callbacks;
    if (callbacks->UpdateFrame) g_InputWrapped.UpdateFrame = UpdateFrame;
    if (callbacks->DescribeDevice) g_InputWrapped.DescribeDevice = DescribeDevice;
    if (callbacks->ReportDeviceState) g_InputWrapped.ReportDeviceState = ReportDeviceState;
    if (callbacks->HandleDeviceCommand) g_InputWrapped.HandleDeviceCommand = HandleDeviceCommand;
    return &g_InputWrapped;
}

MeshProviderCallbacks* WrapMeshCallbacks(MeshProviderCallbacks* callbacks) {
    if (callbacks == nullptr) return nullptr;
    const std::lock_guard<std::mutex> guard(g_Mutex);
    // Replaces the callbacks of an earlier registration; the host gets the same table address each
    // time.
    g_Mesh = callbacks;
    g_MeshWrapped = *callbacks;
    if (callbacks->GetMeshInfos) g_MeshWrapped.GetMeshInfos = GetMeshInfos;
    if (callbacks->AcquireMesh) g_MeshWrapped.AcquireMesh = AcquireMesh;
    if (callbacks->ReleaseMesh) g_MeshWrapped.ReleaseMesh = ReleaseMesh;
    return &g_MeshWrapped;
}

}  // namespace tracehost
