// The collection screen's rows after the real imports: each kind's cell, its actions and whether
// it may be swiped; a course's session screen, pushed or in a sheet; the swipe buttons by the
// learner's state and mode, and the row shown again half a second after an unsave; and what a tap
// on an asset or a nested collection hands the router, with its selection event.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventSessionDetailViewController.hpp"
#include "tests/Zova/collections/ui/rows/CollectionRowsTestSupport.hpp"
#include "tests/support/backend/DiscoverRoutes.hpp"

namespace collectionrowstest {
namespace {

using zova::CollectionListCell;
using zova::EventSessionDetailViewController;
using zova::ResourceListCell;
using Style = platform::ViewController::ModalPresentationStyle;

// Each kind gets its own row: assets and collections with an actions controller and their
// required flag, the course a resource row saying "COURSE" with no actions; only the course
// refuses swipes; every row on the plain background without a selection highlight.
TEST_F(CollectionRowsTest, eachKindGetsItsRowActionsAndEditing) {
    importRows();
    auto screen = openCollection(RowsID);
    const std::string course = platform::Text::uppercased(collectionscreentest::text("NUV.EVENTS.COURSE.TITLE"));
    struct Case {
        std::int64_t id;
        const char* cellClass;
        std::optional<bool> required;
        bool actions;
        bool editable;
        std::optional<std::string> typeLine;  // none: hidden
    } cases[] = {
        {2001, "ResourceListCell", true, true, true, std::nullopt},
        {2011, "ResourceListCell", false, true, true, std::nullopt},
        {CourseWithoutSession, "ResourceListCell", false, false, false, course},
        {NestedID, "CollectionListCell", false, true, true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto cell = cellOf(*screen, c.id);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->className(), c.cellClass);
        EXPECT_EQ(cell->selectionStyle(), platform::ListCell::SelectionStyle::None);
        EXPECT_EQ(cell->backgroundColor(), platform::SystemColor::systemBackground());
        auto path = *rowOf(*screen, c.id);
        EXPECT_EQ(screen->listView()->dataSource()->canEditRow(*screen->listView(), path), c.editable);
        std::shared_ptr<zova::AssetActionsController> controller;
        if (auto row = std::dynamic_pointer_cast<ResourceListCell>(cell)) {
            EXPECT_EQ(row->isRequired, c.required);
            controller = row->actionsController();
            auto type = row->typeLabel();
            ASSERT_TRUE(type);
            if (c.typeLine) {
                EXPECT_FALSE(type->isHidden());
                EXPECT_EQ(type->text(), *c.typeLine);
            } else {
                EXPECT_TRUE(type->isHidden());
            }
        } else if (auto collectionRow = std::dynamic_pointer_cast<CollectionListCell>(cell)) {
            EXPECT_EQ(collectionRow->isRequired, c.required);
            controller = collectionRow->actionsController();
        }
        EXPECT_EQ(controller != nullptr, c.actions);
        if (controller) {
            EXPECT_EQ(controller->swipeAsset.assetID, c.id);
            EXPECT_EQ(controller->indexPath, path);
            EXPECT_EQ(controller->tableView(), screen->listView());
            EXPECT_EQ(controller->controller(), screen);
        }
    }
}

// A record missing the keys of its content item (here the part number) shows its row without
// actions and offers no swipes.
TEST_F(CollectionRowsTest, aRecordWithoutItsKeysHasNoActions) {
    importRows();
    auto asset = zova::NUVLearnPersistentService::fetchAssetForAssetID(2011);
    ASSERT_TRUE(asset && asset->metaData());
    asset->metaData()->setPartNumber(std::nullopt);
    auto screen = openCollection(RowsID);
    auto row = std::dynamic_pointer_cast<ResourceListCell>(cellOf(*screen, 2011));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->resourceTitle()->text(), asset->metaData()->title().value_or("")) << "the record's content still shows";
    EXPECT_FALSE(row->actionsController());
    auto list = screen->listView();
    auto path = *rowOf(*screen, 2011);
    EXPECT_FALSE(screen->trailingSwipeActions(*list, path));
    EXPECT_FALSE(screen->leadingSwipeActions(*list, path));
}

// A course opens its session screen: pushed on the phone, in a 540 × 750 form sheet on the
// tablet; with the learner's session and the link to its event, or the course as unavailable
// from its asset; the tap is logged as a course selection.
TEST_F(CollectionRowsTest, aCourseOpensItsSessionScreen) {
    struct Case {
        const char* name;
        bool tablet;
        std::int64_t course;
    } cases[] = {
        {"phone, no session", false, CourseWithoutSession},
        {"phone, the learner's session", false, CourseWithSession},
        {"tablet", true, CourseWithoutSession},
    };
    importRows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backHome();
        driver->applyProfile(c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        auto screen = openCollection(RowsID);
        (void)tracklineEvents();
        ASSERT_TRUE(tapRow(*screen, c.course));

        std::shared_ptr<EventSessionDetailViewController> session;
        if (c.tablet) {
            ASSERT_TRUE(presented());
            EXPECT_EQ(presented()->modalPresentationStyle(), Style::FormSheet);
            EXPECT_EQ(presented()->preferredContentSize(), scaled(540, 750));
            session = presentedRoot<EventSessionDetailViewController>();
        } else {
            EXPECT_FALSE(presented());
            session = pushedTop<EventSessionDetailViewController>();
        }
        ASSERT_TRUE(session);
        if (c.course == CourseWithSession) {
            ASSERT_TRUE(session->session);
            EXPECT_EQ(session->session->course()->courseID(), CourseWithSession);
            EXPECT_TRUE(session->showLinkToEvent);
            EXPECT_FALSE(session->unavailableSession);
        } else {
            EXPECT_FALSE(session->session);
            EXPECT_FALSE(session->showLinkToEvent);
            ASSERT_TRUE(session->unavailableSession);
            const auto& unavailable = *session->unavailableSession;
            auto meta = courseMeta(c.course);
            EXPECT_EQ(unavailable.title, meta->title());
            EXPECT_EQ(unavailable.titleDesc, meta->desc());
            EXPECT_EQ(unavailable.sessionID, c.course);
            EXPECT_EQ(unavailable.principalSessionID, 2015);
            EXPECT_EQ(unavailable.primaryCollectionID, RowsID - 1);
            EXPECT_EQ(unavailable.imageURL, meta->assetImageURL());
            EXPECT_EQ(unavailable.darkImageURL, meta->darkImageURL());
            EXPECT_FALSE(unavailable.partNumber);
            EXPECT_EQ(session->titleLabel()->text(), meta->title()) << "the screen shows the course";
        }
        auto events = tracklineEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["evtType"], "selection");
        EXPECT_EQ(events[0]["evtLabel"], "Collection");
        EXPECT_NE(events[0]["custom"].find("\"id\":\"" + std::to_string(c.course) + "\""), std::string::npos) << events[0]["custom"];
        EXPECT_NE(events[0]["custom"].find("\"assetType\":\"COURSE\""), std::string::npos) << events[0]["custom"];
        if (presented()) navigation()->dismiss(false);
        settleScreens();
    }
}

