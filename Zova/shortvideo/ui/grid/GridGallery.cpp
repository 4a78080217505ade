// The see-all grid: the two hooks the app opens it and the pager's navigation controller through,
// and the grid in the catalogue over fixture videos (stills written where the fetcher keeps them,
// two lines of business stored), on a phone, on a tablet and with nothing to show.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/shortvideo/ui/ShortVideoGalleryLearner.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"
#include "Zova/shortvideo/ui/grid/ZOVAPlusNavigationController.hpp"
#include "Zova/shortvideo/ui/grid/ZOVAPlusSeeAllViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"

namespace zova {

namespace {

constexpr std::int64_t GridGalleryLearner = 1083;

// One fixture video. The table below fills it by position, so a new field must be added to every
// row in the same place. `topic` has to be an ID that gridGalleryStore inserts (301 or 302), or
// the lookup of its line of business finds nothing.
struct GridGalleryVideo {
    std::int64_t id;
    const char* title;
    std::int64_t views, likes, order, topic;
    bool viewed;
    std::uint32_t top, bottom;
};

// The values are spread so that sorting and filtering have something to show: views run from 64 to
// 2,300,000, 8102 and 8104 are already viewed, and the two topics have three videos each. One
// title is long, to try the tile's text.
const GridGalleryVideo gridGalleryVideos[] = {
    {8101, "Greeting in five seconds", 1234, 40, 1, 301, false, 0x1B4F9C, 0x5FA8F5},
    {8102, "The one-minute till check", 987, 12, 2, 302, true, 0xB8860B, 0xF2C94C},
    {8103, "Folding a shirt the quick way, every time", 45200, 310, 3, 301, false, 0x1E8A4C, 0x5CCB8A},
    {8104, "Safety first", 2300000, 9100, 4, 302, true, 0x8E2C48, 0xE0709A},
    {8105, "Setting up the demo table", 64, 3, 5, 301, false, 0x4A3A8C, 0x9C8AE8},
    {8106, "Closing the store", 5120, 77, 6, 302, false, 0x2F4F4F, 0x7FB3B3},
};

// One store for the process: the videos and their two lines of business.
NUVPersistentStore& gridGalleryStore() {
    // Built on the first call and kept for the life of the process. Later calls return here,
    // before the inserts below, so the two topics are stored once however many screens are opened.
    static std::unique_ptr<NUVPersistentStore> store;
    if (store) return *store;
    // The entities are registered with the builder before the store is made from it, because the
    // store takes its model from that builder.
    auto builder = NUVPersistentStore::newModelBuilder();
    (void)registerStoreEntities(builder);
    (void)registerLearnEntities(builder);
    (void)registerShortVideoEntities(builder);
    (void)registerStreakEntities(builder);
    store = std::make_unique<NUVPersistentStore>(builder);
    auto context = store->mainObjectContext();
    // `order` decides the place in the filter sheet: collectLinesOfBusiness sorts by it, so Phones
    // (1) comes before Computers (2).
    for (auto [ID, title, order] : {std::tuple{301, "Phones", 1}, std::tuple{302, "Computers", 2}}) {
        auto topic = context->insert<NUVBoostTopic>();
        topic->setBoostTopicID(ID);
        topic->setTitle(std::string(title));
        topic->setOrder(order);
    }
    (void)context->save();
    return *store;
}

std::vector<ZovaPlusEntry> gridGalleryEntries() {
    // The learner is set up before the store and the records are touched.
    ensureShortVideoGalleryLearner(GridGalleryLearner);
    auto& store = gridGalleryStore();
    // Points the boost lookup at the fixture store, where collectLinesOfBusiness then looks for
    // topics 301 and 302. The service gets a plain pointer, which stays valid because the store is
    // a function static.
    NUVStreaksPersistentService::useStore(&store);
    auto context = store.mainObjectContext();
    std::vector<ZovaPlusEntry> entries;
    for (const auto& video : gridGalleryVideos) {
        ZovaPlusEntry entry;
        // The three records of an entry go into the main context and are not saved here; the
        // entry's pointers carry them to the grid.
        entry.zovaPlusAsset = context->insert<NUVZovaPlusAsset>();
        entry.zovaPlusAsset->setAssetID(video.id);
        entry.zovaPlusAsset->setPrincipalAssetID(video.id);
        entry.zovaPlusAsset->setTitle(std::string(video.title));
        entry.zovaPlusAsset->setOrder(video.order);
        // This ties the video to its line of business: 8101 carries entityId 301, the ID of the
        // stored topic Phones.
        entry.zovaPlusAsset->setPrimaryProducts(platform::Value(platform::Dictionary{{"entityId", video.topic}}));
        entry.zovaPlusRating = context->insert<NUVZovaPlusRatings>();
        entry.zovaPlusRating->setViews(video.views);
        entry.zovaPlusRating->setLikes(video.likes);
        entry.zovaPlusUserRating = context->insert<NUVZovaPlusUserRatings>();
        entry.zovaPlusUserRating->setViewed(video.viewed);
        entry.zovaPlusUserRating->setLiked(false);
        // Written under the cell's image type and the video's ID, before a cell is configured, so
        // that the still is there when it is wanted.
        writeGalleryPicture(ZOVAPlusCell::ImageType, video.id, video.top, video.bottom);
        entries.push_back(entry);
    }
    return entries;
}

// As Discover's see-all shows it: pushed over the tab's screen.
platform::ScreenCatalogue::Factory gridGalleryScreen(std::optional<platform::DeviceProfile> profile, bool empty) {
    // Runs when the catalogue opens the screen, not at registration, so both parameters are
    // captured by value.
    return [profile, empty](platform::Window& window) {
        // The profile goes first because the grid derives its column count from the traits.
        // Without one, the current profile stays.
        if (auto app = platform::Application::shared(); app && profile) app->applyProfile(*profile);
        auto home = std::make_shared<platform::ViewController>();
        home->setTitle("Discover");
        home->view()->setBackgroundColor(platform::SystemColor::systemBackground());
        auto grid = std::make_shared<ZOVAPlusSeeAllViewController>(std::make_shared<platform::GridLayout>());
        // The empty case passes an empty list and skips the store altogether. The list is set
        // before the push, since the grid collects its lines of business while its view loads.
        grid->setZovaPlusAssetsAndRatings(empty ? std::vector<ZovaPlusEntry>{} : gridGalleryEntries());
        auto navigation = platform::NavigationController::withRoot(home);
        navigation->pushViewController(grid, false);
        window.setRootViewController(navigation);
    };
}

}  // namespace

void registerGridLayouts() {
    // The grid's empty state.
    if (!platform::LayoutResource::exists(NoResultsView::LayoutName)) NoResultsView::registerLayout();
}

void registerGridGallery(platform::ScreenCatalogue& catalogue) {
    // No profile is given here, so this screen and the empty one take whatever device is current
    // when they open.
    catalogue.registerScreen("shortvideo.grid", gridGalleryScreen(std::nullopt, false));
    catalogue.registerScreen("shortvideo.grid.tablet", gridGalleryScreen(platform::DeviceProfile::tablet(), false));
    catalogue.registerScreen("shortvideo.grid.noResults", gridGalleryScreen(std::nullopt, true));
}

void installGridScreens() {
    // Discover gets the grid through this hook as a plain screen. The entries are set before the
    // grid is handed back, so they are in place when its view loads.
    ContentScreenHooks::zovaPlusGridHook().install([](const ContentScreenHooks::Entries& entries) -> ContentScreenHooks::Screen {
        auto grid = std::make_shared<ZOVAPlusSeeAllViewController>(std::make_shared<platform::GridLayout>());
        grid->setZovaPlusAssetsAndRatings(entries);
        return grid;
    });
    ContentScreenHooks::zovaPlusNavigationHook().install(
        [](const ContentScreenHooks::Screen& pager) -> std::shared_ptr<platform::NavigationController> {
            // The lambda's declared return type turns the subclass pointer into the base pointer
            // that the hook deals in.
            return ZOVAPlusNavigationController::withRoot(pager);
        });
}

}  // namespace zova
