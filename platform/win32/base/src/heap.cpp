#include "pal/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace pal::heap {

namespace {

const char* currentBreak() {
    return static_cast<const char*>(::sbrk(0));
}

std::uintptr_t alignUp(std::uintptr_t at) {
    return (at + kLargePage - 1) & ~(kLargePage - 1);
}

// The blocks below the first large page of the grown span, kept for the program's life: the
// allocator would hand their memory out first, page by page, and each of those pages costs a fault
// where the large pages above it serve the same blocks for a few. Only the first page of each is
// ever touched, by the allocator's own bookkeeping.
std::vector<void*>& keptBelowSpan() {
    static auto* kept = new std::vector<void*>;
    return *kept;
}

LargePages growAndAdvise(std::size_t reserve) {
    const char* before = currentBreak();
    if (before == reinterpret_cast<const char*>(-1))
        return {};
    // The allocator asks the system for the pad more than it needs at each growth of the heap,
    // and gives back nothing at its top below twice that. The pad takes the heap's end just past
    // a large page's boundary, so that no more than a block's worth at its top is left to small
    // pages.
    const std::size_t pad = alignUp(reinterpret_cast<std::uintptr_t>(before) + reserve) -
                            reinterpret_cast<std::uintptr_t>(before);
    if (pad > static_cast<std::size_t>(std::numeric_limits<int>::max() / 2) ||
        ::mallopt(M_TOP_PAD, static_cast<int>(pad)) == 0 ||
        ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * pad)) == 0)
        return {};
    // Small blocks come from the heap's top; the first that does not fit grows the heap by the pad.
    // Blocks of this size stay below the size the allocator maps on its own.
    constexpr std::size_t kBlock = std::size_t{64} << 10;
    std::vector<void*> blocks;
    blocks.reserve(128);
    while (currentBreak() == before && blocks.size() < 64) {
        void* block = std::malloc(kBlock);
        if (block == nullptr)
            break;
        blocks.push_back(block);
    }
    const char* after = currentBreak();
    const std::uintptr_t from = alignUp(reinterpret_cast<std::uintptr_t>(before));
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
    if (after == before || to <= from) {
        for (void* block : blocks)
            std::free(block);
        return {};
    }
    // Advice only: where the system has no large pages the heap still serves, page by page. It
    // comes before anything is written above `from`, as a page touched there first would be a
    // small one.
    const bool advised = ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
    // The grown heap is handed out from its bottom: blocks up to the first large page keep it.
    while (advised && reinterpret_cast<std::uintptr_t>(blocks.back()) + kBlock < from) {
        void* block = std::malloc(kBlock);
        if (block == nullptr)
            break;
        blocks.push_back(block);
    }
    std::vector<void*>& kept = keptBelowSpan();
    for (void* block : blocks) {
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        if (advised && at >= reinterpret_cast<std::uintptr_t>(before) && at < from)
            kept.push_back(block);
        else
            std::free(block);
    }
    if (!advised)
        return {};
    return {reinterpret_cast<const char*>(from), to - from};
}

} // namespace

void* mapOnLargePages(std::size_t size, int protection) {
    if (size == 0 || size > SIZE_MAX - kLargePage)
        return nullptr;
    void* mapped = ::mmap(nullptr, size + kLargePage, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = alignUp(start);
    const std::uintptr_t end = start + size + kLargePage;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t used = (aligned + size + page - 1) & ~(page - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (end > used)
        ::munmap(reinterpret_cast<void*>(used), end - used);
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

LargePages preferLargePages(std::size_t reserve) {
    static std::once_flag once;
    static LargePages done;
    std::call_once(once, [&] { done = growAndAdvise(reserve); });
    return done;
}

} // namespace pal::heap
