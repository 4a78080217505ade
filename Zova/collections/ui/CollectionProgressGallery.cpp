// The progress screen over a fixture store of its own: a collection of three sections (one done,
// one under way, one not started) whose items and the collection itself award three badges, at
// the default and at an accessibility text size, and a collection without sections.

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/ui/AchievementBadgesCell.hpp"
#include "Zova/collections/ui/CollectionBadgesFooterView.hpp"
#include "Zova/collections/ui/CollectionProgressHeaderView.hpp"
#include "Zova/collections/ui/CollectionProgressSectionListCell.hpp"
#include "Zova/collections/ui/CollectionProgressViewController.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/NoResultCell.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"

namespace zova {

namespace {

// Fills one store with fixed records on first use and opens the progress screen on a collection
// fetched from it. Each catalogue entry signs in the fixture learner, points the learning and
// achievement services at the store, fetches its collection by ID and installs the screen in the
// given window. The store, the session's learner and the services' store are shared by the
// entries. Layout registration is a separate function from the catalogue's.
constexpr std::int64_t ProgressGalleryLearner = 7101;
constexpr std::int64_t ProgressGallerySectioned = 9301;
constexpr std::int64_t ProgressGalleryEmpty = 9302;

// Both ID fields take the same number, matching the assets below, whose asset ID and principal ID
// are also equal.
platform::Value progressGalleryEntry(std::int64_t id) {
    return platform::Value(platform::Dictionary{{"entityType", "ASSET"}, {"entityId", id}, {"entityPrincipalId", id}});
}

platform::Value progressGalleryIntegers(const std::vector<std::int64_t>& values) {
    platform::Array list;
    for (auto value : values) list.push_back(platform::Value(value));
    return platform::Value(std::move(list));
}

// Built on the first call; later calls return the same store, so records are inserted once however
// many screens are opened.
NUVPersistentStore& progressGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (store) return *store;
    auto builder = NUVPersistentStore::newModelBuilder();
    (void)registerStoreEntities(builder);
    (void)registerLearnEntities(builder);
    (void)registerAchievementEntities(builder);
    // The entities have to be registered with the builder before this, as the store takes its
    // model from it.
    store = std::make_unique<NUVPersistentStore>(builder);
    auto context = store->mainObjectContext();

