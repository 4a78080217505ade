#pragma once
// The award history log: one record per learner and award key (experience points, level-ups,
// badges, completions), imported from award dictionaries into the context the caller hands in.
// The imports and the lookup run on the calling thread, which must be the context's queue.
// Nothing here saves.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
class ManagedObjectModelBuilder;
}  // namespace platform

namespace zova {

class NUVAchievementHistoryUserData : public platform::ManagedObject {
    STORE_ENTITY(NUVAchievementHistoryUserData, platform::ManagedObject)
    // With the learner, the record's identity; both set on insert only.
    STORE_ATTRIBUTE(Text, key, setKey)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Text, desc, setDesc)
    STORE_ATTRIBUTE(Integer, experiencePoints, setExperiencePoints)
    STORE_ATTRIBUTE(Boolean, repeatable, setRepeatable)
    // Milliseconds since 1970.
    STORE_ATTRIBUTE(Integer, timestamp, setTimestamp)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Integer, totalTimesEarned, setTotalTimesEarned)
    STORE_ATTRIBUTE(Text, type, setType)
    STORE_ATTRIBUTE(Text, awardType, setAwardType)
    STORE_ATTRIBUTE(Text, awardMetaType, setAwardMetaType)
    STORE_ATTRIBUTE(Text, eventID, setEventID)
    STORE_ATTRIBUTE(Integer, myEventID, setMyEventID)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    // As the JSON gave it.
    STORE_ATTRIBUTE(Transformable, principalIds, setPrincipalIds)
    STORE_ATTRIBUTE(Integer, recommedationID, setRecommedationID)
    STORE_ATTRIBUTE(Text, badgeType, setBadgeType)
    STORE_ATTRIBUTE(Integer, badgeID, setBadgeID)
    STORE_ATTRIBUTE(Integer, xDistinctItemsNum, setXDistinctItemsNum)
    STORE_ATTRIBUTE(Integer, currentLevel, setCurrentLevel)
    STORE_ATTRIBUTE(Integer, previousLevel, setPreviousLevel)
    STORE_ATTRIBUTE(Text, imageURL, setImageURL)
    STORE_ATTRIBUTE(Text, densalImageURL, setDensalImageURL)
    STORE_ATTRIBUTE(Text, assetTitle, setAssetTitle)
    STORE_ATTRIBUTE(Text, assetTitleLocale, setAssetTitleLocale)
    STORE_ATTRIBUTE(Text, assetType, setAssetType)
    STORE_ATTRIBUTE(Boolean, isQuizPassed, setIsQuizPassed)
    // True unless the award says otherwise.
    STORE_ATTRIBUTE(Boolean, showInHistory, setShowInHistory)
    STORE_ATTRIBUTE(Boolean, needSync, setNeedSync)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Record = std::shared_ptr<NUVAchievementHistoryUserData>;
    using Records = std::vector<Record>;
    using Errors = std::vector<platform::Error>;

    // Imports each award in order, its error joining the list (a duplicate key gives "There can
    // exactly be  0 or 1 achievement history for key (%@)" and the page goes on); stops when
    // nobody is signed in.
    static void updateAchievementsHistory(const platform::Array& awards, const Context& context,
                                          const std::function<void(const Errors& errors)>& completion);
    // Inserts or overwrites the signed-in learner's record of the award's key: every attribute,
    // also to no value for keys the award lacks.
    static void updateAchievementHistory(
        const platform::Dictionary& award, const Context& context,
        const std::function<void(const Record& record, bool created, const std::optional<platform::Error>& error)>&
            completion);
    // The signed-in learner's records with the key; nobody signed in: error 9000 "LearnerId
    // cannot be nil.".
    static void achievementsRecordsForKey(
        const std::optional<std::string>& key, const Context& context,
        const std::function<void(const std::optional<Records>& records, const std::optional<platform::Error>& error)>&
            completion);
    // Every learner's records, on the context's queue later; nothing saved.
    static void removeAllAchievementHistoryUserData(const Context& context, std::function<void()> success,
                                                    std::function<void(const platform::Error& error)> failure);
};

}  // namespace zova
