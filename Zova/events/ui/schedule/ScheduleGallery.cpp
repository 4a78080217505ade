// The schedule's and the training shell's registration (the scene screen, the layouts, the hooks
// they answer) and their catalogue entries over fixture records of a throwaway store.

#include "Zova/events/ui/EventsGroups.hpp"

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/schedule/EventScheduleViewController.hpp"
#include "Zova/events/ui/schedule/TEShellResourceViewController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

// Both screens are reached through hooks that this call installs, so it must run before
// ContentScreenHooks is asked for either one. Each catalogue entry below calls it again when it
// opens, so registration has to stand being repeated.
void registerScheduleLayouts() {
    EventScheduleViewController::registerScreen();
    TEShellResourceViewController::registerScreen();
}

namespace {

// Fixture times are counted in milliseconds: 60000 to the minute, 3600000 to the hour.
constexpr std::int64_t ScheduleGalleryMinute = 60000;
constexpr std::int64_t ScheduleGalleryHour = 60 * ScheduleGalleryMinute;

// The builder adds the event entities to the model, which the inserts below depend on. The result
// is passed on by reference, so the pointer it refers to must outlive this call.
const std::shared_ptr<platform::ManagedObjectContext>& scheduleGalleryContext() {
    return galleryStoreContext("ScheduleGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerEventEntities(builder);
    });
}

// Midnight of tomorrow in the device's zone, so each fixture day is one calendar day.
std::int64_t scheduleGalleryTomorrow() {
    // With the end of today at 23:59:59, the extra 1000 ms lands on 00:00:00 of the next day.
    const auto today = NUVDateAdditions::endOfDay(platform::Date::fromMilliseconds(NUVDateAdditions::currentTimeInMilliseconds()));
    return today.millisecondsSince1970() + 1000;
}

// The recipe for one session and its course; scheduleGalleryEvent turns it into records. An empty
// title or location is handed on as empty, so the rows can be seen without them.
struct GallerySession {
    std::int64_t id;
    std::optional<std::string> title;
    std::optional<std::string> location;
    // Milliseconds after tomorrow's midnight, not a date: 34 hours means 10:00 on the second day.
    std::int64_t startFromTomorrow;
    // Zero stands for a session without an end; its end date is then left unset.
    std::int64_t minutes;
    bool completed;
    // Adds one quiz to the course's pre-work, neither passed nor completed.
    bool openQuiz;
};

// Inserts an event with one session per fixture and one course per session, all in the gallery
// context. Gives null when the event cannot be inserted, and then no session is created either.
std::shared_ptr<NUVTrainingEvent> scheduleGalleryEvent(std::int64_t id, const char* status, const std::vector<GallerySession>& sessions) {
    auto& context = scheduleGalleryContext();
    auto event = context->insert<NUVTrainingEvent>();
    if (!event) return nullptr;
    const std::int64_t tomorrow = scheduleGalleryTomorrow();
    event->setEventID(id);
    event->setTitle(std::string("Spring Product Launch"));
    event->setType(std::string("Classroom"));
    event->setStatus(std::string(status));
    event->setStartDate(tomorrow + 9 * ScheduleGalleryHour);
    // 24 + 17 hours puts the end at 17:00 on the second day, after the last fixture session, which
    // runs from 14:00 to 14:45 that day.
    event->setEndDate(tomorrow + 24 * ScheduleGalleryHour + 17 * ScheduleGalleryHour);
    for (const auto& fixture : sessions) {
        auto session = context->insert<NUVTrainingSession>();
        session->setSessionID(fixture.id);
        session->setTitle(fixture.title);
        session->setLocation(fixture.location);
        const std::int64_t start = tomorrow + fixture.startFromTomorrow;
        session->setStartDate(start);
        // A start at 9 hours with 90 minutes ends at 10:30; with 0 minutes no end is written at
        // all, rather than one equal to the start.
        if (fixture.minutes > 0) session->setEndDate(start + fixture.minutes * ScheduleGalleryMinute);
        auto course = context->insert<NUVTrainingCourse>();
        // Derived from the session's id to stay distinct: session 75011 gets course 750110.
        course->setCourseID(fixture.id * 10);
        course->setTitle(std::string("Visual merchandising basics"));
        course->setIsCompleted(fixture.completed);
        if (fixture.openQuiz) {
            platform::Dictionary quiz{{"type", "QUIZ"}, {"assessmentID", fixture.id}, {"title", "Range check"}, {"isPassed", false},
                                      {"isCompleted", false}};
            // Assessments are grouped by phase: a dictionary whose "preWork" entry is an array,
            // here holding the single quiz.
            course->setAssessments(platform::Value(platform::Dictionary{{"preWork", platform::Array{platform::Value(std::move(quiz))}}}));
        }
        // The records are tied together from the session's side; nothing here adds the sessions to
        // the event directly.
        session->setCourse(course);
        session->setEvent(event);
    }
    return event;
}

