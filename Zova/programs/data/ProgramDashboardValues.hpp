#pragma once
// The values the program dashboards are drawn from: the kinds of activity groups with their items,
// the groups and their rows, the stored section expand state in value form, and the overview,
// progress, streak, further-resource and compliance-period values. Plain values; the objects
// they point to belong to the store's main context.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/UUID.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/programs/data/ProgramComplianceKinds.hpp"

namespace platform {
class ManagedObject;
}

namespace zova {

class NUVProgramTask;
class NUVStreakLevel;
struct ProgramActivityDetail;

// The kind of an activity group, carrying the group's items. Equal when of the same case with an
// equal payload: tasks by identity, rows by their uuid.
class NUVActivityType {
public:
    enum class Case { listTasks, calendarTasks, otherTasks, workshops, resources, unknown };
    using Tasks = std::vector<std::shared_ptr<NUVProgramTask>>;
    using Details = std::vector<ProgramActivityDetail>;

    NUVActivityType();  // unknown
    static NUVActivityType listTasks(Tasks tasks = {});
    static NUVActivityType calendarTasks(Tasks tasks = {});
    static NUVActivityType otherTasks(Tasks tasks = {});
    static NUVActivityType workshops(Details rows = {});
    static NUVActivityType resources(Details rows = {});
    static NUVActivityType unknown();
    // The case with an empty payload.
    static NUVActivityType ofCase(Case kind);

    Case kind() const { return case_; }
    const Tasks& tasks() const { return tasks_; }  // empty for the row kinds
    const Details& rows() const;                   // empty for the task kinds
    bool hasEmptyPayload() const;
    // "list", "calendar", "other", "workshops", "resources", "unknown": what stored types match.
    const char* text() const;
    // The same case with an empty payload: the key a group is remembered by.
    NUVActivityType sectionKey() const;

    bool operator==(const NUVActivityType& other) const;
    std::size_t hash() const;

    NUVActivityType(const NUVActivityType&);
    NUVActivityType(NUVActivityType&&) noexcept;
    NUVActivityType& operator=(const NUVActivityType&);
    NUVActivityType& operator=(NUVActivityType&&) noexcept;
    ~NUVActivityType();

private:
    NUVActivityType(Case kind, Tasks tasks, std::unique_ptr<Details> rows);

    Case case_ = Case::unknown;
    Tasks tasks_;
    std::unique_ptr<Details> rows_;  // the row kinds' payload; none when empty
};

// One row of a group. Identity is the uuid alone.
struct ProgramActivityDetail {
    platform::UUID uuid;
    std::string activityName;
    bool isCompleted = false;
    bool isLocked = false;
    std::optional<platform::Dictionary> entity;
    std::shared_ptr<platform::ManagedObject> managedObject;
    NUVActivityType activityType;

    bool operator==(const ProgramActivityDetail& other) const { return uuid == other.uuid; }
    std::size_t hash() const;
};

// One activity group of the current level.
struct ProgramLevelActivity {
    std::optional<std::string> title;
    std::optional<std::string> itemTitle;
    std::int64_t requiredForCompletion = 0;
    std::int64_t totalCount = 0;
    std::int64_t completedCount = 0;
    NUVActivityType taskType;
    std::optional<std::vector<std::shared_ptr<NUVProgramTask>>> availableTasks;
    bool isExpanded = false;

    bool operator==(const ProgramLevelActivity& other) const;
    std::size_t hash() const;
};

// Which sections of a program's dashboard are expanded, in the order they were expanded.
struct ProgramSectionStatus {
    std::vector<NUVActivityType> expandedActivities;
    std::optional<std::int64_t> programId;

    // The kinds with an empty payload, made once.
    static const NUVActivityType& listTasksSection();
    static const NUVActivityType& monthlyTasksSection();
    static const NUVActivityType& otherTasksSection();
    static const NUVActivityType& workshopsSection();
    static const NUVActivityType& resourcesSection();

    bool operator==(const ProgramSectionStatus& other) const;
    std::size_t hash() const;
};

struct ProgramProgress {
    std::optional<std::string> currentLevel;
    std::optional<std::string> nextLevel;
    bool isLastLevel = false;
    float progressPercent = 0;
    std::optional<std::string> progressMessage;

    bool operator==(const ProgramProgress& other) const = default;
    std::size_t hash() const;
};

struct ProgramStreak {
    std::string title;
    std::string subtitle;
    std::optional<bool> chevronShouldHide;
    std::optional<std::int64_t> streakCount;
    std::optional<std::int64_t> streakLevelCount;
    std::optional<double> progress;
    bool shouldAnimateProgress = false;
    std::shared_ptr<NUVProgramTask> task;

    bool operator==(const ProgramStreak& other) const = default;
    std::size_t hash() const;
};

struct ProgramOverview {
    std::optional<std::string> name;
    std::optional<std::string> currentLevel;
    std::optional<std::int64_t> currentLevelId;
    std::optional<std::string> imageURL;
    std::optional<std::string> darkModeImageURL;

    bool operator==(const ProgramOverview& other) const = default;
    std::size_t hash() const;
};

struct ProgramMoreResources {
    std::string title;
    std::optional<std::string> imageURL;
    std::optional<std::string> darkModeImageURL;
    std::optional<bool> isCompleted;
    std::optional<std::int64_t> timeOnTask;
    std::shared_ptr<platform::ManagedObject> entity;

    bool operator==(const ProgramMoreResources& other) const = default;
    std::size_t hash() const;
};

// One compliance period (a month or a quarter) of a program.
struct ComplianceActivity {
    std::string title;
    std::string activityID;
    std::string accessibilityLabel;
    std::string accessibilityValue;
    ProgramComplianceKinds::ActivityStatus activityStaus = ProgramComplianceKinds::ActivityStatus::inactive;
    std::shared_ptr<NUVProgramTask> complianceTask;
    std::shared_ptr<NUVStreakLevel> streakLevel;

    bool operator==(const ComplianceActivity& other) const = default;
    std::size_t hash() const;
};

}  // namespace zova

template <>
struct std::hash<zova::NUVActivityType> {
    std::size_t operator()(const zova::NUVActivityType& value) const { return value.hash(); }
};
template <>
struct std::hash<zova::ProgramActivityDetail> {
    std::size_t operator()(const zova::ProgramActivityDetail& value) const { return value.hash(); }
};
template <>
struct std::hash<zova::ProgramSectionStatus> {
    std::size_t operator()(const zova::ProgramSectionStatus& value) const { return value.hash(); }
};
