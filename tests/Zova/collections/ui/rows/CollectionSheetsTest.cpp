// What the collection screen presents: the more button's options sheet (its subtitle and item,
// the half-height sheet on the phone, the popover on the more button on the tablet and its new
// anchor), the footer's badge and related-collection cards, the whole description, and the
// session screen the router's course route now opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/ui/AchievementBadgesDetailController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/collections/ui/AlsoFeaturedInFooterView.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/collections/ui/DescriptionViewController.hpp"
#include "Zova/collections/ui/MMMAttributedLabel.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/discover/ui/OptionsHandler.hpp"
#include "Zova/discover/ui/OptionsViewController.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"
#include "tests/Zova/collections/ui/rows/CollectionRowsTestSupport.hpp"

namespace collectionrowstest {
namespace {

using zova::OptionsViewController;
using Style = platform::ViewController::ModalPresentationStyle;

class CollectionSheetsTest : public CollectionRowsTest {
protected:
    void useTablet() { driver->applyProfile(platform::DeviceProfile::tablet()); }
    // Completes two of the collection's assets, so its totals read 2 completed of 3 required.
    void completeTwo() {
        for (std::int64_t id : {2001, 2011})
            if (auto asset = zova::NUVLearnPersistentService::fetchAssetForAssetID(id)) asset->setIsCompleted(true);
        (void)mainContext()->save();
    }
    bool tapMore() {
        const bool tapped = driver->tapBarItem(collectionscreentest::text("VST.MORE.ACCESSIBILITY_LABEL"));
        settleScreens();
        return tapped;
    }
    std::shared_ptr<zova::NUVAchievementBadgeUserData> badge(std::optional<bool> earned) {
        auto record = mainContext()->insert<zova::NUVAchievementBadgeUserData>();
        record->setBadgeID(77);
        record->setEarnedBadge(earned);
        return record;
    }
};

// The sheet names the collection's progress and carries its item; on the phone it takes the
// half-height presentation the screen answers for.
TEST_F(CollectionSheetsTest, optionsSheetOnThePhoneIsTheHalfHeightSheet) {
    importRows();
    completeTwo();
    auto screen = openCollection(RowsID);
    ASSERT_TRUE(tapMore()) << driver->lastFailure();
    auto sheet = std::dynamic_pointer_cast<OptionsViewController>(presented());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->subtitleText,
              platform::TextTemplate::fill(collectionscreentest::text("VST.PROGRESS.NOOFITEMSCOMPLETED.TITLE"), {"2", "3"}));
    ASSERT_TRUE(sheet->asset);
    const auto& item = *sheet->asset;
    EXPECT_EQ(item.assetType, zova::AssetType::Collection);
    EXPECT_EQ(item.assetID, RowsID);
    EXPECT_EQ(item.principalAssetID, RowsID - 1);
    EXPECT_EQ(item.partNumber, "COL-9801");
    EXPECT_EQ(item.title, "Rows Collection");
    EXPECT_EQ(item.asset, screen->collection);
    EXPECT_TRUE(item.deepLink);
    EXPECT_EQ(sheet->modalPresentationStyle(), Style::Custom);
    EXPECT_EQ(sheet->transitioningDelegate(), std::static_pointer_cast<platform::TransitioningDelegate>(screen));
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::HalfModalPresentationController>(sheet->presentationController()));
    auto handler = std::dynamic_pointer_cast<zova::OptionsHandler>(sheet->delegate);
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->controller(), screen);
    EXPECT_EQ(handler->optionSelectedDelegate(), std::static_pointer_cast<zova::OptionSelectionDelegate>(screen));
    EXPECT_FALSE(handler->asset());
}

