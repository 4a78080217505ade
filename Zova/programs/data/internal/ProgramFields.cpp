/*
 * Reads reply items into the form the program records store, and derives a few values and side
 * effects from them. The list readers come in two manners: the filtering ones drop elements of the
 * wrong kind, while the dictionariesOnly overloads refuse the whole list. Reading a first section
 * uses both, the strict one for the sections and the filtering one for the entities inside. Image
 * dropping and the viewed event act on state outside the reply: files, the image cache, metrics
 * and the program store.
 */
#include "Zova/programs/data/internal/ProgramFields.hpp"

#include <cmath>
#include <memory>

#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramCollection.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova::programfields {

namespace {

// Keeps the matching elements in their received order: a number filter turns [1, "a", 2] into [1,
// 2]. A list with no match gives an empty list value, which stays distinct from none, the answer
// when there is no list.
template <class Keep>
std::optional<platform::Value> filteredList(const NUVJSONFields& fields, std::string_view key, Keep keep) {
    const platform::Array* list = fields.array(key);
    if (!list) return std::nullopt;
    platform::Array kept;
    kept.reserve(list->size());
    for (const platform::Value& element : *list)
        if (keep(element)) kept.push_back(element);
    return platform::Value(std::move(kept));
}

}  // namespace

std::optional<std::string> encodedURL(const NUVJSONFields& fields, std::string_view key) {
    auto text = fields.text(key);
    if (!text) return std::nullopt;
    return NUVStringAdditions::urlEncodedString(*text);
}

std::optional<platform::Value> anyValue(const NUVJSONFields& fields, std::string_view key) {
    const platform::Value* found = fields.object().find(key);
    return found ? std::optional<platform::Value>(*found) : std::nullopt;
}

std::optional<platform::Value> dictionaryList(const NUVJSONFields& fields, std::string_view key) {
    return filteredList(fields, key, [](const platform::Value& element) { return element.isDictionary(); });
}

std::optional<platform::Value> numberList(const NUVJSONFields& fields, std::string_view key) {
    return filteredList(fields, key, [](const platform::Value& element) { return element.isNumber(); });
}

std::optional<platform::Value> integerList(const NUVJSONFields& fields, std::string_view key) {
    auto integers = fields.integers(key);
    if (!integers) return std::nullopt;
    platform::Array list(integers->begin(), integers->end());
    return platform::Value(std::move(list));
}

// Tolerates mixed lists, unlike dictionariesOnly: a dictionary followed by 5 gives one element
// here and null there. A missing value and a value that is no list both give an empty array.
platform::Array listOf(const std::optional<platform::Value>& stored) {
    platform::Array list;
    if (!stored || !stored->array()) return list;
    for (const platform::Value& element : *stored->array())
        if (element.isDictionary()) list.push_back(element);
    return list;
}

const platform::Array* dictionariesOnly(const std::optional<platform::Value>& stored) {
    return stored ? dictionariesOnly(*stored) : nullptr;
}

// The result points into the given value, so it must not be used after that value is changed or
// destroyed.
const platform::Array* dictionariesOnly(const platform::Value& value) {
    const platform::Array* list = value.array();
    if (!list) return nullptr;
    for (const platform::Value& element : *list)
        if (!element.isDictionary()) return nullptr;
    return list;
}

std::optional<std::vector<const platform::Dictionary*>> dictionariesOnly(const NUVJSONFields& fields,
                                                                         std::string_view key) {
    const platform::Value* value = fields.value(key);
    // The strict test comes first, so one stray element refuses the list before its dictionaries
    // are collected. The pointers returned lead into the reply, which must outlive them.
    if (!value || !dictionariesOnly(*value)) return std::nullopt;
    return NUVJSONFields::dictionariesOf(*value);
}

void dropCachedImage(std::int64_t kind, std::int64_t ID) {
    auto path = NUVImageFiles::imagePathForType(kind, ID);
    if (!path) return;
    const auto& files = platform::FileManager::defaultManager();
    if (files.fileExists(*path)) (void)files.removeItem(*path);
    // Done whether or not a file existed or its removal succeeded, since a decoded copy can be in
    // the cache without the file.
    NUVImageAdditions::invalidateImageAtPath(*path, NUVImageAdditions::ContentImageCache);
}

std::optional<FirstSection> firstSection(const NUVJSONFields& fields,
                                         const std::shared_ptr<platform::ManagedObjectContext>& context) {
    auto sections = dictionariesOnly(fields, "sections");
    // An empty list must stop here as well, because front() needs at least one element.
    if (!sections || sections->empty()) return std::nullopt;
    const platform::Dictionary& first = *sections->front();
    FirstSection made;
    NUVGuidedLearningSection::Errors errors;
    // The section may come back as none; the entities, the required count and the visibility are
    // still filled in from the same dictionary.
    made.section = NUVGuidedLearningSection::createOrUpdateSectionInPlace(first, context, errors);
    NUVJSONFields section(first);
    made.entities = dictionaryList(section, "entities");
    made.requiredForCompletion = section.number("requiredForCompletion");
    platform::Array entities = listOf(made.entities);
    // The empty test comes first, so a section without entity references is not visible and causes
    // no availability lookup.
    made.isVisible = !entities.empty() && NUVProgramCollection::hasAvailableEntities(entities, context);
    return made;
}

std::optional<double> localTimestamp(std::optional<std::int64_t> serverTime) {
    if (!serverTime) return std::nullopt;
    return static_cast<double>(NUVDateAdditions::absoluteDateFromTimestamp(*serverTime).millisecondsSince1970());
}

void captureViewedEvent(NUVProgramCollection& record, std::int64_t type) {
    platform::Dictionary attributes{{"recommendationID", record.recommendationID().value_or(0)},
                                    {"principalRecommendationID", record.principalID().value_or(0)},
                                    {"sourceType", "RECOMMENDATION"}};
    // The event is recorded before the context is looked up, so a record without one is still
    // counted. Absent IDs are sent as 0.
    NUVMetricsEvent::captureEvent(type, attributes);
    auto context = record.managedObjectContext();
    if (!context) return;
    // The block holds the record weakly and the context strongly. The record may be released or
    // deleted before the block runs, so both are tested there before the flag is set. The record
    // must be owned by a shared_ptr for shared_from_this to work.
    std::weak_ptr<platform::ManagedObject> held = record.shared_from_this();
    context->perform([held, context] {
        auto object = std::dynamic_pointer_cast<NUVProgramCollection>(held.lock());
        if (!object || object->isDeleted()) return;
        object->setIsViewed(true);
        NUVProgramPersistenceService::store().saveContext(context);
    });
}

std::optional<std::string> entityKindTitle(const std::optional<platform::Value>& entities) {
    const platform::Array* list = entities ? entities->array() : nullptr;
    // Exactly one element is required: two "COURSE" entities give no title, just as an empty list
    // does.
    if (!list || list->size() != 1) return std::nullopt;
    const std::string* type = (*list)[0]["entityType"].text();
    if (!type) return std::nullopt;
    if (*type == "RECOMMENDATION") return NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.LEARN.COLLECTION.TITLE");
    if (*type == "COURSE") return NUVLocalization::sharedLocalizer().localizedStringForKey("NUV.EVENTS.COURSE.TITLE");
    return std::nullopt;
}

}  // namespace zova::programfields
