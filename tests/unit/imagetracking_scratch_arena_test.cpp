// The scratch arena: placement on the stack, reclamation from the top, and
// the heap for what does not fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "imagetracking/scratch_arena.h"
#include "support/allocation_counter.h"

using namespace veyra::imagetracking;

namespace {

class ScratchArenaTest : public ::testing::Test {
protected:
    std::unique_ptr<ScratchArena> m_Arena = std::make_unique<ScratchArena>();
    ScratchArena& Arena() { return *m_Arena; }
    const unsigned char* Start() { return Arena().BufferStart(); }
};

TEST_F(ScratchArenaTest, FirstBlockLiesAfterItsHeader) {
    EXPECT_EQ(reinterpret_cast<uintptr_t>(Start()) % 16, 0u);
    void* block = Arena().Allocate(8, 72);
    EXPECT_EQ(block, Start() + 16);
    // The next one starts at the end of the first, after its own header.
    void* next = Arena().Allocate(8, 80);
    EXPECT_EQ(next, Start() + 16 + 72 + 16);
    // A wider alignment rounds both the start and the header room up.
    void* wide = Arena().Allocate(64, 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    const uintptr_t free = reinterpret_cast<uintptr_t>(Start()) + 16 + 72 + 16 + 80;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide), (free + 63) / 64 * 64 + 64);
    Arena().Free(wide);
    Arena().Free(next);
    Arena().Free(block);
    EXPECT_TRUE(Arena().Empty());
}

// The 16 bytes below a block: the previous top at -16, size x 2 at -8 with
// bit 0 set once freed.
TEST_F(ScratchArenaTest, HeaderBelowEachBlock) {
    auto previous = [](void* block) {
        void* value = nullptr;
        std::memcpy(&value, static_cast<unsigned char*>(block) - 16, sizeof value);
        return value;
    };
    auto sizeWord = [](void* block) {
        uint32_t value = 0;
        std::memcpy(&value, static_cast<unsigned char*>(block) - 8, sizeof value);
        return value;
    };
    void* lower = Arena().Allocate(8, 72);
    void* upper = Arena().Allocate(16, 37);
    EXPECT_EQ(previous(lower), nullptr);
    EXPECT_EQ(sizeWord(lower), 144u);
    EXPECT_EQ(previous(upper), lower);
    EXPECT_EQ(sizeWord(upper), 74u);
    Arena().Free(lower);
    EXPECT_EQ(sizeWord(lower), 145u);
    EXPECT_EQ(sizeWord(upper), 74u);
    Arena().Free(upper);
    EXPECT_TRUE(Arena().Empty());
}

TEST_F(ScratchArenaTest, ReverseOrderFreesEmptyIt) {
    void* blocks[4];
    for (void*& block : blocks) block = Arena().Allocate(8, 100);
    for (int i = 3; i >= 0; --i) {
        EXPECT_EQ(Arena().Top(), blocks[i]);
        Arena().Free(blocks[i]);
    }
    EXPECT_TRUE(Arena().Empty());
    EXPECT_EQ(Arena().Allocate(8, 72), Start() + 16);  // the room is back
}

TEST_F(ScratchArenaTest, LowerBlockFreedFirstIsReclaimedWithTheUpperOne) {
    void* lower = Arena().Allocate(8, 72);
    void* upper = Arena().Allocate(8, 72);
    Arena().Free(lower);
    EXPECT_EQ(Arena().Top(), upper);
    // The lower block's room is not reused while the upper one lives.
    void* third = Arena().Allocate(8, 8);
    EXPECT_GT(third, upper);
    Arena().Free(third);
    EXPECT_EQ(Arena().Top(), upper);
    Arena().Free(upper);
    EXPECT_TRUE(Arena().Empty());
}

TEST_F(ScratchArenaTest, WhatDoesNotFitComesFromTheHeap) {
    void* filler = Arena().Allocate(8, ScratchArena::kCapacity - 64);
    ASSERT_TRUE(Arena().Contains(filler));
    void* heap = nullptr;
    {
        AllocationCounter counter;
        heap = Arena().Allocate(32, 200);
        EXPECT_EQ(counter.Count(), 1u);
    }
    ASSERT_NE(heap, nullptr);
    EXPECT_FALSE(Arena().Contains(heap));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(heap) % 32, 0u);
    EXPECT_EQ(Arena().Top(), filler);  // the stack is untouched
    static_cast<unsigned char*>(heap)[199] = 1;
    Arena().Free(heap);
    EXPECT_EQ(Arena().Top(), filler);
    Arena().Free(filler);
    EXPECT_TRUE(Arena().Empty());
    // Larger than the whole buffer, and null.
    void* huge = Arena().Allocate(8, ScratchArena::kCapacity + 1);
    EXPECT_FALSE(Arena().Contains(huge));
    Arena().Free(huge);
    Arena().Free(nullptr);
    EXPECT_TRUE(Arena().Empty());
}

TEST_F(ScratchArenaTest, StackBlocksAllocateNothing) {
    AllocationCounter counter;
    for (int frame = 0; frame < 3; ++frame) {
        void* a = Arena().Allocate(8, 72);
        void* b = Arena().Allocate(8, 800);
        Arena().Free(b);
        Arena().Free(a);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
