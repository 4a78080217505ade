#pragma once
// A program task as a feature stores it: the one test feature, which shows what an entity with its
// import and its queries costs on the store (about a dozen attributes, one record per task and
// learner, three typical queries).

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zovatest {

class NUVProgramTask : public platform::ManagedObject {
    STORE_ENTITY(NUVProgramTask, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, ulmarTaskID, setUlmarTaskID)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, ulmarProgramID, setUlmarProgramID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, taskType, setTaskType)
    STORE_ATTRIBUTE(Integer, startDate, setStartDate)
    STORE_ATTRIBUTE(Integer, endDate, setEndDate)
    STORE_ATTRIBUTE(Integer, completionDate, setCompletionDate)
    STORE_ATTRIBUTE(Boolean, isMandatory, setIsMandatory)
    STORE_ATTRIBUTE(Boolean, isVisible, setIsVisible)
    STORE_ATTRIBUTE(Boolean, isComplianceTask, setIsComplianceTask)
    STORE_ATTRIBUTE(Integer, displayPosition, setDisplayPosition)
    STORE_ATTRIBUTE(Transformable, entities, setEntities)
    STORE_ATTRIBUTE(Transformable, badgeIDs, setBadgeIDs)

public:
    using Context = platform::ManagedObjectContext;
    // Updates the learner's task of the item's ID, or inserts it. False when the store failed.
    static bool createOrUpdateTask(const platform::Dictionary& item, std::int64_t learnerID, Context& context) {
        auto taskID = item["ulmarTaskID"].integerValue();
        if (!taskID) return true;
        auto task = context.firstOrInsert(ulmarTaskIDKey == *taskID && learnerIDKey == learnerID);
        if (task) task->updateTaskDetails(item);
        return task != nullptr;
    }
    void updateTaskDetails(const platform::Dictionary& item) {
        auto array = [&](const char* key) { return item[key].isArray() ? std::optional(item[key]) : std::nullopt; };
        setUlmarProgramID(item["ulmarProgramID"].integerValue());
        setTitle(item["title"].textValue());
        setTaskType(item["taskType"].textValue());
        setStartDate(item["startDate"].wholeNumberValue());
        setEndDate(item["endDate"].wholeNumberValue());
        setCompletionDate(item["completionDate"].wholeNumberValue());
        setIsMandatory(item["isMandatory"].boolValue());
        setIsComplianceTask(item["taskType"] == platform::Value("CALENDAR"));
        setDisplayPosition(item["entityDisplayPosition"].integerValue());
        setEntities(array("entities"));
        setIsVisible(entities() && !entities()->array()->empty());
        setBadgeIDs(array("badgeIDs"));
    }

    // The learner's tasks in list order.
    static auto tasksOfLearner(Context& context, std::int64_t learnerID) {
        return context.all(learnerIDKey == learnerID, displayPositionKey.ascending());
    }
    // The learner's visible mandatory tasks due before the time, soonest first.
    static auto mandatoryTasksDueBefore(Context& context, std::int64_t learnerID, std::int64_t time) {
        return context.all(learnerIDKey == learnerID && isMandatoryKey == true && isVisibleKey == true && endDateKey < time,
                           endDateKey.ascending());
    }
    // Task ID and title of every compliance task of the program.
    static auto complianceTaskTitles(Context& context, std::int64_t programID) {
        return context.fetchDictionaries(platform::Fetch<NUVProgramTask>(ulmarProgramIDKey == programID && isComplianceTaskKey == true)
                                             .sortedBy(titleKey.localized())
                                             .properties(ulmarTaskIDKey, titleKey));
    }
};

[[nodiscard]] inline bool registerProgramEntities(platform::ManagedObjectModelBuilder& builder) {
    return zova::NUVPersistentStore::registerEntities(builder, zova::NUVPersistentStore::HistoryConfig,
                                                      {platform::entity<NUVProgramTask>()});
}

}  // namespace zovatest
