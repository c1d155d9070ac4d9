// Reference-counted objects through their exports.
#include <gtest/gtest.h>

#include <cstdint>

#include "perception/perception_exports.h"
#include "perception/rco.h"

using namespace veyra::perception;

namespace {

// The destructor callback receives just the object, so what it saw is recorded in globals. They
// outlive a test, which is why the count is zeroed before use.
int g_Destroyed = 0;
void* g_DestroyedObject = nullptr;
void CountDestruction(void* object) {
    ++g_Destroyed;
    g_DestroyedObject = object;
}

}  // namespace

TEST(PerceptionRco, CountsAndDestroysOnceAtTheLastRelease) {
    g_Destroyed = 0;
    void* object = rco_create(40, 1, CountDestruction);
    ASSERT_NE(object, nullptr);
    // A size of 40 is no multiple of 16, yet the object must still start on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 16, 0u);
    EXPECT_EQ(Veyra_rco_retain_count(object), 1);
    // Retain and release return the count after the change: 1, 2, 1, 0. The destructor must not
    // run until 0.
    EXPECT_EQ(Veyra_rco_retain(object), 2);
    EXPECT_EQ(Veyra_rco_retain_count(object), 2);
    EXPECT_EQ(Veyra_rco_release(object), 1);
    EXPECT_EQ(g_Destroyed, 0);
    EXPECT_EQ(Veyra_rco_release(object), 0);
    EXPECT_EQ(g_Destroyed, 1);
    EXPECT_EQ(g_DestroyedObject, object);
}

TEST(PerceptionRco, NullObjectsAndNullDestructor) {
    EXPECT_EQ(Veyra_rco_retain(nullptr), 0);
    EXPECT_EQ(Veyra_rco_release(nullptr), 0);
    EXPECT_EQ(Veyra_rco_retain_count(nullptr), 0);
    void* object = rco_create(0, 1, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Veyra_rco_release(object), 0);  // frees without a destructor
    // Adding more than 8 bytes of bookkeeping to this size would wrap round to a tiny block; the
    // creation must fail instead.
    EXPECT_EQ(rco_create(SIZE_MAX - 8, 1, nullptr), nullptr);
}
