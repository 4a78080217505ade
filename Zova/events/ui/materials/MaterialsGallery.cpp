// The course materials row's layout and the table's catalogue entries, over a fixture event of a
// throwaway store: pre-work and post-work with dots where work is open, the same table dimmed
// once the learner's access is lost, and in dark.

#include <atomic>
#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"
#include "Zova/events/ui/materials/CourseMaterialsListCell.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// The event JSON, the signed-in learner and the completion records all use these two IDs; the
// lookups below find their rows only while they agree.
constexpr std::int64_t MaterialsGalleryLearner = 501;
constexpr std::int64_t MaterialsGalleryEvent = 5181;
// Milliseconds, 60 * 60 * 1000, to match the event's timestamps.
constexpr std::int64_t MaterialsHour = 3600000;

// Built on the first call and kept until the process ends, because the services are handed a plain
// pointer to it. All the screens here share it, so what one screen changes is still there when the
// next one opens. The entities must be registered on the builder before the store is made from it.
NUVPersistentStore& materialsGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

platform::Value materialsResource(std::int64_t assetID, std::int64_t position) {
    return platform::Value(platform::Dictionary{{"assetID", assetID}, {"displayPosition", position}, {"title", "Asset"}});
}

platform::Value materialsAssessment(const char* type, std::int64_t id, const char* title, bool done) {
    // The principal ID is the assessment ID plus 1000, so 8181 goes with 9181 and the two can be
    // told apart.
    platform::Dictionary item{{"type", type}, {"assessmentID", id}, {"principalAssessmentID", id + 1000}, {"title", title},
                              {"isCompleted", done}};
    // Only a quiz carries a passed flag, and here it equals the completed flag. The conversion to
    // a string makes this compare text rather than pointers.
    if (std::string(type) == "QUIZ") item.set("isPassed", done);
    return platform::Value(std::move(item));
}

// Pre-work: three resources (one done), two quizzes (one passed), a survey done; post-work: two
// resources, a poll and a survey, all open.
platform::Dictionary materialsGalleryEventJSON() {
    // Counted from the current time, so the event is two days ahead whenever the gallery is
    // opened.
    const std::int64_t start = platform::Clock::shared().now().millisecondsSince1970() + 48 * MaterialsHour;
    platform::Dictionary course{
        {"id", 7181},
        {"title", "Spring Range Essentials"},
        {"resources", platform::Dictionary{{"preWork", platform::Array{materialsResource(2181, 1), materialsResource(2182, 2),
                                                                       materialsResource(2183, 3)}},
                                           {"postWork", platform::Array{materialsResource(2184, 1), materialsResource(2185, 2)}}}},
        {"assessments",
         platform::Dictionary{{"preWork", platform::Array{materialsAssessment("QUIZ", 8181, "Range Check", true),
                                                          materialsAssessment("QUIZ", 8182, "Pricing Check", false),
                                                          materialsAssessment("SURVEY", 8183, "Before You Come", true)}},
                              {"postWork", platform::Array{materialsAssessment("POLL", 8184, "Which topic next?", false),
                                                           materialsAssessment("SURVEY", 8185, "Session Feedback", false)}}}}};
    // The session starts with the event and ends after 3 of its 6 hours. Its post-resource flag is
    // on although the event is still to come.
    platform::Dictionary session{{"id", 6181},
                                 {"title", "Morning: the range"},
                                 {"startDateTime", start},
                                 {"endDateTime", start + 3 * MaterialsHour},
                                 {"isActive", true},
                                 {"postResourceActive", true},
                                 {"course", std::move(course)}};
    return platform::Dictionary{{"id", MaterialsGalleryEvent},
                                {"title", "Spring Product Launch"},
                                {"type", "Classroom"},
                                {"status", "registered"},
                                {"eventStatus", "OPEN"},
                                {"startDateTime", start},
                                {"endDateTime", start + 6 * MaterialsHour},
                                {"sessions", platform::Array{platform::Value(std::move(session))}}};
}

