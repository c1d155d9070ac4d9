#include "platform_layouts.h"

#include <functional>

using namespace simdevice::vendor;

namespace veyratrace {

namespace {

struct Adjustment {
    const char* function;
    std::function<void(CallLayout&)> adjust;
};

void Opaque(ParamLayout& param) {
    param.role = Role::Value;
    param.kind = Kind::Function;
    param.record = nullptr;
}

// Where a function's types do not say what its pointers carry.
const std::vector<Adjustment>& Adjustments() {
    static const std::vector<Adjustment> adjustments = {
        // Snapshots are the platform's addresses, handed back.
        {"MLPerceptionReleaseSnapshot",
         [](CallLayout& s) { s.Param("snapshot").kind = Kind::Pointer; }},
        {"MLSnapshotGetTransform", [](CallLayout& s) { s.Param("snapshot").kind = Kind::Pointer; }},
        // Map events are a count, not a handle.
        {"MLHeadTrackingGetMapEvents", [](CallLayout& s) { s.Param("events").kind = Kind::U64; }},
        // The caller's GL context: an address of the host's.
        {"MLGraphicsCreateClientGL",
         [](CallLayout& s) { s.Param("glContext").kind = Kind::Pointer; }},
        // Destruction reads the handle and clears it.
        {"MLGraphicsDestroyClient", [](CallLayout& s) { s.Param("client").role = Role::InOut; }},
        {"MLMeshingDestroyClient", [](CallLayout& s) { s.Param("client").role = Role::InOut; }},
        // One state per controller.
        {"MLControllerGetState", [](CallLayout& s) { s.Param("states").count = 2; }},
        {"MLInputGetControllerState", [](CallLayout& s) { s.Param("states").count = 2; }},
        // The image's pixels: four bytes each, compared by their hash.
        {"MLImageTrackerAddTargetFromArray",
         [](CallLayout& s) { FourBytePixels(s.Param("pixels"), Role::BytesHash, 3, 4); }},
        // Which callbacks the plug-in passes; the user pointer does not count.
        {"MLInputSetControllerCallbacks", [](CallLayout& s) { Opaque(s.Param("user")); }},
    };
    return adjustments;
}

std::vector<CallLayout> BuildPlatformLayouts() {
    std::vector<CallLayout> layouts;
#define VT_PLATFORM_SPEC(name, result, params)                                          \
    layouts.push_back(                                                                  \
        MakeCallLayout<result params>(#name, ParameterNames(#params), Side::Platform)); \
    layouts.back().outputsOnSuccess = std::is_same_v<result, PlatformResult>;
#define VT_PLATFORM_FAMILY_SPECS(family, library, LIST) LIST(VT_PLATFORM_SPEC)
    SIMDEVICE_VENDOR_FAMILIES(VT_PLATFORM_FAMILY_SPECS)
#undef VT_PLATFORM_FAMILY_SPECS
#undef VT_PLATFORM_SPEC
    for (const Adjustment& adjustment : Adjustments()) {
        const uint32_t index = [&] {
            for (uint32_t i = 0; i < layouts.size(); ++i) {
                if (layouts[i].name == adjustment.function) return i;
            }
            return static_cast<uint32_t>(layouts.size());
        }();
        if (index < layouts.size()) adjustment.adjust(layouts[index]);
    }
    return layouts;
}

}  // namespace

const std::vector<CallLayout>& PlatformLayouts() {
    static const std::vector<CallLayout> layouts = BuildPlatformLayouts();
    return layouts;
}

std::string PlatformLayoutProblems() {
    std::string problems;
    const auto note = [&](const std::string& name) {
        problems += (problems.empty() ? "" : ", ") + name;
    };
    for (const Adjustment& adjustment : Adjustments()) {
        if (FindPlatformFunction(adjustment.function) == kPlatformFunctionCount) {
            note(adjustment.function);
        }
    }
    for (const CallLayout& layout : PlatformLayouts()) {
        if (layout.misdescribed) note(layout.name);
    }
    return problems;
}

uint32_t FindPlatformFunction(const std::string& name) {
    const auto& layouts = PlatformLayouts();
    for (uint32_t i = 0; i < layouts.size(); ++i) {
        if (layouts[i].name == name) return i;
    }
    return kPlatformFunctionCount;
}

}  // namespace veyratrace
