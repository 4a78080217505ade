// A program's compliance record: its twelve periods with their statuses, the compliance task of a
// month and the warning and alert rules that rest on it.

#include <algorithm>
#include <cctype>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/localization/NUVDateAdditionsLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"

namespace zova {

namespace {

using platform::Calendar;
using platform::Date;
using Status = ProgramComplianceKinds::ActivityStatus;
using Task = std::shared_ptr<NUVProgramTask>;

// Twelve periods span one year in monthly steps and three years in quarterly ones.
constexpr int PeriodCount = 12;

Date now() { return platform::Clock::shared().now(); }
Date instantOfMilliseconds(double ms) { return Date{ms / 1000.0}; }

Date dayOf(Date date) { return Calendar::current().startOfDayForDate(date); }

// The first day of the month the task starts in, as the back end's day reads locally.
std::optional<Date> startMonthOf(const NUVProgramTask& task) {
    auto start = task.startDate();
    if (!start) return std::nullopt;
    return NUVDateAdditions::startOfMonth(NUVDateAdditions::absoluteDateFromTimestamp(*start));
}

// A compliance task with the day its month starts on, worked out once for all the periods a
// question visits.
struct Candidate {
    Task task;
    // Empty when the task has no start date; such a candidate matches no period.
    std::optional<Date> monthDay;
};

// Keeps the order of the input. periodOf takes the first match and so needs a list sorted by
// position, while taskForMonth sorts its own matches.
std::vector<Candidate> candidatesOf(const std::vector<Task>& tasks) {
    std::vector<Candidate> candidates;
    for (const auto& task : tasks)
        if (task->isComplianceTask() == true) {
            auto month = startMonthOf(*task);
            candidates.push_back({task, month ? std::optional<Date>(dayOf(*month)) : std::nullopt});
        }
    return candidates;
}

// `monthDay`: the start of the day the month begins on.
bool startsInMonth(const Candidate& candidate, Date monthDay) {
    return candidate.monthDay && *candidate.monthDay == monthDay;
}

// Looks the journey up by program ID and current level ID, with 0 standing in for either one that
// is absent. The result may be null, which the callers allow for.
std::shared_ptr<NUVProgramLevelJourney> journeyOf(const NUVProgram& program) {
    auto level = program.currentLevel();
    std::int64_t levelID = level ? level->ulmarLevelID().value_or(0) : 0;
    return NUVProgramPersistenceService::fetchLevelJourney(program.ulmarProgramID().value_or(0), levelID);
}

// The journey lists the task among its completions ("id" numbers; both absent count as equal).
bool isJourneyed(const NUVProgramLevelJourney* journey, const NUVProgramTask& task) {
    if (!journey) return false;
    const platform::Array* completions = programfields::dictionariesOnly(journey->tasksCompletions());
    if (!completions) return false;
    auto taskID = task.ulmarTaskID();
    return std::any_of(completions->begin(), completions->end(), [&](const platform::Value& completion) {
        auto ID = (*completion.dictionary())["id"].numberValue();
        if (!ID || !taskID) return !ID && !taskID;
        return *ID == static_cast<double>(*taskID);
    });
}

Status completedStatus(bool journeyed) { return journeyed ? Status::complete : Status::completeWithOutJourney; }

// The checks run from the strongest to the weakest: no task, an unusable window, completion, a
// window open now, and last whether the window's end has passed. The journey only selects between
// the variants of a completed status.
Status statusOf(const NUVProgram& program, const NUVProgramTask* task, Date start, bool monthly,
                const NUVProgramLevelJourney* journey, Date current) {
    // Without a task only the period's start counts. On 10 May, a period starting 1 June is
    // inactive and one starting 1 May is already missed.
    if (!task) return start > current ? Status::inactive : Status::missed;
    auto localStart = task->localStartDateTimestamp();
    auto localEnd = task->localEndDateTimestamp();
    if (!localStart || !localEnd) return Status::inactive;
    // Compared in whole milliseconds; a window of zero or negative length is inactive even for a
    // completed task.
    if (static_cast<std::int64_t>(*localStart) >= static_cast<std::int64_t>(*localEnd)) return Status::inactive;
    bool journeyed = isJourneyed(journey, *task);
    if (task->completed() == true) {
        if (instantOfMilliseconds(*localStart) > current) return Status::inactive;
        auto completion = task->completionDate();
        // Without a usable completion time there is nothing to compare with the reference date, so
        // the task counts as plainly completed.
        if (!completion || *completion < 1) return completedStatus(journeyed);
        auto level = program.currentLevel();
        auto reference = level && level->levelReachedDate() ? level->levelReachedDate() : program.programEntryDate();
        if (!reference) return completedStatus(journeyed);
        // Only monthly programs tell past completions apart. With a level reached at 2000 and a
        // completion at 1500, a journeyed task is pastComplete; in a quarterly program the same
        // task is complete.
        if (monthly && *completion < *reference)
            return journeyed ? Status::pastComplete : Status::pastCompleteWithOutJourney;
        return completedStatus(journeyed);
    }
    // Both ends of the window are inclusive. An unset isVisible counts as visible; a task
    // explicitly hidden falls through and is inactive until its window ends, then missed.
    if (current >= instantOfMilliseconds(*localStart) && current <= instantOfMilliseconds(*localEnd) &&
        task->isVisible() != false)
        return Status::active;
    auto end = static_cast<std::int64_t>(*localEnd);
    return NUVDateAdditions::currentTimeInMilliseconds() <= end ? Status::inactive : Status::missed;
}

ComplianceActivity periodOf(const NUVProgram& program, const std::vector<Candidate>& compliance, Date start, bool monthly,
                            const NUVProgramLevelJourney* journey, Date current) {
    ComplianceActivity activity;
    activity.title = NUVDateAdditions::shortMonthName(start);
    activity.activityID = NUVDateAdditions::stringFromTemplate(start, "MM-dd-yy");
    activity.accessibilityLabel = NUVDateAdditionsLocalization::quarterSpokenTitle(start, monthly);
    // The list is in position order, so the first that starts in the month decides.
    Task task;
    // Both sides are reduced to the start of a day so that they can be compared for equality. Only
    // the period's first month is matched: a three-month period starting 1 January takes a task
    // that starts in January.
    const Date startDay = dayOf(start);
    for (const auto& candidate : compliance)
        if (startsInMonth(candidate, startDay)) {
            task = candidate.task;
            break;
        }
    activity.activityStaus = statusOf(program, task.get(), start, monthly, journey, current);
    activity.accessibilityValue = ProgramComplianceKinds::spokenStatusText(activity.activityStaus);
    // Only a plain complete withholds the task; the other completed statuses still carry it.
    if (activity.activityStaus != Status::complete) activity.complianceTask = task;
    return activity;
}

// The date stays where the calendar cannot make the new one.
Date addedMonths(Date date, int months) {
    return Calendar::current().dateByAddingComponents(platform::DateComponents{.month = months}, date).value_or(date);
}

// Numbers months continuously so that differences work across years: December 2023 is 2023 * 12 +
// 12 = 24288 and January 2024 is 2024 * 12 + 1 = 24289, one month apart.
int monthIndex(Date date) {
    Calendar calendar = Calendar::current();
    auto components = calendar.components({Calendar::Unit::Year, Calendar::Unit::Month}, date);
    return components.year.value_or(0) * 12 + components.month.value_or(0);
}

// A missing task is not monthly, so callers fall back to quarters.
bool isMonthly(const Task& task) { return task && task->calendarTaskView() == std::optional<std::string>("MONTHLY"); }

// The program's compliance tasks by position: the first one decides months or quarters.
std::vector<Task> complianceTasksByPosition(const NUVProgram& program) {
    std::vector<Task> sorted;
    for (const auto& task : program.tasks().objects())
        if (task->isComplianceTask() == true) sorted.push_back(task);
    NUVProgram::tasksSortedByDisplayPosition(sorted);
    return sorted;
}

// The first calendar module's threshold, when it is a positive integer.
std::optional<std::int64_t> warningThreshold(const NUVProgramLevel& level) {
    const platform::Array* modules = programfields::dictionariesOnly(level.taskModules());
    if (!modules) return std::nullopt;
    for (const platform::Value& module : *modules) {
        auto type = (*module.dictionary())["moduleType"].textValue();
        if (!type) continue;
        // Lowercased so that the letter case of the back end's text does not matter. The unsigned
        // char parameter is needed because std::tolower is undefined for negative values other
        // than EOF.
        std::transform(type->begin(), type->end(), type->begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (*type != NUVActivityType::calendarTasks().text()) continue;
        auto threshold = NUVJSONFields::integerOf((*module.dictionary())["warningMessageThreshold"]);
        // The first calendar module settles the question: a missing or non-positive threshold
        // there ends the search, and later modules are not tried.
        if (!threshold || *threshold <= 0) return std::nullopt;
        return threshold;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The later of the program's entry and the level's (by its journey), never before 0.
std::int64_t entryTimestampWith(const NUVProgram& program, const NUVProgramLevelJourney* journey) {
    // Without a journey, or without a level entry in it, the program's own entry stands in for the
    // level's. A program entry of 1000 and a level entry of 5000 give 5000.
    std::int64_t levelEntry = journey && journey->levelEntryDate() ? *journey->levelEntryDate()
                                                                   : program.programEntryDate().value_or(0);
    if (auto entry = program.programEntryDate()) return std::max(*entry, levelEntry);
    return std::max<std::int64_t>(levelEntry, 0);
}

}  // namespace

// Fetches the journey on each call. Code that already holds it uses entryTimestampWith, and
// taskForMonth keeps the result for its later months.
std::int64_t NUVProgram::complianceEntryTimestamp() const { return entryTimestampWith(*this, journeyOf(*this).get()); }

Date NUVProgram::dateByAddingMonths(std::int64_t months, Date date) {
    // The calendar component is an int, so a count outside its range must not be cast. It yields
    // the current time, as does a date the calendar cannot make; addedMonths keeps its date
    // instead.
    if (months < INT32_MIN || months > INT32_MAX) return now();
    auto added =
        Calendar::current().dateByAddingComponents(platform::DateComponents{.month = static_cast<int>(months)}, date);
    return added ? *added : now();
}

// The first compliance task by position sets the step, the entry and reset dates set the first
// month, and each period is then matched with its task and given a status. The time is read once
// here so that the periods are judged against the same start instant.
std::vector<ComplianceActivity> NUVProgram::complianceActivities() const {
    Date current = now();
    auto journey = journeyOf(*this);
    const std::vector<Candidate> compliance = candidatesOf(complianceTasksByPosition(*this));
    bool monthly = !compliance.empty() && isMonthly(compliance.front().task);

    // The journey read once for the entry and every period.
    Date entry = instantOfMilliseconds(static_cast<double>(entryTimestampWith(*this, journey.get())));
    auto level = currentLevel();
    Date reset = dateByAddingMonths(level ? level->resetIntervalMonths().value_or(0) : 0, entry);
    // The reset date becomes the anchor once it has passed. With an entry on 15 January and an
    // interval of 6 months, the reset is 15 July: in June the periods start from January, in
    // September from July. Without an interval both dates are the same.
    Date anchor = reset < current ? reset : entry;
    Date start = NUVDateAdditions::startOfMonth(anchor);
    const int step = monthly ? 1 : 3;
    if (monthly) {
        int months = monthIndex(NUVDateAdditions::startOfMonth(current)) - monthIndex(start);
        // Twelve periods from the original start would no longer reach the current month, so the
        // start moves on in steps of six months. For 20 elapsed months, 20 / 6 * 6 - 6 = 12, which
        // leaves the current month at index 8. The index after a move is 6 plus the remainder, so
        // it stays between 6 and 11.
        if (months >= 12) {
            auto moved = Calendar::current().dateByAddingComponents(
                platform::DateComponents{.month = months / 6 * 6 - 6}, start);
            if (moved) start = NUVDateAdditions::startOfMonth(*moved);
        }
    }
    std::vector<ComplianceActivity> periods;
    periods.reserve(PeriodCount);
    for (int i = 0; i < PeriodCount; ++i) {
        periods.push_back(periodOf(*this, compliance, start, monthly, journey.get(), current));
        start = addedMonths(start, step);
    }
    return periods;
}

bool NUVProgram::hasMonthlyCompliancePeriods() const {
    auto sorted = complianceTasksByPosition(*this);
    return !sorted.empty() && isMonthly(sorted.front());
}

namespace {

// The month's compliance task among the candidates: the first by position of those starting in
// the month whose window ends after the entry time. The entry cannot change within one question:
// it is read once, when a candidate first needs it.
Task taskForMonth(const NUVProgram& program, const std::vector<Candidate>& candidates, Date date,
                  std::optional<std::int64_t>& entry) {
    const Date monthDay = dayOf(NUVDateAdditions::startOfMonth(date));
    std::vector<Task> kept;
    for (const auto& candidate : candidates) {
        // The month is tested first, so the entry time, which costs a journey fetch, is not read
        // when no candidate starts in that month.
        if (!startsInMonth(candidate, monthDay)) continue;
        if (!entry) entry = program.complianceEntryTimestamp();
        // A missing window end counts as 0, so such a task is dropped for any entry time of 0 or
        // later.
        if (*entry < static_cast<std::int64_t>(candidate.task->localEndDateTimestamp().value_or(0)))
            kept.push_back(candidate.task);
    }
    // Callers pass the candidates in the order of the relationship, so the position order has to
    // be made here.
    NUVProgram::tasksSortedByDisplayPosition(kept);
    return kept.empty() ? nullptr : kept.front();
}

}  // namespace

std::shared_ptr<NUVProgramTask> NUVProgram::complianceTaskForMonth(Date date) const {
    std::optional<std::int64_t> entry;
    // Each call builds the candidates and reads the entry anew. A question that visits several
    // months shares both through taskForMonth, as shouldShowComplianceWarning does.
    return taskForMonth(*this, candidatesOf(tasks().objects()), date, entry);
}

// Narrows the month's task to one whose own window contains the present, both ends included. A
// task that starts this month but is not open yet, or has closed, gives null.
std::shared_ptr<NUVProgramTask> NUVProgram::currentComplianceTask() const {
    Date current = now();
    auto task = complianceTaskForMonth(current);
    if (!task) return nullptr;
    auto start = task->localStartDateTimestamp();
    auto end = task->localEndDateTimestamp();
    if (!start || !end || static_cast<std::int64_t>(*start) >= static_cast<std::int64_t>(*end)) return nullptr;
    if (current < instantOfMilliseconds(*start) || current > instantOfMilliseconds(*end)) return nullptr;
    return task;
}

bool NUVProgram::shouldShowComplianceWarning() const {
    auto level = currentLevel();
    if (!level) return false;
    auto threshold = warningThreshold(*level);
    if (!threshold) return false;
    Date current = now();
    const auto candidates = candidatesOf(tasks().objects());
    std::optional<std::int64_t> entry;
    auto task = taskForMonth(*this, candidates, current, entry);
    if (task && task->completed() == true) return false;
    // The current month's task decides the step back; without one the rule goes by quarters.
    bool monthly = isMonthly(task);
    auto previous = [monthly](Date date) {
        return monthly ? NUVDateAdditions::firstDayOfPreviousMonth(date) : NUVDateAdditions::firstDayOfPreviousQuarter(date);
    };
    // Every one of the periods must count, so the first that does not settles it: the loop stays
    // bounded whatever threshold the level carries.
    Date cursor = previous(current);
    // With a threshold of 2 and monthly tasks, a question asked in May needs an uncompleted task
    // in both April and March. A period without a task ends the run and is not counted as missed.
    for (std::int64_t i = 0; i < *threshold; ++i) {
        auto missed = taskForMonth(*this, candidates, cursor, entry);
        if (!missed || missed->completed() == true) return false;
        cursor = previous(cursor);
    }
    return true;
}

bool NUVProgram::shouldShowMissedComplianceAlert() const {
    // Only an explicit false suppresses the alert; an unset flag lets it through.
    if (optOutEnabled() == false) return false;
    if (!hasComplianceTasks()) return false;
    Date current = now();
    auto task = complianceTaskForMonth(current);
    if (task && task->completed() == true) return false;
    bool monthly = isMonthly(task);
    Date periodStart = monthly ? NUVDateAdditions::startOfMonth(current) : NUVDateAdditions::firstDayOfQuarter(current);
    // Gives the learner the first 14 days of the period: for one starting 1 May the limit is 15
    // May, and the present must be strictly later.
    auto late = Calendar::current().dateByAddingComponents(platform::DateComponents{.day = 14}, periodStart);
    if (!late || !(*late < current)) return false;
    Date previous = monthly ? NUVDateAdditions::firstDayOfPreviousMonth(current)
                            : NUVDateAdditions::firstDayOfPreviousQuarter(current);
    auto previousTask = complianceTaskForMonth(previous);
    // A previous period without a task raises no alert; one whose completed flag is unset counts
    // as not completed.
    return previousTask && previousTask->completed() != true;
}

}  // namespace zova
