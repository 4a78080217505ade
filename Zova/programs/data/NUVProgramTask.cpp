/*
 * Imports task items into a program and derives the dates and states that screens show. An import
 * finds the task by recommendation ID or inserts one, and both paths end in the same field copy,
 * which also works out the start date of compliance tasks. The remaining methods compute their
 * answers from the stored fields on each call, so they follow the latest import and the current
 * clock.
 */
#include "Zova/programs/data/NUVProgramTask.hpp"

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

using programfields::encodedURL;

constexpr std::int64_t MillisecondsPerHour = 3'600'000;
constexpr std::int64_t MillisecondsPerMinute = 60'000;
// Five days: 5 * 24 * 60 = 7,200.
constexpr std::int64_t DueSoonMinutes = 7'200;

// Reads the task's compliance flag, start date and program, so all three must be set before the
// call. For other tasks it returns without touching the stored compliance start.
void applyComplianceStart(NUVProgramTask& task) {
    if (!task.isComplianceTask().value_or(false)) return;
    auto program = task.program();
    // Quarterly only when the program explicitly says it isn't monthly; an unset flag or a missing
    // program takes the monthly buffer.
    bool quarterly = program && program->isMonthlyCompliance() == false;
    auto hours = NUVConfiguration::sharedConfiguration().valueForKey(quarterly ? NUVProgramTask::QuarterlyBufferKey
                                                                                 : NUVProgramTask::MonthlyBufferKey);
    auto buffer = hours ? NUVJSONFields::integerOf(*hours) : std::nullopt;
    // Without a usable buffer in the configuration, the earlier compliance start is kept.
    if (!buffer) return;
    // The buffer is in hours and the dates in milliseconds: a buffer of 24 moves the start by 24 *
    // 3,600,000 = 86,400,000. An unset start date counts as 0.
    task.setComplianceStartDate(task.startDate().value_or(0) + *buffer * MillisecondsPerHour);
}

}  // namespace

void NUVProgramTask::createOrUpdateTask(const platform::Dictionary& item, const std::shared_ptr<NUVProgram>& program,
                                        const Context& context) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID || !program || !context) return;
    auto recommendationID = NUVJSONFields(item).number("recommendationID");
    if (!recommendationID) return;
    auto found = tasksWithRecommendationID(program->tasks().objects(), *recommendationID);
    if (!found.empty()) {
        // If several tasks share the ID, only the first is refreshed.
        found.front()->updateTaskDetails(item, context);
        return;
    }
    auto task = context->insert<NUVProgramTask>();
    if (!task) return;
    task->setRecommendationID(*recommendationID);
    task->setLearnerID(*learnerID);
    // The program must be linked before the details are copied, because the compliance start is
    // computed there and picks its buffer by the program's kind.
    task->setProgram(program);
    task->updateTaskDetails(item, context);
}

void NUVProgramTask::updateTaskDetails(const platform::Dictionary& item, const Context& context) {
    NUVJSONFields fields(item);
    updateCatalogueDetails(fields);
    updateItemState(fields, NUVImageTypeProgramTask);
    setCompletionDate(fields.number("completionDate"));
    setStartDate(fields.number("startDate"));
    setEndDate(fields.number("endDate"));
    setFeaturedImageURL(encodedURL(fields, "bannerImageURL"));
    setIsMandatory(fields.numberFlag("isMandatory"));
    setUlmarTaskID(fields.number("ulmarTaskID"));
    setUlmarProgramID(fields.number("ulmarProgramID"));
    setAdditionalText(fields.text("additionalText"));
    setStoreTrelbyID(fields.number("storeTrelbyId"));
    setAssociatedSublevelIds(programfields::numberList(fields, "associatedSublevelIds"));
    setBadgeIDs(programfields::integerList(fields, "badgeIDs"));
    // Without a readable first section, the four section values of the previous import remain.
    if (auto first = programfields::firstSection(fields, context)) {
        setSection(first->section);
        setEntities(first->entities);
        setRequiredForCompletion(first->requiredForCompletion);
        setIsVisible(first->isVisible);
    }
    setDisplayPosition(fields.number("entityDisplayPosition"));
    auto type = fields.text("taskType");
    // The comparison is between optionals, so a missing type gives false rather than leaving the
    // flag unset.
    setIsComplianceTask(type == std::optional<std::string>("CALENDAR"));
    // Has to follow setStartDate and setIsComplianceTask, whose fresh values it reads; earlier it
    // would work with those of the last import.
    applyComplianceStart(*this);
    setTaskType(type);
    setCalendarTaskView(fields.text("calendarTaskView"));
    setCalendarTaskMonth(fields.number("calendarTaskMonth"));
    setCalendarTaskQuarter(fields.number("calendarTaskQuarter"));
    setCalendarTaskYear(fields.number("calendarTaskYear"));
}

