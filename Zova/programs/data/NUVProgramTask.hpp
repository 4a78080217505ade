#pragma once
// One task of a learner's program: a piece of work between a start and an end date (monthly and
// quarterly compliance tasks among them), pointing to learning entities, with the learner's state
// on it. Made and refreshed only by the program import; screens read its derived values.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/programs/data/NUVProgramCollection.hpp"

namespace zova {

class NUVGuidedLearningSection;
class NUVProgram;

enum class TaskStatus { DueSoon, IsNew, LevelUp };

class NUVProgramTask : public NUVProgramCollection {
    STORE_ENTITY(NUVProgramTask, NUVProgramCollection)
    // Times in milliseconds since 1970.
    STORE_ATTRIBUTE(Integer, completionDate, setCompletionDate)
    STORE_ATTRIBUTE(Integer, endDate, setEndDate)
    // As the back end sends them: dictionaries with "entityId" and "entityType".
    STORE_TRANSFORMABLE(entities, setEntities, "NUVArrayTransformer")
    STORE_TRANSFORMABLE(associatedSublevelIds, setAssociatedSublevelIds, "NUVArrayTransformer")
    STORE_ATTRIBUTE(Boolean, isMandatory, setIsMandatory)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, ulmarProgramID, setUlmarProgramID)
    STORE_ATTRIBUTE(Integer, storeTrelbyID, setStoreTrelbyID)
    STORE_ATTRIBUTE(Integer, ulmarTaskID, setUlmarTaskID)
    STORE_ATTRIBUTE(Integer, requiredForCompletion, setRequiredForCompletion)
    STORE_ATTRIBUTE(Integer, startDate, setStartDate)
    // The start plus the compliance buffer of the program's kind.
    STORE_ATTRIBUTE(Integer, complianceStartDate, setComplianceStartDate)
    STORE_ATTRIBUTE(Boolean, isVisible, setIsVisible)
    // "taskType" is exactly "CALENDAR".
    STORE_ATTRIBUTE(Boolean, isComplianceTask, setIsComplianceTask)
    STORE_ATTRIBUTE(Integer, displayPosition, setDisplayPosition)
    STORE_TO_ONE(NUVProgram, program, setProgram, "tasks", Nullify)
    // The task's first section; the section does not point back.
    STORE_TO_ONE(NUVGuidedLearningSection, section, setSection, "", Nullify)
    STORE_TRANSFORMABLE(badgeIDs, setBadgeIDs, "NUVArrayTransformer")
    STORE_ATTRIBUTE(Text, taskType, setTaskType)
    STORE_ATTRIBUTE(Text, calendarTaskView, setCalendarTaskView)
    STORE_ATTRIBUTE(Integer, calendarTaskMonth, setCalendarTaskMonth)
    STORE_ATTRIBUTE(Integer, calendarTaskQuarter, setCalendarTaskQuarter)
    STORE_ATTRIBUTE(Integer, calendarTaskYear, setCalendarTaskYear)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    static constexpr const char* MonthlyBufferKey = "MONTHLY_COMPLIANCE_TASK_BUFFER_IN_HOURS";
    static constexpr const char* QuarterlyBufferKey = "QUARTERLY_COMPLIANCE_TASK_BUFFER_IN_HOURS";
    static constexpr const char* DueTextKey = "NUV.PROGRAM.DUE.TEXT";

    // Updates the program's task of the item's "recommendationID", or inserts one. Nothing
    // without a signed-in learner. On the context's queue.
    static void createOrUpdateTask(const platform::Dictionary& item, const std::shared_ptr<NUVProgram>& program,
                                   const Context& context);
    // Copies a "TASK" item; its first section is stored and linked in place.
    void updateTaskDetails(const platform::Dictionary& item, const Context& context);
    // The tasks of the list with that recommendation ID, in list order.
    static std::vector<std::shared_ptr<NUVProgramTask>> tasksWithRecommendationID(
        const std::vector<std::shared_ptr<NUVProgramTask>>& tasks, std::int64_t recommendationID);

    // The end date in UTC, "MMMd, y" in the locale's order; none without an end date.
    [[nodiscard]] std::optional<std::string> dueDateText() const;
    // "NUV.PROGRAM.DUE.TEXT" filled with the date of the timestamp in the device's zone
    // ("MMMdyyyy" in the locale's order); mandatory changes nothing.
    static std::string dueDateTextForTimestampWithTimestamp(double timestamp, bool mandatory);
    // The server times shifted by the device zone's current offset (ms); none when unset.
    [[nodiscard]] std::optional<double> localEndDateTimestamp() const;
    [[nodiscard]] std::optional<double> localStartDateTimestamp() const;
    [[nodiscard]] std::optional<double> localComplianceStartDateTimestamp() const;
    // The end is 1 to 7,200 whole minutes after the current minute.
    bool isDueSoon() const;
    // Not due soon and not viewed.
    bool isNew() const;
    // The localized kind of the task's one entity (collection or course); none otherwise.
    [[nodiscard]] std::optional<std::string> entityTypeTitle() const;
    // "TaskViewedEvent" (57); then, on the record's context, marks it viewed and saves.
    void captureRecommendationEvent();
    // "AssetVisitedFromProgramEvent" (53) for an asset opened from the task.
    void captureActivityEvent(std::int64_t assetID);
};

}  // namespace zova
