// The session group's registration (the header layout, the scene screen and the session-detail
// hook) and its catalogue entries over fixture events of a throwaway store.

#include <atomic>
#include <memory>
#include <string>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/session/SessionDetailHeaderView.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

constexpr std::int64_t GalleryLearner = 601;
constexpr std::int64_t HourMilliseconds = 3600000;

// Built on first use and kept in a function-local static, so the gallery screens share one store
// and the raw pointer handed to the services stays valid. The entities are registered with the
// builder before the store is made from it.
NUVPersistentStore& sessionGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// Makes count items with consecutive ids and marks the first completed of them as done. A null
// type gives course resources; otherwise the items are assessments with their own id fields and a
// passed flag. For example, "QUIZ", 8101, 2, 1 gives 8101, completed and passed, and 8102,
// neither.
platform::Array galleryItems(const char* type, std::int64_t firstID, int count, int completed) {
    platform::Array items;
    for (int i = 0; i < count; ++i) {
        const std::int64_t id = firstID + i;
        platform::Dictionary item{{"id", id}, {"title", "Item " + std::to_string(id)}, {"isCompleted", i < completed}};
        if (type) {
            item.set("type", type);
            item.set("assessmentID", id);
            item.set("principalAssessmentID", id);
            item.set("isPassed", i < completed);
        } else {
            item.set("assetID", id);
            item.set("displayPosition", i + 1);
        }
        items.push_back(platform::Value(std::move(item)));
    }
    return items;
}

// A registered challenge event with one session of a course with pre-work and post-work.
std::shared_ptr<NUVTrainingSession> gallerySession(const char* status) {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = GalleryLearner;
    details->preferredLocaleCode = "en_US";
    // This replaces the learner of the shared app session, so the effect reaches beyond the
    // gallery store and lasts after the function returns.
    NUVAppSession::sharedSession().setLearnerDetails(details);
    const std::int64_t now = platform::Clock::shared().now().millisecondsSince1970();
    // Two days ahead at 09:00 UTC, so the two-hour session stays within one day.
    constexpr std::int64_t DayMilliseconds = 24 * HourMilliseconds;
    // The integer division drops the time of day before the two days and nine hours are added. A
    // moment 10.6 days after the epoch becomes day 12 at 09:00, which is 12 * 86400000 + 32400000
    // = 1069200000.
    const std::int64_t start = (now / DayMilliseconds + 2) * DayMilliseconds + 9 * HourMilliseconds;
    // The dictionaries nest from the inside out, course into session into event, because the
    // import takes whole events. The pre-work has finished and open items side by side: one of
    // three resources and one of two quizzes are done.
    platform::Dictionary course{
        {"id", 7101},
        {"title", "Store Opening Essentials"},
        {"status", "IN_PROGRESS"},
        {"principalCourseID", 7100},
        {"resources", platform::Dictionary{{"preWork", galleryItems(nullptr, 2001, 3, 1)}, {"postWork", galleryItems(nullptr, 2011, 1, 0)}}},
        {"assessments", platform::Dictionary{{"preWork", galleryItems("QUIZ", 8101, 2, 1)},
                                             {"postWork", galleryItems("SURVEY", 8201, 1, 0)}}}};
    platform::Dictionary session{{"id", 6101},
                                 {"title", "Opening the Store: Morning Routine"},
                                 {"description", "<p>Walk the floor with your lead. See <a href=\"https://help.zova.example/open\">the checklist</a>.</p>"
                                                 "<ul><li>Lights and tills</li><li>Safety walk</li></ul>"},
                                 {"location", "Training Room 2"},
                                 {"startDateTime", start},
                                 {"endDateTime", start + 2 * HourMilliseconds},
                                 {"isActive", true},
                                 {"postResourceActive", true},
                                 {"course", course}};
    // The caller's status lands on the event, where it decides, together with the Challenge type,
    // whether the header offers the calendar button.
    platform::Dictionary event{{"id", 5101},
                               {"title", "Spring Store Launch"},
                               {"type", "Challenge"},
                               {"status", status},
                               {"eventStatus", "OPEN"},
                               {"startDateTime", start},
                               {"endDateTime", start + 2 * HourMilliseconds},
                               {"sessions", platform::Array{platform::Value(session)}}};
    auto& store = sessionGalleryStore();
    // Both services are pointed at the gallery store before the save, so that the import goes
    // there, and they stay on it afterwards.
    NUVTrainingEventsPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    // The save reports through a callback, so the main run loop is turned until this flag is set
    // or the limit passes. The second wait has a predicate that is constantly false, so it runs
    // its full time and lets remaining work settle before the event is read back.
    std::atomic<bool> imported{false};
    NUVTrainingEventsPersistentService::saveFetchedEvents(platform::Array{platform::Value(std::move(event))}, [&imported] { imported = true; });
    (void)platform::RunLoop::main().runUntil([&imported] { return imported.load(); }, 5);
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    // An event that was not stored, or has no sessions, ends as null here, which is how a failed
    // import shows itself to the caller.
    auto stored = NUVTrainingEvent::fetchRequestForEventID(5101, store.mainObjectContext());
    auto sessions = stored ? stored->sessionsArray().value_or(NUVTrainingEvent::Sessions{}) : NUVTrainingEvent::Sessions{};
    return sessions.empty() ? nullptr : sessions.front();
}

