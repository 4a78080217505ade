/*
 * Fills a store with eight assets and three collections for one learner, and registers two
 * catalogue entries, one showing a collection with sections and one a flat collection. Both go
 * through guidedGalleryShow, which selects the store, signs the learner in, looks the collection
 * up by ID and makes its screen the root of a navigation stack. The store is filled when the first
 * entry is opened and reused afterwards. registerLearnGuidedLayouts must have run by then, since
 * it registers the scene the screen comes from.
 */
#include "Zova/learn/ui/LearnGuidedGallery.hpp"

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionHeaderView.hpp"
#include "Zova/learn/ui/NUVGuidedLearningTavixHeaderCell.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningTavix.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewControllerTavix.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Written to the asset and collection user records and signed in by guidedGalleryUseStore; the
// values must agree for the progress to be this learner's.
constexpr std::int64_t guidedGalleryLearner = 1301;
constexpr std::int64_t guidedGalleryCollection = 9101;
constexpr std::int64_t guidedGalleryFlatCollection = 9102;
// Has no catalogue entry of its own: the main collection's third section refers to it.
constexpr std::int64_t guidedGalleryNested = 9103;

struct GuidedGalleryAsset {
    std::int64_t id;
    const char* title;
    const char* type;
    bool completed;
};

// The sections in guidedGalleryFill refer to these IDs by number, so a changed ID has to be
// changed there too. Only 3301 and 3302 are completed, and the completed flags given to the
// sections are chosen to fit that.
const GuidedGalleryAsset guidedGalleryAssets[] = {
    {3301, "Welcome to the team", "VIDEO", true},
    {3302, "Your first shift", "HTML", true},
    {3303, "Meeting the customer", "VIDEO", false},
    {3304, "Reading the floor plan", "PDF", false},
    {3305, "Service basics course", "COURSE", false},
    {3306, "Handling a complaint", "VIDEO", false},
    {3307, "Opening checklist", "HTML", false},
    {3308, "Till basics", "VIDEO", false},
};

// Builds one element of a section's entities array, a reference by type and ID. For RECOMMENDATION
// the ID is that of a collection, otherwise that of an asset in the table above.
platform::Value guidedGalleryEntity(const char* type, std::int64_t id) {
    return platform::Value(platform::Dictionary{{"entityType", type}, {"entityId", id}, {"isMandatory", false}});
}

// Inserts a collection together with the learner's record of it, linked both by ID and by
// relationship. The collection is returned so that sections can be attached; saving is left to
// guidedGalleryFill.
std::shared_ptr<NUVGuidedLearningMetaData> guidedGalleryCollectionRecord(const std::shared_ptr<platform::ManagedObjectContext>& context,
                                                                         std::int64_t id, const char* title, const char* desc,
                                                                         bool sections) {
    auto meta = context->insert<NUVGuidedLearningMetaData>();
    meta->setGuidedLearningID(id);
    // The principal ID differs from the collection's own: 9101 gets 9601. The look-up in
    // guidedGalleryShow and the nested reference both use the own ID.
    meta->setPrincipalID(id + 500);
    meta->setTitle(std::string(title));
    meta->setDesc(std::string(desc));
    meta->setSectionEnabled(sections);
    meta->setShowProgress(true);
    meta->setTextColor(std::string("1f3a5f"));
    meta->setBackgroundColor(std::string("ffffff"));
    auto user = context->insert<NUVGuidedLearningUserData>();
    user->setLearnerID(guidedGalleryLearner);
    user->setGuidedLearningID(id);
    user->setIsCompleted(false);
    user->setIsVisible(true);
    user->setVisibleInTrainingMode(true);
    user->setGuidedLearningMetaData(meta);
    return meta;
}

// The required count and the completed flag are stored as given and not worked out from the
// entities, so the caller has to keep them consistent with the assets' completion.
void guidedGallerySection(const std::shared_ptr<platform::ManagedObjectContext>& context,
                          const std::shared_ptr<NUVGuidedLearningMetaData>& owner, std::int64_t id, std::int64_t position,
                          const char* title, const char* desc, std::int64_t required, bool completed, platform::Array entities) {
    auto section = context->insert<NUVGuidedLearningSection>();
    // Section IDs run from 1 to 5 across the three collections, while the display position starts
    // again at 1 in each: section 4 has position 1 in the nested collection.
    section->setSectionID(id);
    section->setDisplayPosition(position);
    section->setTitle(std::string(title));
    section->setTitleDescription(std::string(desc));
    section->setRequiredForCompletion(required);
    section->setCompleted(completed);
    section->setEntities(platform::Value(std::move(entities)));
    section->setBadgeIDs(platform::Value(platform::Array{}));
    // This link is what makes the section part of its collection; the section stores no collection
    // ID here.
    section->setMetaData(owner);
}

