/*
 * Opens a whole asset pager over stored assets and checks how its bars turn out: the main button's
 * title and enabled flag, the items present, the page counter in the title and the back swipe. A
 * test stores its assets first, then calls showPager with a callback that sets ids and options on
 * the pager, and reads the buttons back. To move on, a test marks another of the current assets
 * and lets the driver run until idle before looking again. The same button objects serve each
 * asset in turn, so several tests check that nothing from the previous asset sticks.
 */
#include <gtest/gtest.h>

#include "Platform/storage/Device.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailToolbarManager.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "tests/Zova/learn/ui/toolbar/ToolbarStateTestSupport.hpp"

namespace toolbarstatetest {
namespace {

using zova::NUVLearnAssetDetailViewController;

TEST_F(ToolbarStateTest, MainButtonAndTrashFollowTheAssetShown) {
    // The fields from type to goToEvents set up the case; those from titleKey on are what the
    // toolbar must show for it.
    struct Case {
        const char* name;
        const char* type;
        bool downloaded;
        bool certification;
        bool event;
        bool sublevel;
        bool goToEvents;
        const char* titleKey;
        bool trash;
        bool enabled;
        bool favourite;
    };
    // The cases show which condition wins. A certification takes its own title and no trash even
    // when downloaded. A course without an event waits and is disabled; with an event it reads as
    // view, unless it comes from a sublevel or opens its events, which both give the events title.
    const Case cases[] = {
        {"downloaded video", "VIDEO", true, false, false, false, false, "NUV.LEARN.ASSET.PLAY.TITLE", true, true, true},
        {"audio to stream", "AUDIO", false, false, false, false, false, "NUV.LEARN.ASSET.PLAY.TITLE", false, true, true},
        {"downloaded certification", "HTML", true, true, false, false, false, "NUV.LEARN.ASSET.CERTIFICATION.TITLE", false,
         true, true},
        {"downloaded page", "HTML", true, false, false, false, false, "NUV.LEARN.ASSET.VIEW.TITLE", true, true, true},
        {"course from a sublevel", "COURSE", false, false, true, true, false, "NUV.COURSE.GOTOEVENTS.TITLE", false, true,
         false},
        {"course opening its events", "COURSE", false, false, true, false, true, "NUV.COURSE.GOTOEVENTS.TITLE", false, true,
         false},
        {"course with an event", "COURSE", false, false, true, false, false, "NUV.LEARN.ASSET.VIEW.TITLE", false, true, false},
        {"course without an event", "COURSE", false, false, false, false, false,
         "NUV.COLLECTION.COURSE.WAITINGINVITATION.TITLE", false, false, false},
        {"collection", "RECOMMENDATION", false, false, false, false, false, "NUV.LEARN.ASSET.VIEW.TITLE", false, true, false},
        {"PDF to download", "PDF", false, false, false, false, false, "NUV.LEARN.ASSET.DOWNLOAD.TITLE", false, true, true},
    };
    std::int64_t id = 4100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        const std::string type = c.type;
        const bool resource = type == "COURSE" || type == "RECOMMENDATION";
        addAsset(toolbarAsset(id, type, 0, c.downloaded, c.certification));
        // Stored before the pager opens, because the course's title and enabled flag depend on
        // whether an event is found.
        if (c.event) storeCourseEvent(id);
        auto pager = showPager([&](NUVLearnAssetDetailViewController& p) {
            p.setAssetIDs(std::vector<std::int64_t>{id});
            if (resource) p.setResourceType(type);
            if (c.sublevel) p.setSublevelInfo(platform::Dictionary{{"sublevelID", 3}});
            p.setGoToEventsOnCourseSelection(c.goToEvents);
        });
        ASSERT_TRUE(pager);
        // Stops here if the pager does not show exactly this asset, since the button checks below
        // would then describe another one.
        ASSERT_EQ(pageIDs(*pager), std::vector<std::int64_t>{id});
        EXPECT_EQ(pager->downloadButton()->title(), c.titleKey);
        EXPECT_EQ(inToolbar(pager->trashButton()), c.trash);
        EXPECT_EQ(pager->downloadButton()->isEnabled(), c.enabled);
        EXPECT_EQ(inToolbar(pager->favoriteButton()), c.favourite);
        // The fixed spacer belongs to the favourite and must come and go with it, or a gap would
        // be left at the toolbar's end.
        EXPECT_EQ(inToolbar(pager->fixedSpacer()), c.favourite);
        EXPECT_TRUE(inToolbar(pager->downloadButton()));
        // The bar may not have been made at all, which is fine; if there is one, it must be
        // hidden.
        if (auto bar = pager->toolbarManager()->downloadProgressBar()) {
            EXPECT_TRUE(bar->isHidden()) << "nothing downloads";
        }
    }
}

TEST_F(ToolbarStateTest, TrainingShellHidesEveryButtonAndTheNextAssetBringsThemBack) {
    addAsset(toolbarAsset(501, "TRAININGSHELL", 3));
    addAsset(toolbarAsset(502, "PDF", 2, true));
    auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{501, 502}); });
    ASSERT_TRUE(pager);
    // The order is checked because the step below picks the second asset by index and relies on it
    // being 502.
    ASSERT_EQ(pageIDs(*pager), (std::vector<std::int64_t>{501, 502}));
    EXPECT_TRUE(toolbarItems().empty());

    // Moves from the shell to the PDF. That asset is stored as downloaded, so the trash is
    // expected and the title reads view rather than download.
    pager->markCurrentAsset(pager->currentAssets()[1]);
    driver_->runUntilIdle();
    EXPECT_TRUE(inToolbar(pager->downloadButton()));
    EXPECT_TRUE(inToolbar(pager->trashButton()));
    EXPECT_TRUE(inToolbar(pager->favoriteButton()));
    EXPECT_EQ(pager->downloadButton()->title(), "NUV.LEARN.ASSET.VIEW.TITLE");
}