std::vector<std::shared_ptr<NUVProgramTask>> NUVProgramTask::tasksWithRecommendationID(
    const std::vector<std::shared_ptr<NUVProgramTask>>& tasks, std::int64_t recommendationID) {
    std::vector<std::shared_ptr<NUVProgramTask>> found;
    // Null entries are skipped, so callers may pass lists that contain them.
    for (const auto& task : tasks)
        if (task && task->recommendationID() == recommendationID) found.push_back(task);
    return found;
}

std::optional<std::string> NUVProgramTask::dueDateText() const {
    auto end = endDate();
    if (!end) return std::nullopt;
    return NUVDateAdditions::epochDateStringFromTimestamp(platform::Value(*end), "MMMd, y");
}

std::string NUVProgramTask::dueDateTextForTimestampWithTimestamp(double timestamp, bool /*mandatory*/) {
    std::string date = NUVDateAdditions::stringFromTemplate(NUVDateAdditions::dateFromTimeStamp(timestamp), "MMMdyyyy");
    return platform::TextTemplate::fill(NUVLocalization::sharedLocalizer().localizedStringForKey(DueTextKey), {date});
}

std::optional<double> NUVProgramTask::localEndDateTimestamp() const { return programfields::localTimestamp(endDate()); }

std::optional<double> NUVProgramTask::localStartDateTimestamp() const {
    return programfields::localTimestamp(startDate());
}

std::optional<double> NUVProgramTask::localComplianceStartDateTimestamp() const {
    return programfields::localTimestamp(complianceStartDate());
}

bool NUVProgramTask::isDueSoon() const {
    auto end = endDate();
    if (!end) return false;
    // Each time is cut to whole minutes before subtracting, so the minute boundary counts and not
    // the elapsed time. With now at 119,999 and the end at 120,000, the minutes are 1 and 2 and
    // the result is 1, though they lie one millisecond apart.
    std::int64_t minutes = *end / MillisecondsPerMinute - NUVDateAdditions::currentTimeInMilliseconds() / MillisecondsPerMinute;
    // An end in the current minute or earlier gives 0 or less, so overdue tasks aren't due soon;
    // exactly 7,200 minutes still is.
    return minutes >= 1 && minutes <= DueSoonMinutes;
}

// Due soon takes precedence over new. An unviewed task that is overdue or has no end date counts
// as new, since isDueSoon() is false for it.
bool NUVProgramTask::isNew() const { return !isDueSoon() && !isViewed().value_or(false); }

std::optional<std::string> NUVProgramTask::entityTypeTitle() const { return programfields::entityKindTitle(entities()); }

void NUVProgramTask::captureRecommendationEvent() { programfields::captureViewedEvent(*this, NUVMetricsEvent::TaskViewedEvent); }

// Sends 0 for IDs that are unset, so the keys are the same for each task.
void NUVProgramTask::captureActivityEvent(std::int64_t assetID) {
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::AssetVisitedFromProgramEvent,
                                  platform::Dictionary{{"ulmarProgramID", ulmarProgramID().value_or(0)},
                                                       {"recommendationID", recommendationID().value_or(0)},
                                                       {"principalRecommendationID", principalID().value_or(0)},
                                                       {"ulmarTaskID", ulmarTaskID().value_or(0)},
                                                       {"assetId", assetID}});
}

}  // namespace zova
