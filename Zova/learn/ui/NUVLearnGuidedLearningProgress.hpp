#pragma once
// The completion a section header shows and the counts the collection header shows, worked out
// from a collection's section list. Kept apart from the screen so both read the same rules.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "Zova/learn/data/NUVGuidedLearningSection.hpp"

namespace zova {

struct NUVLearnGuidedLearningProgress {
    // 1 for an optional section (nothing required); completed ÷ required at most 1 otherwise. A
    // section asking for more than it holds (compared unsigned, so a negative count does too) is
    // complete only when every item is: the whole-number quotient completed ÷ total.
    static double sectionProgress(std::int64_t required, std::size_t total, std::size_t completed);
    // The progress of list section index of the list (0 outside it).
    static double sectionProgress(const NUVGuidedLearningSection::Infos& sections, std::ptrdiff_t index);

    // What the collection header counts; none where unknown.
    struct Counts {
        std::optional<std::int64_t> totalSectionCount;
        std::optional<std::int64_t> completedSectionCount;
        std::optional<std::int64_t> totalEntityCount;
        std::optional<std::int64_t> completedEntityCount;
    };
    // Sections shown: the completed sections of the list. Otherwise the items of the first
    // section, when there is one. The total of sections is always the list's length.
    static Counts countsForSections(const NUVGuidedLearningSection::Infos& sections, bool sectionsShown);
};

}  // namespace zova