// Being a challenge course, this record makes configureUnavailable choose the challenge
// registration text and not the not-invited one.
UnavailableSession galleryUnavailable() {
    UnavailableSession course;
    course.title = std::string("Visual Merchandising Challenge");
    course.titleDesc = std::string("Dress a window for the season with your team.");
    course.sessionID = 7201;
    course.principalSessionID = 7200;
    course.isChallengeCourse = true;
    course.partNumber = std::string("VM-204");
    return course;
}

// An empty field leaves that part of the current device as it is.
struct GalleryLook {
    std::optional<platform::DeviceProfile> profile;
    std::optional<platform::UserInterfaceStyle> style;
};

void applyLook(const GalleryLook& look) {
    auto app = platform::Application::shared();
    if (!app) return;
    // Starts from the chosen device, or failing that the current one, then lays the style over it.
    // The dark entry thus keeps the current device and changes its appearance, while the tablet
    // entry keeps the appearance that its profile brings.
    auto profile = look.profile.value_or(app->profile());
    if (look.style) profile.appearance = *look.style;
    app->applyProfile(profile);
}

// The header alone at the top of a plain screen.
platform::ScreenCatalogue::Factory headerScreen(bool unavailable) {
    // The work is done when the returned factory is run with a window. The flag is captured by
    // value, because the parameter is gone by then.
    return [unavailable](platform::Window& window) {
        auto host = std::make_shared<platform::ViewController>();
        host->setTitle("Session");
        window.setRootViewController(platform::NavigationController::withRoot(host));
        auto root = host->view();
        root->setBackgroundColor(platform::SystemColor::systemBackground());
        auto header = SessionDetailHeaderView::loadFromLayout(host);
        // Without a registered layout the window keeps the titled, empty screen.
        if (!header) return;
        if (unavailable) {
            // If no session comes back, the header is still placed, with just its defaults from
            // the layout.
            header->configureUnavailable(galleryUnavailable());
        } else if (auto session = gallerySession("registered")) {
            header->configure(*session);
        }
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(header);
        // There is no bottom constraint, because the header's own stack and insets give it its
        // height.
        platform::LayoutConstraint::activate({
            header->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide()->topAnchor()),
            header->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
        });
    };
}

platform::ScreenCatalogue::Factory detailScreen(GalleryLook look, bool formSheet) {
    return [look, formSheet](platform::Window& window) {
        // Applied before the screen is made, so that it is built under the chosen profile.
        applyLook(look);
        auto screen = EventSessionDetailViewController::make({gallerySession("registered"), true, std::nullopt});
        if (!screen) return;
        screen->showPostQSP = true;
        if (!formSheet) {
            window.setRootViewController(platform::NavigationController::withRoot(screen));
        } else {
            // A sheet needs something to be presented over, so a plain home screen becomes the
            // window's root first. The sheet's style and size are set before it is presented.
            auto home = std::make_shared<platform::ViewController>();
            home->setTitle("For You");
            home->view()->setBackgroundColor(platform::SystemColor::systemBackground());
            auto navigation = platform::NavigationController::withRoot(home);
            window.setRootViewController(navigation);
            auto sheet = platform::NavigationController::withRoot(screen);
            sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
            sheet->setPreferredContentSize(modal::scaledSheetSize(Modal::Event));
            navigation->present(sheet, false);
        }
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    };
}

}  // namespace

// Has to run before a screen of this group is opened, since loadFromLayout returns null until the
// header's layout is registered.
void registerSessionLayouts() {
    SessionDetailHeaderView::registerLayout();
    (void)EventSessionDetailViewController::registerScreen();
    // The router's course route and the event sheets open this screen.
    ContentScreenHooks::sessionDetailHook().install([](const ContentScreenHooks::SessionDetail& detail) -> ContentScreenHooks::Screen {
        return EventSessionDetailViewController::make(detail);
    });
}

// Registering just hands over the factories; the sample event is not imported until a screen that
// uses it is opened. The tablet entry is the one shown as a form sheet.
void registerSessionGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("courses.sessionHeader", headerScreen(false));
    catalogue.registerScreen("courses.sessionHeader.unavailable", headerScreen(true));
    catalogue.registerScreen("courses.sessionDetail", detailScreen({}, false));
    catalogue.registerScreen("courses.sessionDetail.tablet", detailScreen({platform::DeviceProfile::tablet(), std::nullopt}, true));
    catalogue.registerScreen("courses.sessionDetail.dark", detailScreen({std::nullopt, platform::UserInterfaceStyle::Dark}, false));
}

}  // namespace zova
