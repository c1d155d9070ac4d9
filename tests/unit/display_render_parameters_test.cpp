// The render parameter table, its two settings and the frame-parameters
// record built from it.
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "display/display_exports.h"
#include "display/frame_parameters.h"
#include "support/allocation_counter.h"

using namespace veyra::display;

namespace {

// The tests write named values into the process-wide render parameter table through its exported
// calls, then check what comes back by name and what BuildFrameParameters puts in its record. The
// fixture reads the values of the names listed here before a test and sets them again afterwards,
// so a test may overwrite them freely. Depth precision and the frame timing hint are not in this
// list, so a test that changes them has to put them back itself. A name that a test adds is not
// undone either, so added names must not be ones another test expects to be absent.
const char* const kDefaults[] = {
    "SinglePassEnabled",     "UseProtectedSurface", "UseLegacyFrameParameters",
    "CameraScale",           "FarClipDistance",     "MaxFarClipDistance",
    "NearClipDistance",      "MinNearClipDistance", "FocusDistance",
    "StabilizationDistance", "SurfaceScale"};

// Puts the eleven parameters back as they were, so that tests do not leak
// values into each other through the process-wide table.
class RenderParameters : public ::testing::Test {
protected:
    void SetUp() override {
        for (size_t i = 0; i < std::size(kDefaults); ++i) {
            // Each listed name must already be in the table. If one is not, the fatal assertion
            // ends SetUp and GoogleTest skips the test body.
            ASSERT_TRUE(Veyra_RenderingTryGetParameter(kDefaults[i], &m_Saved[i]));
        }
    }
    // GoogleTest runs this even when an assertion ended the body early, so the values are restored
    // after a failed test too.
    void TearDown() override {
        for (size_t i = 0; i < std::size(kDefaults); ++i) {
            Veyra_RenderingSetParameter(kDefaults[i], m_Saved[i]);
        }
    }
    // The result starts as NaN, which equals nothing, so a name that is not found also fails the
    // caller's EXPECT_EQ. The check here is an EXPECT because GoogleTest's ASSERT macros need a
    // function returning void.
    static float Get(const char* name) {
        float value = std::numeric_limits<float>::quiet_NaN();
        EXPECT_TRUE(Veyra_RenderingTryGetParameter(name, &value)) << name;
        return value;
    }
    // Entry i belongs to kDefaults[i]; both loops rely on the shared index.
    float m_Saved[std::size(kDefaults)]{};
};

// Comparing bit patterns pins the exact float: 0x3EBDA130 is about 0.37037, and a decimal literal
// in the test could round to a neighbouring value.
uint32_t Bits(float value) { return std::bit_cast<uint32_t>(value); }

// This holds in any test order only because the other tests restore the table and both settings.
TEST_F(RenderParameters, DefaultsFromLoad) {
    EXPECT_EQ(Bits(Get("NearClipDistance")), 0x3EBDA130u);
    EXPECT_EQ(Bits(Get("MinNearClipDistance")), 0x3EBDA130u);
    EXPECT_EQ(Get("FarClipDistance"), 10.0f);
    EXPECT_EQ(Get("MaxFarClipDistance"), 10.0f);
    EXPECT_EQ(Get("UseLegacyFrameParameters"), 1.0f);
    EXPECT_EQ(Get("SinglePassEnabled"), 0.0f);
    EXPECT_EQ(Get("UseProtectedSurface"), 0.0f);
    EXPECT_EQ(Get("CameraScale"), 1.0f);
    EXPECT_EQ(Get("FocusDistance"), 10.0f);
    EXPECT_EQ(Get("StabilizationDistance"), 10.0f);
    EXPECT_EQ(Get("SurfaceScale"), 1.0f);
    EXPECT_EQ(Veyra_RenderingGetFrameTimingHint(), 2);
    EXPECT_EQ(Veyra_RenderingGetDepthPrecision(), 0);
}

TEST_F(RenderParameters, NamesAreExactAndOutIsChecked) {
    float value = 42.0f;
    EXPECT_FALSE(Veyra_RenderingTryGetParameter("nearclipdistance", &value));
    EXPECT_FALSE(Veyra_RenderingTryGetParameter("NearClipDistance ", &value));
    EXPECT_FALSE(Veyra_RenderingTryGetParameter("NeverSetAnywhere", &value));
    EXPECT_FALSE(Veyra_RenderingTryGetParameter(nullptr, &value));
    EXPECT_FALSE(Veyra_RenderingTryGetParameter("FarClipDistance", nullptr));
    // Still 42, so none of the failed look-ups wrote to the output, not even a zero.
    EXPECT_EQ(value, 42.0f);
    Veyra_RenderingSetParameter(nullptr, 1.0f);  // ignored

    // Setting an unknown name creates it, and from then on it is found like the others.
    Veyra_RenderingSetParameter("DisplayTestNewName", 3.0f);
    EXPECT_EQ(Get("DisplayTestNewName"), 3.0f);
    // The table applies no range check: a negative distance and a huge one both come back
    // unchanged.
    Veyra_RenderingSetParameter("FarClipDistance", -5.0f);
    EXPECT_EQ(Get("FarClipDistance"), -5.0f);
    Veyra_RenderingSetParameter("FarClipDistance", 1e30f);
    EXPECT_EQ(Get("FarClipDistance"), 1e30f);
}

TEST_F(RenderParameters, SettingsAreStoredUnchecked) {
    Veyra_RenderingSetDepthPrecision(-7);
    Veyra_RenderingSetFrameTimingHint(99);
    EXPECT_EQ(Veyra_RenderingGetDepthPrecision(), -7);
    EXPECT_EQ(Veyra_RenderingGetFrameTimingHint(), 99);
    // The fixture saves named parameters only, so the load values 0 and 2, which DefaultsFromLoad
    // expects, are restored by hand.
    Veyra_RenderingSetDepthPrecision(0);
    Veyra_RenderingSetFrameTimingHint(2);
}

TEST_F(RenderParameters, FrameParametersClampNearAndWriteItBack) {
    // 0.1 lies below the minimum of about 0.37037, which this test has not changed yet, so the
    // build has to raise it.
    Veyra_RenderingSetParameter("NearClipDistance", 0.1f);
    Veyra_RenderingSetParameter("FarClipDistance", 20.0f);
    Veyra_RenderingSetParameter("FocusDistance", 1.5f);
    Veyra_RenderingSetParameter("StabilizationDistance", 3.0f);
    Veyra_RenderingSetParameter("SurfaceScale", 0.5f);
    const FrameParameters* record = BuildFrameParameters();
    EXPECT_EQ(record->version, 2u);
    EXPECT_EQ(Bits(record->nearClip), 0x3EBDA130u);
    // Read after the build: the raised value has replaced 0.1 in the table, so building a record
    // also changes what later look-ups return.
    EXPECT_EQ(Bits(Get("NearClipDistance")), 0x3EBDA130u);
    EXPECT_EQ(record->farClip, 20.0f);
    EXPECT_EQ(record->focusDistance, 1.5f);
    EXPECT_EQ(record->stabilizationDistance, 3.0f);
    EXPECT_EQ(record->surfaceScale, 0.5f);
    EXPECT_EQ(record->flags, 0);
    EXPECT_EQ(record->last, 0u);

    // A NaN on either side keeps "NearClipDistance".
    Veyra_RenderingSetParameter("NearClipDistance", 0.75f);
    // Any ordered comparison with NaN is false, so a clamp of the form "if near < min, take min"
    // leaves 0.75 alone. In the second case near is NaN and stays NaN despite the minimum of 0.5.
    // Rewriting the clamp with std::fmax would break that, as it returns the operand that is a
    // number.
    Veyra_RenderingSetParameter("MinNearClipDistance", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(BuildFrameParameters()->nearClip, 0.75f);
    Veyra_RenderingSetParameter("NearClipDistance", std::numeric_limits<float>::quiet_NaN());
    Veyra_RenderingSetParameter("MinNearClipDistance", 0.5f);
    EXPECT_TRUE(std::isnan(BuildFrameParameters()->nearClip));
}

// The flag is a test for "not equal to zero", not a conversion to an integer: 0.5 gives 1 where
// truncation would give 0, -0.0 compares equal to zero and gives 0, and NaN compares unequal to
// everything and gives 1.
TEST_F(RenderParameters, ProtectedSurfaceFlag) {
    const struct {
        float value;
        uint8_t expected;
    } cases[] = {
        {0.0f, 0}, {-0.0f, 0}, {0.5f, 1}, {-1.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const auto& c : cases) {
        Veyra_RenderingSetParameter("UseProtectedSurface", c.value);
        EXPECT_EQ(BuildFrameParameters()->protectedSurface, c.expected) << c.value;
    }
}

TEST_F(RenderParameters, LookupsOfKnownNamesDoNotAllocate) {
    // Longer than any small-string buffer.
    const std::string longName(64, 'x');
    // The first set adds the name and may allocate, so it comes before the counter starts. The set
    // of 2.0 further down overwrites the existing entry and must not allocate.
    Veyra_RenderingSetParameter(longName.c_str(), 1.0f);
    AllocationCounter counter;
    float value = 0.0f;
    Veyra_RenderingTryGetParameter(longName.c_str(), &value);
    Veyra_RenderingSetParameter(longName.c_str(), 2.0f);
    Veyra_RenderingTryGetParameter("StabilizationDistance", &value);
    BuildFrameParameters();
    EXPECT_EQ(counter.Count(), 0u);
}

// The scripting thread adds and sets names while the graphics thread builds
// frame parameters; every value read is one that was written.
TEST_F(RenderParameters, ConcurrentSetsAndFrameBuilds) {
    std::thread scripting([] {
        for (int i = 0; i < 2000; ++i) {
            // The first 50 rounds add names and the later ones overwrite them, so the table both
            // grows and changes while frames are built.
            Veyra_RenderingSetParameter(("DisplayConcurrent" + std::to_string(i % 50)).c_str(),
                                        1.0f);
            Veyra_RenderingSetParameter("FarClipDistance", i % 2 ? 20.0f : 30.0f);
            Veyra_RenderingSetFrameTimingHint(i % 2 ? 2 : 3);
        }
    });
    bool consistent = true;
    for (int i = 0; i < 2000; ++i) {
        const float farClip = BuildFrameParameters()->farClip;
        const int32_t hint = Veyra_RenderingGetFrameTimingHint();
        // 10 is the value from load, seen by builds that run before the thread's first set. The
        // hint needs no third value, since it starts at 2, one of the two that are written.
        consistent &= farClip == 20.0f || farClip == 30.0f || farClip == 10.0f;
        consistent &= hint == 2 || hint == 3;
    }
    // The join must come before the fixture restores the table, or a late set could overwrite the
    // restored distance.
    scripting.join();
    EXPECT_TRUE(consistent);
    Veyra_RenderingSetFrameTimingHint(2);
}

}  // namespace
