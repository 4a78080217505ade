// The course's quiz list and resource list: their row layouts, and their catalogue entries over a
// fixture course (with no event, so the quiz list asks no back end) and the learner's assets in
// throwaway stores of their own.
#include "Zova/events/ui/EventsGroups.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/ui/courselists/CourseResourceListViewController.hpp"
#include "Zova/events/ui/courselists/NUVCourseQSPListViewController.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

constexpr std::int64_t CourseListsGalleryLearner = 1002;

platform::Dictionary galleryAssessment(std::int64_t id, const char* type, const char* title, std::optional<bool> passed,
                                       std::optional<std::int64_t> percentage) {
    platform::Dictionary item{{"type", type}, {"title", title}, {"assessmentID", id}, {"principalAssessmentID", id},
                              {"isCompleted", passed.has_value()}};
    if (passed) item.set("isPassed", *passed);
    if (percentage) item.set("percentage", *percentage);
    return item;
}

// The screens hold their course weakly: the catalogue keeps it, as the materials table would.
std::shared_ptr<NUVTrainingCourse>& galleryCourse() {
    static std::shared_ptr<NUVTrainingCourse> course;
    if (course) return course;
    auto context = galleryStoreContext("CourseListsGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerEventEntities(builder);
    });
    course = context->insert<NUVTrainingCourse>();
    course->setCourseID(7101);
    course->setTitle(std::string("Product Essentials"));
    using platform::Array;
    using platform::Dictionary;
    course->setAssessments(Dictionary{
        {"preWork", Array{galleryAssessment(8101, "QUIZ", "Launch Quiz", true, 90),
                          galleryAssessment(8102, "QUIZ", "Product Knowledge Check", false, 45)}},
        {"postWork", Array{galleryAssessment(8103, "SURVEY", "Session Feedback Survey", false, std::nullopt),
                           galleryAssessment(8104, "POLL", "Which topic should we cover next?", std::nullopt, std::nullopt)}}});
    course->setResources(Dictionary{
        {"preWork", Array{Dictionary{{"assetID", 7803}, {"displayPosition", 3}}, Dictionary{{"assetID", 7801}, {"displayPosition", 1}}}},
        {"postWork", Array{Dictionary{{"assetID", 7802}, {"displayPosition", 2}}}}});
    return course;
}

struct GalleryAsset {
    std::int64_t id;
    const char* title;
    const char* type;
    std::int64_t minutes;
    bool completed;
    platform::Color tone;
};

// A thumbnail in the rows' memory cache, so the catalogue needs no image host.
void cacheThumbnail(std::int64_t assetID, platform::Color tone) {
    platform::ImageRenderer renderer({160, 160}, 2);
    auto picture = renderer.image([&](platform::GraphicsContext& g) {
        g.setFillColor(tone);
        g.fillRect({0, 0, 160, 160});
        g.setFillColor(platform::Color{1, 1, 1, 0.35});
        g.fillRect({24, 40, 112, 80});
    });
    if (auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(7, assetID))
        NUVImageAdditions::addImageToCache(picture, *path, ResourceListCell::ImageCache);
}

// The learner's records of the course's resources, the learn service pointed at them.
void useGalleryAssets() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        store = std::make_unique<NUVPersistentStore>(builder);
        store->setMainObjectContext(learnGalleryContext("CourseListsAssetsGallery"));
        const auto& context = store->mainObjectContext();
        const GalleryAsset assets[] = {
            {7801, "Spring range: what is new", "VIDEO", 6, true, platform::Color{0.25, 0.47, 0.78, 1}},
            {7802, "Talking points for the launch day", "HTML", 4, false, platform::Color{0.85, 0.52, 0.25, 1}},
            {7803, "Demo table set-up guide", "PDF", 12, false, platform::Color{0.30, 0.62, 0.45, 1}},
        };
        for (const auto& fixture : assets) {
            auto meta = context->insert<NUVLearnAssetMetaData>();
            meta->setAssetID(fixture.id);
            meta->setPrincipalAssetID(fixture.id);
            meta->setTitle(std::string(fixture.title));
            meta->setAssetContentType(std::string(fixture.type));
            meta->setTimeOnTask(fixture.minutes);
            auto user = context->insert<NUVLearnAssetUserData>();
            user->setAssetID(fixture.id);
            user->setLearnerID(CourseListsGalleryLearner);
            user->setIsCompleted(fixture.completed);
            user->setMetaData(meta);
            cacheThumbnail(fixture.id, fixture.tone);
        }
        (void)context->save();
    }
    NUVLearnPersistentService::useStore(store.get());
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = CourseListsGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

// Pushed over a stand-in for the session screen the lists are opened from.
void showOverSession(platform::Window& window, const std::shared_ptr<platform::ViewController>& screen) {
    auto opener = std::make_shared<platform::ViewController>();
    opener->setTitle("Session");
    opener->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    auto navigation = platform::NavigationController::withRoot(opener);
    window.setRootViewController(navigation);
    navigation->pushViewController(screen, false);
    window.layoutIfNeeded();
}

}  // namespace

void registerCourseListsLayouts() {
    NUVCourseQSPListViewController::registerLayouts();
    CourseResourceListViewController::registerLayouts();
}

void registerCourseListsGallery(platform::ScreenCatalogue& catalogue) {
    // Passed and failed quizzes with their scores, a completed survey, an open poll.
    catalogue.registerScreen("courses.qspList", [](platform::Window& window) {
        registerCourseListsLayouts();
        auto course = galleryCourse();
        auto screen = std::make_shared<NUVCourseQSPListViewController>();
        NUVCourseQSPListViewController::Items items = course->courseWorkAssessments(false);
        for (auto& item : course->courseWorkAssessments(true)) items.push_back(std::move(item));
        screen->dataSource = std::move(items);
        screen->setCourse(course);
        screen->setTitle(coursematerial::prerequisitesTitle(CourseMaterialType::Quiz));
        showOverSession(window, screen);
    });
    // The course's resources in its order (given out of it), one completed.
    catalogue.registerScreen("courses.resourceList", [](platform::Window& window) {
        registerCourseListsLayouts();
        useGalleryAssets();
        auto screen = std::make_shared<CourseResourceListViewController>();
        screen->setCourse(galleryCourse());
        screen->setResourceIDs({7803, 7802, 7801});
        showOverSession(window, screen);
    });
}

}  // namespace zova
