#include "pal/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace pal::heap {

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;

const char* currentBreak() {
    return static_cast<const char*>(::sbrk(0));
}

LargePages growAndAdvise(std::size_t reserve) {
    // The allocator asks the system for `reserve` more than it needs at each growth of the heap,
    // and gives back nothing at its top below twice that.
    if (::mallopt(M_TOP_PAD, static_cast<int>(reserve)) == 0 ||
        ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * reserve)) == 0)
        return {};
    // Small blocks come from the heap's top; the first that does not fit grows the heap by the pad.
    // Blocks of this size stay below the size the allocator maps on its own.
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    const char* before = currentBreak();
    std::vector<void*> blocks;
    blocks.reserve(64);
    while (currentBreak() == before && blocks.size() < 64) {
        void* block = std::malloc(kBlock);
        if (block == nullptr)
            break;
        blocks.push_back(block);
    }
    const char* after = currentBreak();
    for (void* block : blocks)
        std::free(block);
    const auto from = (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
    if (after == reinterpret_cast<const char*>(-1) || to <= from)
        return {};
    // Advice only: where the system has no large pages the heap still serves, page by page.
    if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) != 0)
        return {};
    return {reinterpret_cast<const char*>(from), to - from};
}

} // namespace

LargePages preferLargePages(std::size_t reserve) {
    static std::once_flag once;
    static LargePages done;
    std::call_once(once, [&] { done = growAndAdvise(reserve); });
    return done;
}

} // namespace pal::heap
