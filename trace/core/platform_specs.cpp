#include "platform_specs.h"

#include <functional>

using namespace simdevice::vendor;

namespace veyratrace {

namespace {

struct Adjustment {
    const char* function;
    std::function<void(CallSpec&)> adjust;
};

void Opaque(ParamSpec& param) {
    param.role = Role::Value;
    param.kind = Kind::Function;
    param.record = nullptr;
}

// Where a function's types do not say what its pointers carry.
const std::vector<Adjustment>& Adjustments() {
    static const std::vector<Adjustment> adjustments = {
        // Snapshots are the platform's addresses, handed back.
        {"MLPerceptionReleaseSnapshot",
         [](CallSpec& s) { s.Param("snapshot").kind = Kind::Pointer; }},
        {"MLSnapshotGetTransform", [](CallSpec& s) { s.Param("snapshot").kind = Kind::Pointer; }},
        // Map events are a count, not a handle.
        {"MLHeadTrackingGetMapEvents", [](CallSpec& s) { s.Param("events").kind = Kind::U64; }},
        // The caller's GL context: an address of the host's.
        {"MLGraphicsCreateClientGL",
         [](CallSpec& s) { s.Param("glContext").kind = Kind::Pointer; }},
        // Destruction reads the handle and clears it.
        {"MLGraphicsDestroyClient", [](CallSpec& s) { s.Param("client").role = Role::InOut; }},
        {"MLMeshingDestroyClient", [](CallSpec& s) { s.Param("client").role = Role::InOut; }},
        // One state per controller.
        {"MLControllerGetState", [](CallSpec& s) { s.Param("states").count = 2; }},
        {"MLInputGetControllerState", [](CallSpec& s) { s.Param("states").count = 2; }},
        // The image's pixels: four bytes each, compared by their hash.
        {"MLImageTrackerAddTargetFromArray",
         [](CallSpec& s) { FourBytePixels(s.Param("pixels"), Role::BytesHash, 3, 4); }},
        // Which callbacks the plug-in passes; the user pointer does not count.
        {"MLInputSetControllerCallbacks", [](CallSpec& s) { Opaque(s.Param("user")); }},
    };
    return adjustments;
}

std::vector<CallSpec> BuildPlatformSpecs() {
    std::vector<CallSpec> specs;
#define VT_PLATFORM_SPEC(name, result, params)                                                    \
    specs.push_back(MakeCallSpec<result params>(#name, ParameterNames(#params), Side::Platform)); \
    specs.back().outputsOnSuccess = std::is_same_v<result, PlatformResult>;
#define VT_PLATFORM_FAMILY_SPECS(family, library, LIST) LIST(VT_PLATFORM_SPEC)
    SIMDEVICE_VENDOR_FAMILIES(VT_PLATFORM_FAMILY_SPECS)
#undef VT_PLATFORM_FAMILY_SPECS
#undef VT_PLATFORM_SPEC
    for (const Adjustment& adjustment : Adjustments()) {
        const uint32_t index = [&] {
            for (uint32_t i = 0; i < specs.size(); ++i) {
                if (specs[i].name == adjustment.function) return i;
            }
            return static_cast<uint32_t>(specs.size());
        }();
        if (index < specs.size()) adjustment.adjust(specs[index]);
    }
    return specs;
}

}  // namespace

const std::vector<CallSpec>& PlatformSpecs() {
    static const std::vector<CallSpec> specs = BuildPlatformSpecs();
    return specs;
}

std::string PlatformSpecProblems() {
    std::string problems;
    const auto note = [&](const std::string& name) {
        problems += (problems.empty() ? "" : ", ") + name;
    };
    for (const Adjustment& adjustment : Adjustments()) {
        if (FindPlatformFunction(adjustment.function) == kPlatformFunctionCount) {
            note(adjustment.function);
        }
    }
    for (const CallSpec& spec : PlatformSpecs()) {
        if (spec.misdescribed) note(spec.name);
    }
    return problems;
}

uint32_t FindPlatformFunction(const std::string& name) {
    const auto& specs = PlatformSpecs();
    for (uint32_t i = 0; i < specs.size(); ++i) {
        if (specs[i].name == name) return i;
    }
    return kPlatformFunctionCount;
}

}  // namespace veyratrace
