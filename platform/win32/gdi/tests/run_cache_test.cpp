// The bounded store of what fonts work out for their runs: full, it lets the run used longest ago
// go and keeps every other, so a page of more runs than a paint's worth is not worked out again.
#include "../src/run_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using pal::gdi::RunCache;

struct Step {
    char op; // 'a' adds the run, 'f' looks it up
    const wchar_t* run;
    bool found; // for 'f': whether it is still kept
};

TEST(RunCache, AFullStoreLetsTheRunUsedLongestAgoGo) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"kept while there is room",
         {{'a', L"A", true}, {'a', L"B", true}, {'a', L"C", true}, {'f', L"A", true}, {'f', L"C", true}}},
        {"the oldest goes",
         {{'a', L"A", true},
          {'a', L"B", true},
          {'a', L"C", true},
          {'a', L"D", true},
          {'f', L"A", false},
          {'f', L"B", true},
          {'f', L"D", true}}},
        {"a run looked up is used anew",
         {{'a', L"A", true},
          {'a', L"B", true},
          {'a', L"C", true},
          {'f', L"A", true},
          {'a', L"D", true},
          {'f', L"A", true},
          {'f', L"B", false},
          {'f', L"C", true}}},
        {"never found", {{'f', L"A", false}, {'a', L"A", true}, {'f', L"a", false}, {'f', L"", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunCache<int> cache(3);
        int value = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(std::string(1, step.op) + " " + std::to_string(std::wstring(step.run).size()));
            if (step.op == 'a') {
                EXPECT_EQ(cache.add(step.run, ++value), value);
            } else {
                EXPECT_EQ(cache.find(step.run) != nullptr, step.found);
            }
            EXPECT_LE(cache.size(), 3u);
        }
    }
}

// A page's texts measured at one paint and again at the next, as many as the store holds, are all
// found the second time, though each was let go by the first walk's end in a store emptied whole.
TEST(RunCache, AWalkOverAsManyRunsAsItHoldsFindsEachAgainWithItsValue) {
    constexpr int kRuns = 5000;
    RunCache<int> cache(kRuns);
    for (int i = 0; i < kRuns; ++i)
        cache.add(L"Pos. " + std::to_wstring(i), i);
    for (int i = 0; i < kRuns; ++i) {
        const int* kept = cache.find(L"Pos. " + std::to_wstring(i));
        ASSERT_NE(kept, nullptr) << i;
        EXPECT_EQ(*kept, i);
    }
}

TEST(RunCache, EachValueLetGoIsReleasedOnceWhenItGoesOrWithTheStore) {
    std::vector<int> released;
    {
        RunCache<int> cache(2, [&](int& v) { released.push_back(v); });
        cache.add(L"A", 1);
        cache.add(L"B", 2);
        cache.add(L"C", 3);
        EXPECT_EQ(released, std::vector<int>{1});
    }
    std::sort(released.begin() + 1, released.end());
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3}));
}

} // namespace