TEST_F(ToolbarStateTest, FullScreenTabletBringsItsBarButtonsBackAfterATrainingShell) {
    useTablet();
    addAsset(toolbarAsset(511, "TRAININGSHELL", 3));
    addAsset(toolbarAsset(512, "PDF", 2, true));
    auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{511, 512}); },
                           Shown::TabletFullScreen);
    ASSERT_TRUE(pager);
    // The buttons sit in the pager's navigation item here, not in the toolbar, so hiding has to
    // empty both of its sides.
    auto item = pager->navigationItem();
    EXPECT_TRUE(item->rightBarButtonItems().empty());
    EXPECT_TRUE(item->leftBarButtonItems().empty());

    // The next asset, with no rotation in between.
    pager->markCurrentAsset(pager->currentAssets()[1]);
    driver_->runUntilIdle();
    EXPECT_EQ(item->leftBarButtonItems(), std::vector<std::shared_ptr<platform::BarButtonItem>>{pager->downloadButton()});
    const auto& right = item->rightBarButtonItems();
    // Only presence is asked for, as the order of the right items depends on the width.
    EXPECT_NE(std::find(right.begin(), right.end(), pager->favoriteButton()), right.end());
    EXPECT_NE(std::find(right.begin(), right.end(), pager->trashButton()), right.end());
    EXPECT_EQ(pager->downloadButton()->title(), "NUV.LEARN.ASSET.VIEW.TITLE");
}

