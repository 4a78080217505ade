// The pager group's registration (the two scene screens and the pager hook) and its catalogue
// entry: the pager halfway between two pages of fixture videos.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/shortvideo/ui/ShortVideoGalleryLearner.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/shortvideo/ui/pager/ExpansionTextViewController.hpp"
#include "Zova/shortvideo/ui/pager/ZOVAPlusScrollPageViewController.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

namespace {

constexpr std::int64_t PagerGalleryLearner = 1068;

struct PagerGalleryVideo {
    std::int64_t id;
    const char* title;
    std::int64_t likes;
    double hue;
};

const PagerGalleryVideo pagerGalleryVideos[] = {
    {8301, "Greeting a customer in the first five seconds", 1234, 0.85},
    {8302, "Folding a shirt the quick way, every time, even on a busy Saturday afternoon", 41, 0.2},
    {8303, "The one-minute till check", 7, 0.55},
};

const std::shared_ptr<platform::ManagedObjectContext>& pagerGalleryContext() {
    return galleryStoreContext("ShortVideoPagerGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerShortVideoEntities(builder);
    });
}

// A still of our own, nine wide by sixteen high: soft bands of one hue.
std::shared_ptr<platform::Image> pagerGalleryStill(double hue) {
    constexpr std::uint32_t width = 270, height = 480;
    platform::Data pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        const double t = static_cast<double>(y) / (height - 1);
        const double band = 0.5 + 0.5 * std::sin(t * 7.0);
        for (std::uint32_t x = 0; x < width; ++x) {
            auto* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(std::lround(40 + 170 * hue * (1 - t) + 30 * band));
            pixel[1] = static_cast<std::uint8_t>(std::lround(60 + 100 * (1 - hue) + 30 * band));
            pixel[2] = static_cast<std::uint8_t>(std::lround(80 + 110 * t));
            pixel[3] = 255;
        }
    }
    return platform::Image::withPixels(width, height, std::move(pixels));
}

// Fixture entries without videos (nothing to look up), their stills in the cache.
std::vector<ZovaPlusEntry> pagerGalleryEntries() {
    ensureShortVideoGalleryLearner(PagerGalleryLearner);
    auto context = pagerGalleryContext();
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    std::vector<ZovaPlusEntry> entries;
    for (const auto& video : pagerGalleryVideos) {
        auto asset = context->insert<NUVZovaPlusAsset>();
        asset->setAssetID(video.id);
        asset->setPrincipalAssetID(video.id);
        asset->setTitle(std::string(video.title));
        auto rating = context->insert<NUVZovaPlusRatings>();
        rating->setLikes(video.likes);
        auto userRating = context->insert<NUVZovaPlusUserRatings>();
        userRating->setViewed(false);
        if (auto path = fetcher.imagePathForType(ZOVAPlusScrollViewCell::StillImageType, video.id))
            NUVImageAdditions::addImageToCache(pagerGalleryStill(video.hue), *path, ZOVAPlusScrollViewCell::StillImageCache);
        entries.push_back({asset, rating, userRating});
    }
    return entries;
}

void pagerGalleryMidSwipe(platform::Window& window) {
    // Made directly: the catalogue runs without the app's scenes.
    auto pager = std::make_shared<ZOVAPlusScrollPageViewController>();
    pager->setZovaPlusAssetsAndRatings(pagerGalleryEntries());
    pager->setSelectedIndex(0);
    window.setRootViewController(platform::NavigationController::withRoot(pager));
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
    auto grid = pager->collectionView();
    if (!grid) return;
    // A finger halfway from the first page to the second: both at half their alpha, the buttons
    // of the page being left dimmed while the drag lasts.
    grid->beginDragging();
    grid->dragTo({0, grid->bounds().height() / 2});
    grid->layoutIfNeeded();
    // The fixture videos have no players: each page shows its still, as the pager shows a page
    // that is not playing (otherwise the empty video view is black).
    for (const auto& cell : grid->visibleCells())
        if (auto page = std::dynamic_pointer_cast<ZOVAPlusScrollViewCell>(cell)) page->showStillImage();
}

}  // namespace

void registerPagerLayouts() {}

void registerPagerGallery(platform::ScreenCatalogue& catalogue) { catalogue.registerScreen("shortvideo.pager", pagerGalleryMidSwipe); }

void installPagerScreens() {
    ZOVAPlusScrollPageViewController::registerScreen();
    ExpansionTextViewController::registerScreen();
    ContentScreenHooks::zovaPlusPagerHook().install([](const ContentScreenHooks::ZovaPlusPager& given) -> ContentScreenHooks::Screen {
        auto pager = std::dynamic_pointer_cast<ZOVAPlusScrollPageViewController>(NUVStoryboardAdditions::instantiateZovaPlusScrollPageVC());
        if (!pager) return nullptr;
        pager->setZovaPlusAssetsAndRatings(given.entries);
        pager->setSelectedContent(given.selectedContent);
        if (given.selectedIndex) pager->setSelectedIndex(static_cast<std::int64_t>(*given.selectedIndex));
        pager->setDelegate(given.delegate.lock());
        return pager;
    });
}

}  // namespace zova