// On the tablet it is a popover on the more button at the options size; asked to move, it
// points at the middle of its source and then at the header's description.
TEST_F(CollectionSheetsTest, optionsSheetOnTheTabletIsAPopoverOnTheMoreButton) {
    useTablet();
    importRows();
    auto screen = openCollection(RowsID);
    ASSERT_TRUE(tapMore()) << driver->lastFailure();
    auto sheet = std::dynamic_pointer_cast<OptionsViewController>(presented());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), Style::Popover);
    EXPECT_EQ(sheet->preferredContentSize(), scaled(375, 350));
    auto popover = sheet->popoverPresentationController();
    ASSERT_TRUE(popover);
    ASSERT_FALSE(screen->navigationItem()->rightBarButtonItems().empty());
    EXPECT_EQ(popover->barButtonItem(), screen->navigationItem()->rightBarButtonItems().front());
    EXPECT_EQ(popover->popoverDelegate(), std::static_pointer_cast<platform::PopoverPresentationControllerDelegate>(screen));

    auto source = std::make_shared<platform::View>();
    source->setFrame({0, 0, 40, 20});
    platform::Rect rect{};
    std::shared_ptr<platform::View> view = source;
    screen->popoverPresentationControllerWillRepositionPopover(*popover, rect, view);
    EXPECT_EQ(rect, (platform::Rect{20, 10, 1, 1}));
    ASSERT_TRUE(screen->headerView);
    EXPECT_EQ(view, std::static_pointer_cast<platform::View>(screen->headerView->collectionDescription()));
}

// A badge card opens the badge's detail: pushed on the phone; on the tablet a form sheet, 544
// high when earned, 718 otherwise (also without the flag).
TEST_F(CollectionSheetsTest, badgeCardsOpenTheBadgeDetail) {
    importRows();
    struct Case {
        const char* name;
        bool tablet;
        std::optional<bool> earned;
        double height;  // 0: pushed
    } cases[] = {
        {"tablet, earned", true, true, 544},
        {"tablet, not earned", true, false, 718},
        {"tablet, no flag", true, std::nullopt, 718},
        {"phone", false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backHome();
        driver->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        auto screen = openCollection(RowsID);
        auto record = badge(c.earned);
        screen->openBadge(record);
        settleScreens();
        std::shared_ptr<zova::AchievementBadgesDetailController> detail;
        if (c.height > 0) {
            ASSERT_TRUE(presented());
            EXPECT_EQ(presented()->modalPresentationStyle(), Style::FormSheet);
            EXPECT_EQ(presented()->preferredContentSize(), scaled(375, c.height));
            detail = presentedRoot<zova::AchievementBadgesDetailController>();
        } else {
            EXPECT_FALSE(presented());
            detail = pushedTop<zova::AchievementBadgesDetailController>();
        }
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->achievementBadge(), record);
    }
}

// The badges in the real footer open their detail when tapped: the earned one's sheet is the
// shorter one.
TEST_F(CollectionSheetsTest, aTapOnAFooterBadgeOpensItsDetail) {
    useTablet();
    importRows();
    importBadges();
    auto screen = openCollection(RowsID);
    ASSERT_TRUE(screen->footerView);
    auto grid = screen->footerView->footerCollectionView();
    ASSERT_TRUE(grid);
    const auto& kinds = screen->footerView->sections();
    ASSERT_FALSE(kinds.empty());
    ASSERT_EQ(kinds.front(), zova::AlsoFeaturedInFooterView::SectionKind::badges) << "badges come first";
    ASSERT_TRUE(screen->associatedBadges);
    const auto badges = *screen->associatedBadges;
    ASSERT_FALSE(badges.empty());
    for (std::size_t i = 0; i < badges.size(); ++i) {
        SCOPED_TRACE(badges[i]->badgeID().value_or(-1));
        if (presented()) navigation()->dismiss(false);
        settleScreens();
        platform::ListDriver lists(*driver);
        // The footer sits under the rows: the table scrolled to its end first.
        auto list = screen->listView();
        const double end = std::max(0.0, list->contentSize().height - list->bounds().height());
        ASSERT_TRUE(lists.scrollListTo(list, {0, end})) << lists.lastFailure();
        driver->runUntilIdle();
        ASSERT_TRUE(lists.selectItem(grid, platform::IndexPath{0, i})) << lists.lastFailure();
        settleScreens();
        auto detail = presentedRoot<zova::AchievementBadgesDetailController>();
        ASSERT_TRUE(detail) << (presented() ? presented()->className() : std::string_view("nothing presented")) << " over "
                            << navigation()->topViewController()->className();
        EXPECT_EQ(detail->achievementBadge(), badges[i]);
        const bool earned = badges[i]->earnedBadge().value_or(false);
        EXPECT_EQ(presented()->preferredContentSize(), scaled(375, earned ? 544 : 718));
    }
}

