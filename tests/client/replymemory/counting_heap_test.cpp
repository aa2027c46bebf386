// The counting heap's own accounting, through each form of the replaced allocation functions:
// what a block adds to the bytes in use and the peak while it lives, and the cap's refusal. Its
// program links nothing else, so CI builds and runs it in the release preset too, whose optimizer
// is the one that treats these functions as the allocator's own (tests/CMakeLists.txt).

#include "client/replymemory/counting_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace Vantrel::CountingHeapTests {
namespace {

constexpr std::size_t blockSize = 1000;
constexpr std::align_val_t wideAlignment{64};

struct Form {
    const char* name;
    void* (*allocate)(std::size_t);
    void (*release)(void*);
    std::size_t alignment;
    /// Throws `std::bad_alloc` when refused; the others return null.
    bool throws;
};

const Form forms[] = {
    {"new, delete", [](std::size_t size) { return ::operator new(size); }, [](void* block) { ::operator delete(block); },
     alignof(std::max_align_t), true},
    {"new[], sized delete[]", [](std::size_t size) { return ::operator new[](size); },
     [](void* block) { ::operator delete[](block, blockSize); }, alignof(std::max_align_t), true},
    {"nothrow new, nothrow delete", [](std::size_t size) { return ::operator new(size, std::nothrow); },
     [](void* block) { ::operator delete(block, std::nothrow); }, alignof(std::max_align_t), false},
    {"aligned new, sized aligned delete", [](std::size_t size) { return ::operator new(size, wideAlignment); },
     [](void* block) { ::operator delete(block, blockSize, wideAlignment); }, 64, true},
    {"aligned nothrow new[], aligned nothrow delete[]",
     [](std::size_t size) { return ::operator new[](size, wideAlignment, std::nothrow); },
     [](void* block) { ::operator delete[](block, wideAlignment, std::nothrow); }, 64, false},
};

TEST(CountingHeap, ABlockCountsWhileItLivesInEveryForm)
{
    if (!Testing::heapIsCounted()) {
        GTEST_SKIP() << "the heap is not counted in this build";
    }
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::size_t before = Testing::heapInUse.load();
        Testing::resetHeapPeak();
        void* block = form.allocate(blockSize);
        const std::size_t living = Testing::heapInUse.load();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % form.alignment, 0u);
        std::memset(block, 0x5a, blockSize);
        form.release(block);
        EXPECT_EQ(living - before, blockSize);
        EXPECT_EQ(Testing::heapInUse.load(), before);
        EXPECT_EQ(Testing::heapPeak.load() - before, blockSize);
    }
}

TEST(CountingHeap, ABlockPastTheCapIsRefusedAndLeavesTheCountAsItWas)
{
    if (!Testing::heapIsCounted()) {
        GTEST_SKIP() << "the heap is not counted in this build";
    }
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::size_t before = Testing::heapInUse.load();
        // One byte short of the block: refused. Exactly the block: given.
        Testing::heapCap.store(before + blockSize - 1);
        void* refused = nullptr;
        bool threw = false;
        try {
            refused = form.allocate(blockSize);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        const std::size_t afterRefusal = Testing::heapInUse.load();
        Testing::heapCap.store(before + blockSize);
        void* given = form.allocate(blockSize);
        Testing::heapCap.store(0);
        EXPECT_EQ(threw, form.throws);
        EXPECT_EQ(refused, nullptr);
        EXPECT_EQ(afterRefusal, before);
        ASSERT_NE(given, nullptr);
        form.release(given);
        if (refused != nullptr) {
            form.release(refused);
        }
        EXPECT_EQ(Testing::heapInUse.load(), before);
    }
}

} // namespace
} // namespace Vantrel::CountingHeapTests
