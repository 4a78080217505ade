/*
 * Writes award dictionaries into the signed-in learner's history records, one record per award
 * key. An import goes award by award through updateAchievementHistory, which looks the key up with
 * achievementsRecordsForKey, inserts or reuses a record and lets fillHistory copy the fields. The
 * lookup and the imports call their completions before they return, so results travel through
 * local variables captured by reference. Changes stay in the caller's context until the caller
 * saves it.
 */
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/internal/AchievementFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using History = NUVAchievementHistoryUserData;

// Some award fields have other names than the attributes they fill: newLevel and oldLevel go to
// currentLevel and previousLevel, badgeId to badgeID. The key and the learner are not touched
// here; the caller sets them on insert.
void fillHistory(History& record, const platform::Dictionary& award) {
    using achievements_detail::storedFlag;
    NUVJSONFields in(award);
    record.setDesc(in.text("description"));
    record.setExperiencePoints(in.integer("experiencePoints"));
    record.setRepeatable(storedFlag(in, "repeatable"));
    record.setTimestamp(in.integer("timestamp"));
    record.setTitle(in.text("title"));
    record.setTotalTimesEarned(in.integer("totalTimesEarned"));
    record.setType(in.text("type"));
    record.setAwardType(in.text("awardType"));
    record.setAwardMetaType(in.text("awardMetaType"));
    record.setEventID(in.text("eventID"));
    record.setMyEventID(in.integer("myEventID"));
    record.setAssetID(in.integer("assetID"));
    record.setPrincipalAssetID(in.integer("principalAssetID"));
    record.setPrincipalIds(achievements_detail::storedValue(in, "principalIds"));
    record.setRecommedationID(in.integer("recommendationID"));
    record.setBadgeType(in.text("badgeType"));
    record.setBadgeID(in.integer("badgeId"));
    record.setXDistinctItemsNum(in.integer("xDistinctItemsNum"));
    record.setCurrentLevel(in.integer("newLevel"));
    record.setPreviousLevel(in.integer("oldLevel"));
    record.setImageURL(in.text("imageURL"));
    // The award logs of the metrics replies name it "highScaleImageURL".
    auto densal = in.text("densalImageURL");
    // densalImageURL wins when the award carries both names.
    record.setDensalImageURL(densal ? densal : in.text("highScaleImageURL"));
    record.setAssetTitle(in.text("assetTitle"));
    record.setAssetTitleLocale(in.text("assetTitleLocale"));
    record.setAssetType(in.text("assetType"));
    record.setIsQuizPassed(storedFlag(in, "isQuizPassed"));
    record.setShowInHistory(storedFlag(in, "showInHistory").value_or(true));
    record.setNeedSync(false);
}

}  // namespace

// Keeps two outcomes apart: no list but an error when nobody is signed in or the fetch fails, and
// an empty list without an error when the key is new. updateAchievementHistory relies on this to
// choose between giving up and inserting.
void NUVAchievementHistoryUserData::achievementsRecordsForKey(
    const std::optional<std::string>& key, const Context& context,
    const std::function<void(const std::optional<Records>& records, const std::optional<platform::Error>& error)>&
        completion) {
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!learner) {
        auto error = achievements_detail::learnerIdNilError();
        if (completion) completion(std::nullopt, error);
        return;
    }
    platform::Error error;
    auto records = context->fetch<History>(
        platform::Fetch<History>(learnerIDKey == *learner && achievements_detail::hasValue(keyKey, key)), &error);
    if (!completion) return;
    if (!records) completion(std::nullopt, error);
    else completion(records, std::nullopt);
}

void NUVAchievementHistoryUserData::updateAchievementHistory(
    const platform::Dictionary& award, const Context& context,
    const std::function<void(const Record& record, bool created, const std::optional<platform::Error>& error)>&
        completion) {
    auto key = NUVJSONFields(award).text("key");
    std::optional<Records> found;
    std::optional<platform::Error> failure;
    // The lambda must have filled found and failure by the time this call returns, because the
    // check below reads them at once.
    achievementsRecordsForKey(key, context, [&](const std::optional<Records>& records, const std::optional<platform::Error>& error) {
        found = records;
        failure = error;
    });
    auto answer = [&](const Record& record, bool created, const std::optional<platform::Error>& error) {
        if (completion) completion(record, created, error);
    };
    if (!found) return answer(nullptr, false, failure);
    // With two records for one key nothing tells which to overwrite, so both stay as they are and
    // the caller gets a null record with the error.
    if (found->size() > 1)
        return answer(nullptr, false,
                      achievements_detail::error9000("There can exactly be  0 or 1 achievement history for key (" +
                                                     key.value_or("(null)") + ")"));
    Record record;
    // The first import of a key finds nothing and gives true; a second import of the same key
    // finds that record and gives false, even if other fields differ.
    bool created = found->empty();
    if (created) {
        platform::Error error;
        record = context->insert<History>(&error);
        if (!record) return answer(nullptr, false, error);
        record->setKey(key);
        record->setLearnerID(NUVAppSession::sharedSession().learnerID());
    } else {
        record = found->front();
    }
    fillHistory(*record, award);
    answer(record, created, std::nullopt);
}

void NUVAchievementHistoryUserData::updateAchievementsHistory(const platform::Array& awards, const Context& context,
                                                              const std::function<void(const Errors& errors)>& completion) {
    Errors errors;
    for (const platform::Value& element : awards) {
        // Asked again for each award, since the learner may log out during the import; otherwise
        // each remaining award would add its own missing-learner error. Errors gathered so far
        // still reach the completion.
        if (!NUVAppSession::sharedSession().learnerID()) break;
        const platform::Dictionary* award = element.dictionary();
        // An element that is not a dictionary is passed over without adding an error.
        if (!award) continue;
        updateAchievementHistory(*award, context, [&](const Record&, bool, const std::optional<platform::Error>& error) {
            if (error) errors.push_back(*error);
        });
    }
    if (completion) completion(errors);
}

void NUVAchievementHistoryUserData::removeAllAchievementHistoryUserData(
    const Context& context, std::function<void()> success, std::function<void(const platform::Error& error)> failure) {
    // The block owns the context and both callbacks because it can run after this method has
    // returned. A failed fetch deletes nothing and calls only failure.
    context->perform([context, success = std::move(success), failure = std::move(failure)] {
        platform::Error error;
        auto ids = context->fetchObjectIDs(platform::Fetch<History>(), &error);
        if (!ids) {
            if (failure) failure(error);
            return;
        }
        for (const auto& id : *ids) context->deleteObject(context->objectWithID(id));
        if (success) success();
    });
}

}  // namespace zova