// A challenge course is one whose delivery types, lower-cased and cut at commas, hold exactly
// "challenge"; a course asset without the IDs the stand-in names is shown with neither.
TEST_F(CollectionRowsTest, challengeCoursesAndCoursesWithoutTheirIDs) {
    importRows();
    struct Case {
        std::optional<std::string> deliveryTypes;
        bool withPrimary;
        std::optional<bool> challenge;  // none: no unavailable session at all
    } cases[] = {
        {"Classroom,Challenge", true, true},
        {"Classroom, Challenge", true, false},
        {"CHALLENGE", true, true},
        {"Classroom", true, false},
        {std::nullopt, true, false},
        {"Challenge", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deliveryTypes.value_or("none") + (c.withPrimary ? "" : ", no primary collection"));
        auto meta = courseMeta(CourseWithoutSession);
        meta->setCourseDeliveryTypes(c.deliveryTypes);
        meta->setPrimaryCollectionPrincipalId(c.withPrimary ? std::optional<std::int64_t>(RowsID - 1) : std::nullopt);
        backHome();
        auto screen = openCollection(RowsID);
        ASSERT_TRUE(tapRow(*screen, CourseWithoutSession));
        auto session = pushedTop<EventSessionDetailViewController>();
        ASSERT_TRUE(session);
        EXPECT_FALSE(session->session);
        if (c.challenge) {
            ASSERT_TRUE(session->unavailableSession);
            EXPECT_EQ(session->unavailableSession->isChallengeCourse, *c.challenge);
        } else {
            EXPECT_FALSE(session->unavailableSession);
        }
    }
}