void guidedGalleryFill(const std::shared_ptr<platform::ManagedObjectContext>& context) {
    // Each asset gets a user record whether completed or not, so the learner holds all eight.
    for (const auto& fixture : guidedGalleryAssets) {
        auto meta = context->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(fixture.id);
        meta->setPrincipalAssetID(fixture.id);
        meta->setTitle(std::string(fixture.title));
        meta->setAssetContentType(std::string(fixture.type));
        meta->setVisibleInTrainingMode(true);
        auto user = context->insert<NUVLearnAssetUserData>();
        user->setLearnerID(guidedGalleryLearner);
        user->setAssetID(fixture.id);
        user->setIsCompleted(fixture.completed);
        user->setIsDownloaded(false);
        user->setMetaData(meta);
    }
    auto main = guidedGalleryCollectionRecord(
        context, guidedGalleryCollection, "First week on the floor",
        "Everything a new team member needs in the first week, one section at a time.", true);
    // 3301 and 3302 are completed, which meets the required two of three, hence true.
    guidedGallerySection(context, main, 1, 1, "Getting started", "Meet the team and find your way around.", 2, true,
                         {guidedGalleryEntity("ASSET", 3301), guidedGalleryEntity("ASSET", 3302),
                          guidedGalleryEntity("ASSET", 3303)});
    // 3303 and 3301 appear in the first section as well, so an asset can count in more than one.
    // Only 3301 is completed here, one of the three required, hence false.
    guidedGallerySection(context, main, 2, 2, "On the floor", "Serving customers from the first day.", 3, false,
                         {guidedGalleryEntity("ASSET", 3304), guidedGalleryEntity("COURSE", 3305),
                          guidedGalleryEntity("ASSET", 3306), guidedGalleryEntity("ASSET", 3303),
                          guidedGalleryEntity("ASSET", 3301)});
    // The nested collection is referred to by ID only, so it can be inserted after the section
    // that names it.
    guidedGallerySection(context, main, 3, 3, "Going further", "When you are ready for more.", 0, false,
                         {guidedGalleryEntity("RECOMMENDATION", guidedGalleryNested), guidedGalleryEntity("ASSET", 3307)});
    auto nested = guidedGalleryCollectionRecord(context, guidedGalleryNested, "Tills and payments",
                                                "The tills from opening to closing.", true);
    guidedGallerySection(context, nested, 4, 1, "The tills", "", 1, false, {guidedGalleryEntity("ASSET", 3308)});
    auto flat = guidedGalleryCollectionRecord(context, guidedGalleryFlatCollection, "Store basics",
                                              "The essentials of the store, in any order.", false);
    // A flat collection still keeps its entities in a section; what sets it apart is the section
    // flag passed as false above. One of the required two, 3301, is completed.
    guidedGallerySection(context, flat, 5, 1, "Basics", "", 2, false,
                         {guidedGalleryEntity("ASSET", 3301), guidedGalleryEntity("ASSET", 3304),
                          guidedGalleryEntity("ASSET", 3306), guidedGalleryEntity("ASSET", 3307)});
    (void)context->save();
}

// The learn store the screen reads: the catalogue's own files, filled once per process.
void guidedGalleryUseStore() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        // The model has to be complete before the store is made, and the context set before the
        // filling uses it.
        store = std::make_unique<NUVPersistentStore>(builder);
        store->setMainObjectContext(learnGalleryContext("LearnGuidedGallery"));
        guidedGalleryFill(store->mainObjectContext());
    }
    // Repeated at each showing, because the collection gallery selects its own store and learner
    // through the same service and session. The static owner keeps the pointer valid.
    NUVLearnPersistentService::useStore(store.get());
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = guidedGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

// The scene comes with registerLearnGuidedLayouts, which the learn layouts' registration calls.
void guidedGalleryShow(platform::Window& window, std::int64_t collectionID) {
    // Has to come before the look-up, which takes no context and reads from the store selected
    // here.
    guidedGalleryUseStore();
    auto collection = NUVLearnPersistentService::fetchRecommendationForID(collectionID);
    auto screen = NUVLearnGuidedLearningTavix::instantiateForCollection(collection);
    // Without a screen the window keeps the root it had.
    if (!screen) return;
    window.setRootViewController(platform::NavigationController::withRoot(screen));
}

}  // namespace

void registerLearnGuidedLayouts() {
    NUVLearnMultipleAssetCollectionViewControllerTavix::registerLayout();
    NUVGuidedLearningTavixHeaderCell::registerLayout();
    NUVGuidedLearningSectionHeaderView::registerLayout();
    registerLearnCardLayouts();
    NUVLearnGuidedLearningTavix::registerScene();
}

// The closures run when an entry is opened, so registering alone neither creates the store nor
// changes the signed-in learner.
void registerLearnGuidedGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("learn.guided", [](platform::Window& window) { guidedGalleryShow(window, guidedGalleryCollection); });
    catalogue.registerScreen("learn.guided.flat",
                             [](platform::Window& window) { guidedGalleryShow(window, guidedGalleryFlatCollection); });
}

}  // namespace zova
