/*
 * Finds or inserts the record of a level number, fills it from the JSON object and hands it to the
 * caller's list.
 */
#include "Zova/streaks/data/NUVStreakLevel.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

void NUVStreakLevel::saveStreakLevels(const platform::Dictionary& level, const Context& context, Levels& results) {
    auto number = NUVJSONFields(level).number("level");
    if (!number || !context) return;
    auto record = context->firstOrInsert(levelKey == *number);
    if (!record) return;
    record->updateWithJSON(level);
    results.push_back(std::move(record));
}

void NUVStreakLevel::updateWithJSON(const platform::Dictionary& level) {
    NUVJSONFields fields(level);
    setImageUri(fields.text("imageUri"));
    setTitleKey(fields.text("titleKey"));
    setMessageKey(fields.text("messageKey"));
    // From saveStreakLevels this is the number the record was found by, so the key stays the same.
    setLevel(fields.number("level"));
}

}  // namespace zova
