// The collections holding one asset, pushed over the asset's screen as the options sheet opens
// them: two collections (one under way, one completed) and a wrapper. The options sheet reaches
// the list through the content-screen hook installed here.

#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/ParentCollectionsViewController.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

namespace {

// Made once and kept in a static, so opening the screen again gives the same stored objects
// instead of inserting the three records a second time. The returned vector is a copy, but its
// pointers are shared.
std::vector<std::shared_ptr<NUVGuidedLearningUserData>> parentsGalleryCollections() {
    static std::vector<std::shared_ptr<NUVGuidedLearningUserData>> made;
    if (!made.empty()) return made;
    const auto& context = galleryStoreContext("ParentCollectionsGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
    });
    // Covers a part-done collection (0.5), a completed one (1) and an unstarted wrapper (0). The
    // list ignores case when it checks the type of a chosen row, so 9201 opens as a wrapper and
    // the other two as RECOMMENDATION.
    const struct {
        std::int64_t id;
        const char* title;
        bool completed;
        double progress;
        const char* type;
    } entries[] = {{9101, "Selling Basics", false, 0.5, "COLLECTION"},
                   {9104, "Service Basics", true, 1, "COLLECTION"},
                   {9201, "Store Life", false, 0, "Wrapper"}};
    for (const auto& entry : entries) {
        // Title and type sit on the metadata, progress and completion on the user data. Both carry
        // the same ID, and the link between them is what lets the list tell a wrapper from a
        // collection.
        auto meta = context->insert<NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(entry.id);
        meta->setPrincipalID(entry.id);
        meta->setTitle(std::string(entry.title));
        meta->setRecommendationType(std::string(entry.type));
        auto user = context->insert<NUVGuidedLearningUserData>();
        user->setGuidedLearningID(entry.id);
        user->setIsCompleted(entry.completed);
        user->setProgress(entry.progress);
        user->setGuidedLearningMetaData(meta);
        made.push_back(user);
    }
    return made;
}

}  // namespace

void registerParentCollectionsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("collections.parents", [](platform::Window& window) {
        // Registered only when absent, as the list's own viewDidLoad does, so either may run
        // first.
        if (!platform::LayoutResource::exists(CollectionListCell::LayoutName)) CollectionListCell::registerLayout();
        auto asset = std::make_shared<platform::ViewController>();
        asset->setTitle(std::string("Greeting customers"));
        asset->view()->setBackgroundColor(platform::SystemColor::systemBackground());
        auto stack = platform::NavigationController::withRoot(asset);
        window.setRootViewController(stack);
        window.layoutIfNeeded();
        auto screen = std::make_shared<ParentCollectionsViewController>(platform::ListView::Style::Plain);
        // Set before the push: the list builds its rows from this once, in viewDidLoad, and would
        // show none if the view loaded first.
        screen->collections = parentsGalleryCollections();
        // Pushed without animation and then laid out, so the list is in place when this callback
        // returns.
        stack->pushViewController(screen, false);
        window.layoutIfNeeded();
    });
}

// The options sheet's parent row: the list of the given collections, pushed by the sheet.
void installParentCollectionsHook() {
    ContentScreenHooks::parentCollectionsHook().install(
        [](const std::vector<ContentScreenHooks::Collection>& collections) -> ContentScreenHooks::Screen {
            auto screen = std::make_shared<ParentCollectionsViewController>(platform::ListView::Style::Plain);
            // Filled before it is handed back, for the same reason as in the gallery: the rows are
            // taken when the view loads.
            screen->collections = collections;
            return screen;
        });
}

}  // namespace zova