// Sets up the learner, imports the event and answers its course, or null when the event or a
// course can't be found. The learner and the store of both services are set first, so that the
// import and the later reads work on the fixture.
std::shared_ptr<NUVTrainingCourse> materialsGalleryCourse() {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = MaterialsGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = materialsGalleryStore();
    NUVTrainingEventsPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    std::atomic<bool> imported{false};
    // Saving reports back through a callback, so the main run loop is turned until the flag is
    // set, for at most 5 seconds. A further 0.3 seconds follow in full, as that condition never
    // holds, which gives queued main-thread work time to run.
    NUVTrainingEventsPersistentService::saveFetchedEvents(platform::Array{platform::Value(materialsGalleryEventJSON())},
                                                          [&imported] { imported = true; });
    (void)platform::RunLoop::main().runUntil([&imported] { return imported.load(); }, 5);
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    auto main = store.mainObjectContext();
    // The learner's records of the resources: one pre-work resource done, the rest open.
    for (auto [assetID, done] : {std::pair{2181, true}, {2182, false}, {2183, false}, {2184, false}, {2185, false}}) {
        // Looked up by asset and learner together, the pair that identifies a record here.
        auto found = main->fetch<NUVLearnAssetUserData>(platform::Fetch<NUVLearnAssetUserData>(
            NUVLearnAssetUserData::assetIDKey == std::int64_t(assetID) && NUVLearnAssetUserData::learnerIDKey == MaterialsGalleryLearner));
        // An existing record is used again, so opening a second screen on the shared store doesn't
        // add duplicates. A failed or empty fetch leads to an insert.
        auto record = found && !found->empty() ? found->front() : main->insert<NUVLearnAssetUserData>();
        record->setLearnerID(MaterialsGalleryLearner);
        record->setAssetID(assetID);
        // Written for reused records too, which puts every resource back to its fixture state.
        record->setIsCompleted(done);
    }
    store.saveContext(main);
    // Read from the same context the records were just saved in, so the course and the records
    // belong together.
    auto event = NUVTrainingEvent::fetchRequestForEventID(MaterialsGalleryEvent, main);
    if (!event) return nullptr;
    // The first session that has a course decides; the fixture has one session, so this is course
    // 7181.
    for (const auto& session : event->sessions().objects())
        if (auto course = session->course()) return course;
    return nullptr;
}

// The table as the session and event screens show it under their headers.
class MaterialsStage : public platform::ViewController {
public:
    explicit MaterialsStage(bool loseAccess) : loseAccess_(loseAccess) {}
    void viewDidLoad() override {
        setTitle("Course Materials");
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemBackground());
        table_ = std::make_shared<platform::ListView>(root->bounds());
        table_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // Row heights come from the cell's constraints; the estimate of 52 equals the height of
        // the row layout's starting frame.
        table_->setRowHeight(platform::ListView::AutomaticDimension);
        table_->setEstimatedRowHeight(52);
        table_->setSectionHeaderHeight(platform::ListView::AutomaticDimension);
        // No separators below the last row.
        table_->setTableFooterView(std::make_shared<platform::View>());
        root->addSubview(table_);
        auto course = materialsGalleryCourse();
        // Without a course the table gets no data source and the stage shows an empty table.
        if (course) {
            // The dimmed screen leaves the shared event waitlisted, so the status is put back
            // before the delegate is made. The rows are built during that call, and only for a
            // learner with access.
            if (auto event = course->session() ? course->session()->event() : nullptr) event->setStatus("registered");
            materials_ = CourseMaterialsDataSourceDelegate::make(course, table_);
            materials_->setNavigationController(navigationController());
            materials_->attachToTable();
            // Access lost after the rows were built: they stay, dimmed and not selectable.
            if (loseAccess_)
                if (auto event = course->session() ? course->session()->event() : nullptr) event->setStatus("waitlisted");
        }
        // Reloading comes last, after attaching and after any change of status, so the cells are
        // filled with the final state. In the dimmed case the sections date from "registered"
        // while the rows are drawn as "waitlisted".
        table_->reloadData();
    }

private:
    bool loseAccess_;
    std::shared_ptr<platform::ListView> table_;
    // The only strong reference to the delegate, as the table holds it weakly; it has to live as
    // long as the table is in use.
    std::shared_ptr<CourseMaterialsDataSourceDelegate> materials_;
};

// Answers a factory that does nothing until the catalogue calls it. Both arguments are captured by
// value, so they outlast this call.
platform::ScreenCatalogue::Factory materialsScreen(bool loseAccess, std::optional<platform::UserInterfaceStyle> style = std::nullopt) {
    return [loseAccess, style](platform::Window& window) {
        if (auto app = platform::Application::shared(); app && style) {
            // The profile is copied, changed in its appearance alone and applied as a whole,
            // before the screen is made. Without a style the current appearance stays.
            auto profile = app->profile();
            profile.appearance = *style;
            app->applyProfile(profile);
        }
        // The stage sits in a navigation stack because the delegate needs a controller to push
        // lists on. The run loop then turns for the full 0.2 seconds, giving loading and layout
        // time to happen before the factory returns.
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<MaterialsStage>(loseAccess)));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    };
}

}  // namespace

void registerMaterialsLayouts() {
    CourseMaterialsListCell::registerLayout();
    // The header layout is not this table's own, so it is registered only when nobody has done so
    // yet.
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
}

// The three entries share one stage and one fixture and differ only in the access flag and the
// appearance. Registering them is cheap: the store and the event are made when a screen's view
// first loads.
void registerMaterialsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("courses.materials", materialsScreen(false));
    catalogue.registerScreen("courses.materials.dimmed", materialsScreen(true));
    catalogue.registerScreen("courses.materials.dark", materialsScreen(false, platform::UserInterfaceStyle::Dark));
}

}  // namespace zova