    struct AssetFacts {
        std::int64_t id;
        const char* title;
        bool completed;
        std::vector<std::int64_t> badges;
    };
    // Badge 31 hangs on a completed asset and 32 on an unfinished one; 33 is given to the
    // collection itself further down. These IDs must match the badge records.
    const AssetFacts assets[] = {{2101, "Opening the doors", true, {31}}, {2102, "Greeting customers", true, {}},
                                 {2103, "Fire exits", false, {32}},      {2104, "First aid", false, {}},
                                 {2105, "Listening well", true, {}},     {2106, "Handling returns", false, {}}};
    for (const auto& facts : assets) {
        // Each asset is a pair of records: the shared facts, and the learner's own state, which is
        // tied to them by setMetaData().
        auto meta = context->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(facts.id);
        meta->setPrincipalAssetID(facts.id);
        meta->setTitle(std::string(facts.title));
        meta->setVisibleInTrainingMode(true);
        meta->setBadgeIDs(progressGalleryIntegers(facts.badges));
        auto user = context->insert<NUVLearnAssetUserData>();
        user->setLearnerID(ProgressGalleryLearner);
        user->setAssetID(facts.id);
        user->setIsCompleted(facts.completed);
        user->setMetaData(meta);
    }
    // Returns the metadata record, not the learner's, because the sections attach to the metadata.
    const auto collection = [&](std::int64_t id, const char* title, bool sectioned, const std::vector<std::int64_t>& badges) {
        auto meta = context->insert<NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(id);
        meta->setPrincipalID(id);
        meta->setTitle(std::string(title));
        meta->setSectionEnabled(sectioned);
        meta->setBadgeIDs(progressGalleryIntegers(badges));
        auto user = context->insert<NUVGuidedLearningUserData>();
        user->setLearnerID(ProgressGalleryLearner);
        user->setGuidedLearningID(id);
        user->setIsVisible(true);
        user->setVisibleInTrainingMode(true);
        user->setGuidedLearningMetaData(meta);
        return meta;
    };
    auto sectioned = collection(ProgressGallerySectioned, "Store Opening Essentials", true, {33});
    (void)collection(ProgressGalleryEmpty, "Seasonal Displays", false, {});
    struct SectionFacts {
        std::int64_t id;
        const char* title;
        std::int64_t required;
        std::vector<std::int64_t> entries;
    };
    // Entries name assets by ID, and progress follows from their completion: 2101 and 2102 are
    // both completed, meeting the 2 required; of 2105 and 2106 only the first is, giving 1 of 2;
    // neither 2103 nor 2104 is. Changing an asset's flag above therefore changes a section's state
    // here.
    const SectionFacts sections[] = {{93011, "Welcome to the store", 2, {2101, 2102}},
                                     {93012, "Customer care", 2, {2105, 2106}},
                                     {93013, "Staying safe", -1, {2103, 2104}}};
    for (const auto& facts : sections) {
        auto section = context->insert<NUVGuidedLearningSection>();
        section->setSectionID(facts.id);
        // The section IDs ascend in array order, so using them as positions keeps that order.
        section->setDisplayPosition(facts.id);
        section->setTitle(std::string(facts.title));
        section->setRequiredForCompletion(facts.required);
        section->setMandatoryCompletion(false);
        // Stored as false even for the first section, whose assets are all completed, so this flag
        // is not what marks it as done.
        section->setCompleted(false);
        platform::Array entries;
        for (auto id : facts.entries) entries.push_back(progressGalleryEntry(id));
        section->setEntities(platform::Value(std::move(entries)));
        // No section awards a badge itself; all three come from the assets and the collection.
        section->setBadgeIDs(platform::Value(platform::Array{}));
        // Every section belongs to the first collection, which is what leaves the second one
        // without any.
        section->setMetaData(sectioned);
    }
    const struct {
        std::int64_t id;
        const char* title;
        bool earned;
    } badges[] = {{31, "Door Opener", true}, {32, "Safety Star", false}, {33, "Store Ready", true}};
    // A definition and the learner's record of it are inserted for each badge, whether earned or
    // not.
    for (const auto& facts : badges) {
        auto definition = context->insert<NUVAchievementBadgeMetaData>();
        definition->setBadgeID(facts.id);
        definition->setTitle(std::string(facts.title));
        definition->setIsProgramBadge(false);
        auto record = context->insert<NUVAchievementBadgeUserData>();
        record->setLearnerID(ProgressGalleryLearner);
        record->setBadgeID(facts.id);
        record->setIsVisibleToUser(true);
        record->setEarnedBadge(facts.earned);
        // Only earned badges carry a time, so 32 has none. The value is fixed to keep the fixture
        // the same on every run.
        if (facts.earned) record->setTimestamp(1767225600000);
        record->setMetaData(definition);
    }
    // One save after all the inserts, so the store is handed out complete.
    store->saveContext(context);
    return *store;
}

// Sets up session and services before fetching, and repeats this on each call, so a screen does
// not depend on which one was opened earlier. Returns null when the ID finds nothing.
std::shared_ptr<NUVGuidedLearningUserData> progressGalleryCollection(std::int64_t id) {
    auto details = std::make_shared<NUVLearnerDetails>();
    // The same learner ID as on all the user records in the store; with another one the session
    // would not match them.
    details->learnerID = ProgressGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = progressGalleryStore();
    // The services are given a plain pointer; the store is a function-local static, so it outlives
    // every screen shown here.
    NUVLearnPersistentService::useStore(&store);
    NUVAchievementPersistentService::setStore(&store);
    auto found = NUVLearnPersistentService::fetchRecommendationForIDs({id}, store.mainObjectContext());
    return found.empty() ? nullptr : found.front();
}

// Gives the screen its collection before the window takes it, so the first layout already has the
// data.
void progressGalleryShow(platform::Window& window, std::int64_t id) {
    auto screen = std::make_shared<CollectionProgressViewController>();
    screen->configureForCollection(progressGalleryCollection(id));
    window.setRootViewController(platform::NavigationController::withRoot(screen));
    window.layoutIfNeeded();
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    // The condition above never becomes true, so the run loop is given its full 0.2 time limit;
    // this second pass lays out whatever changed meanwhile.
    window.layoutIfNeeded();
}

}  // namespace

void registerCollectionProgressLayouts() {
    CollectionProgressHeaderView::registerLayout();
    CollectionProgressSectionListCell::registerLayout();
    CollectionBadgesFooterView::registerLayout();
    NoResultCell::registerLayout();
    // These two layouts are registered only if their names are not yet taken, so an earlier
    // registration is kept.
    if (!platform::LayoutResource::exists(AchievementBadgesCell::LayoutName)) AchievementBadgesCell::registerLayout();
    if (!platform::LayoutResource::exists(SectionHeaderView::LayoutName)) SectionHeaderView::registerLayout();
    (void)CollectionProgressViewController::registerScreen();
}

void registerCollectionProgressGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("collections.progress", [](platform::Window& window) { progressGalleryShow(window, ProgressGallerySectioned); });
    catalogue.registerScreen("collections.progress.accessibility", [](platform::Window& window) {
        if (auto app = platform::Application::shared()) {
            // The profile is copied, changed and applied before the screen is created, so the
            // screen is built at the larger text size. Without an application the screen is still
            // shown, at the current size.
            auto profile = app->profile();
            profile.contentSizeCategory = platform::ContentSizeCategory::AccessibilityLarge;
            app->applyProfile(profile);
        }
        progressGalleryShow(window, ProgressGallerySectioned);
    });
    // Uses the collection that has neither sections nor badges, to show the screen with nothing to
    // list.
    catalogue.registerScreen("collections.progress.nosections",
                             [](platform::Window& window) { progressGalleryShow(window, ProgressGalleryEmpty); });
}

}  // namespace zova
