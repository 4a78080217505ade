/*
 * Turns badge definitions and the learner's own badge list into one stored record per badge, and
 * works out whether that badge is shown. The list is first indexed by badge ID; that index and a
 * definition then go to updateAchievement, which fetches the record and hands over to
 * updateAchievementWithRecords, where all the writing happens. A caller that already holds the
 * records can enter there directly. The flags have to be written before visibility is computed,
 * because the visibility rule reads one of them back from the record. Changes stay in the context,
 * as no step here saves it.
 */
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/internal/AchievementFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using BadgeRecord = NUVAchievementBadgeUserData;

// The first rule that applies decides. Metadata marked invisible hides even an earned badge; an
// unearned one needs visibleUnearned set to true, so an unset flag hides it. A custom badge must
// also be among the applicable IDs: unearned custom badge 7 is hidden with applicable IDs 3 and 9,
// and shown once 7 is in the set.
bool isVisible(bool earned, const BadgeRecord& record, const NUVAchievementBadgeMetaData* metaData,
               const NUVJSONFields& definition, std::int64_t badgeID, const std::set<std::int64_t>& applicable) {
    if (metaData && metaData->invisible() == true) return false;
    if (earned) return true;
    if (record.visibleUnearned() != true) return false;
    if (!achievements_detail::storedFlag(definition, "customBadge").value_or(false)) return true;
    return applicable.count(badgeID) > 0;
}

}  // namespace

NUVAchievementBadgeUserData::EarnedBadges NUVAchievementBadgeUserData::earnedBadgesFromList(
    const platform::Array& learnerBadges) {
    EarnedBadges earned;
    // emplace leaves a key that is already there alone, so if badge 5 is listed twice the earlier
    // entry stays. Elements that are not dictionaries or have no badgeId are skipped.
    for (const platform::Value& element : learnerBadges)
        if (const platform::Dictionary* entry = element.dictionary())
            if (auto badgeID = NUVJSONFields(*entry).integer("badgeId")) earned.emplace(*badgeID, entry);
    return earned;
}

void NUVAchievementBadgeUserData::updateAchievement(const platform::Dictionary& definition,
                                                    const std::shared_ptr<NUVAchievementBadgeMetaData>& metaData,
                                                    const Context& context,
                                                    const std::set<std::int64_t>& applicableBadgeIDs,
                                                    const EarnedBadges& earned,
                                                    const std::function<void(const Record& record, bool created)>& success,
                                                    const std::function<void(const platform::Error& error)>& failure) {
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!learner) {
        platform::Log::error(achievements_detail::LogCategory, "learnerID is nil");
        return;
    }
    auto badgeID = NUVJSONFields(definition).integer("badgeId");
    platform::Error error;
    auto found = context->fetch<BadgeRecord>(
        platform::Fetch<BadgeRecord>(learnerIDKey == *learner && achievements_detail::hasValue(badgeIDKey, badgeID)), &error);
    // Only a failed fetch ends here. An empty result is normal and leads to an insert in
    // updateAchievementWithRecords.
    if (!found) {
        if (failure) failure(error);
        return;
    }
    updateAchievementWithRecords(definition, metaData, *found, context, applicableBadgeIDs, earned, success, failure);
}

void NUVAchievementBadgeUserData::updateAchievementWithRecords(
    const platform::Dictionary& definition, const std::shared_ptr<NUVAchievementBadgeMetaData>& metaData,
    const Records& existing, const Context& context, const std::set<std::int64_t>& applicableBadgeIDs,
    const EarnedBadges& earned, const std::function<void(const Record& record, bool created)>& success,
    const std::function<void(const platform::Error& error)>& failure) {
    // Read again because callers can enter here without going through updateAchievement.
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!learner) {
        platform::Log::error(achievements_detail::LogCategory, "learnerID is nil");
        return;
    }
    // Checked before anything is written, so duplicates are left as they were.
    if (existing.size() > 1) {
        if (failure)
            failure(achievements_detail::error9000("There can exactly be 0 or 1 badge for user (" +
                                                   std::to_string(*learner) + ")"));
        return;
    }
    NUVJSONFields in(definition);
    auto badgeID = in.integer("badgeId");
    Record record;
    bool created = existing.empty();
    if (created) {
        platform::Error error;
        record = context->insert<BadgeRecord>(&error);
        if (!record) {
            if (failure) failure(error);
            return;
        }
        // Identity and type are written on insert only; an existing record keeps its badgeType
        // even if the definition now carries another.
        record->setLearnerID(*learner);
        record->setBadgeID(badgeID);
        record->setBadgeType(in.text("badgeType"));
    } else {
        record = existing.front();
    }
    record->setShowInHistory(achievements_detail::storedFlag(in, "showInHistory"));
    record->setShowInProfile(achievements_detail::storedFlag(in, "showInProfile"));
    record->setVisibleUnearned(achievements_detail::storedFlag(in, "visibleUnearned"));
    record->setNeedSync(false);
    // Reset before the lookup, so a badge that has dropped out of the list stops being earned. Its
    // timestamp and totalTimesEarned are not touched in that case.
    record->setEarnedBadge(false);

    // The list that comes with the import decides: a badge not in it is not earned.
    bool isEarned = false;
    // A definition without a badgeId goes straight to end() and counts as not earned.
    if (auto entry = badgeID ? earned.find(*badgeID) : earned.end(); entry != earned.end()) {
        NUVJSONFields badge(*entry->second);
        // The presence of the key decides, not its value: the definition's timestamp is used only
        // when the entry has no dateEarnedTimestamp at all.
        record->setTimestamp(badge.containsKey("dateEarnedTimestamp") ? badge.integer("dateEarnedTimestamp")
                                                                      : in.integer("timestamp"));
        record->setTotalTimesEarned(badge.integer("totalTimesEarned").value_or(0));
        record->setEarnedBadge(true);
        isEarned = true;
    }
    // Has to follow setVisibleUnearned, which isVisible reads from the record. The 0 for a missing
    // ID matters only in the custom badge check.
    record->setIsVisibleToUser(isVisible(isEarned, *record, metaData.get(), in, badgeID.value_or(0), applicableBadgeIDs));
    if (created && metaData) metaData->userData().add(record);
    if (success) success(record, created);
}

void NUVAchievementBadgeUserData::removeAllAchievementBadgeUserData(
    const Context& context, std::function<void()> success, std::function<void(const platform::Error& error)> failure) {
    // The block owns the callbacks and shares the context, so they last until the context's queue
    // runs it.
    context->perform([context, success = std::move(success), failure = std::move(failure)] {
        platform::Error error;
        auto ids = context->fetchObjectIDs(platform::Fetch<BadgeRecord>(), &error);
        if (!ids) {
            if (failure) failure(error);
            return;
        }
        // With no records the loop does nothing and success is still called.
        for (const auto& id : *ids) context->deleteObject(context->objectWithID(id));
        if (success) success();
    });
}

}  // namespace zova
