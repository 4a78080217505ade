/*
 * Turns a section dictionary into a stored record: looks the record up by "sectionId", inserts one
 * if there is none, then overwrites its attributes. The queued entry point and the one without an
 * index both end in the overload that takes an index, so the rules for matching and errors sit
 * there. Nothing here saves the context or links the section to its collection.
 */
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"

#include <string>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/internal/GuidedLearningImportIndex.hpp"

namespace zova {

namespace {

using GuidedSection = NUVGuidedLearningSection;

// A missing key gives none rather than false, so "not sent" stays distinct from "sent as false".
std::optional<bool> sectionFlag(const NUVJSONFields& fields, const char* key) {
    const platform::Value* value = fields.value(key);
    if (!value) return std::nullopt;
    return NUVJSONFields::flagOf(*value);
}

std::optional<platform::Value> sectionList(const NUVJSONFields& fields, const char* key) {
    if (const platform::Array* list = fields.array(key)) return platform::Value(*list);
    return std::nullopt;
}

}  // namespace

GuidedSection::Section NUVGuidedLearningSection::createOrUpdateSectionInPlace(const platform::Dictionary& section,
                                                                   const Context& context, Errors& errors) {
    return createOrUpdateSectionInPlace(section, context, errors, nullptr);
}

GuidedSection::Section NUVGuidedLearningSection::createOrUpdateSectionInPlace(const platform::Dictionary& section,
                                                                   const Context& context, Errors& errors,
                                                                   GuidedLearningImportIndex* index) {
    // Null comes back here with no error added, so callers can't take an empty error list as
    // success.
    if (!context) return nullptr;
    NUVJSONFields fields(section);
    auto sectionID = fields.integer("sectionId");
    platform::Error error;
    // Without an index, a dictionary lacking "sectionId" matches the record whose ID is nil, so
    // such dictionaries share one record instead of adding one each time.
    auto found = index ? index->sections(sectionID, &error)
                 : sectionID ? context->fetch<GuidedSection>(platform::Fetch<GuidedSection>(GuidedSection::sectionIDKey == *sectionID), &error)
                             : context->fetch<GuidedSection>(platform::Fetch<GuidedSection>(platform::isNil(GuidedSection::sectionIDKey)), &error);
    // A failed lookup is not an empty one: going on would insert a duplicate of a record that may
    // exist.
    if (!found) {
        errors.push_back(error);
        return nullptr;
    }
    // With two records for ID 7, neither is changed and the message ends in "(7)"; without an ID
    // it ends in "(null)".
    if (found->size() > 1) {
        errors.push_back(NUVErrorAdditions::errorWithCode(
            9000, "There can exactly be 0 or 1 section id for (" + (sectionID ? std::to_string(*sectionID) : std::string("(null)")) + ")"));
        return nullptr;
    }
    Section record = found->empty() ? nullptr : found->front();
    if (!record) {
        record = context->insert<GuidedSection>(&error);
        if (!record) {
            errors.push_back(error);
            return nullptr;
        }
        record->setSectionID(sectionID);
        // Added at once, so a later dictionary with the same ID in this import finds this record.
        if (index) index->addSection(record);
    }
    // This replaces and does not merge: a flag or entity list missing from the dictionary clears
    // the stored one.
    record->setTitle(fields.text("title"));
    record->setCompleted(sectionFlag(fields, "completed"));
    record->setDisplayPosition(fields.integer("displayPosition"));
    record->setEntities(sectionList(fields, "entities"));
    record->setRequiredForCompletion(fields.integer("requiredForCompletion"));
    record->setMandatoryCompletion(sectionFlag(fields, "mandatoryCompletion"));
    record->setTitleDescription(fields.text("description"));
    record->setSectionType(fields.text("sectionType"));
    auto badges = sectionList(fields, "badgeIDs");
    record->setBadgeIDs(badges ? *badges : platform::Value(platform::Array{}));
    return record;
}

void NUVGuidedLearningSection::createOrUpdateGuidedLearniningSection(const platform::Dictionary& section,
                                                                     const Context& context, Completion completion) {
    // The completion is not called in this case.
    if (!context) return;
    // The dictionary is captured by copy and the context by shared pointer, as the work may run
    // after the caller returns.
    context->perform([section, context, completion = std::move(completion)] {
        Errors errors;
        auto record = createOrUpdateSectionInPlace(section, context, errors);
        if (completion) completion(record, errors);
    });
}

}  // namespace zova
