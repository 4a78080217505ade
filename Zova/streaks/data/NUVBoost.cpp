/*
 * Fills the boost and boost-topic records from JSON objects and words the current week for
 * display. A boost goes through the shared learner-record helper, which is given the record type;
 * a topic is looked up here by its ID and handed back in the caller's list. Each record takes its
 * fields over in its own updateWithJSON.
 */
#include "Zova/streaks/data/NUVBoost.hpp"

#include "Platform/foundation/DateIntervalFormatter.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/internal/StreakFields.hpp"

namespace zova {

void NUVBoost::saveBoost(const platform::Dictionary& boost, const Context& context, NUVPersistentStore& store,
                         const Context& saveContext, const Completion& completion) {
    streakfields::saveLearnerRecord<NUVBoost>(boost, context, store, saveContext, completion);
}

// Learner and modified date are set only when the JSON gives them, so an object without them
// leaves the stored values alone.
void NUVBoost::updateWithJSON(const platform::Dictionary& boost) {
    NUVJSONFields fields(boost);
    setBoostID(fields.number("id"));
    setComplete(fields.numberFlag("complete"));
    setCompletedPrincipalAssetIds(streakfields::numberList(fields, "completedPrincipalAssetIds"));
    setCount(fields.number("count"));
    setDocType(fields.text("docType"));
    setLastWeekBoostTopicId(fields.number("lastWeekBoostTopicId"));
    if (auto learner = fields.integer("learnerId")) setLearnerID(learner);
    setMaxCount(fields.number("maxCount"));
    if (auto modified = streakfields::modifiedDate(fields)) setModifiedDate(modified);
    setPrevCount(fields.number("prevCount"));
    setPrincipalAssetIds(streakfields::numberList(fields, "principalAssetIds"));
    setWeekOfTheYear(fields.number("weekOfTheYear"));
    setIsStreakPaused(fields.numberFlag("streakPaused"));
}

std::string NUVBoost::weekDateRangeText() {
    // The clock is read once for both ends; two readings around the turn of a week could give a
    // range of two weeks.
    platform::Date now = platform::Clock::shared().now();
    return platform::DateIntervalFormatter("MMM d")
        .string(NUVDateAdditions::startOfWeek(now), NUVDateAdditions::endOfWeek(now));
}

void NUVBoostTopic::saveBoostTopic(const platform::Dictionary& topic, const Context& context, Topics& results) {
    auto ID = NUVJSONFields(topic).number("id");
    if (!ID || !context) return;
    auto record = context->firstOrInsert(boostTopicIDKey == *ID);
    if (!record) return;
    record->updateWithJSON(topic);
    results.push_back(std::move(record));
}

void NUVBoostTopic::updateWithJSON(const platform::Dictionary& topic) {
    NUVJSONFields fields(topic);
    // When called from saveBoostTopic, this writes the ID the record was found by, so the next
    // lookup finds it again.
    setBoostTopicID(fields.number("id"));
    setDocType(fields.text("docType"));
    setLocale(fields.text("locale"));
    setTitle(fields.text("title"));
    setOrder(fields.number("order"));
}

}  // namespace zova
