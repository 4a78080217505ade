// The asset actions controller and the short-video menu against the real store and the local
// back end: the swipe actions' styles and pictures, the direction a save takes, the completion's
// asset, the accessibility lists, the share anchors and texts, the report form, swipes on a real
// table, and the weak back references.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/core/SwipeAction.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Zova/admin/ui/NUVProfileFeedbackViewController.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/discover/ui/ZovaPlusMenuHandler.hpp"
#include "Zova/kit/BezelView.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "tests/Zova/discover/ui/rows/DiscoverRowsTestSupport.hpp"

namespace assetactionstest {

using discoverrowstest::Discover;
using zova::AssetActionsController;
using zova::SwipeAction;
using Style = platform::SwipeAction::Style;

// Builds assets in the real store and controllers that present from the host screen. Each test
// uses IDs of its own, mostly from a separate hundred, so that saved and liked states do not mix.
class AssetActionsTest : public discoverrowstest::DiscoverRowsTest {
protected:
    std::shared_ptr<AssetActionsController> controllerFor(const zova::Asset& asset, platform::IndexPath path = {0, 0}) {
        return std::make_shared<AssetActionsController>(asset, path, host());
    }
    // The saved row is written before the asset is built, because the asset takes its saved flag
    // when it is made. The principal ID is ten times the ID, so a mix-up of the two would show.
    zova::Asset savedResource(std::int64_t id, bool saved) {
        auto content = resource({.id = id, .title = "Item " + std::to_string(id), .principal = id * 10, .partNumber = "P-" + std::to_string(id)});
        if (saved) markSaved(zova::AssetType::Resource, id, id * 10);
        return zova::Asset::resource(content);
    }
    // An empty ID or principal leaves that attribute unset on the stored object instead of writing
    // zero, which is how the menu test makes items with a missing key.
    std::shared_ptr<zova::NUVZovaPlusAsset> shortVideo(std::optional<std::int64_t> id, std::optional<std::int64_t> principal,
                                                       std::optional<std::string> part, std::string title = "A tip") {
        auto item = context()->insert<zova::NUVZovaPlusAsset>();
        if (id) item->setAssetID(*id);
        if (principal) item->setPrincipalAssetID(*principal);
        item->setPartNumber(part);
        item->setTitle(title);
        return item;
    }
    // Counts the bezels that are direct subviews of the host's view. Earlier ones still on screen
    // are counted too, so the numbers add up within a test.
    int bezelsShown() {
        int count = 0;
        for (const auto& view : host()->view()->subviews())
            if (std::dynamic_pointer_cast<zova::BezelView>(view)) ++count;
        return count;
    }
};

// The first action of a list, and each repeat of it, is destructive; no titles; an empty edge
// gives nothing.
TEST_F(AssetActionsTest, SwipeActionStylesFollowTheFirstAction) {
    struct Case {
        std::vector<SwipeAction> list;
        std::vector<Style> styles;
    } cases[] = {
        {{SwipeAction::Unsave, SwipeAction::Share}, {Style::Destructive, Style::Normal}},
        {{SwipeAction::Share, SwipeAction::Like, SwipeAction::Share}, {Style::Destructive, Style::Normal, Style::Destructive}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        // The list length makes the IDs differ: 102, 103 and 100 for the three cases.
        auto controller = controllerFor(savedResource(100 + static_cast<int>(c.list.size()), false));
        controller->trailingActions = c.list;
        // For Share, Like, Share the first action is Share, so the first and third come out
        // destructive and the second normal. The style follows the position and its repeats, not
        // what the action does.
        auto actions = controller->swipeActions(true, controller->swipeAsset);
        ASSERT_EQ(actions.size(), c.styles.size());
        for (std::size_t i = 0; i < actions.size(); ++i) {
            EXPECT_EQ(actions[i]->style(), c.styles[i]) << i;
            EXPECT_FALSE(actions[i]->title());
            EXPECT_TRUE(actions[i]->image());
        }
        // Only the trailing list was filled, so asking for the other edge must give nothing and
        // not fall back to the trailing actions.
        EXPECT_TRUE(controller->swipeActions(false, controller->swipeAsset).empty()) << "the leading edge has no list";
    }
}

// 58-point circles, 73 at accessibility sizes, in the action's colour with the white symbol in
// the middle.
TEST_F(AssetActionsTest, SwipeImagesAreCirclesWithTheWhiteSymbolCentred) {
    for (auto [category, side] : {std::pair{platform::ContentSizeCategory::Large, 58.0},
                                  std::pair{platform::ContentSizeCategory::AccessibilityLarge, 73.0}}) {
        auto image = zova::swipeImage(SwipeAction::Share, category);
        ASSERT_TRUE(image);
        EXPECT_NEAR(image->size().width, side, 0.5);
        EXPECT_NEAR(image->size().height, side, 0.5);
        const auto& px = image->rgba();
        // Takes a position in points and reads the pixel there, four bytes each in the order red,
        // green, blue, alpha, row by row. For a 58-point image at scale 2, the point (29, 3) is
        // pixel (58, 6) in rows of 116, so its bytes start at (6 * 116 + 58) * 4 = 3016.
        auto at = [&](double x, double y) {
            const std::size_t ix = std::size_t(x * image->scale()), iy = std::size_t(y * image->scale());
            const std::size_t i = (iy * image->width() + ix) * 4;
            return std::array<int, 4>{px[i], px[i + 1], px[i + 2], px[i + 3]};
        };
        // The smaller circle has its centre at 29 and a radius of 29. The point (1, 1) lies about
        // 39.6 from that centre, so it must be fully transparent.
        EXPECT_EQ(at(1, 1)[3], 0) << "outside the circle";
        auto azul = platform::Color::named("Azul")->resolved(platform::UserInterfaceStyle::Light);
        // Three points below the top edge on the vertical middle line: inside the circle but clear
        // of the symbol. The tolerance of 3 in 255 allows for rounding of the colour.
        auto ring = at(side / 2, 3);
        EXPECT_NEAR(ring[2], azul.b * 255, 3);
        EXPECT_NEAR(ring[0], azul.r * 255, 3);
        // Some white near the centre, none of it at the circle's rim.
        int white = 0;
        // Samples a grid of 13 by 13 points around the centre, 169 in all, and asks for more than
        // five white ones. That shows a white symbol is there without fixing its shape.
        for (double y = side / 2 - 6; y <= side / 2 + 6; y += 1)
            for (double x = side / 2 - 6; x <= side / 2 + 6; x += 1)
                if (auto p = at(x, y); p[0] > 240 && p[1] > 240 && p[2] > 240) ++white;
        EXPECT_GT(white, 5);
    }
}

// Save and Unsave choose by the asset's state; the next action of the same controller sees the
// change; the completion hears the asset as it was and the row's index path.
TEST_F(AssetActionsTest, ActionsFollowTheAssetStateAndTheCompletionGetsTheOriginal) {
    auto asset = savedResource(201, true);
    ASSERT_TRUE(asset.isSaved);
    auto controller = controllerFor(asset, {3, 7});
    controller->trailingActions = {SwipeAction::Save, SwipeAction::Like};
    std::vector<std::pair<SwipeAction, zova::Asset>> heard;
    platform::IndexPath heardPath{};
    controller->completionHandler = [&](SwipeAction action, const zova::Asset& original, const platform::IndexPath& path) {
        heard.emplace_back(action, original);
        heardPath = path;
    };
    // Both actions are made now, while the asset is saved and not liked. That moment is what the
    // completion reports later, although the handlers change the controller's asset as they run.
    auto actions = controller->swipeActions(true, controller->swipeAsset);
    bool done = false;
    auto dummy = std::make_shared<platform::View>();
    actions[0]->handler()(*actions[0], *dummy, [&](bool performed) { done = performed; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(Discover::assetWithUserState(asset)) << "Save on a saved asset unsaves it";
    EXPECT_FALSE(controller->swipeAsset.isSaved);
    // This action was made before the first one ran, yet its change lands on the same controller
    // asset, which by now is unsaved. State therefore builds up from one action to the next.
    actions[1]->handler()(*actions[1], *dummy, [](bool) {});
    EXPECT_TRUE(controller->swipeAsset.isLiked);
    controller->performAction(SwipeAction::Like);
    EXPECT_FALSE(controller->swipeAsset.isLiked) << "a second like on the same controller unlikes";
    // Three actions have run by now but two were heard: the last like went straight through
    // performAction, and the completion belongs to the swipe handlers.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].second.isSaved) << "the completion gets the asset as the actions were made";
    // The second action made the asset liked, but the completion still reports the state from
    // before both actions, when it was not.
    EXPECT_FALSE(heard[1].second.isLiked);
    EXPECT_EQ(heardPath, (platform::IndexPath{3, 7}));
    // The unsave's confirmation (deleting the row) runs first, on the background context.
    ASSERT_TRUE(apitest::waitFor([&] { return favoriteBodies().size() == 1; }));
    settle(0.2);
    // An empty block that is waited for returns once the work queued on that context before it is
    // done. Without this, the late deletion of the old row could remove the one that the next
    // action saves, and the test would fail now and then.
    if (auto background = Discover::backgroundContext()) background->performAndWait([] {});
    // The action's name does not set the direction. The asset is unsaved at this point, so the
    // same toggle that removed the row above now writes one.
    controller->performAction(SwipeAction::Unsave);
    EXPECT_TRUE(Discover::assetWithUserState(asset)) << "Unsave on an unsaved asset saves it";
}

// A learner's five, a short video's four without dislike, an administrator's Share alone.
TEST_F(AssetActionsTest, AccessibilityListsByAssetAndMode) {
    // The saved and liked asset shows the changed names: Unsave in place of Save and Liked in
    // place of Like. The liked flag is set on this copy alone, so the list is built from the asset
    // that is passed in.
    auto resourceAsset = savedResource(301, true);
    resourceAsset.isLiked = true;
    auto video = zova::Asset::zovaPlus(shortVideo(302, 3020, "V-302"), false);
    struct Case {
        const char* what;
        zova::Asset asset;
        bool admin;
        std::vector<SwipeAction> list;
    } cases[] = {
        {"saved and liked resource", resourceAsset, false,
         {SwipeAction::Unsave, SwipeAction::Share, SwipeAction::Liked, SwipeAction::ReportIssue, SwipeAction::Dislike}},
        {"short video", video, false, {SwipeAction::Save, SwipeAction::Share, SwipeAction::Like, SwipeAction::ReportIssue}},
        {"administrator", resourceAsset, true, {SwipeAction::Share}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Staging mode stands for the administrator here. It is set before the controller is made,
        // so the case holds whether the mode is read at that time or when the list is asked for.
        setStaging(c.admin);
        EXPECT_EQ(controllerFor(c.asset)->accessibilityActions(), c.list);
    }
    setStaging(false);
}

// Serves a table as both data source and delegate. Its presenter is weak, so the source does not
// keep the host screen alive. Rows and swipes each get a controller made on the spot from the
// asset at that row.
class ActionsTableSource : public platform::ListViewDataSource, public platform::ListViewDelegate {
public:
    std::vector<zova::Asset> assets;
    std::weak_ptr<platform::ViewController> presenter;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return assets.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        auto cell = std::dynamic_pointer_cast<zova::ResourceListCell>(list.dequeueReusableCell(zova::ResourceListCell::ReuseIdentifier, path));
        auto controller = std::make_shared<AssetActionsController>(assets[path.row], path, presenter.lock());
        // The controller takes a shared pointer to the table, so the table must itself be owned by
        // one; shared_from_this fails on a table made on the stack.
        controller->setTableView(std::static_pointer_cast<platform::ListView>(list.shared_from_this()));
        cell->setActionsController(controller);
        return cell;
    }
    std::shared_ptr<platform::SwipeActionsConfiguration> trailingSwipeActions(platform::ListView& list, const platform::IndexPath& path) override {
        auto controller = std::make_shared<AssetActionsController>(assets[path.row], path, presenter.lock());
        controller->setTableView(std::static_pointer_cast<platform::ListView>(list.shared_from_this()));
        // The order gives the button numbers the test taps: 0 is Share and 1 is Save.
        controller->trailingActions = {SwipeAction::Share, SwipeAction::Save};
        // The controller is a local, yet its actions are tapped long after this call has returned.
        // They have to keep what they need alive themselves, without keeping the table alive as
        // well.
        return platform::SwipeActionsConfiguration::with(controller->swipeActions(true, assets[path.row]));
    }
};

// Swiping a real table's row and tapping Save writes the saved row; Share presents the sheet
// anchored at the row's rectangle in the table. The table, its rows and their controllers are
// freed with the screen: no cycle through the back references.
TEST_F(AssetActionsTest, SwipesOnARealTableAndNoCyclesThroughTheBackReferences) {
    auto source = std::make_shared<ActionsTableSource>();
    source->assets = {savedResource(401, false), savedResource(402, false)};
    source->presenter = host();
    std::weak_ptr<platform::ListView> weakList;
    // Declared outside the block, so they can still be asked after the block's shared pointers to
    // the table, the cell, the sheet and the popover are gone.
    std::weak_ptr<AssetActionsController> weakController;
    {
        auto list = std::make_shared<platform::ListView>(host()->view()->bounds());
        zova::ResourceListCell::registerIn(*list);
        list->setDataSource(source);
        list->setDelegate(source);
        host()->view()->addSubview(list);
        driver->runUntilIdle();
        platform::ListDriver lists(*driver);
        ASSERT_TRUE(lists.swipeRow(list, {0, 1}, platform::SwipeEdge::Trailing)) << lists.lastFailure();
        ASSERT_TRUE(lists.tapSwipeAction(list, std::size_t{1})) << lists.lastFailure();
        driver->runUntilIdle();
        // Row 1 was swiped, so the second asset alone may be saved. Checking the first as well
        // catches a controller that took the wrong row.
        EXPECT_TRUE(Discover::assetWithUserState(source->assets[1]));
        EXPECT_FALSE(Discover::assetWithUserState(source->assets[0]));

        ASSERT_TRUE(lists.swipeRow(list, {0, 0}, platform::SwipeEdge::Trailing)) << lists.lastFailure();
        ASSERT_TRUE(lists.tapSwipeAction(list, std::size_t{0})) << lists.lastFailure();
        driver->runUntilIdle();
        auto sheet = std::dynamic_pointer_cast<platform::ShareSheet>(driver->presented().controller);
        ASSERT_TRUE(sheet);
        auto popover = sheet->popoverPresentationController();
        ASSERT_TRUE(popover);
        EXPECT_EQ(popover->sourceRect(), std::optional(list->rectForRow({0, 0})));
        EXPECT_EQ(popover->sourceView(), std::static_pointer_cast<platform::View>(list));
        EXPECT_EQ(sheet->excludedActivityTypes().size(), 12u);
        // The sheet's popover names the table as its source view, so the sheet has to be gone
        // before the test can ask whether anything else holds the table.
        sheet->cancel();
        driver->runUntilIdle();

        auto cell = std::dynamic_pointer_cast<zova::ResourceListCell>(list->cellForRow({0, 0}));
        ASSERT_TRUE(cell && cell->actionsController());
        weakController = cell->actionsController();
        weakList = list;
        // Takes away the reference held by the host's view. The test's own references end with the
        // block, so any left after that would come from a cycle. The source outlives the block but
        // holds neither the table nor a controller.
        list->removeFromSuperview();
    }
    // Lets queued work finish first, since a block still waiting on the queue could hold the table
    // or a controller for a moment longer.
    driver->runUntilIdle();
    EXPECT_TRUE(weakList.expired()) << "the table outlived its screen";
    EXPECT_TRUE(weakController.expired());

    // Without a presenter nothing happens; without a list view Share presents nothing.
    auto orphan = std::make_shared<AssetActionsController>(source->assets[0], platform::IndexPath{0, 0}, nullptr);
    orphan->performAction(SwipeAction::Save);
    EXPECT_FALSE(Discover::assetWithUserState(source->assets[0]));
    const auto before = driver->presented().controller;
    // This controller has a presenter but was not given a table, so Share has no row to anchor at.
    // What is on screen is compared with what was there just before, so the check does not depend
    // on how the sheet above went away.
    controllerFor(source->assets[0])->performAction(SwipeAction::Share);
    driver->runUntilIdle();
    EXPECT_EQ(driver->presented().controller, before) << (before ? before->className() : "nothing");
}

// The link and subject by type, the report form's IDs by type, no link for a course.
TEST_F(AssetActionsTest, LinkSubjectAndReportIdsByType) {
    auto video = shortVideo(501, 5010, "V-501", "Greeting tip");
    auto videoAsset = zova::Asset::zovaPlus(video, false);
    auto controller = controllerFor(videoAsset);
    ASSERT_TRUE(controller->shareLink());
    // The part number ends the link, and neither the ID 501 nor the principal 5010 appears in it.
    EXPECT_EQ(*controller->shareLink(), zova::NUVNetworkService::baseDeepLinkURL() + "/home/discover/zova-plus/V-501");
    EXPECT_EQ(controller->shareSubject(), "Greeting tip");
    EXPECT_TRUE(controller->sharePlaceholder());

    auto course = zova::Asset::keyForm(zova::AssetType::Course, 9, 9, "C-9");
    auto courseController = controllerFor(course);
    // A course does have a part number here, so the missing link comes from its type and not from
    // a missing key.
    EXPECT_FALSE(courseController->shareLink());
    EXPECT_EQ(courseController->shareSubject(), "");
    EXPECT_FALSE(courseController->sharePlaceholder());

    auto parent = collection({.id = 502, .title = "Parent", .principal = 5020, .partNumber = "G-502"});
    controllerFor(zova::Asset::collection(parent))->reportIssue(zova::Asset::collection(parent));
    driver->runUntilIdle();
    // The form comes wrapped in a navigation controller of its own, as its first screen. The three
    // IDs are then read from the form and must be those of the collection, 502 and 5020 kept
    // apart.
    auto container = std::dynamic_pointer_cast<platform::NavigationController>(driver->presented().controller);
    ASSERT_TRUE(container);
    auto form = std::dynamic_pointer_cast<zova::NUVProfileFeedbackViewController>(container->viewControllers().front());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->assetID(), 502);
    EXPECT_EQ(form->principalAssetID(), 5020);
    EXPECT_EQ(form->partNumber(), "G-502");
}

// The short-video menu: saves with the rating's like state, the ZOVAPLUS bodies, the bezel only
// after save returned, unsave without one, nothing for an item missing a key, the exact link.
TEST_F(AssetActionsTest, ShortVideoMenuSavesUnsavesAndShares) {
    auto handler = zova::ZovaPlusMenuHandler::make(host());
    auto liked = context()->insert<zova::NUVZovaPlusUserRatings>();
    liked->setLiked(true);
    auto item = shortVideo(601, 6010, "V-601");
    handler->saveItem(*item, liked);
    // Read before the queue runs. The next checks find the row already stored at that same moment,
    // so the save is done by the time the call returns and only the bezel is still to come.
    EXPECT_EQ(bezelsShown(), 0) << "the bezel waits for the main queue";
    auto asset = zova::Asset::keyForm(zova::AssetType::ZovaPlus, 601, 6010, "V-601");
    EXPECT_TRUE(Discover::assetWithUserState(asset));
    EXPECT_TRUE(Discover::assetWithLikeState(asset).first);
    driver->runUntilIdle();
    EXPECT_EQ(bezelsShown(), 1);
    ASSERT_TRUE(apitest::waitFor([&] { return favoriteBodies().size() == 1; }));
    EXPECT_NE(favoriteBodies()[0].find("\"sourceType\":\"ZOVAPLUS\""), std::string::npos) << favoriteBodies()[0];
    EXPECT_NE(favoriteBodies()[0].find("\"assetId\":601"), std::string::npos);

    auto plain = shortVideo(602, 6020, "V-602");
    zova::ZovaPlusMenuHandler::make(host())->saveItem(*plain, nullptr);
    auto plainAsset = zova::Asset::keyForm(zova::AssetType::ZovaPlus, 602, 6020, "V-602");
    // Without a rating the like state is written as false on both sides, where the item saved
    // before took its liked state from the rating.
    EXPECT_EQ(Discover::assetWithLikeState(plainAsset), (std::pair<bool, bool>{false, false}));

    zova::ZovaPlusMenuHandler::make(host())->unsaveItem(*item);
    driver->runUntilIdle();
    EXPECT_FALSE(Discover::assetWithUserState(asset));
    EXPECT_EQ(bezelsShown(), 2) << "the second save's bezel only; unsave shows none";
    // The three bodies are the saves of 601 and 602 and the unsave of 601, which makes the last
    // one, at index 2, the unsave.
    ASSERT_TRUE(apitest::waitFor([&] { return favoriteBodies().size() == 3; }));
    EXPECT_NE(favoriteBodies()[2].find("unfavorite"), std::string::npos) << favoriteBodies()[2];

    // Empties the recorded requests, so that the check below can ask for no bodies at all and need
    // not count on from three.
    backend().clearRequests();
    // Each item lacks one of the three keys: the ID, the principal ID or the part number. Both
    // saving and unsaving are tried, since either has to stop before it touches the store, the
    // network or the screen.
    for (auto missing : {shortVideo(std::nullopt, 1, "X"), shortVideo(603, std::nullopt, "X"), shortVideo(604, 1, std::nullopt)}) {
        zova::ZovaPlusMenuHandler::make(host())->saveItem(*missing, liked);
        zova::ZovaPlusMenuHandler::make(host())->unsaveItem(*missing);
    }
    driver->runUntilIdle();
    // Requests reach the back end in real time, so an idle queue alone would not prove that none
    // was sent.
    settle(0.2);
    EXPECT_TRUE(favoriteBodies().empty());
    EXPECT_EQ(bezelsShown(), 2);

    auto anchor = std::make_shared<platform::View>(platform::Rect{300, 40, 44, 44});
    host()->view()->addSubview(anchor);
    zova::ZovaPlusMenuHandler::make(host())->shareItemLink(*shortVideo(605, 1, std::nullopt), anchor);
    driver->runUntilIdle();
    EXPECT_FALSE(driver->presented().controller) << "no part number, no sheet";
    // The item was unsaved above and can still be shared: the link needs the part number and not a
    // saved row.
    zova::ZovaPlusMenuHandler::make(host())->shareItemLink(*item, anchor);
    driver->runUntilIdle();
    auto sheet = std::dynamic_pointer_cast<platform::ShareSheet>(driver->presented().controller);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->placeholders().size(), 1u);
    ASSERT_TRUE(std::holds_alternative<std::string>(sheet->placeholders()[0]));
    EXPECT_EQ(std::get<std::string>(sheet->placeholders()[0]), zova::NUVNetworkService::baseDeepLinkURL() + "/home/discover/zova-plus/V-601");
    EXPECT_EQ(sheet->popoverPresentationController()->sourceView(), anchor);
    // The anchor measures 44 by 44, but the sheet is given an empty rectangle at the origin and
    // not the anchor's bounds. The menu differs in this from the swipe action, which passes the
    // rectangle of its row.
    EXPECT_EQ(sheet->popoverPresentationController()->sourceRect(), std::optional(platform::Rect{0, 0, 0, 0}));
}

}  // namespace assetactionstest
