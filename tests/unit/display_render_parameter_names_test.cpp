// The look-up of the eleven known render parameters and the table's
// lock-free slots beside the map of other names.
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "display/display_exports.h"
#include "display/render_parameter_names.h"

using namespace veyra::display;

namespace {

TEST(RenderParameterNames, EachKnownNameFindsItsOwnSlot) {
    bool seen[kKnownRenderParameterCount] = {};
    for (const KnownRenderParameter& known : kKnownRenderParameters) {
        const int slot = KnownRenderParameterIndex(known.name);
        ASSERT_NE(slot, kNotAKnownRenderParameter) << known.name;
        EXPECT_EQ(kKnownRenderParameters[slot].name, known.name);
        EXPECT_FALSE(seen[slot]) << known.name;
        seen[slot] = true;
    }
}

// Names one byte away from a known one, in case, length or content, and the
// two names of the same length with the other's first letter.
TEST(RenderParameterNames, NearMissesAreNotKnown) {
    const std::string_view nearMisses[] = {
        "nearClipDistance",
        "NearClipdistance",
        "NearClipDistanc",
        "NearClipDistance ",
        " NearClipDistance",
        "NearClipDistancf",
        "UinNearClipDistance",
        "MseProtectedSurface",
        "UseProtectedSurfacE",
        "CameraScal",
        "CameraScalee",
        "UseLegacyFrameParameterz",
        "StabilizationDistanc",
        "SurfaceScale\n",
        "",
        "FarClip",
        "MaxFarClipDistance\t",
        "SinglePassEnabledX",
        "FocusDistancE",
        "XXXXXXXXXXXXXXXXXXXXXXXX",
        "MinNearClipDistancf",
    };
    for (std::string_view name : nearMisses) {
        EXPECT_EQ(KnownRenderParameterIndex(name), kNotAKnownRenderParameter) << '"' << name << '"';
    }
    // A NUL inside: only the bytes before it are the name the exports see.
    EXPECT_EQ(KnownRenderParameterIndex(std::string_view("CameraScale\0x", 13)),
              kNotAKnownRenderParameter);
}

// A near miss of a known name is a name of its own in the map: set, found,
// and independent of the known one.
TEST(RenderParameterNames, NearMissesLiveInTheMapBesideTheKnownName) {
    // The map is process-wide: each run takes a near miss no earlier run set.
    static char lastLetter = 'D';
    const std::string nearMiss = std::string("FocusDistanc") + ++lastLetter;
    float known = 0.0f;
    ASSERT_TRUE(Veyra_RenderingTryGetParameter("FocusDistance", &known));
    float value = -1.0f;
    EXPECT_FALSE(Veyra_RenderingTryGetParameter(nearMiss.c_str(), &value));
    EXPECT_EQ(value, -1.0f);
    Veyra_RenderingSetParameter(nearMiss.c_str(), 42.0f);
    EXPECT_TRUE(Veyra_RenderingTryGetParameter(nearMiss.c_str(), &value));
    EXPECT_EQ(value, 42.0f);
    float after = 0.0f;
    EXPECT_TRUE(Veyra_RenderingTryGetParameter("FocusDistance", &after));
    EXPECT_EQ(after, known);
}

// The scripting thread sets known names and adds map names while the
// graphics thread reads and writes known ones: every value read is one that
// was written, and ThreadSanitizer sees no race.
TEST(RenderParameterNames, ConcurrentSetsAndGetsOfKnownAndOtherNames) {
    float saved[2] = {};
    Veyra_RenderingTryGetParameter("StabilizationDistance", &saved[0]);
    Veyra_RenderingTryGetParameter("CameraScale", &saved[1]);
    std::thread scripting([] {
        for (int i = 0; i < 4000; ++i) {
            Veyra_RenderingSetParameter("StabilizationDistance", i % 2 ? 20.0f : 30.0f);
            Veyra_RenderingSetParameter(("NamesConcurrent" + std::to_string(i % 40)).c_str(),
                                        static_cast<float>(i));
        }
    });
    bool consistent = true;
    for (int i = 0; i < 4000; ++i) {
        float value = 0.0f;
        consistent &= Veyra_RenderingTryGetParameter("StabilizationDistance", &value) == 1;
        consistent &= value == 20.0f || value == 30.0f || value == saved[0];
        Veyra_RenderingSetParameter("CameraScale", 2.0f);
        consistent &= Veyra_RenderingTryGetParameter("CameraScale", &value) == 1 && value == 2.0f;
    }
    scripting.join();
    EXPECT_TRUE(consistent);
    Veyra_RenderingSetParameter("StabilizationDistance", saved[0]);
    Veyra_RenderingSetParameter("CameraScale", saved[1]);
}

}  // namespace
