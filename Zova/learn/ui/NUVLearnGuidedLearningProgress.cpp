/*
 * Turns a guided-learning section list into progress fractions and header counts. The list
 * overload looks up one section and hands its requirement, size and completed items to the numeric
 * overload.
 */
#include "Zova/learn/ui/NUVLearnGuidedLearningProgress.hpp"

#include <algorithm>

namespace zova {

double NUVLearnGuidedLearningProgress::sectionProgress(std::int64_t required, std::size_t total,
                                                       std::size_t completed) {
    // With 4 required of 3 items, 2 completed give 2 / 3 = 0 and 3 completed give 1. An empty
    // section returns 0 here before the division by total can happen.
    if (static_cast<std::uint64_t>(required) > static_cast<std::uint64_t>(total))
        return total == 0 ? 0.0 : static_cast<double>(completed / total);
    if (required == 0) return 1.0;
    // 2 completed of 4 required give 0.5; 5 of 4 are held at 1.
    return std::min(1.0, static_cast<double>(completed) / static_cast<double>(std::max<std::int64_t>(required, 1)));
}

double NUVLearnGuidedLearningProgress::sectionProgress(const NUVGuidedLearningSection::Infos& sections,
                                                       std::ptrdiff_t index) {
    const auto* section = NUVGuidedLearningSection::infoForSection(index, sections);
    if (!section) return 0.0;
    return sectionProgress(section->requiredForCompletion(), section->entities.size(),
                           NUVGuidedLearningSection::completedEntityCountForSection(*section));
}

NUVLearnGuidedLearningProgress::Counts NUVLearnGuidedLearningProgress::countsForSections(
    const NUVGuidedLearningSection::Infos& sections, bool sectionsShown) {
    Counts counts;
    counts.totalSectionCount = static_cast<std::int64_t>(sections.size());
    if (sectionsShown) {
        counts.completedSectionCount =
            static_cast<std::int64_t>(NUVGuidedLearningSection::completedSectionCount(sections));
    } else if (!sections.empty()) {
        // On this path completedSectionCount stays unset, and an empty list leaves the item counts
        // unset too.
        counts.totalEntityCount = static_cast<std::int64_t>(sections.front().entities.size());
        counts.completedEntityCount =
            static_cast<std::int64_t>(NUVGuidedLearningSection::completedEntityCountForSection(sections.front()));
    }
    return counts;
}

}  // namespace zova
