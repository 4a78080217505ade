// The routes of the training events: a course, an event, and an event's session with its
// course work in a sheet.

#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"

#include <string_view>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/data/UnavailableSessionReader.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"

namespace zova {

namespace {

void eventsShowUnavailable(const ActivityDetailPresentationController::Navigation& navigation) {
    if (navigation) (void)NUVCommonAlerts::showContentUnavailableAlert(navigation);
}

bool eventsIsAssessmentType(const std::string& type) {
    // The comparison is exact, so a type text in another case is not taken for an assessment.
    for (auto kind : {CourseMaterialType::Quiz, CourseMaterialType::Poll, CourseMaterialType::Survey})
        if (type == coursematerial::rawValue(kind)) return true;
    return false;
}

// The quiz of the one course-work item: its course found among the event's sessions by
// "courseID", a quiz, poll or survey type, and its assessment; none when any is missing.
ContentScreenHooks::Screen eventsQuizFor(const platform::Dictionary& item, const NUVTrainingEvent::Sessions& sessions) {
    const auto* courseIDValue = item.find("courseID");
    auto courseID = courseIDValue ? courseIDValue->wholeNumberValue() : std::nullopt;
    if (!courseID) return nullptr;
    std::shared_ptr<NUVTrainingCourse> course;
    for (const auto& session : sessions) {
        auto candidate = session ? session->course() : nullptr;
        // courseID is known to hold a value here, so a course without an ID cannot match. The
        // first matching course wins, and sessions that are null or have no course are passed
        // over.
        if (candidate && candidate->courseID() == courseID) {
            course = candidate;
            break;
        }
    }
    const auto* typeValue = item.find("type");
    const auto* type = typeValue ? typeValue->text() : nullptr;
    const auto* assessmentValue = item.find("principalAssessmentID");
    auto assessmentID = assessmentValue ? assessmentValue->wholeNumberValue() : std::nullopt;
    // Everything the quiz needs is checked together, so one missing part, or a type other than
    // quiz, poll or survey, gives no screen.
    if (!course || !type || !eventsIsAssessmentType(*type) || !assessmentID) return nullptr;
    const auto* enabledValue = item.find("isQSPEnabled");
    // A flag that is absent or not a boolean reads as false and does not stop the quiz.
    const bool enabled = enabledValue && enabledValue->boolValue().value_or(false);
    return ContentScreenHooks::makeQuiz(course, *assessmentID, enabled);
}

}  // namespace

// A session that applies to the course is preferred, and its screen links to the event. Without
// one, the course's asset supplies the details of an unavailable session. When neither is found,
// the screen is still asked for with an empty detail.
void ActivityDetailPresentationController::routeCourse(std::int64_t entityID, const Navigation& navigation, bool modal) {
    ContentScreenHooks::SessionDetail detail;
    if (auto session = NUVTrainingEventsPersistentService::applicableSessionForCourse(entityID).second) {
        detail.session = session;
        detail.showLinkToEvent = true;
    } else if (auto asset = NUVLearnPersistentService::fetchAssetForAssetID(entityID)) {
        // An asset without metadata leaves unavailableSession unset.
        if (auto meta = asset->metaData()) detail.unavailableSession = UnavailableSessionReader::fromCourseAsset(*meta, entityID);
    }
    pushOrWrap(ContentScreenHooks::makeSessionDetail(detail), navigation, modal, true);
}

void ActivityDetailPresentationController::routeEvent(const ActivityEntityInfo& info, const Navigation& navigation, bool modal) {
    auto event = info.object<NUVTrainingEvent>(ActivityEntityInfo::EntityKey);
    if (!event) return eventsShowUnavailable(navigation);
    pushOrWrap(ContentScreenHooks::makeEventDetail(event), navigation, modal, false);
}

// The info carries two objects under different keys: the session is the entity itself and its
// event sits under the event key. Both are required, and neither is looked up by ID.
void ActivityDetailPresentationController::routeEventSession(const ActivityEntityInfo& info, const Navigation& navigation) {
    auto event = info.object<NUVTrainingEvent>(ActivityEntityInfo::EventKey);
    auto session = info.object<NUVTrainingSession>(ActivityEntityInfo::EntityKey);
    if (!event || !session) return eventsShowUnavailable(navigation);

    std::vector<std::shared_ptr<platform::ViewController>> screens;
    auto detail = ContentScreenHooks::makeEventDetail(event);
    auto schedule = ContentScreenHooks::makeEventSchedule(event);
    auto sessionDetail = ContentScreenHooks::makeSessionDetail({session, false, std::nullopt});
    // All three screens go in or none does, so the stack never has a gap between the event and its
    // session. If one is missing, course work alone can still fill the sheet.
    if (detail && schedule && sessionDetail) {
        detail->setHidesBottomBarWhenPushed(true);
        screens = {detail, schedule, sessionDetail};
    }

    // Without a session path the sheet ends at the session detail.
    if (auto path = info.text(ActivityEntityInfo::SessionPathKey)) {
        // Only the exact word opens post work.
        const auto kind = *path == "postwork" ? CourseWorkType::Post : CourseWorkType::Pre;
        const auto sessions = event->sessionsArray().value_or(NUVTrainingEvent::Sessions{});
        NUVTrainingCourse::Items items;
        // Items are gathered from every session of the event, not just the tapped one, because the
        // total decides below between a quiz and the course work screen.
        for (const auto& each : sessions)
            if (auto course = each ? each->course() : nullptr)
                for (auto& item : course->courseWorkItems(kind == CourseWorkType::Post)) items.push_back(std::move(item));
        // One item opens its quiz directly; none, or two and more, open the course work screen. A
        // single item that yields no quiz adds nothing, since the else belongs to the count and
        // not to the quiz.
        if (items.size() == 1) {
            if (auto quiz = eventsQuizFor(items.front(), sessions)) screens.push_back(quiz);
        } else if (auto courseWork = ContentScreenHooks::makeCourseWork(event, kind)) {
            screens.push_back(courseWork);
        }
    }
    // An empty sheet leads nowhere.
    if (screens.empty()) return;
    auto sheet = ContentScreenHooks::makeSheetNavigation();
    // The order is from the event down to the most specific screen, for example detail, schedule,
    // session, quiz. The stack is set without animation because the sheet is not yet on screen.
    sheet->setViewControllers(screens, false);
    presentFormSheet(sheet, Modal::Event, navigation);
}

}  // namespace zova