TEST_F(ToolbarStateTest, AWaitingCourseLeavesTheNextAssetsButtonEnabledAndItsFavouriteBack) {
    addAsset(toolbarAsset(601, "COURSE", 3));
    addAsset(toolbarAsset(602, "COURSE", 2));
    // Only 602 gets an event, so the pager opens on a waiting course and then moves to one that
    // can be viewed.
    storeCourseEvent(602);
    auto pager = showPager([](NUVLearnAssetDetailViewController& p) {
        p.setAssetIDs(std::vector<std::int64_t>{601, 602});
        p.setResourceType("COURSE");
    });
    ASSERT_TRUE(pager);
    ASSERT_EQ(pageIDs(*pager).size(), 2u);
    EXPECT_FALSE(pager->downloadButton()->isEnabled());
    pager->markCurrentAsset(pager->currentAssets()[1]);
    driver_->runUntilIdle();
    // Both courses share one download button. The second has to enable it itself, or it would stay
    // disabled from the first.
    EXPECT_TRUE(pager->downloadButton()->isEnabled());
    EXPECT_EQ(pager->downloadButton()->title(), "NUV.LEARN.ASSET.VIEW.TITLE");
}

TEST_F(ToolbarStateTest, FavouriteIsDisabledInTrainingModeAndForAdmins) {
    addAssets(701, 2);
    {
        // The inner scope lets go of this pager before the mode changes, so the next one is built
        // under the new setting.
        auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{701, 702}); });
        ASSERT_TRUE(pager);
        EXPECT_TRUE(pager->favoriteButton()->isEnabled());
        EXPECT_TRUE(inToolbar(pager->favoriteButton()));
    }
    // Training mode: the item goes and stays disabled.
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    driver_->runUntilIdle();
    {
        auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{701, 702}); });
        ASSERT_TRUE(pager);
        EXPECT_FALSE(pager->favoriteButton()->isEnabled());
        EXPECT_FALSE(inToolbar(pager->favoriteButton()));
    }
    // Training mode has to be off before staging is tried, since it would take the favourite out
    // of the toolbar, where staging must leave it.
    zova::NUVAppSession::sharedSession().setTrainingMode(false);
    driver_->runUntilIdle();
    // Staging: shown, disabled.
    auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    staging->isStagingOn = true;
    zova::NUVAppSession::sharedSession().setUserSelectedAudiences(staging);
    auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{701, 702}); });
    ASSERT_TRUE(pager);
    EXPECT_TRUE(inToolbar(pager->favoriteButton()));
    EXPECT_FALSE(pager->favoriteButton()->isEnabled());
}

