/*
 * Drives the manager of a pager's bar buttons through its states and checks what ends up on
 * screen: the download title, which items stand where, the favourite's picture and enabled flag,
 * the progress bar and the size of the pager's view. The first group of tests uses the plain
 * manager, whose items sit in the toolbar; the second turns the device into a tablet and mostly
 * uses the Tavix manager, whose items sit in the navigation bar. A test makes its manager through
 * the fixture, calls it, then reads the result from the fixture's toolbar, stack, pager and
 * buttons. Session, device and main bundle are shared objects, so a value set there holds until it
 * is set again.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/ProgressView.hpp"

#include <any>
#include "Zova/learn/ui/NUVDownloadButtonTitleType.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "tests/Zova/learn/ui/toolbar/ToolbarManagerTestSupport.hpp"

namespace toolbartest {
namespace {

using zova::NUVDownloadButtonTitleType;
using zova::NUVLearnAssetDetailToolbarManager;
using zova::NUVLearnAssetDetailToolbarManagerTavix;

using PhoneToolbarManagerTest = ToolbarManagerTest;

TEST_F(PhoneToolbarManagerTest, DownloadTitleFollowsTheTypeAndAnUnknownTypeReadsDownload) {
    auto manager = makeManager();
    struct Case {
        std::int32_t type;
        const char* key;
    };
    // Types 0 to 6 have titles of their own; 9 and -1 lie outside them and must fall back to the
    // key of type 0.
    const Case cases[] = {
        {0, "NUV.LEARN.ASSET.DOWNLOAD.TITLE"},
        {1, "NUV.LEARN.ASSET.VIEW.TITLE"},
        {2, "NUV.LEARN.ASSET.PLAY.TITLE"},
        {3, "NUV.LEARN.ASSET.DOWNLOAD.CANCEL.TITLE"},
        {4, "NUV.LEARN.ASSET.CERTIFICATION.TITLE"},
        {5, "NUV.COLLECTION.COURSE.WAITINGINVITATION.TITLE"},
        {6, "NUV.COURSE.GOTOEVENTS.TITLE"},
        {9, "NUV.LEARN.ASSET.DOWNLOAD.TITLE"},
        {-1, "NUV.LEARN.ASSET.DOWNLOAD.TITLE"},
    };
    // No table is loaded, so each title reads as its key.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        manager->setDownloadButtonTitleType(static_cast<NUVDownloadButtonTitleType>(c.type));
        // The stored type stays the raw number even when the title falls back: after -1 the getter
        // still gives -1, not 0.
        EXPECT_EQ(static_cast<std::int32_t>(manager->downloadButtonTitleType()), c.type);
        EXPECT_EQ(download_->title(), c.key);
        EXPECT_EQ(manager->titleForDownloadButton(), c.key);
    }
}

TEST_F(PhoneToolbarManagerTest, InterfaceIsStyledForTheDarkPager) {
    // The version has to be set before the manager is made, because the styling checked below is
    // already in place when makeManager returns.
    platform::Device::current().setSystemVersion("10.3");
    auto manager = makeManager();
    EXPECT_EQ(toolbar_->barStyle(), platform::Toolbar::BarStyle::Black);
    EXPECT_FALSE(toolbar_->isTranslucent()) << "translucent on a tablet only";
    EXPECT_EQ(stack_->navigationBar()->tintColor(), platform::Color::white());
    EXPECT_EQ(download_->titleColor(true), platform::Color::gray());
    EXPECT_EQ(favorite_->imageInsets(), (platform::EdgeInsets{0, 40, 0, 40}));

    // A newer system leaves the favourite's image where it is.
    favorite_->setImageInsets({});
    // The insets were cleared just above, so a second styling pass that still applied them would
    // bring the 40s back. Staying empty shows that the step is skipped on 11.0.
    platform::Device::current().setSystemVersion("11.0");
    manager->initializeInterface();
    EXPECT_EQ(favorite_->imageInsets(), platform::EdgeInsets{});
}

TEST_F(PhoneToolbarManagerTest, TrashIsInsertedOnceAtItsPlaceAndRemoved) {
    auto manager = makeManager();
    manager->toggleTrashButton(true);
    // The repeated call must find the trash already in place; a blind insert would list it twice.
    // The repeated removal below is checked the same way, where a removal by position would take
    // the favourite instead.
    manager->toggleTrashButton(true);
    EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "flexible", "trash", "favorite", "fixed"}));
    manager->toggleTrashButton(false);
    manager->toggleTrashButton(false);
    EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "flexible", "favorite", "fixed"}));

    // A toolbar shorter than the trash's place takes it at its end.
    toolbar_->setItems({download_});
    // The trash's usual place is index 2, after the download button and the flexible space. With a
    // single item that index lies past the end, so the trash lands at index 1.
    manager->toggleTrashButton(true);
    EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "trash"}));
}

TEST_F(PhoneToolbarManagerTest, HidingKeepsTheItemsAndShowingBringsThemBack) {
    auto manager = makeManager();
    const auto all = toolbarNames();

    // Showing puts back the items that hiding kept. Before the first hiding there is nothing to
    // put back, so the toolbar must not be replaced.
    manager->setAllButtonsHidden(false);
    EXPECT_EQ(toolbarNames(), all) << "showing before any hiding changes nothing";

    manager->setAllButtonsHidden(true);
    EXPECT_TRUE(toolbar_->items().empty());
    // Hiding empties the toolbar but hands its items to barButtonItems in their old order, which
    // is what showing later restores from.
    EXPECT_EQ(names(manager->barButtonItems()), all);

    manager->setAllButtonsHidden(false);
    EXPECT_EQ(toolbarNames(), all);
    EXPECT_EQ(names(manager->barButtonItems()), all) << "the kept items stay kept";
}

TEST_F(PhoneToolbarManagerTest, FavouriteLeavesTheToolbarWhereItDoesNotApplyAndIsDisabledForAdmins) {
    struct Case {
        const char* type;
        bool training;
        bool staging;
        bool shown;
        bool enabled;
    };
    // Place and enabled flag are separate results. A COURSE loses the item but leaves it enabled,
    // training mode takes it away and disables it, and staging leaves it in place but disabled.
    const Case cases[] = {
        {"VIDEO", false, false, true, true},
        {"HTML", false, false, true, true},
        {"COURSE", false, false, false, true},
        {"RECOMMENDATION", false, false, false, true},
        {"VIDEO", true, false, false, false},
        {"VIDEO", false, true, true, false},
    };
    std::int64_t id = 8100;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.training ? " training" : "") + (c.staging ? " staging" : ""));
        auto manager = makeManager();
        // The local pointer keeps the asset alive through the checks, since the manager holds it
        // only weakly. Each case gets an id of its own, starting at 8101.
        auto asset = storeAsset({.id = ++id, .type = c.type});
        manager->setAsset(asset);
        zova::NUVAppSession::sharedSession().setTrainingMode(c.training);
        std::shared_ptr<zova::NUVProfileStagingAudienceSelection> staging;
        if (c.staging) {
            staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
            staging->isStagingOn = true;
        }
        // A case without staging passes null here, which clears the selection rather than leaving
        // an earlier one in force.
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(staging);

        manager->configureFavoriteButton();
        if (c.shown) EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "flexible", "favorite", "fixed"}));
        else EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "flexible"}));
        EXPECT_EQ(favorite_->isEnabled(), c.enabled);

        // Both settings belong to the shared session and would leak into the next case. The checks
        // above are EXPECTs, which do not end the test, so this reset also runs after a mismatch.
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        driver_->runUntilIdle();
    }
}

TEST_F(PhoneToolbarManagerTest, AnAssetFavouritesApplyToAgainBringsTheItemBackWhereItStood) {
    auto manager = makeManager();
    // With the trash in the toolbar the favourite no longer stands at index 2 but at 3, so
    // bringing it back to a fixed index would put it on the wrong side of the trash.
    manager->toggleTrashButton(true);
    // The manager holds its asset weakly, as the pager's pages hold theirs.
    auto course = storeAsset({.id = 8201, .type = "COURSE"});
    manager->setAsset(course);
    manager->configureFavoriteButton();
    EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "flexible", "trash"}));
    // The favourite and its fixed spacer leave together. A second call finds them gone already and
    // must not remove the trash or the flexible space in their stead.
    manager->configureFavoriteButton();
    EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "flexible", "trash"}));

    auto video = storeAsset({.id = 8202, .type = "VIDEO"});
    manager->setAsset(video);
    manager->configureFavoriteButton();
    EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "flexible", "trash", "favorite", "fixed"}));
    // The reverse of the repeated removal: the pair is back in the toolbar, so another call must
    // not add it again.
    manager->configureFavoriteButton();
    EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "flexible", "trash", "favorite", "fixed"}));
}

TEST_F(PhoneToolbarManagerTest, FavouriteImageFollowsTheState) {
    auto manager = makeManager();
    manager->setFavorite(true);
    EXPECT_TRUE(manager->isFavorite());
    ASSERT_TRUE(favorite_->image());
    EXPECT_EQ(favorite_->image()->name(), "favoriteFilled");
    manager->setFavorite(false);
    EXPECT_EQ(favorite_->image()->name(), "favoriteEmpty");
    // Different names alone would not show that the user sees a difference, so the pixels are
    // compared as well.
    EXPECT_NE(NUVLearnAssetDetailToolbarManager::favoriteFilledImage()->rgba(),
              NUVLearnAssetDetailToolbarManager::favoriteEmptyImage()->rgba());
}

// The bundled hearts are looked up once per main bundle and screen scale: a test's own bundle, a
// bundle set again or another scale each give what the bundle holds for them.
TEST_F(PhoneToolbarManagerTest, FavouritePicturesComeFromTheMainBundleAtTheScreensScale) {
    // Taken before the main bundle is changed, while no bundled heart is found, so this is the
    // drawn picture that later steps compare against.
    const auto drawn = NUVLearnAssetDetailToolbarManager::favoriteEmptyImage();
    ASSERT_TRUE(drawn);
    // The process id in the folder name keeps test processes running side by side out of each
    // other's files.
    const auto root = std::filesystem::temp_directory_path() / ("zova-hearts-" + std::to_string(::getpid()));
    // The app's bundle, the scale and no folders again, also when a step fails.
    struct Restore {
        double scale;
        std::filesystem::path root;
        // A failing ASSERT returns from the test at once, so the clean-up sits in a destructor,
        // which runs on that path too. The scale to go back to was read when the object was built,
        // before a step could change it.
        ~Restore() {
            platform::Bundle::setMainPath("");
            platform::Device::current().setMainScreenScale(scale);
            std::filesystem::remove_all(root);
        }
    } restore{platform::Device::current().mainScreenScale(), root};
    // Makes a folder with one plain square PNG per entry and returns its path. A side of 8 needs 8
    // * 8 * 4 = 256 bytes of pixel data, four for each pixel.
    auto bundle = [&](const std::string& name, std::vector<std::pair<std::string, std::uint32_t>> files) {
        auto folder = root / name;
        std::filesystem::create_directories(folder);
        for (auto& [file, side] : files) {
            auto bytes = platform::Image::withPixels(side, side, platform::Data(std::size_t(side) * side * 4, 90))->pngData();
            // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning
            // void and this lambda returns the path.
            EXPECT_TRUE(bytes && platform::writeFileAtomically((folder / file).string(), *bytes));
        }
        return folder.string();
    };
    // Each file has a width of its own, so the width alone tells which one was picked: 8 and 12
    // for the two scales here, 10 for the other bundle.
    const std::string both = bundle("both", {{"favoriteEmpty@2x.png", 8}, {"favoriteEmpty@3x.png", 12}});
    const std::string none = bundle("none", {});
    const std::string other = bundle("other", {{"favoriteEmpty@2x.png", 10}});
    struct Step {
        const char* what;
        std::string bundle;  // empty: the app's own
        double scale;
        std::uint32_t pixels;  // 0: the drawn heart
    };
    // The order matters, as each step changes the bundle, the scale or both against the one
    // before. A lookup remembered for the bundle alone would still give 8 pixels at scale 3, and
    // one remembered for the scale alone would give 8 instead of the drawn heart in the bundle
    // without it.
    const Step steps[] = {
        {"the app's bundle has none", "", 3, 0},
        {"a bundle with both scales, at 2", both, 2, 8},
        {"the same bundle at 3", both, 3, 12},
        {"the same bundle at 2 again", both, 2, 8},
        {"a bundle without it", none, 2, 0},
        {"another bundle with it", other, 2, 10},
        {"the same folder set again", both, 3, 12},
        {"the app's bundle again", "", 2, 0},
    };
    for (const Step& step : steps) {
        platform::Bundle::setMainPath(step.bundle);
        platform::Device::current().setMainScreenScale(step.scale);
        // Asked twice because the first call may look the picture up while the second may get a
        // remembered one; both have to meet the same expectations.
        for (int ask = 0; ask < 2; ++ask) {
            auto image = NUVLearnAssetDetailToolbarManager::favoriteEmptyImage();
            ASSERT_TRUE(image) << step.what;
            if (step.pixels == 0) {
                EXPECT_EQ(image, drawn) << step.what;
                continue;
            }
            EXPECT_NE(image, drawn) << step.what;
            EXPECT_EQ(image->width(), step.pixels) << step.what;
            EXPECT_EQ(image->name(), "favoriteEmpty") << step.what;
            // A direct lookup at the step's scale serves as the reference, so a remembered picture
            // must match in scale and pixels what the bundle gives right now.
            auto fresh = platform::Image::named("favoriteEmpty", step.scale);
            ASSERT_TRUE(fresh) << step.what;
            EXPECT_EQ(image->scale(), fresh->scale()) << step.what;
            EXPECT_EQ(image->rgba(), fresh->rgba()) << step.what;
        }
    }
}

TEST_F(PhoneToolbarManagerTest, ProgressBarRunsAlongTheToolbarsTopEdge) {
    auto manager = makeManager();
    manager->createProgressView();
    auto bar = manager->downloadProgressBar();
    ASSERT_TRUE(bar);
    // Pending work is run first, so that the bar's parent and frame are read in their settled
    // state.
    driver_->runUntilIdle();
    EXPECT_EQ(bar->superview(), toolbar_);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->style(), platform::ProgressView::Style::Bar);
    EXPECT_EQ(bar->progress(), 0.0f);
    EXPECT_EQ(bar->frame(), (platform::Rect{0, 0, toolbar_->bounds().width(), 1}));

    // A new bar takes the height of the current one.
    auto next = manager->createProgressBar();
    EXPECT_EQ(next->frame().height(), 1);
    // The width of a newly created bar comes from the pager's view, whereas the attached bar above
    // is measured against the toolbar.
    EXPECT_EQ(next->frame().width(), pager_->view()->bounds().width());
}

// Runs the tests on a tablet, where the Tavix manager spreads the buttons over the left and right
// of the navigation bar. The regular width starts at 678 points, so the 600 of useCompactWidth
// falls below it.
class TabletToolbarManagerTest : public ToolbarManagerTest {
protected:
    // The base set-up goes first, so that useTablet has the last word on the device and the
    // window.
    void SetUp() override {
        ToolbarManagerTest::SetUp();
        useTablet();
    }
    // With pushed false the pager is the root of its stack and has nothing to go back to, which
    // decides whether its left items may be cleared at compact width.
    std::shared_ptr<NUVLearnAssetDetailToolbarManagerTavix> makeTablet(bool pushed = true) {
        return makeManager<NUVLearnAssetDetailToolbarManagerTavix>(pushed);
    }
    // Below the regular width's 678 points.
    void useCompactWidth() { driver_->resizeWindow({600, 1024}); }
};

TEST_F(TabletToolbarManagerTest, ButtonsSitInTheNavigationBarByWidth) {
    auto manager = makeTablet();
    EXPECT_TRUE(toolbar_->items().empty());
    EXPECT_EQ(leftNames(), (std::vector<std::string>{"download"}));
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"favorite", "trash"}));

    useCompactWidth();
    // The layout is chosen by width when this runs, so it is called again after the resize. At
    // compact width the download button moves to the right side, which frees the left for the back
    // button.
    manager->initializeInterface();
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"trash", "favorite", "download"}));
    EXPECT_TRUE(leftNames().empty()) << "the back button shows again";
}

TEST_F(TabletToolbarManagerTest, CompactRootKeepsItsLeftItems) {
    useCompactWidth();
    auto keep = platform::BarButtonItem::flexibleSpace();
    auto manager = makeTablet(false);
    // Set after the manager was made, so the next call to initializeInterface is the one that
    // could remove it. On a pushed pager that call empties the left side.
    pager_->navigationItem()->setLeftBarButtonItems({keep});
    manager->initializeInterface();
    EXPECT_EQ(pager_->navigationItem()->leftBarButtonItems(), Items{keep}) << "nothing to go back to";
}

TEST_F(TabletToolbarManagerTest, TrashJoinsTheRightItems) {
    auto manager = makeTablet();
    manager->toggleTrashButton(false);
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"favorite"}));
    manager->toggleTrashButton(true);
    manager->toggleTrashButton(true);
    // The right side holds only the favourite at this point. With fewer than two items the trash
    // goes to the end, and the second call must not add it again.
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"favorite", "trash"})) << "appended to fewer than two";

    useCompactWidth();
    manager->initializeInterface();
    manager->toggleTrashButton(false);
    manager->toggleTrashButton(true);
    // Removing the trash left favourite and download, so there were two items and the trash went
    // in at index 1. It does not return to the front, where the compact layout first had it.
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"favorite", "trash", "download"})) << "inserted second";
    EXPECT_EQ(toolbarNames(), std::vector<std::string>{});
}

TEST_F(TabletToolbarManagerTest, ShowingTheButtonsAgainPutsTheNavigationItemsBack) {
    auto manager = makeTablet();
    manager->setAllButtonsHidden(true);
    EXPECT_TRUE(rightNames().empty());
    EXPECT_TRUE(leftNames().empty());

    // The next asset: no size change in between.
    manager->setAllButtonsHidden(false);
    EXPECT_EQ(leftNames(), (std::vector<std::string>{"download"}));
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"favorite", "trash"}));

    // Showing without hiding first leaves a trash toggle alone.
    manager->toggleTrashButton(false);
    // The items kept from the earlier hiding still included the trash. Restoring them again here
    // would undo the toggle, so they are put back only after a hiding.
    manager->setAllButtonsHidden(false);
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"favorite"}));
}

TEST_F(TabletToolbarManagerTest, CoursesHaveNoFavouriteInTheNavigationBar) {
    auto manager = makeTablet();
    auto asset8301 = storeAsset({.id = 8301, .type = "COURSE"});
    manager->setAsset(asset8301);
    manager->configureFavoriteButton();
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"trash"}));
    EXPECT_EQ(leftNames(), (std::vector<std::string>{"download"}));

    auto asset8302 = storeAsset({.id = 8302, .type = "HTML"});
    manager->setAsset(asset8302);
    manager->configureFavoriteButton();
    // At regular width the favourite returns to the front of the right items, ahead of the trash.
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"favorite", "trash"}));

    useCompactWidth();
    manager->initializeInterface();
    auto asset8303 = storeAsset({.id = 8303, .type = "RECOMMENDATION"});
    manager->setAsset(asset8303);
    manager->configureFavoriteButton();
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"trash", "download"}));
    auto asset8304 = storeAsset({.id = 8304, .type = "PDF"});
    manager->setAsset(asset8304);
    manager->configureFavoriteButton();
    // At compact width the favourite's place is the middle, so it has to go in at index 1 between
    // trash and download rather than at the front.
    EXPECT_EQ(rightNames(), (std::vector<std::string>{"trash", "favorite", "download"}));
}

TEST_F(TabletToolbarManagerTest, FirstSizeOfEachOrientationIsKeptAndRestored) {
    auto manager = makeTablet();
    manager->viewWillTransitionToSize({768, 1024});
    // A second portrait size must not replace the first: 768 by 1024 stays recorded although 834
    // by 1112 comes later.
    manager->viewWillTransitionToSize({834, 1112});
    EXPECT_EQ(manager->portraitSize(), (platform::Size{768, 1024}));
    // A size of 0 by 0 means that nothing has been recorded for that orientation.
    EXPECT_EQ(manager->landscapeSize(), (platform::Size{0, 0}));

    // The device's orientation decides which of the two sizes is recorded, so it has to be set
    // before the transition. Landscape left and right share one size, which is why 1112 by 834 is
    // ignored below.
    platform::Device::current().setOrientation(platform::Device::Orientation::LandscapeLeft);
    manager->viewWillTransitionToSize({1024, 768});
    platform::Device::current().setOrientation(platform::Device::Orientation::LandscapeRight);
    manager->viewWillTransitionToSize({1112, 834});
    EXPECT_EQ(manager->landscapeSize(), (platform::Size{1024, 768}));

    platform::Device::current().setOrientation(platform::Device::Orientation::Portrait);
    // Gives the view a size other than the recorded one, so that restoring it to 768 by 1024 is a
    // visible change.
    pager_->view()->setBounds({0, 0, 834, 1112});
    manager->makeViewWillAppearChanges();
    EXPECT_EQ(pager_->view()->bounds(), (platform::Rect{0, 0, 768, 1024}));
}

TEST_F(TabletToolbarManagerTest, NothingRecordedLeavesTheViewAlone) {
    auto manager = makeTablet();
    const auto before = pager_->view()->bounds();
    // The recorded sizes are still 0 by 0 here; applying them would collapse the view to nothing.
    manager->makeViewWillAppearChanges();
    EXPECT_EQ(pager_->view()->bounds(), before);
}

TEST_F(TabletToolbarManagerTest, ProgressBarRunsAlongTheNavigationBarAndLeavesWithTheManager) {
    auto manager = makeTablet();
    manager->createProgressView();
    auto bar = manager->downloadProgressBar();
    ASSERT_TRUE(bar);
    auto navigation = stack_->navigationBar();
    EXPECT_EQ(bar->superview(), navigation);
    EXPECT_TRUE(bar->isHidden());
    const auto frame = bar->frame();
    EXPECT_GT(frame.height(), 0);
    // The bar sits inside the navigation bar with its lower edge on the bar's own, unlike the
    // toolbar's bar, which starts at the top.
    EXPECT_EQ(frame.maxY(), navigation->bounds().height());
    EXPECT_EQ(frame.width(), navigation->bounds().width());

    // The test and the fixture each hold the manager, so both pointers must go before it is
    // destroyed. The local bar pointer keeps the view alive, so its missing parent can still be
    // read afterwards.
    manager.reset();
    manager_.reset();
    EXPECT_FALSE(bar->superview());
}

TEST_F(TabletToolbarManagerTest, AWindowTornDownWithThePagerInsideTakesTheBarAlong) {
    auto manager = makeTablet();
    manager->createProgressView();
    // A weak pointer, so that the test does not itself keep the bar alive and spoil the final
    // check.
    std::weak_ptr<platform::ProgressView> bar = manager->downloadProgressBar();
    // Only the screen holds the manager now, as the pager does.
    pager_->setAttachedValue("toolbarManager", std::any(std::shared_ptr<NUVLearnAssetDetailToolbarManager>(manager)));
    // Once these pointers are dropped, the pager in the window is what keeps the attached manager
    // alive, so tearing down the window releases the manager in the middle of it.
    manager.reset();
    manager_.reset();
    stack_.reset();
    pager_.reset();
    toolbar_.reset();
    // The window goes with everything in it; the manager's release must not ask the dying window.
    useTablet();
    // The bar can only have expired if neither the manager nor a view still owns it.
    EXPECT_TRUE(bar.expired());
}

TEST_F(TabletToolbarManagerTest, ToolbarIsTranslucentOnATablet) {
    // The tablet modal keeps the plain manager.
    makeManager();
    // Translucency follows the device, not the class of the manager: the plain manager gets it on
    // a tablet too, while its items stay in the toolbar.
    EXPECT_TRUE(toolbar_->isTranslucent());
    EXPECT_EQ(toolbarNames(), (std::vector<std::string>{"download", "flexible", "favorite", "fixed"}));
}

}  // namespace
}  // namespace toolbartest
