#include "pal/heap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool systemOffersLargePages() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    return !modes.empty() && modes.find("[never]") == std::string::npos;
}

// The flags /proc/self/smaps gives the mapping holding `address`, and whether it is the heap.
struct Mapping {
    bool found = false;
    bool heap = false;
    std::string flags;
};

Mapping mappingOf(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    Mapping mapping;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> begin >> dash >> end && dash == '-') {
            inside = at >= begin && at < end;
            if (inside) {
                mapping.found = true;
                mapping.heap = line.find("[heap]") != std::string::npos;
            }
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            mapping.flags = line;
        }
    }
    return mapping;
}

TEST(Heap, TheGrownSpanIsTheHeapsAdvisedForLargePagesAndServesTheBlocksThatFollow) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps a heap of its own";
#endif
    if (!systemOffersLargePages())
        GTEST_SKIP() << "the system offers no large pages";
    const char* breakAtCall = static_cast<const char*>(::sbrk(0));
    const pal::heap::LargePages span = pal::heap::preferLargePages(std::size_t{8} << 20);
    ASSERT_NE(span.begin, nullptr);
    EXPECT_GE(span.size, std::size_t{6} << 20);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(span.begin) % (std::uintptr_t{2} << 20), 0u);
    // The span starts at the first large page above where the heap stood, and ends no more than a
    // block and a page short of the heap's new end: what lies past it is served page by page.
    EXPECT_LT(span.begin - breakAtCall, std::ptrdiff_t{2} << 20);
    EXPECT_LE(static_cast<const char*>(::sbrk(0)) - (span.begin + span.size), std::ptrdiff_t{68} << 10);
    for (const char* at : {span.begin, span.begin + span.size - 1}) {
        const Mapping mapping = mappingOf(at);
        ASSERT_TRUE(mapping.found);
        EXPECT_TRUE(mapping.heap);
        EXPECT_NE(mapping.flags.find(" hg"), std::string::npos) << mapping.flags;
    }

    // Blocks asked for next come from the heap's top, which is now the advised span, and the heap
    // neither grows for them nor gives their memory back once they are freed.
    const void* breakBefore = ::sbrk(0);
    std::vector<char*> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(static_cast<char*>(std::malloc(100 << 10)));
    EXPECT_GE(blocks.back(), span.begin);
    EXPECT_LT(blocks.back(), span.begin + span.size);
    for (char* block : blocks)
        std::free(block);
    EXPECT_EQ(::sbrk(0), breakBefore);

    // A second call changes nothing and answers what the first did.
    const pal::heap::LargePages again = pal::heap::preferLargePages();
    EXPECT_EQ(again.begin, span.begin);
    EXPECT_EQ(again.size, span.size);
    EXPECT_EQ(::sbrk(0), breakBefore);
}

} // namespace
