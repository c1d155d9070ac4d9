// The host's interface entries as the plug-in calls them, wrapped.
#include "trace_host_boundary.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "trace_callbacks.h"
#include "trace_encoding.h"
#include "trace_host_stream.h"
#include "veyrahost/host_input.h"
#include "veyratrace/bytes.h"
#include "veyratrace/trace_text.h"

using namespace veyrahost;
using tracehost::Inputs;

namespace tracehost {

namespace {

HostSimulator* g_Host = nullptr;
// The real registry, set by TracedRegistry before the traced one is handed out.
HostInterfaces* g_Real = nullptr;
// The real tables. GetInterface stores each pointer before it hands out the traced table of that
// kind, so the wrappers use them without a null check.
HostDisplay* g_Display = nullptr;
HostInput* g_Input = nullptr;
HostMeshing* g_Meshing = nullptr;
HostTrace* g_Trace = nullptr;
HostGraphics* g_Graphics = nullptr;

// Upper bound on the elements PutArray reads from one array: 16777216, which for 4-byte floats is
// 64 MiB.
constexpr size_t kMaxMeshElements = size_t{1} << 24;

// The texts must be finished JSON. A result or outputs left out stay empty, as for entries that
// return nothing.
void Note(const char* name, const std::vector<const char*>& params, const std::string& inputs,
          const std::string& result = {}, const std::string& outputs = {}) {
    hoststream::Entry(name, params, EncodedCall{inputs, result, outputs});
}

// A device definition or state handle: the host's device record.
std::string Device(void* handle) {
    // The id is read out of the record itself, so handle must point to a live InputDevice. A
    // device with id 3 is written as 3, a missing one as null.
    if (handle == nullptr) return "null";
    return NumberText(static_cast<InputDevice*>(handle)->id);
}

// ---- HostDisplay ----------------------------------------------------------

int32_t DisplayRegisterLifecycle(const char* plugin, const char* id, LifecycleProvider* provider) {
    // The host gets the wrapped provider, while the line below shows the plug-in's own record. The
    // line carries the result, so it is written after the real call, and lines written during that
    // call come before it. The other wrappers here keep the same order.
    const int32_t result =
        g_Display->RegisterLifecycleProvider(plugin, id, WrapLifecycle(id, provider));
    // The display, input and meshing tables each have an entry of this name; the first input tells
    // them apart.
    Note("RegisterLifecycleProvider", {"interface", "plugin", "id", "provider"},
         Inputs().Text("display").Text(plugin).Text(id).Record(provider).Done(),
         NumberText(result));
    return result;
}

int32_t RegisterGraphicsThreadProvider(uint64_t handle, GraphicsThreadProvider* provider) {
    // The wrapper is made inside the call, so the host never sees the plug-in's own record here.
    const int32_t result =
        g_Display->RegisterGraphicsThreadProvider(handle, WrapGraphicsThreadProvider(provider));
    Note("RegisterGraphicsThreadProvider", {"handle", "provider"},
         Inputs().Unsigned(handle).Record(provider).Done(), NumberText(result));
    return result;
}

int32_t CreateTexture(uint64_t handle, const HostTextureDesc* desc, uint32_t* outId) {
    // The id is an output only after result 0 and with a place to read it from: id 5 gives
    // {"id":5}, a failed call gives no outputs. Among the inputs outId shows only whether it is
    // set, since its value is the host's to write.
    const int32_t result = g_Display->CreateTexture(handle, desc, outId);
    Note("CreateTexture", {"handle", "desc", "id"},
         Inputs().Unsigned(handle).Record(desc).Set(outId).Done(), NumberText(result),
         result == 0 && outId != nullptr ? NamedText("id", NumberText(*outId)) : std::string());
    return result;
}

int32_t QueryTextureDesc(uint64_t handle, uint32_t id, HostTextureDesc* out) {
    // Here too the record is read back only after result 0; after another result its contents
    // would mean nothing.
    const int32_t result = g_Display->QueryTextureDesc(handle, id, out);
    Note("QueryTextureDesc", {"handle", "id", "out"},
         Inputs().Unsigned(handle).Unsigned(id).Set(out).Done(), NumberText(result),
         result == 0 && out != nullptr ? NamedText("out", RecordText(out)) : std::string());
    return result;
}

int32_t DestroyTexture(uint64_t handle, uint32_t id) {
    const int32_t result = g_Display->DestroyTexture(handle, id);
    Note("DestroyTexture", {"handle", "id"}, Inputs().Unsigned(handle).Unsigned(id).Done(),
         NumberText(result));
    return result;
}

// The order is that of the HostDisplay fields. The null holds the place of an entry without a
// wrapper; leaving it out would put each later function in the wrong slot.
HostDisplay g_TracedDisplay{
    DisplayRegisterLifecycle, nullptr,       RegisterGraphicsThreadProvider, CreateTexture,
    QueryTextureDesc,         DestroyTexture};

// ---- HostInput ------------------------------------------------------------

int32_t InputRegisterLifecycle(const char* plugin, const char* id, LifecycleProvider* provider) {
    // Works as in the display table, but passes on to the input table and is marked "input".
    const int32_t result =
        g_Input->RegisterLifecycleProvider(plugin, id, WrapLifecycle(id, provider));
    Note("RegisterLifecycleProvider", {"interface", "plugin", "id", "provider"},
         Inputs().Text("input").Text(plugin).Text(id).Record(provider).Done(), NumberText(result));
    return result;
}

int32_t RegisterInputProvider(uint64_t handle, InputProviderCallbacks* callbacks) {
    // The line records callbacks as the plug-in filled it, so an entry left empty there can be
    // seen in the trace.
    const int32_t result = g_Input->RegisterInputProvider(handle, WrapInputCallbacks(callbacks));
    Note("RegisterInputProvider", {"handle", "callbacks"},
         Inputs().Unsigned(handle).Record(callbacks).Done(), NumberText(result));
    return result;
}

int32_t DeviceConnected(uint64_t handle, uint32_t id) {
    const int32_t result = g_Input->DeviceConnected(handle, id);
    Note("DeviceConnected", {"handle", "id"}, Inputs().Unsigned(handle).Unsigned(id).Done(),
         NumberText(result));
    return result;
}

int32_t DeviceDisconnected(uint64_t handle, uint32_t id) {
    const int32_t result = g_Input->DeviceDisconnected(handle, id);
    Note("DeviceDisconnected", {"handle", "id"}, Inputs().Unsigned(handle).Unsigned(id).Done(),
         NumberText(result));
    return result;
}

int32_t TrackingOriginUpdated(uint64_t handle) {
    const int32_t result = g_Input->TrackingOriginUpdated(handle);
    Note("TrackingOriginUpdated", {"handle"}, Inputs().Unsigned(handle).Done(), NumberText(result));
    return result;
}

// With no result to record, the line has inputs only. The name is read again after the host call;
// a null name is written as null.
void SetDeviceName(void* def, const char* name) {
    g_Input->SetDeviceName(def, name);
    Note("SetDeviceName", {"device", "name"}, Inputs().Raw(Device(def)).Text(name).Done());
}

void SetDeviceCharacteristics(void* def, uint32_t flags) {
    g_Input->SetDeviceCharacteristics(def, flags);
    Note("SetDeviceCharacteristics", {"device", "flags"},
         Inputs().Raw(Device(def)).Unsigned(flags).Done());
}

void SetDeviceManufacturer(void* def, const char* manufacturer) {
    g_Input->SetDeviceManufacturer(def, manufacturer);
    Note("SetDeviceManufacturer", {"device", "manufacturer"},
         Inputs().Raw(Device(def)).Text(manufacturer).Done());
}

// The value is passed on and recorded as a plain number, without any reading of its meaning.
void Entry12(void* def, uint32_t value) {
    g_Input->Entry12(def, value);
    Note("Entry12", {"device", "value"}, Inputs().Raw(Device(def)).Unsigned(value).Done());
}

// The returned index is recorded as the result, which ties an index in a trace to the feature's
// name.
uint32_t AddCustomFeature(void* def, const char* name, uint32_t size) {
    const uint32_t index = g_Input->AddCustomFeature(def, name, size);
    Note("AddCustomFeature", {"device", "name", "size"},
         Inputs().Raw(Device(def)).Text(name).Unsigned(size).Done(), NumberText(index));
    return index;
}

// A null name or usage is written as null, so it can be told from an empty string.
uint32_t AddFeature(void* def, const char* name, uint32_t type, const char* usage) {
    const uint32_t index = g_Input->AddFeature(def, name, type, usage);
    Note("AddFeature", {"device", "name", "type", "usage"},
         Inputs().Raw(Device(def)).Text(name).Unsigned(type).Text(usage).Done(), NumberText(index));
    return index;
}

void AddFeatureUsage(void* def, uint32_t index, const char* usage) {
    g_Input->AddFeatureUsage(def, index, usage);
    Note("AddFeatureUsage", {"device", "index", "usage"},
         Inputs().Raw(Device(def)).Unsigned(index).Text(usage).Done());
}

// The payload has no record layout here, so its bytes are recorded as encoded text. The size has
// no input of its own, and with a null pointer it does not show on the line at all.
void SetCustom(void* state, uint32_t index, const void* bytes, uint32_t size) {
    g_Input->SetCustom(state, index, bytes, size);
    Inputs inputs;
    inputs.Raw(Device(state)).Unsigned(index);
    if (bytes == nullptr) {
        inputs.Null();
    } else {
        inputs.Text(veyratrace::EncodeBytes(bytes, size).c_str());
    }
    Note("SetCustom", {"device", "index", "bytes"}, inputs.Done());
}

// Recorded as a number, not as true or false, so a value other than 0 and 1 stays visible.
void SetBoolean(void* state, uint32_t index, uint8_t value) {
    g_Input->SetBoolean(state, index, value);
    Note("SetBoolean", {"device", "index", "value"},
         Inputs().Raw(Device(state)).Unsigned(index).Unsigned(value).Done());
}

void SetDiscrete(void* state, uint32_t index, uint32_t value) {
    g_Input->SetDiscrete(state, index, value);
    Note("SetDiscrete", {"device", "index", "value"},
         Inputs().Raw(Device(state)).Unsigned(index).Unsigned(value).Done());
}

void SetAxis1D(void* state, uint32_t index, float value) {
    g_Input->SetAxis1D(state, index, value);
    Note("SetAxis1D", {"device", "index", "value"},
         Inputs().Raw(Device(state)).Unsigned(index).Float(value).Done());
}

// The value arrives as a copy, so its address can't be null and Record writes an object.
void SetAxis2D(void* state, uint32_t index, Vec2 value) {
    g_Input->SetAxis2D(state, index, value);
    Note("SetAxis2D", {"device", "index", "value"},
         Inputs().Raw(Device(state)).Unsigned(index).Record(&value).Done());
}

// A value of `count` floats the plug-in passes by pointer.
void SetFloats(const char* name, void* state, uint32_t index, const float* values, size_t count) {
    // The pointer carries no length: count comes from the wrapper, and values must lead to at
    // least that many floats.
    Inputs inputs;
    inputs.Raw(Device(state)).Unsigned(index);
    // Null has to be caught before the loop, which would read through it. It still takes a place
    // in the inputs, so the line keeps three of them.
    if (values == nullptr) {
        inputs.Null();
    } else {
        veyratrace::JsonWriter array;
        array.BeginArray();
        for (size_t i = 0; i < count; ++i) array.Float(values[i]);
        array.EndArray();
        inputs.Raw(array.Text());
    }
    Note(name, {"device", "index", "value"}, inputs.Done());
}

// The host call comes first, then the same memory is read again for the line, three floats of it.
void SetAxis3D(void* state, uint32_t index, const float* xyz) {
    g_Input->SetAxis3D(state, index, xyz);
    SetFloats("SetAxis3D", state, index, xyz, 3);
}

// A rotation has four parts, x, y, z and w, so one float more than SetAxis3D is read.
void SetRotation(void* state, uint32_t index, const float* xyzw) {
    g_Input->SetRotation(state, index, xyzw);
    SetFloats("SetRotation", state, index, xyzw, 4);
}

// The pointer is untyped, and the cast chooses the layout the line is written with, so bone must
// point to a BoneValue. Null is written as null.
void SetBone(void* state, uint32_t index, const void* bone) {
    g_Input->SetBone(state, index, bone);
    Note("SetBone", {"device", "index", "value"},
         Inputs()
             .Raw(Device(state))
             .Unsigned(index)
             .Record(static_cast<const BoneValue*>(bone))
             .Done());
}

// As SetBone, with the layout of HandValue.
void SetHand(void* state, uint32_t index, const void* hand) {
    g_Input->SetHand(state, index, hand);
    Note("SetHand", {"device", "index", "value"},
         Inputs()
             .Raw(Device(state))
             .Unsigned(index)
             .Record(static_cast<const HandValue*>(hand))
             .Done());
}

// As SetBone, with the layout of EyesValue.
void SetEyes(void* state, uint32_t index, const void* eyes) {
    g_Input->SetEyes(state, index, eyes);
    Note("SetEyes", {"device", "index", "value"},
         Inputs()
             .Raw(Device(state))
             .Unsigned(index)
             .Record(static_cast<const EyesValue*>(eyes))
             .Done());
}

// Filled by position, so each wrapper must stand in the slot of the HostInput field it wraps.
// Counted from 0, Entry12 is at 12, which holds only because the nulls before it keep the places
// of entries without a wrapper.
HostInput g_TracedInput{
    InputRegisterLifecycle,
    RegisterInputProvider,
    DeviceConnected,
    DeviceDisconnected,
    nullptr,
    TrackingOriginUpdated,
    nullptr,
    nullptr,
    SetDeviceName,
    SetDeviceCharacteristics,
    SetDeviceManufacturer,
    nullptr,
    Entry12,
    nullptr,
    AddCustomFeature,
    AddFeature,
    AddFeatureUsage,
    SetCustom,
    SetBoolean,
    SetDiscrete,
    SetAxis1D,
    SetAxis2D,
    SetAxis3D,
    SetRotation,
    SetBone,
    SetHand,
    SetEyes,
};

// ---- HostMeshing ----------------------------------------------------------

void* AllocateMeshInfos(void* output, uint32_t count) {
    void* room = g_Meshing->AllocateMeshInfos(output, count);
    // No address goes on the line: the result is "set" or null, and output is left out. The inner
    // quotes are needed because Note takes JSON text.
    Note("AllocateMeshInfos", {"count"}, Inputs().Unsigned(count).Done(),
         room != nullptr ? "\"set\"" : "null");
    return room;
}

// An array the host copies: its size and hash, or null.
void PutArray(veyratrace::JsonWriter& out, const char* name, const void* data, uint64_t count,
              size_t element) {
    // The key is already written when data is checked, so the null completes the pair and the
    // object stays valid.
    out.Key(name);
    if (data == nullptr) return out.Null();
    // The count is capped before it is multiplied. 100 vertices arrive as 300 floats and give a
    // size of 1200. For an array over the cap, size and hash both cover only its front part.
    const size_t bytes =
        static_cast<size_t>(count < kMaxMeshElements ? count : kMaxMeshElements) * element;
    out.BeginObject();
    out.Key("size");
    out.Unsigned(bytes);
    out.Key("fnv");
    out.String(veyratrace::HashBytes(data, bytes));
    out.EndObject();
}

// Arrays go in as size and hash, not by content, so the line stays short however large the mesh
// is.
std::string MeshText(const MeshDescriptor* mesh) {
    veyratrace::JsonWriter out;
    if (mesh == nullptr) {
        out.Null();
        return out.Take();
    }
    out.BeginObject();
    out.Key("vertexCount");
    out.Unsigned(mesh->vertexCount);
    out.Key("indexCount");
    out.Unsigned(mesh->indexCount);
    out.Key("indexFormat");
    out.Unsigned(mesh->indexFormat);
    out.Key("topology");
    out.Unsigned(mesh->topology);
    // Three floats per vertex, hence the factor; normals are counted the same way.
    PutArray(out, "vertices", mesh->vertices, mesh->vertexCount * 3, sizeof(float));
    PutArray(out, "normals", mesh->normals, mesh->vertexCount * 3, sizeof(float));
    PutArray(out, "indices", mesh->indices, mesh->indexCount, sizeof(uint16_t));
    out.Key("attributes");
    out.BeginArray();
    // Shows only which attribute pointers are set; nothing behind them is read.
    for (const void* attribute : mesh->attributes) {
        if (attribute == nullptr) {
            out.Null();
        } else {
            out.String("set");
        }
    }
    out.EndArray();
    out.EndObject();
    return out.Take();
}

int32_t SubmitMeshData(void* output, const MeshDescriptor* mesh) {
    // The mesh is read for the line after the host has returned, so its arrays must stay readable
    // until this function ends.
    const int32_t result = g_Meshing->SubmitMeshData(output, mesh);
    Note("SubmitMeshData", {"mesh"}, Inputs().Raw(MeshText(mesh)).Done(), NumberText(result));
    return result;
}

void SetMeshOutputOption(void* output, uint32_t value) {
    g_Meshing->SetMeshOutputOption(output, value);
    Note("SetMeshOutputOption", {"value"}, Inputs().Unsigned(value).Done());
}

int32_t RegisterMeshProvider(uint64_t handle, MeshProviderCallbacks* callbacks) {
    // The host is given the wrapped callbacks, the line the plug-in's own record.
    const int32_t result = g_Meshing->RegisterMeshProvider(handle, WrapMeshCallbacks(callbacks));
    Note("RegisterMeshProvider", {"handle", "callbacks"},
         Inputs().Unsigned(handle).Record(callbacks).Done(), NumberText(result));
    return result;
}

int32_t MeshingRegisterLifecycle(const char* plugin, const char* id, LifecycleProvider* provider) {
    // The third registration of this kind, passed on to the meshing table and marked "meshing".
    const int32_t result =
        g_Meshing->RegisterLifecycleProvider(plugin, id, WrapLifecycle(id, provider));
    Note("RegisterLifecycleProvider", {"interface", "plugin", "id", "provider"},
         Inputs().Text("meshing").Text(plugin).Text(id).Record(provider).Done(),
         NumberText(result));
    return result;
}

// Filled by position like the other tables; the null keeps SubmitMeshData in the third slot.
HostMeshing g_TracedMeshing{AllocateMeshInfos,    nullptr,
                            SubmitMeshData,       SetMeshOutputOption,
                            RegisterMeshProvider, MeshingRegisterLifecycle};

// ---- HostTrace and HostGraphics --------------------------------------------

void Trace(int32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // A va_list can be walked only once. TraceWithArguments uses up args, so the text for the line
    // needs a copy taken before that call, with a va_end of its own.
    va_copy(copy, args);
    // C++ can't pass the "..." arguments of one function on to another, so the call goes to a
    // function that takes a va_list.
    TraceWithArguments(level, format, args);
    va_end(args);
    const std::string text = veyratrace::PortableTraceText(format, copy);
    va_end(copy);
    Note("Trace", {"level", "text"}, Inputs().Signed(level).Text(text.c_str()).Done());
}

uint32_t GetRenderer() {
    const uint32_t renderer = g_Graphics->GetRenderer();
    // The entry takes no arguments, so both the names and the inputs text are empty.
    Note("GetRenderer", {}, "", NumberText(renderer));
    return renderer;
}

HostTrace g_TracedTrace{Trace};
HostGraphics g_TracedGraphics{GetRenderer};

// ---- The registry ---------------------------------------------------------

struct Known {
    HostGuid guid;
    const char* name;
    // Points to the variable above that receives the real table when the id matches.
    void** real;
    // The table the plug-in is given in place of the real one.
    void* traced;
};

// The real registry is asked first, since its answer decides the rest. For a known id the real
// table is stored and the traced one returned; if the host has no such interface, the answer is
// null, as it would be without a trace.
void* GetInterface(HostGuid id) {
    void* real = g_Real->GetInterface(id);
    const Known known[] = {
        {kGraphicsInterfaceId, "graphics", reinterpret_cast<void**>(&g_Graphics),
         &g_TracedGraphics},
        {kTraceInterfaceId, "trace", reinterpret_cast<void**>(&g_Trace), &g_TracedTrace},
        {kDisplayInterfaceId, "display", reinterpret_cast<void**>(&g_Display), &g_TracedDisplay},
        {kInputInterfaceId, "input", reinterpret_cast<void**>(&g_Input), &g_TracedInput},
        {kMeshingInterfaceId, "meshing", reinterpret_cast<void**>(&g_Meshing), &g_TracedMeshing},
    };
    void* answer = nullptr;
    std::string name;
    for (const Known& interface : known) {
        // Both halves of the id must match; one equal half is not enough.
        if (interface.guid.first != id.first || interface.guid.second != id.second) continue;
        name = interface.name;
        // Without this check the plug-in would get wrappers that call through a null table.
        if (real != nullptr) {
            *interface.real = real;
            answer = interface.traced;
        }
    }
    Inputs inputs;
    if (name.empty()) {
        // Two halves of 16 hex digits and the closing zero take 33 bytes, so 40 are enough.
        // Leading zeros are kept: a half of 1 prints as 0000000000000001.
        char text[40];
        std::snprintf(text, sizeof text, "%016llx%016llx",
                      static_cast<unsigned long long>(id.first),
                      static_cast<unsigned long long>(id.second));
        inputs.Text(text);
    } else {
        inputs.Text(name.c_str());
    }
    // An interface the wrappers do not know is passed on unwrapped.
    if (name.empty()) answer = real;
    Note("GetInterface", {"id"}, inputs.Done(), answer != nullptr ? "\"set\"" : "null");
    return answer;
}

HostInterfaces g_TracedRegistry{GetInterface};

}  // namespace

// GetInterface calls through g_Real, so this must run before the plug-in uses the table, and the
// host's registry must outlive that use. The returned table is static and not the caller's to
// free; a second call points the same table at the new host.
HostInterfaces* TracedRegistry(HostSimulator& host) {
    g_Host = &host;
    g_Real = host.Registry();
    return &g_TracedRegistry;
}

}  // namespace tracehost