// Two days: a completed morning with a place, an untitled session with an open quiz, an
// afternoon without an end; a second day with two sessions.
std::vector<GallerySession> scheduleGallerySessions(std::int64_t base) {
    // Ids run from base + 1 to base + 5, so bases must lie more than 4 apart to avoid clashes.
    // Offsets of 9, 11 and 14 hours fall on the first day; 34 and 38 are 10:00 and 14:00 on the
    // second.
    return {
        {base + 1, std::string("Welcome and store tour"), std::string("Room 4, Level 2"), 9 * ScheduleGalleryHour, 90, true, false},
        {base + 2, std::nullopt, std::nullopt, 11 * ScheduleGalleryHour, 60, false, true},
        {base + 3, std::string("Floor practice"), std::string("Sales floor"), 14 * ScheduleGalleryHour, 0, false, false},
        {base + 4, std::string("Product deep dive"), std::string("Training room"), 34 * ScheduleGalleryHour, 120, false, true},
        {base + 5, std::string("Wrap-up and questions"), std::nullopt, 38 * ScheduleGalleryHour, 45, false, false},
    };
}

// Returns a factory and builds nothing yet. The factory keeps the status as a bare pointer, so it
// must outlive the catalogue, as the string literals passed below do.
platform::ScreenCatalogue::Factory scheduleScreen(std::int64_t id, const char* status, std::optional<platform::UserInterfaceStyle> style) {
    return [id, status, style](platform::Window& window) {
        // Set before the screen exists, so it is built in the wanted appearance. The current
        // profile is copied and one field changed, which keeps the other settings; without a style
        // the profile is left as it is.
        if (auto app = platform::Application::shared(); app && style) {
            auto profile = app->profile();
            profile.appearance = *style;
            app->applyProfile(profile);
        }
        registerScheduleLayouts();
        auto home = std::make_shared<platform::ViewController>();
        home->setTitle(std::string("Event"));
        auto navigation = platform::NavigationController::withRoot(home);
        window.setRootViewController(navigation);
        // Event 7501 gives base 75010 and sessions 75011 to 75015; the next event, 7502, starts at
        // 75021, so the entries do not overlap.
        auto sessions = scheduleGallerySessions(id * 10);
        // A no-show's courses are not completed.
        if (std::string(status) == "no show")
            for (auto& session : sessions) session.completed = false;
        // The hook may give no screen, in which case the window keeps showing the plain home
        // controller.
        auto screen = ContentScreenHooks::makeEventSchedule(scheduleGalleryEvent(id, status, sessions));
        // Pushed over the home controller, so there is something to go back to, and without
        // animation.
        if (screen) navigation->pushViewController(screen, false);
    };
}

// The same pattern for the training shell, varying the text size instead of the appearance. The
// screen is presented as a sheet over an otherwise empty home controller.
platform::ScreenCatalogue::Factory trainingShellScreen(bool completed, std::optional<platform::ContentSizeCategory> category) {
    return [completed, category](platform::Window& window) {
        if (auto app = platform::Application::shared(); app && category) {
            auto profile = app->profile();
            profile.contentSizeCategory = *category;
            app->applyProfile(profile);
        }
        registerScheduleLayouts();
        auto home = std::make_shared<platform::ViewController>();
        home->view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        window.setRootViewController(home);
        // The attended state goes in through the hook, since it has to be on the screen before its
        // view loads.
        auto screen = ContentScreenHooks::makeTrainingShell(completed);
        if (!screen) return;
        // As the router shows it: a form sheet in a navigation controller, Close trailing.
        screen->navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
            NUVLocalization::sharedLocalizer().localizedValueForKey("VST.CLOSE.TITLE"), platform::BarButtonItem::Style::Done, nullptr,
            platform::Action()));
        auto sheet = platform::NavigationController::withRoot(screen);
        // Style and size are settled before presenting, because the presentation reads them.
        sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
        sheet->setPreferredContentSize(modal::scaledSheetSize(Modal::TEResource));
        // The home controller is already the window's root here, which presenting from it relies
        // on.
        home->present(sheet, false);
    };
}

}  // namespace

// Only factories are handed over, so no fixture record is inserted until an entry is opened. The
// three schedule entries use different event ids to keep their records apart.
void registerScheduleGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("courses.schedule", scheduleScreen(7501, "registered", std::nullopt));
    catalogue.registerScreen("courses.schedule.dark", scheduleScreen(7502, "registered", platform::UserInterfaceStyle::Dark));
    // The status must stay exactly "no show": scheduleScreen compares this text to clear the
    // completed flags of the fixtures.
    catalogue.registerScreen("courses.schedule.noShow", scheduleScreen(7503, "no show", std::nullopt));
    catalogue.registerScreen("courses.trainingShell", trainingShellScreen(true, std::nullopt));
    // Covers the unattended state together with a large accessibility text size, where the
    // statements have to wrap.
    catalogue.registerScreen("courses.trainingShell.accessibility",
                             trainingShellScreen(false, platform::ContentSizeCategory::AccessibilityLarge));
}

}  // namespace zova
