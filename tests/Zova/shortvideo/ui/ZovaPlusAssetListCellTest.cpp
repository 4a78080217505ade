/*
 * Checks how a list row turns a stored video into text, picture, bookmark and accessibility
 * actions. A test describes the video with a small Video value, video() inserts it into the main
 * context of the fixture's store, and shownRow() gives a row in a window to configure with it.
 * Saved state comes from the store, and pictures from a stored file or the local back end. Custom
 * actions need one more step, as the row offers none until it is given its controller. Several
 * tests refill one row, so anything left from the video before would show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"
#include "Zova/shortvideo/ui/ZovaPlusAssetListCell.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/discover/ui/rows/DiscoverRowsTestSupport.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/DiscoverRoutes.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace zovaplusassetlistcelltest {

using Discover = zova::DiscoverPersistentService;
using zova::ZovaPlusAssetListCell;

// The saved list's short-video row in a window on the manual clock, over the Discover rows'
// fixture (a signed-in learner's real store behind the Discover and short-video services, the
// local back end answering the pictures and the favourites call).
class ZovaPlusAssetListCellTest : public discoverrowstest::DiscoverRowsTest {
protected:
    // The layouts are registered after the base set-up and before a test can make its first row.
    void SetUp() override {
        DiscoverRowsTest::SetUp();
        zova::registerShortVideoUiLayouts();
    }

    // Hides the base helper of the same name and fixes the picture type to the row's own, so a
    // file written by a test lies where the row looks for it.
    static std::optional<std::string> stored(std::int64_t id) { return DiscoverRowsTest::stored(ZovaPlusAssetListCell::ImageType, id); }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

    // A field left out stays none and its setter is not called, which is a different input from 0
    // or false. Designated initializers must name the fields in the order they are declared here.
    struct Video {
        std::int64_t id = 0;
        std::optional<std::string> title{};
        std::optional<std::int64_t> minutes{};
        std::optional<bool> completed{};
        std::optional<std::string> light{};
        std::optional<std::string> dark{};
        std::int64_t principal = 0;
    };
    std::shared_ptr<zova::NUVZovaPlusAsset> video(const Video& made) {
        auto asset = store_->mainObjectContext()->insert<zova::NUVZovaPlusAsset>();
        asset->setAssetID(made.id);
        // The title is passed on even when it is none, unlike the fields below, which are set only
        // when given.
        asset->setTitle(made.title);
        if (made.minutes) asset->setTimeOnTask(*made.minutes);
        if (made.completed) asset->setIsCompleted(*made.completed);
        if (made.light) asset->setImageURL(url(*made.light));
        if (made.dark) asset->setDarkModeImageURL(url(*made.dark));
        // Here 0 stands for no principal asset, so a principal of 0 cannot be described with this
        // helper.
        if (made.principal) asset->setPrincipalAssetID(made.principal);
        return asset;
    }
    // A row as the saved list shows it, in a host screen of the window.
    std::shared_ptr<ZovaPlusAssetListCell> shownRow() {
        auto row = ZovaPlusAssetListCell::make();
        row->setFrame({0, 100, 375, 120});
        // The row goes into the host's view and the loop is drained before a test configures it,
        // so later changes of text size or appearance reach a row that is already on screen.
        host()->view()->addSubview(row);
        driver->runUntilIdle();
        return row;
    }
    static std::vector<std::string> actionNames(const ZovaPlusAssetListCell& row) {
        std::vector<std::string> names;
        for (const auto& action : row.accessibilityCustomActions()) names.push_back(action.name);
        return names;
    }
};

// The time line: the duration from one minute on and the completed mark, joined by a bullet and
// read as a comma list; neither gives an empty line. The row is refilled in place each time.
TEST_F(ZovaPlusAssetListCellTest, TheTimeLineJoinsDurationAndCompletion) {
    auto row = shownRow();
    // The expected texts are built from the same keys and template as the app's, so a change of
    // wording does not break the cases; what is checked is the joining. With both parts, the shown
    // line has the bullet between them and the spoken one a comma.
    const std::string minutes5 = platform::TextTemplate::fill(text("VST.ASSET.DURATION.TITLE"), {"5"});
    const std::string completed = text("VST.PROGRESS.COMPLETED.TITLE");
    struct Case {
        const char* name;
        std::optional<std::int64_t> minutes;
        std::optional<bool> completed;
        std::string shown;
        std::string spoken;
    } cases[] = {
        {"five minutes, completed", 5, true, minutes5 + " \u2022 " + completed, minutes5 + ", " + completed},
        {"nothing to say", 0, false, "", ""},
        {"five minutes", 5, false, minutes5, minutes5},
        {"completed in no time", 0, true, completed, completed},
        {"no duration, no completion", std::nullopt, std::nullopt, "", ""},
    };
    // The full line comes first and the empty one right after it, so a duration or mark that was
    // not cleared would fail the second case. Zero minutes counts as no duration: with completion
    // set, the line is the completed text alone, without a bullet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        row->configure(video({.id = 701, .title = "Till check", .minutes = c.minutes, .completed = c.completed}));
        // An unset text and an empty one both pass as an empty line.
        EXPECT_EQ(row->readTimeLabel()->text().value_or(""), c.shown);
        EXPECT_EQ(row->readTimeLabel()->accessibilityLabel().value_or(""), c.spoken);
        // With nothing to speak, the label is the bare title, with no trailing comma.
        EXPECT_EQ(row->accessibilityLabel(), c.spoken.empty() ? "Till check" : "Till check, " + c.spoken);
        EXPECT_EQ(row->accessibilityUserInputLabels(), std::vector<std::string>{"Till check"});
    }
    EXPECT_TRUE(row->typeLabel()->isHidden());
    EXPECT_TRUE(row->accessibilityTraits() & platform::AccessibilityTrait::Button);
}

// A saved video shows the bookmark (read from the store) and says so last; Unsave from the
// custom actions hides it, the store forgets it and the offered actions turn Unsave into Save.
TEST_F(ZovaPlusAssetListCellTest, UnsavingFromTheCustomActionsHidesTheBookmarkAndRebuildsTheActions) {
    // The ids must match those of the video configured below and of the key form given to the
    // controller, because the saved state is looked up by them.
    markSaved(zova::AssetType::ZovaPlus, 3101, 93101);
    // The picture is put on disk beforehand, so this test needs no reply from the back end for it.
    ASSERT_TRUE(platform::writeFileAtomically(*stored(3101), zovatest::testPNG(1, 8, 8)));
    auto row = shownRow();
    // One minute is the smallest whole duration that is shown, so the label has a middle part
    // between the title and the saved text.
    row->configure(video({.id = 3101, .title = "Greeting in five seconds", .minutes = 1, .principal = 93101}));
    EXPECT_TRUE(row->isSaved());
    auto picture = row->zovaPlusAssetImageView();
    EXPECT_TRUE(picture->isSaved());
    EXPECT_FALSE(picture->bookmarkedImageView()->isHidden());
    const std::string saved = text("VST.SAVED.TITLE");
    const auto label = row->accessibilityLabel().value_or("");
    ASSERT_GT(label.size(), saved.size());
    EXPECT_EQ(label.substr(label.size() - saved.size() - 2), ", " + saved) << label;

    EXPECT_TRUE(actionNames(*row).empty()) << "no actions before the list hands over its controller";
    auto asset = zova::Asset::keyForm(zova::AssetType::ZovaPlus, 3101, 93101, std::nullopt);
    asset.title = "Greeting in five seconds";
    asset.isSaved = true;
    // Handing over the controller is enough to fill the action list; the row is not configured
    // again.
    row->setActionsController(std::make_shared<zova::AssetActionsController>(asset, platform::IndexPath{0, 0}, host()));
    auto names = actionNames(*row);
    ASSERT_NE(std::find(names.begin(), names.end(), "Unsave"), names.end()) << testing::PrintToString(names);

    ASSERT_TRUE(driver->performCustomAction(row, "Unsave"));
    // Nothing is waited for here: the store and the row must both have changed by the time
    // performCustomAction returns.
    EXPECT_FALSE(Discover::assetWithUserState(asset));
    EXPECT_FALSE(picture->isSaved());
    EXPECT_TRUE(picture->bookmarkedImageView()->isHidden());
    // The names are read again because the first list was a copy taken while the video was still
    // saved.
    names = actionNames(*row);
    EXPECT_EQ(std::find(names.begin(), names.end(), "Unsave"), names.end()) << testing::PrintToString(names);
    EXPECT_NE(std::find(names.begin(), names.end(), "Save"), names.end()) << testing::PrintToString(names);
    // The saved text has gone from the end of the label, leaving the title and the one-minute
    // duration.
    EXPECT_EQ(row->accessibilityLabel(), "Greeting in five seconds, " + platform::TextTemplate::fill(text("VST.ASSET.DURATION.TITLE"), {"1"}));
}

// Accessibility text sizes stack the picture above the labels at 120 points; every other size
// puts it last, beside them, at 80 with the time line tied to its bottom. The row is never lower
// than 120 points.
TEST_F(ZovaPlusAssetListCellTest, AccessibilitySizesStackTheRowAndItIsNeverLowerThan120) {
    using Category = platform::ContentSizeCategory;
    auto row = shownRow();
    row->configure(video({.id = 801, .title = "Tip", .minutes = 2}));
    struct Case {
        Category category;
        bool stacked;
    } cases[] = {{Category::Large, false},
                 {Category::AccessibilityMedium, true},
                 {Category::ExtraSmall, false},
                 {Category::ExtraExtraExtraLarge, false},
                 {Category::AccessibilityExtraExtraExtraLarge, true}};
    // The cases go into the stacked form, out of it and in again on one row, so each change must
    // undo the order, constants and constraint of the one before.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        driver->setContentSizeCategory(c.category);
        auto root = row->rootStackView();
        // Fetched anew for each size, since the change of category reorders the arranged views.
        const auto& arranged = root->arrangedSubviews();
        ASSERT_FALSE(arranged.empty());
        // Held as a plain View pointer so that it compares directly with the entries of the
        // arranged list.
        const std::shared_ptr<platform::View> picture = row->zovaPlusAssetImageView();
        EXPECT_EQ(root->axis(), c.stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        EXPECT_EQ(c.stacked ? arranged.front() : arranged.back(), picture);
        EXPECT_EQ(row->zovaPlusAssetImageViewWidthConstraint()->constant(), c.stacked ? 120 : 80);
        EXPECT_EQ(row->zovaPlusAssetImageViewHeightConstraint()->constant(), c.stacked ? 120 : 80);
        EXPECT_EQ(row->readTimeLabelBaselineToImageConstraint()->isActive(), !c.stacked);
        // The width is held at 375 by the required priority of 1000, while the height starts from
        // 0 at the weak priority of 50, so the content and the row's own minimum decide it.
        const double height = row->systemLayoutSizeFitting({375, 0}, 1000, 50).height;
        EXPECT_GE(height, 120);
        // Labels beside the picture could fit within its 120 points; a height above 144 shows that
        // they add to it.
        if (c.stacked) { EXPECT_GT(height, 120 + 24) << "the labels stand under the picture"; }
    }
}

// One stored picture per video for both appearances: fetched from the dark address in the dark
// style, the light style shows that same file without asking again, and the other way round. A
// late picture for a video the row no longer shows is dropped.
TEST_F(ZovaPlusAssetListCellTest, OneStoredPictureServesBothStylesAndALateOneIsDropped) {
    // Each picture has its own width, 12, 14 or 16, so the width alone tells which one the row is
    // showing. A row without a picture reads as 0.
    backend().setReply("GET", "/img/dark901.png", png(1, 12, 12));
    backend().setReply("GET", "/img/light902.png", png(2, 14, 14));
    auto row = shownRow();
    auto widthShown = [&] {
        auto image = row->zovaPlusAssetImageView()->image();
        return image ? image->width() : 0u;
    };

    // The style is set before configuring, because it decides which of the two addresses is asked.
    driver->setAppearance(platform::UserInterfaceStyle::Dark);
    row->configure(video({.id = 901, .title = "Dark first", .light = "/img/light901.png", .dark = "/img/dark901.png"}));
    ASSERT_TRUE(apitest::waitFor([&] { return widthShown() == 12u; }));
    driver->setAppearance(platform::UserInterfaceStyle::Light);
    // Checked without waiting, and the request list below must still hold the dark address alone:
    // the switch neither blanked the picture nor started a second download.
    EXPECT_EQ(widthShown(), 12u);
    EXPECT_EQ(imageRequests(), std::vector<std::string>{"/img/dark901.png"});

    // The log is emptied so that the list checked for video 902 holds its own requests only.
    backend().clearRequests();
    row->prepareForReuse();
    row->configure(video({.id = 902, .title = "Light first", .light = "/img/light902.png", .dark = "/img/dark902.png"}));
    ASSERT_TRUE(apitest::waitFor([&] { return widthShown() == 14u; }));
    driver->setAppearance(platform::UserInterfaceStyle::Dark);
    EXPECT_EQ(widthShown(), 14u);
    EXPECT_EQ(imageRequests(), std::vector<std::string>{"/img/light902.png"});

    // The gate holds back the reply for 903, so its download is certain to be still running when
    // the row moves on to another video.
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/dark903.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 16, 16); }));
    row->prepareForReuse();
    row->configure(video({.id = 903, .title = "Slow", .dark = "/img/dark903.png"}));
    ASSERT_TRUE(gate.waitForArrivals(1));
    row->prepareForReuse();
    // This time 901 has no address at all, so its picture can come only from what was stored
    // earlier, and it must be there at once.
    row->configure(video({.id = 901, .title = "Dark first again"}));
    EXPECT_EQ(widthShown(), 12u);
    gate.releaseAll();
    // The file for 903 shows that its download finished and was stored even though the row had
    // moved on. Without this wait the last check could pass simply because the picture had not
    // arrived yet.
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(903)); }));
    // The condition is never true, so this uses up its whole time limit and gives a late delivery
    // the chance to reach the row before the final check.
    apitest::waitFor([] { return false; }, 0.3);
    driver->runUntilIdle();
    EXPECT_EQ(widthShown(), 12u) << "the other video's late picture reached the row";
}

}  // namespace zovaplusassetlistcelltest
