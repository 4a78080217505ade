/*
 * Turns guided-learning section records into a numbered list of entries with completion, lock and
 * gate marks, and answers display questions from that list. makeSections does the work in one pass
 * in section order, because numbering, folding and locking carry state from one entry to the next.
 * sections and progressText only read the finished list, so hiding completed entries changes
 * neither the numbers nor the progress.
 */
#include "Zova/programs/ui/journeys/LearningDatasource.hpp"

#include "Platform/foundation/TextTemplate.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr const char* ProgressLabelKey = "VST.LEARNINGPATH.PROGRESSLABEL";

// Only the record of the entry's own kind says it is done: a collection's for a collection, an
// asset's for the others.
bool entryCompleted(const ZOVAEntity& entry) {
    if (entry.entityType == AssetType::Collection) {
        // A missing record or an unknown state counts as unfinished.
        auto record = entry.collectionRecord();
        return record && record->isCompleted().value_or(false);
    }
    auto record = entry.assetRecord();
    return record && record->isCompleted().value_or(false);
}

// The current section's id as the true position names it; none without a true position.
std::optional<std::int64_t> currentSectionID(const std::optional<platform::Value>& truePosition) {
    // None and 0 differ: with none no section is current, so nothing gets gated, while 0 still
    // matches a section whose id is 0.
    if (!truePosition) return std::nullopt;
    const platform::Value* entity = truePosition->find("entityId");
    return entity ? NUVJSONFields::integerOf(*entity).value_or(0) : 0;
}

}  // namespace

LearningDatasource LearningDatasource::makeSections(const SectionInfos& sections,
                                                    const std::optional<platform::Value>& truePosition) {
    LearningDatasource source;
    const auto current = currentSectionID(truePosition);
    Sections listed;
    CollectionSection::Section currentDefault;
    CollectionSection::Entries pending;
    bool gateClosed = false;

    for (const auto& info : sections) {
        auto section = CollectionSection::fromSectionValues(info.values);
        if (!section) continue;
        section->isExpanded = false;
        const bool isCurrent = current && section->sectionID == *current;
        auto type = info.sectionType();
        if (!type) continue;
        if (*type == "DEFAULT") {
            currentDefault = section;
            listed.push_back(section);
            // The list runs on across sections until the next default section, so a default with 2
            // entries followed by modules of 3 and 1 ends up holding all 6.
            pending.clear();
        }
        for (const auto& candidate : info.entities) {
            auto entry = ZOVAEntity::fromSectionEntity(candidate);
            if (!entry) continue;
            const bool completed = entryCompleted(*entry);
            entry->isCompleted = completed;
            // Worked out before this entry can close the gate, so the first gating entry stays
            // open itself. With unfinished mandatory entries 2 and 4 in the current section, 2
            // closes the gate, 3 is locked if unfinished, and 4 is both locked and marked as
            // gating.
            entry->isLocked = gateClosed && !completed;
            entry->isGatingItem = false;
            if (entry->isMandatory.value_or(false) && isCurrent && !completed) {
                entry->isGatingItem = true;
                gateClosed = true;
            }
            entry->index = ++source.index_;
            pending.push_back(std::move(entry));
        }
        if (*type == "MODULE" && currentDefault) currentDefault->entities = pending;
        section->entities = pending;
    }

    for (auto& section : listed)
        if (section->entities && !section->entities->empty()) source.allSections_.push_back(std::move(section));
    return source;
}

LearningDatasource::Sections LearningDatasource::sections(bool hideCompleted) const {
    if (!hideCompleted) return allSections_;
    Sections shown;
    for (const auto& section : allSections_) {
        // The copy takes the shortened list so that allSections_ keeps its own; the entries in it
        // are still the shared originals.
        auto copy = section->deepCopy();
        CollectionSection::Entries open;
        for (const auto& entry : section->entities.value_or(CollectionSection::Entries{}))
            if (!entry->isCompleted) open.push_back(entry);
        if (open.empty()) continue;
        copy->entities = std::move(open);
        shown.push_back(std::move(copy));
    }
    return shown;
}

std::string LearningDatasource::progressText() const {
    std::size_t total = 0, completed = 0;
    for (const auto& section : allSections_)
        for (const auto& entry : section->entities.value_or(CollectionSection::Entries{})) {
            ++total;
            if (entry->isCompleted) ++completed;
        }
    return platform::TextTemplate::fill(NUVLocalization::sharedLocalizer().localizedValueForKey(ProgressLabelKey),
                                        {std::to_string(completed), std::to_string(total)});
}

}  // namespace zova