TEST_F(ToolbarStateTest, PageCounterReadsThePositionInEitherDirection) {
    addAssets(801, 12);
    struct Case {
        const char* name;
        platform::Device::LayoutDirection direction;
        std::int64_t current;
        const char* title;
    };
    // Fetched newest first: 812 is the first page, 810 the third.
    const Case cases[] = {
        {"left to right, third page", platform::Device::LayoutDirection::LeftToRight, 810, "3 NUV.LEARN.ASSET.OF.TITLE 12"},
        {"left to right, first page", platform::Device::LayoutDirection::LeftToRight, 812, "1 NUV.LEARN.ASSET.OF.TITLE 12"},
        {"right to left, mirrored", platform::Device::LayoutDirection::RightToLeft, 810, "3 NUV.LEARN.ASSET.OF.TITLE 12"},
        {"right to left, last index", platform::Device::LayoutDirection::RightToLeft, 812, "1 NUV.LEARN.ASSET.OF.TITLE 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the pager opens, because the order of its assets depends on the direction:
        // from right to left the first page has the last index.
        platform::Device::current().setLayoutDirection(c.direction);
        auto pager = showPager([&](NUVLearnAssetDetailViewController& p) {
            // Opened by category rather than by a list of ids, so the pager fetches the twelve
            // assets itself and starts at the given one.
            p.setPrincipalCategoryID(900);
            p.setCurrentAssetID(static_cast<std::uint64_t>(c.current));
        });
        ASSERT_TRUE(pager);
        ASSERT_EQ(pager->currentAssets().size(), 12u);
        EXPECT_EQ(titleText(), c.title);
        const bool rtl = c.direction == platform::Device::LayoutDirection::RightToLeft;
        const std::uint64_t index = pager->currentAssetIndex();
        // The number shown is the reading position, not the raw index. Asset 810 has index 2 from
        // left to right, giving 2 + 1 = 3, and index 9 from right to left, giving 12 - 9 = 3;
        // asset 812 at the mirrored index 11 gives 12 - 11 = 1.
        EXPECT_EQ(titleText().substr(0, titleText().find(' ')), std::to_string(rtl ? 12 - index : index + 1));
    }
    // The device is shared, so the direction is put back for whatever runs next.
    platform::Device::current().setLayoutDirection(platform::Device::LayoutDirection::LeftToRight);
}

TEST_F(ToolbarStateTest, OneAssetASearchOrACommunicationKeepsTheTitle) {
    addAssets(901, 3);
    struct Case {
        const char* name;
        std::function<void(NUVLearnAssetDetailViewController&)> configure;
    };
    const Case cases[] = {
        {"one asset", [](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{901}); }},
        {"communication",
         [](NUVLearnAssetDetailViewController& p) {
             // Three assets would normally be enough for a counter, so it is the communication
             // flag set next that must keep it away.
             p.setAssetIDs(std::vector<std::int64_t>{901, 902, 903});
             p.setCommunicationLinkedAsset(true);
         }},
        {"search results",
         [this](NUVLearnAssetDetailViewController& p) {
             platform::FetchRequest request(zova::NUVLearnAssetUserData::entityName());
             request.sortDescriptors = {{"assetID", true}};
             p.setSearchFetchedResultsController(platform::FetchedResultsController::make(request, main()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pager = showPager(c.configure);
        ASSERT_TRUE(pager);
        // Only a lower bound, as the three set-ups do not show the same number of assets.
        ASSERT_GE(pager->currentAssets().size(), 1u);
        const std::string before = titleText();
        // Updates the bar once more by hand; a counter written at this point would change the
        // title or bring in the key checked below.
        pager->updateNavigationBarItems();
        EXPECT_EQ(titleText(), before);
        EXPECT_EQ(titleText().find("NUV.LEARN.ASSET.OF.TITLE"), std::string::npos);
    }
}

TEST_F(ToolbarStateTest, TitleTextNeedsALabel) {
    addAssets(951, 2);
    auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{951, 952}); });
    ASSERT_TRUE(pager);
    auto item = pager->createTitleItem();
    auto label = std::dynamic_pointer_cast<platform::Label>(item->customView());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textColor(), platform::Color::white());
    EXPECT_DOUBLE_EQ(label->font().pointSize(), 17);
    // The text goes to the label of whichever title item the pager holds, so the item has to be
    // handed over before the text is set.
    pager->setTitleItem(item);
    pager->setNavigationItemTitleViewText("2 of 2");
    EXPECT_EQ(label->text(), "2 of 2");
    EXPECT_GT(label->frame().width(), 0) << "sized to fit";

    // A flexible space carries no label. Setting the text must then do nothing, and the earlier
    // label, no longer the pager's title, keeps its old text.
    pager->setTitleItem(platform::BarButtonItem::flexibleSpace());
    pager->setNavigationItemTitleViewText("ignored");
    EXPECT_EQ(label->text(), "2 of 2");
}

TEST_F(ToolbarStateTest, BackSwipeOnlyOnTheFirstPage) {
    addAssets(961, 3);
    auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{961, 962, 963}); });
    ASSERT_TRUE(pager);
    ASSERT_TRUE(pager->navigationController());
    // Index 0 comes last on purpose: the gesture has been switched off by then, so the first page
    // must switch it on again and cannot pass on a default.
    for (std::uint64_t index : {1u, 2u, 0u}) {
        pager->setCurrentAssetIndex(index);
        pager->enableInteractivePopGestureRecognizer();
        EXPECT_EQ(pager->navigationController()->isInteractivePopGestureEnabled(), index == 0) << index;
    }
}

}  // namespace
}  // namespace toolbarstatetest
