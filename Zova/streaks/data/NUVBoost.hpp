#pragma once
// The learner's knowledge boost (one record per learner, overwritten by each period's boost) and
// the boost topics, shared by every learner of the device (one record per topic ID).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;

class NUVBoost : public platform::ManagedObject {
    STORE_ENTITY(NUVBoost, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, boostID, setBoostID)
    STORE_ATTRIBUTE(Integer, weekOfTheYear, setWeekOfTheYear)
    STORE_ATTRIBUTE(Transformable, principalAssetIds, setPrincipalAssetIds)
    STORE_ATTRIBUTE(Transformable, completedPrincipalAssetIds, setCompletedPrincipalAssetIds)
    STORE_ATTRIBUTE(Integer, count, setCount)
    STORE_ATTRIBUTE(Integer, prevCount, setPrevCount)
    STORE_ATTRIBUTE(Integer, maxCount, setMaxCount)
    STORE_ATTRIBUTE(Boolean, complete, setComplete)
    STORE_ATTRIBUTE(Boolean, isStreakPaused, setIsStreakPaused)
    STORE_ATTRIBUTE(Integer, lastWeekBoostTopicId, setLastWeekBoostTopicId)
    STORE_ATTRIBUTE(Text, docType, setDocType)
    STORE_ATTRIBUTE(Integer, modifiedDate, setModifiedDate)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Completion = std::function<void(const std::shared_ptr<NUVBoost>& boost)>;

    // As the weekly streak's: the learner's one record, then the save and the completion.
    static void saveBoost(const platform::Dictionary& boost, const Context& context, NUVPersistentStore& store,
                          const Context& saveContext, const Completion& completion);
    void updateWithJSON(const platform::Dictionary& boost);
    // The current week, first day to last ("MMM d" in the current locale); not the boost's period.
    [[nodiscard]] static std::string weekDateRangeText();
};

class NUVBoostTopic : public platform::ManagedObject {
    STORE_ENTITY(NUVBoostTopic, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, boostTopicID, setBoostTopicID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, locale, setLocale)
    STORE_ATTRIBUTE(Integer, order, setOrder)
    STORE_ATTRIBUTE(Text, docType, setDocType)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Topics = std::vector<std::shared_ptr<NUVBoostTopic>>;

    // On the context's queue: the record of the object's numeric "id" (found, or inserted), filled
    // and appended; an object without one, or whose lookup fails, adds nothing. No save.
    static void saveBoostTopic(const platform::Dictionary& topic, const Context& context, Topics& results);
    void updateWithJSON(const platform::Dictionary& topic);
};

}  // namespace zova
