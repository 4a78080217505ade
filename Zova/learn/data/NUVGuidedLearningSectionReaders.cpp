// What the screens ask of a list of sections: titles, instruction texts, counts.

#include <algorithm>
#include <string>

#include "Platform/foundation/TextTemplate.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

using ReaderSection = NUVGuidedLearningSection;

// The shared bounds check of the readers below. The result points into the caller's list, so it is
// valid only while that list lives and is not changed.
const ReaderSection::Info* readerAt(const ReaderSection::Infos& sections, std::ptrdiff_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= sections.size()) return nullptr;
    return &sections[static_cast<std::size_t>(index)];
}

// True when the learner may leave some entities out: 2 required of 5 gives true, 5 of 5 gives
// false. The size is cast to signed so that both sides compare as signed numbers.
bool readerNeedsFewer(const ReaderSection::Info& section) {
    return section.requiredForCompletion() < static_cast<std::int64_t>(section.entities.size());
}

}  // namespace

// Works on its own copy, so indexes into the caller's list keep their meaning; an index for the
// sorted order must be used with the returned list.
NUVGuidedLearningSection::Infos NUVGuidedLearningSection::sortSections(Infos sections) {
    std::stable_sort(sections.begin(), sections.end(), [](const Info& a, const Info& b) {
        auto left = a.displayPosition();
        auto right = b.displayPosition();
        // Sections without a position go first: positions 3, none, 1 become none, 1, 3. Testing
        // the right side first makes two missing positions equal, as the sort's ordering rules
        // require, and the stable sort then keeps their given order.
        if (!right) return false;
        return !left || *left < *right;
    });
    return sections;
}

std::optional<std::string> NUVGuidedLearningSection::titleForSection(const Infos& sections, std::ptrdiff_t index) {
    const Info* section = readerAt(sections, index);
    return section ? section->title() : std::nullopt;
}

const NUVGuidedLearningSection::Info* NUVGuidedLearningSection::infoForSection(std::ptrdiff_t index,
                                                                               const Infos& sections) {
    return readerAt(sections, index);
}

std::optional<std::string> NUVGuidedLearningSection::description(const Infos& sections, std::ptrdiff_t index) {
    const Info* section = readerAt(sections, index);
    return section ? section->titleDescription() : std::nullopt;
}

const NUVGuidedLearningSection::Entities* NUVGuidedLearningSection::entitiesForSection(const Infos& sections,
                                                                                       std::ptrdiff_t index) {
    const Info* section = readerAt(sections, index);
    // Null means a bad index, while a section without entities gives a pointer to an empty list.
    return section ? &section->entities : nullptr;
}

std::size_t NUVGuidedLearningSection::itemsForSection(const Infos& sections, std::ptrdiff_t index) {
    const Info* section = readerAt(sections, index);
    return section ? section->entities.size() : 0;
}

bool NUVGuidedLearningSection::shouldDisplayInstructions(const Infos& sections) {
    return std::any_of(sections.begin(), sections.end(), readerNeedsFewer);
}

std::optional<std::string> NUVGuidedLearningSection::instructions(const Infos& sections, std::ptrdiff_t index) {
    const Info* section = readerAt(sections, index);
    // The condition covers the whole list: once one section needs fewer than its entities, every
    // valid index gets a text, even a section that needs all of its own.
    if (!section || !shouldDisplayInstructions(sections)) return std::nullopt;
    auto& localizer = NUVLocalization::sharedLocalizer();
    auto required = section->requiredForCompletion();
    // Tested before the comparison with the size, so an empty section that requires 0 reads as
    // optional and not as "complete all".
    if (required == 0) return localizer.localizedStringForKey(OptionalInstructionKey);
    if (required == static_cast<std::int64_t>(section->entities.size()))
        return localizer.localizedStringForKey(CompleteAllInstructionKey);
    // Left for counts that are neither 0 nor the number of entities, such as 2 of 5, where "2" is
    // filled into the text.
    return platform::TextTemplate::fill(localizer.localizedStringForKey(CompleteCriteriaInstructionKey),
                                        {std::to_string(required)});
}

std::size_t NUVGuidedLearningSection::completedSectionCount(const Infos& sections, const CountCompletion& completion) {
    // Counts the sections' own completed flags; the entities' records are not consulted, unlike in
    // the entity count below.
    auto count = static_cast<std::size_t>(
        std::count_if(sections.begin(), sections.end(), [](const Info& section) { return section.completed(); }));
    if (completion) completion(count);
    return count;
}

std::size_t NUVGuidedLearningSection::completedEntityCountForSection(const Info& section,
                                                                     const CountCompletion& completion) {
    auto count = static_cast<std::size_t>(std::count_if(section.entities.begin(), section.entities.end(),
                                                        [](const Entity& entity) { return entity.isEntityCompleted(); }));
    // The optional block runs before the return, on the same thread, with the same number.
    if (completion) completion(count);
    return count;
}

}  // namespace zova