// The whole description in its own navigation controller with its title: a 540 × 750 form sheet
// on the tablet, presented in the phone's own style.
TEST_F(CollectionSheetsTest, theDescriptionIsPresentedWithItsTitle) {
    importRows();
    for (bool tablet : {true, false}) {
        SCOPED_TRACE(tablet ? "tablet" : "phone");
        backHome();
        driver->applyProfile(tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        auto screen = openCollection(RowsID);
        screen->showDescriptionControllerWith(std::string("The whole text."), std::string("Rows Collection"));
        settleScreens();
        ASSERT_TRUE(presented());
        EXPECT_EQ(presented()->modalPresentationStyle() == Style::FormSheet, tablet);
        if (tablet) {
            EXPECT_EQ(presented()->preferredContentSize(), scaled(540, 750));
        }
        auto description = presentedRoot<zova::DescriptionViewController>();
        ASSERT_TRUE(description);
        EXPECT_EQ(description->text(), "The whole text.");
        EXPECT_EQ(description->navigationItem()->title(), "Rows Collection");
    }
}

// A related collection opens as a collection (no parent), a wrapper as a wrapper; the router
// records where the tap came from: this collection's screen.
TEST_F(CollectionSheetsTest, relatedCollectionsOpenAsCollectionsOrWrappers) {
    importRows();
    auto screen = openCollection(RowsID);
    screen->openRelatedCollection(storedCollection(NestedID));
    settleScreens();
    auto child = pushedTop<CollectionDetailViewController>();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->collection, storedCollection(NestedID));
    EXPECT_FALSE(child->parentCollection);
    auto tapped = eventsNamed("CollectionTappedEvent");
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0].attributes["eventFrom"].textValue(), "Collection");
    EXPECT_EQ(tapped[0].attributes["eventFromID"].wholeNumberValue(), RowsID);
    EXPECT_EQ(tapped[0].attributes["recommendationID"].wholeNumberValue(), NestedID);

    backHome();
    screen = openCollection(RowsID);
    screen->openRelatedCollection(storedCollection(WrapperID));
    settleScreens();
    auto top = navigation()->topViewController();
    ASSERT_TRUE(top);
    EXPECT_NE(top, std::static_pointer_cast<platform::ViewController>(screen)) << "something opened";
    EXPECT_FALSE(std::dynamic_pointer_cast<CollectionDetailViewController>(top)) << "a wrapper is not opened as a collection";
    if (auto standIn = std::dynamic_pointer_cast<zova::ContentStandInViewController>(top)) {
        EXPECT_EQ(standIn->destination(), zova::ContentScreenHooks::WrapperDetailClass);
    }
    EXPECT_EQ(eventsNamed("CollectionTappedEvent").size(), 1u) << "no collection tap for a wrapper";
}

// The router's course route and the event sheets get the session screen itself, showing the
// course's title from the session, or the unavailable course's.
TEST_F(CollectionSheetsTest, theSessionScreenStandsBehindTheRoutersCourseRoute) {
    importRows();
    zova::UnavailableSession unavailable;
    unavailable.title = std::string("Closed Course");
    unavailable.sessionID = 55;
    auto made = zova::ContentScreenHooks::makeSessionDetail({nullptr, false, unavailable});
    auto screen = std::dynamic_pointer_cast<zova::EventSessionDetailViewController>(made);
    ASSERT_TRUE(screen);
    (void)screen->view();
    EXPECT_EQ(screen->titleLabel()->text(), "Closed Course");
    EXPECT_TRUE(screen->descriptionLabel()->isHidden()) << "no description given";

    auto session = zova::NUVTrainingEventsPersistentService::applicableSessionForCourse(CourseWithSession).second;
    ASSERT_TRUE(session);
    screen = std::dynamic_pointer_cast<zova::EventSessionDetailViewController>(
        zova::ContentScreenHooks::makeSessionDetail({session, true, std::nullopt}));
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->showLinkToEvent);
    (void)screen->view();
    EXPECT_EQ(screen->titleLabel()->text(), session->title());
}

}  // namespace
}  // namespace collectionrowstest
