/*
 * Sets up the asset search with sample data for the screen catalogue, once showing its own list
 * and once with a search running. A sample page is laid out first and its picture given to the
 * search screen, which is then presented over it in a navigation controller. The assets are store
 * objects inserted into a gallery context, so the search runs its real matching on them.
 * Presentation and search start run without animation, followed by a layout pass, so the window is
 * in its final state on return.
 */
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/ui/LearnAssetDetailRegistration.hpp"

#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVNavigationController.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailSearchViewController.hpp"

namespace zova {

namespace {

// One sample asset: the fields that differ between the rows. What they have in common, such as
// type, size and learner, is set in the loop of searchGalleryAssets.
struct SearchGalleryFixture {
    std::int64_t assetID;
    const char* title;
    const char* tags;
    bool completed;
    bool downloaded;
};

std::vector<std::shared_ptr<NUVLearnAssetUserData>> searchGalleryAssets() {
    const auto& context = learnGalleryContext("LearnAssetDetailSearchGallery");
    // Chosen to show the matching. "sales training" finds only 4203: 4204 has "training" but no
    // "sales", and 4205 has "sales" in its tags but no "training". The accents in 4206 are there
    // for a search typed without them.
    const SearchGalleryFixture fixtures[] = {
        {4201, "Welcome to the team", "onboarding", true, true},
        {4202, "Greeting guests", "service", true, false},
        {4203, "Sales training: the first minute", "sales", false, false},
        {4204, "Training for the till", "cash", false, true},
        {4205, "Handling returns", "sales service", false, false},
        {4206, "Résumé of the season", "review", false, false},
    };
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> assets;
    for (const auto& fixture : fixtures) {
        auto meta = context->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(fixture.assetID);
        // The principal ID equals the asset's own ID.
        meta->setPrincipalAssetID(fixture.assetID);
        meta->setTitle(fixture.title);
        meta->setSearchTags(fixture.tags);
        meta->setAssetContentType("PDF");
        meta->setAssetSize(2048);
        auto user = context->insert<NUVLearnAssetUserData>();
        user->setAssetID(fixture.assetID);
        user->setLearnerID(1001);
        user->setIsCompleted(fixture.completed);
        user->setIsDownloaded(fixture.downloaded);
        // The link the search depends on: a row takes its title from the metadata, and an asset
        // without metadata never matches.
        user->setMetaData(meta);
        assets.push_back(user);
    }
    return assets;
}

// Stands for the pager behind the search: a page picture with its title, as the snapshot shows it.
class SearchGalleryBackdrop : public platform::ViewController {
public:
    std::string_view className() const override { return "SearchGalleryBackdrop"; }
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::Color::fromHex(0x20344A));
        picture_ = std::make_shared<platform::View>();
        picture_->setBackgroundColor(platform::Color::fromHex(0x3F7CAC));
        view()->addSubview(picture_);
        title_ = std::make_shared<platform::Label>();
        title_->setText("Sales training: the first minute");
        title_->setFont(platform::Font::boldSystemFont(23));
        title_->setTextColor(platform::Color::white());
        title_->setNumberOfLines(0);
        view()->addSubview(title_);
    }
    void viewDidLayoutSubviews() override {
        auto bounds = view()->bounds();
        // The picture covers the upper 60 percent and the title ends 20 above its foot. At a
        // height of 800 the picture is 480 high and the title runs from 390 to 460.
        picture_->setFrame({0, 0, bounds.width(), bounds.height() * 0.6});
        title_->setFrame({20, bounds.height() * 0.6 - 90, bounds.width() - 40, 70});
    }

private:
    std::shared_ptr<platform::View> picture_;
    std::shared_ptr<platform::Label> title_;
};

// The order matters: the backdrop must be in the window and laid out before its picture is taken,
// and the picture must be taken before the search covers it. An empty search text leaves the
// screen on its own list.
void presentSearchGallery(platform::Window& window, const std::string& searchText) {
    auto below = std::make_shared<SearchGalleryBackdrop>();
    window.setRootViewController(below);
    window.layoutIfNeeded();
    auto search = std::make_shared<NUVLearnAssetDetailSearchViewController>();
    search->setCategoryTitle("New in store");
    search->setAssets(searchGalleryAssets());
    // Index 2 is asset 4203, whose title the backdrop shows, so the marked row and the page behind
    // agree.
    search->setCurrentAssetIndex(2);
    auto navigation = std::make_shared<NUVNavigationController>();
    navigation->setViewControllers({search}, false);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    // The navigation controller is not in a window yet, so the screen only keeps the picture here
    // and builds its backdrop when it is about to appear.
    search->setParentViewImage(NUVCommonScreens::createImageFromView(*window.rootViewController()->view()));
    platform::View::performWithoutAnimation([&] { below->present(navigation, false); });
    window.layoutIfNeeded();
    if (searchText.empty()) return;
    auto controller = search->searchController();
    // The text is in the field before the search becomes active, so the results screen opens with
    // its search already entered.
    controller->searchBar()->setText(searchText);
    platform::View::performWithoutAnimation([&] { controller->setActive(true); });
    window.layoutIfNeeded();
}

}  // namespace

void registerLearnAssetDetailSearchScene() { NUVLearnAssetDetailSearchViewController::registerScene(); }

void registerAssetDetailSearchGallery(platform::ScreenCatalogue& catalogue) {
    // The two entries differ only in the search text.
    catalogue.registerScreen("learn.search", [](platform::Window& window) { presentSearchGallery(window, ""); });
    catalogue.registerScreen("learn.search.active",
                             [](platform::Window& window) { presentSearchGallery(window, "sales training"); });
}

}  // namespace zova
