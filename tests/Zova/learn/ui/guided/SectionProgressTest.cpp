// The section header's completion value: what the ring shows for a section's rule.

#include <gtest/gtest.h>

#include <cstdint>

#include "Zova/learn/ui/NUVLearnGuidedLearningProgress.hpp"

namespace {

using zova::NUVLearnGuidedLearningProgress;

struct ProgressCase {
    const char* name;
    std::int64_t required;
    std::size_t total, completed;
    double progress;
};

TEST(GuidedSectionProgress, FollowsTheSectionsRule) {
    // None required gives 1. A count within the total gives completed over required, capped at 1:
    // 2 done of 3 gives 2/3. A count above the total gives 0 until everything is done, then 1; -1
    // read as unsigned is huge and lands here. An empty section with a requirement stays at 0.
    const ProgressCase cases[] = {
        {"optional section is complete at once", 0, 4, 0, 1.0},
        {"3 of 5, 2 done", 3, 5, 2, 2.0 / 3.0},
        {"3 of 5, 3 done", 3, 5, 3, 1.0},
        {"3 of 5, all done stays at 1", 3, 5, 5, 1.0},
        {"all of 5, none done", 5, 5, 0, 0.0},
        {"6 required of 5, 4 done", 6, 5, 4, 0.0},
        {"6 required of 5, all done", 6, 5, 5, 1.0},
        {"required of an empty section", 2, 0, 0, 0.0},
        {"a negative count compares unsigned", -1, 3, 2, 0.0},
        {"a negative count, all done", -1, 3, 3, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NUVLearnGuidedLearningProgress::sectionProgress(c.required, c.total, c.completed), c.progress)
            << c.name;
}

}  // namespace
