#pragma once
// The reads the streak records share.

#include <cstdint>
#include <optional>

#include <functional>
#include <memory>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova::streakfields {

// "modifiedDate" when it is a number of at least 1 (cut toward zero); otherwise the stored time
// stays.
[[nodiscard]] inline std::optional<std::int64_t> modifiedDate(const NUVJSONFields& fields) {
    auto modified = fields.number("modifiedDate");
    return modified && *modified >= 1 ? modified : std::nullopt;
}

// The member when it is a list of numbers (booleans count), as received; otherwise nothing.
[[nodiscard]] inline std::optional<platform::Value> numberList(const NUVJSONFields& fields, std::string_view key) {
    const platform::Array* list = fields.array(key);
    if (!list) return std::nullopt;
    for (const platform::Value& element : *list)
        if (!NUVJSONFields::numberOf(element)) return std::nullopt;
    return platform::Value(*list);
}

// A stored number list's integers, in order.
[[nodiscard]] inline std::vector<std::int64_t> integersOf(const std::optional<platform::Value>& list) {
    std::vector<std::int64_t> out;
    if (!list || !list->array()) return out;
    for (const platform::Value& element : *list->array())
        if (auto n = NUVJSONFields::numberOf(element)) out.push_back(*n);
    return out;
}

// The learner a record of the object is stored under: its "learnerId" when that is an integer (the
// import takes it), else the signed-in learner. Records are looked up by the same learner, so a
// reply that names another learner finds its record again instead of adding one.
[[nodiscard]] inline std::int64_t ownerOf(const NUVJSONFields& fields, std::int64_t signedIn) {
    return fields.integer("learnerId").value_or(signedIn);
}

// The fetch-or-insert of a record kept once per learner: the owner's record (found, or inserted
// with the owner, so one without an integer "learnerId" still belongs to the signed-in learner)
// takes the object; then the save and the completion with the record, none without a signed-in
// learner or when the lookup fails.
template <class Record>
void saveLearnerRecord(const platform::Dictionary& object, const std::shared_ptr<platform::ManagedObjectContext>& context,
                       NUVPersistentStore& store, const std::shared_ptr<platform::ManagedObjectContext>& saveContext,
                       const std::function<void(const std::shared_ptr<Record>&)>& completion) {
    std::shared_ptr<Record> record;
    if (auto learnerID = NUVAppSession::sharedSession().learnerID(); learnerID && context) {
        record = context->firstOrInsert(Record::learnerIDKey == ownerOf(NUVJSONFields(object), *learnerID));
        if (record) record->updateWithJSON(object);
    }
    if (saveContext) store.saveContext(saveContext);
    if (completion) completion(record);
}

}  // namespace zova::streakfields
