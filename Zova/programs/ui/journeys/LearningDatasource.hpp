#pragma once
// A learning path as the path screen and For You show it: the guided-learning sections of one
// collection (as NUVGuidedLearningSection::fetchSections hands them over) read into numbered
// CollectionSection entries. Module sections fold into the default section before them; the
// first mandatory, unfinished entry of the learner's current section is the gate (the key) and
// every unfinished entry after it is locked. Built once and never changed: the owner builds a new
// one when the sections, the true position or the completion states change. Main thread only
// (the entries' records belong to the main context).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/collections/data/CollectionSection.hpp"

namespace zova {

struct NUVGuidedLearningSectionInfo;

class LearningDatasource {
public:
    using Sections = CollectionSection::Sections;
    using SectionInfos = std::vector<NUVGuidedLearningSectionInfo>;

    // The only way to make one. The true position is the collection's stored one; its integer
    // "entityId" names the current section (0 when it has none); without one nothing is locked.
    [[nodiscard]] static LearningDatasource makeSections(const SectionInfos& sections,
                                                         const std::optional<platform::Value>& truePosition);

    // The number of entries read (the last entry's number); 0 for an empty path.
    std::int64_t index() const { return index_; }
    // The listed sections, each with at least one entry (empty when nothing qualifies).
    const Sections& allSections() const { return allSections_; }
    // For display: allSections itself, or, hiding completed entries, copies holding only the
    // unfinished ones (sections left empty are left out). Entries keep their numbers.
    [[nodiscard]] Sections sections(bool hideCompleted) const;
    // "VST.LEARNINGPATH.PROGRESSLABEL" filled with the completed and the total entry count.
    [[nodiscard]] std::string progressText() const;

private:
    LearningDatasource() = default;

    std::int64_t index_ = 0;
    Sections allSections_;
};

}  // namespace zova