// The trailing edge offers like and save by the learner's state, then Share; the leading edge
// dislike and report; an administrator gets Share alone and nothing leading; a course nothing.
TEST_F(CollectionRowsTest, swipeButtonsFollowTheLearnersStateAndMode) {
    importRows();
    struct Case {
        const char* name;
        std::int64_t id;
        bool saved, liked, disliked, admin;
        std::vector<SwipeAction> trailing, leading;
    } cases[] = {
        {"nothing yet", 2011, false, false, false, false,
         {SwipeAction::Like, SwipeAction::Save, SwipeAction::Share}, {SwipeAction::Dislike, SwipeAction::ReportIssue}},
        {"saved and liked", 2011, true, true, false, false,
         {SwipeAction::Liked, SwipeAction::Unsave, SwipeAction::Share}, {SwipeAction::Dislike, SwipeAction::ReportIssue}},
        {"disliked", NestedID, false, false, true, false,
         {SwipeAction::Like, SwipeAction::Save, SwipeAction::Share}, {SwipeAction::Disliked, SwipeAction::ReportIssue}},
        {"administrator", 2011, true, true, false, true, {SwipeAction::Share}, {}},
        {"course", CourseWithoutSession, false, false, false, false, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto type = c.id == NestedID ? zova::AssetType::Collection : zova::AssetType::Resource;
        const std::string part = c.id == NestedID ? "COL-9802" : "ZV-2011";
        if (c.saved) markSaved(type, c.id, c.id, part);
        else zova::DiscoverPersistentService::unsaveAsset({zova::SavedAsset(type, c.id, c.id)});
        markLikeState(type, c.id, c.id, part, c.liked, c.disliked);
        setStaging(c.admin);
        backHome();
        auto screen = openCollection(RowsID);
        auto list = screen->listView();
        auto path = *rowOf(*screen, c.id);
        EXPECT_EQ(kindsOf(screen->trailingSwipeActions(*list, path)), keysOf(c.trailing));
        EXPECT_EQ(kindsOf(screen->leadingSwipeActions(*list, path)), keysOf(c.leading));
    }
}

// Unsave from a real swipe: the store forgets the save at once, the back end hears the
// unfavourite, and the row shows it only half a second later, when the row is loaded again.
TEST_F(CollectionRowsTest, unsaveFromTheSwipeShowsInTheRowHalfASecondLater) {
    backend().setReply("PUT", zovatest::DiscoverRoutes::path(zovatest::DiscoverRoutes::Favorite), zova::backend::BackendReply::json("{}"));
    importRows();
    markSaved(zova::AssetType::Resource, 2001, 2001, "ZV-2001");
    markLikeState(zova::AssetType::Resource, 2001, 2001, "ZV-2001", true, false);
    auto screen = openCollection(RowsID);
    auto row = std::dynamic_pointer_cast<ResourceListCell>(cellOf(*screen, 2001));
    ASSERT_TRUE(row);
    ASSERT_TRUE(row->isSaved());
    backend().clearRequests();

    platform::ListDriver lists(*driver);
    ASSERT_TRUE(lists.swipeRow(screen->listView(), *rowOf(*screen, 2001), platform::SwipeEdge::Trailing)) << lists.lastFailure();
    driver->runUntilIdle();
    ASSERT_TRUE(lists.tapSwipeAction(screen->listView(), 1)) << lists.lastFailure();  // Liked, Unsave, Share
    driver->runUntilIdle();
    auto keyForm = zova::Asset::keyForm(zova::AssetType::Resource, 2001, 2001, std::string("ZV-2001"));
    EXPECT_FALSE(zova::DiscoverPersistentService::assetWithUserState(keyForm));
    ASSERT_TRUE(waitFor([&] {
        for (const auto& request : backend().requests())
            if (request.body.find("unfavoritePairs") != std::string::npos) return true;
        return false;
    }));
    settle(0.05);
    auto shown = std::dynamic_pointer_cast<ResourceListCell>(screen->listView()->cellForRow(*rowOf(*screen, 2001)));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isSaved()) << "not before the half second";
    advance(0.5);
    settle(0.05);
    shown = std::dynamic_pointer_cast<ResourceListCell>(cellOf(*screen, 2001));
    ASSERT_TRUE(shown);
    EXPECT_FALSE(shown->isSaved());
    ASSERT_TRUE(shown->actionsController());
    EXPECT_FALSE(shown->actionsController()->swipeAsset.isSaved) << "the row's new controller starts unsaved";
}

// A nested collection opens through the router: from a collection's screen as "Collection" with
// that collection as its parent, from a task's screen as "Program" with none; both log the
// collection's attributes as a selection; an asset logs its own.
TEST_F(CollectionRowsTest, selectionsGoThroughTheRouterWithTheirSource) {
    importRows();
    struct Case {
        const char* name;
        bool task;
        std::int64_t entry;
    } cases[] = {
        {"collection screen, nested collection", false, NestedID},
        {"task screen, nested collection", true, NestedID},
        {"collection screen, asset", false, 2011},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backHome();
        auto screen = c.task ? openTask(makeTask(98011)) : openCollection(RowsID);
        (void)tracklineEvents();
        ASSERT_TRUE(tapRow(*screen, c.entry));
        auto events = tracklineEvents();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["evtType"], "selection");
        EXPECT_EQ(events[0]["evtLabel"], c.task ? "Program" : "Collection");
        const auto& custom = events[0]["custom"];
        EXPECT_NE(custom.find("\"id\":\"" + std::to_string(c.entry) + "\""), std::string::npos) << custom;
        EXPECT_NE(custom.find(c.entry == NestedID ? "\"assetType\":\"RECOMMENDATION\"" : "\"assetType\":\"ASSET\""),
                  std::string::npos)
            << custom;
        if (c.entry != NestedID) continue;
        auto child = pushedTop<CollectionDetailViewController>();
        ASSERT_TRUE(child);
        ASSERT_TRUE(child->collection);
        EXPECT_EQ(child->collection->guidedLearningID(), NestedID);
        if (c.task) {
            EXPECT_FALSE(child->parentCollection);
        } else {
            EXPECT_EQ(child->parentCollection, screen->collection);
        }
        // The child's footer leaves out the collection the learner came from, and only that one.
        bool listsRows = false;
        for (const auto& related : child->alsoFeaturedInCollections.value_or(std::vector<std::shared_ptr<zova::NUVGuidedLearningUserData>>{}))
            if (related && related->guidedLearningID() == RowsID) listsRows = true;
        EXPECT_EQ(listsRows, c.task);
    }
}

}  // namespace
}  // namespace collectionrowstest
