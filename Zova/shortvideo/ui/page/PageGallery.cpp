/*
 * Registers five catalogue screens that each show a single ZOVAPlusScrollViewCell outside its
 * pager, fed with sample records, drawn pictures and a scripted clip. A screen's factory applies
 * the profile, installs the engine, makes PageGalleryHost the root so that its view loads the
 * records and the cell, and lays out the window. Only then does it configure the page, attach the
 * player and bring it to the wanted state. The records share one named gallery store, and the
 * pictures reach the cell through the image cache.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/shortvideo/ui/ShortVideoGalleryLearner.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"
#include "Zova/shortvideo/ui/page/ZOVAPlusScrollViewCell.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

namespace {

constexpr std::int64_t PageGalleryLearner = 1068;
// Used for the record and for the cache path of its still, so the two must stay the same number.
constexpr std::int64_t PageGalleryAsset = 8101;
constexpr std::int64_t PageGalleryCollection = 8201;
// The engine's script and setupPlayer both take this constant; the clip is scripted for exactly
// this address.
constexpr const char* PageGalleryVideo = "https://media.example/gallery/shortvideo-8101.mp4";
constexpr double PageGalleryDuration = 42;

// Ended and Viewed both show the related collection. Ended also switches the controls to their end
// state, while Viewed only marks the user rating as viewed.
enum class PageGalleryState { Playing, Ended, Viewed };

// The learn entities are registered too, because showPage puts the related collection's records
// into the same store as the video's.
const std::shared_ptr<platform::ManagedObjectContext>& pageGalleryContext() {
    return galleryStoreContext("ShortVideoPageGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerShortVideoEntities(builder);
    });
}

// A still of our own, nine wide by sixteen high: a warm shop floor in soft bands.
std::shared_ptr<platform::Image> pageGalleryPicture(std::uint32_t width, std::uint32_t height, double hue) {
    platform::Data pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::uint32_t y = 0; y < height; ++y) {
        // Runs from 0 in the top row to 1 in the bottom one. The division needs a height of at
        // least 2, and the width likewise below.
        const double t = static_cast<double>(y) / (height - 1);
        // Swings between 0 and 1, which gives the soft horizontal bands; the top row has 0.5.
        const double band = 0.5 + 0.5 * std::sin(t * 9.0);
        for (std::uint32_t x = 0; x < width; ++x) {
            const double s = static_cast<double>(x) / (width - 1);
            auto* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // For a hue from 0 to 1 the three channels peak at 240, 180 and 190, so none wraps in
            // its byte. At the top row with hue 0.8 this one is 60 + 120 + 15 = 195.
            pixel[0] = static_cast<std::uint8_t>(std::lround(60 + 150 * (1 - t) * hue + 30 * band));
            pixel[1] = static_cast<std::uint8_t>(std::lround(50 + 90 * s * (1 - hue) + 40 * band));
            pixel[2] = static_cast<std::uint8_t>(std::lround(70 + 120 * t));
            pixel[3] = 255;
        }
    }
    return platform::Image::withPixels(width, height, std::move(pixels));
}

// Replaces the default engine each time a screen is built, so it has to run before setupPlayer.
void installPageGalleryEngine() {
    auto engine = platform::ScriptedEngine::make();
    platform::ScriptedEngine::Asset clip;
    clip.duration = PageGalleryDuration;
    engine->script(PageGalleryVideo, clip);
    platform::MediaEngine::setDefault(engine);
}

class PageGalleryHost : public platform::ViewController {
public:
    // The state is fixed here because viewDidLoad already reads it to fill the ratings.
    explicit PageGalleryHost(PageGalleryState state) : state_(state) {}

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(platform::Color::black());
        ensureShortVideoGalleryLearner(PageGalleryLearner);
        auto context = pageGalleryContext();
        auto asset = context->insert<NUVZovaPlusAsset>();
        asset->setAssetID(PageGalleryAsset);
        asset->setPrincipalAssetID(PageGalleryAsset);
        asset->setPrincipalAssetTitle(std::string("Greeting a customer"));
        asset->setTitle(std::string("Greeting a customer in the first five seconds: eye contact, a smile and one open question "
                                    "that gets the conversation going"));
        auto rating = context->insert<NUVZovaPlusRatings>();
        // The playing page shows a four-digit count together with a like by the learner; the other
        // states show a small count and no like.
        rating->setLikes(state_ == PageGalleryState::Playing ? 1234 : 41);
        auto userRating = context->insert<NUVZovaPlusUserRatings>();
        userRating->setLiked(state_ == PageGalleryState::Playing);
        userRating->setViewed(state_ == PageGalleryState::Viewed);

        auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
        // The still goes into the cache before the page is configured, under the path the fetcher
        // gives for this type and asset. Without a path the page simply gets no picture from here.
        // The 270 by 480 size is nine to sixteen.
        if (auto path = fetcher.imagePathForType(ZOVAPlusScrollViewCell::StillImageType, PageGalleryAsset))
            NUVImageAdditions::addImageToCache(pageGalleryPicture(270, 480, 0.8), *path, ZOVAPlusScrollViewCell::StillImageCache);

        cell_ = ZOVAPlusScrollViewCell::loadFromLayout();
        // Without a cell the entry stays empty too; showPage and the screen's factory both check
        // for the cell and stop.
        if (!cell_) return;
        cell_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        view()->addSubview(cell_);
        // Kept for showPage, which configures the cell only after the window's layout.
        entry_ = {asset, rating, userRating};
    }

    // Once the screen has its size, as the pager's pages have theirs when they are configured.
    void showPage() {
        // The cell comes from viewDidLoad, so the view must have loaded before this call.
        auto cell = cell_;
        if (!cell) return;
        cell->setFrame(view()->bounds());
        cell->layoutIfNeeded();
        cell->configure(entry_.zovaPlusAsset, entry_.zovaPlusRating, entry_.zovaPlusUserRating);
        auto context = pageGalleryContext();
        auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
        // The pager enables the buttons once the page shows.
        for (const auto& button : {cell->likeButton(), cell->closeButton(), cell->fullScreenButton(), cell->actionMenuButton()})
            if (button) button->setEnabled(true);
        // The playing page has no related panel, so no collection is made for it.
        if (state_ != PageGalleryState::Playing) {
            // The collection the video links to, as its fetch hands it over.
            auto collection = context->insert<NUVGuidedLearningUserData>();
            // The user data and its metadata carry the same collection ID, and the picture below
            // is cached under that ID before the cell is handed the collection.
            auto metadata = context->insert<NUVGuidedLearningMetaData>();
            metadata->setTitle(std::string("Store basics"));
            metadata->setGuidedLearningID(PageGalleryCollection);
            collection->setGuidedLearningID(PageGalleryCollection);
            collection->setGuidedLearningMetaData(metadata);
            if (auto path = fetcher.imagePathForType(3, PageGalleryCollection))
                NUVImageAdditions::addImageToCache(pageGalleryPicture(160, 100, 0.3), *path, 2);
            cell->showRelatedCollection(collection);
        }
    }

    const std::shared_ptr<ZOVAPlusScrollViewCell>& cell() const { return cell_; }
    PageGalleryState state() const { return state_; }

private:
    PageGalleryState state_;
    std::shared_ptr<ZOVAPlusScrollViewCell> cell_;
    ZovaPlusEntry entry_;
};

// Runs main until the page's player reaches the time, then holds it there.
void holdPageGalleryPlayer(const std::shared_ptr<ZOVAPlusScrollViewCell>& cell, double at) {
    // The player is looked up on every check, as it may not exist yet when the wait begins. The
    // time counts only once the player is ready.
    auto reached = [&] {
        auto player = cell->playerController()->player();
        return player && player->status() == platform::Player::Status::ReadyToPlay && player->currentTime().seconds() >= at;
    };
    (void)platform::RunLoop::main().runUntil(reached, 5);
    // The wait above ends at its limit even if the time was never reached, so the pause holds
    // whatever position there is. The run after it has a condition that is never true and so
    // always uses its full 0.2, letting pending main-loop work finish.
    if (auto player = cell->playerController()->player()) player->pause();
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
}

platform::ScreenCatalogue::Factory pageGalleryScreen(PageGalleryState state,
                                                     std::optional<platform::ContentSizeCategory> category = std::nullopt,
                                                     std::optional<platform::UserInterfaceStyle> style = std::nullopt) {
    // Captured by value, since the factory runs after this function has returned.
    return [state, category, style](platform::Window& window) {
        if (auto app = platform::Application::shared()) {
            // This is a copy, so the changes count only once applyProfile gets it. That happens
            // before the host exists, so its view loads under the new text size and style.
            auto profile = app->profile();
            if (category) profile.contentSizeCategory = *category;
            if (style) profile.appearance = *style;
            app->applyProfile(profile);
        }
        installPageGalleryEngine();
        auto host = std::make_shared<PageGalleryHost>(state);
        window.setRootViewController(host);
        // Gives the host's view its size, which showPage copies to the cell.
        window.layoutIfNeeded();
        host->showPage();
        auto cell = host->cell();
        if (!cell) return;
        // The constant must parse, as the result is used without a check. The player is set up
        // after configure, and the playback below needs it.
        cell->setupPlayer(host, *platform::URL::parse(PageGalleryVideo));
        // Viewed takes neither branch: its player is set up but not started, and the page stays as
        // configure and the related collection left it.
        if (state == PageGalleryState::Playing) {
            cell->startPlayback(false, false);
            holdPageGalleryPlayer(cell, 1);
        } else if (state == PageGalleryState::Ended) {
            // The end of the video: replay, the overlay and the related panel.
            cell->updateControls(true);
        }
        cell->layoutIfNeeded();
    };
}

}  // namespace

// registerPageGallery does not call this. PageGalleryHost takes its cell from loadFromLayout and
// stays a black view when that returns none.
void registerPageLayouts() { ZOVAPlusScrollViewCell::registerLayout(); }

void registerPageGallery(platform::ScreenCatalogue& catalogue) {
    using Category = platform::ContentSizeCategory;
    using Style = platform::UserInterfaceStyle;
    // Only the factory is stored here; records, engine and views are made when the catalogue runs
    // it.
    catalogue.registerScreen("shortvideo.page", pageGalleryScreen(PageGalleryState::Playing));
    catalogue.registerScreen("shortvideo.page.ended", pageGalleryScreen(PageGalleryState::Ended));
    catalogue.registerScreen("shortvideo.page.viewed", pageGalleryScreen(PageGalleryState::Viewed));
    // The dark and the large-text screens reuse the ended state, which has both the end controls
    // and the related panel to check.
    catalogue.registerScreen("shortvideo.page.dark", pageGalleryScreen(PageGalleryState::Ended, std::nullopt, Style::Dark));
    catalogue.registerScreen("shortvideo.page.accessibility",
                             pageGalleryScreen(PageGalleryState::Ended, Category::AccessibilityExtraExtraExtraLarge));
}

}  // namespace zova
