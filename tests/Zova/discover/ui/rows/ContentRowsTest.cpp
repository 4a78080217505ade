// The collection and resource rows against the real store and the local back end: the marker
// lines, the picture's kind, address and source, a late picture for a reused row, the layout at
// each text size, the progress bar, the spoken label, the accessibility actions and reuse.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/store/FetchRequest.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "DiscoverRowsTestSupport.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/kit/ResourceImageView.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace contentrowstest {

using platform::ContentSizeCategory;
using zova::CollectionListCell;
using zova::ImproveMyRankAsset;
using zova::ResourceListCell;

// Shows real cells inside the host's view, so that appearance and text size changes made through
// the driver reach them as they would on screen. The tests mostly reuse one row for many cases,
// which also checks that nothing of one case leaks into the next.
class ContentRowsTest : public discoverrowstest::DiscoverRowsTest {
protected:
    // Makes an unconfigured row, puts it in the host's view and runs the queue until idle, so the
    // first layout is over before a test fills it. The frame is just a start; the layout test
    // replaces its height with the fitted one.
    template <class Cell>
    std::shared_ptr<Cell> shown() {
        auto cell = Cell::make();
        cell->setFrame({0, 100, 375, 120});
        host()->view()->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    // Missing text reads as a marker of its own, so a table that expects an empty line fails when
    // the label has no text at all.
    static std::string markerOf(const std::shared_ptr<platform::Label>& label) { return label->text().value_or("<none>"); }
    static std::string spokenOf(const std::shared_ptr<platform::Label>& label) { return label->accessibilityLabel().value_or("<none>"); }
};

// Both rows' marker lines: the texts in their order joined by a bullet, spoken with commas; the
// improve-my-rank entry gives the points, with the minutes first when it has them.
TEST_F(ContentRowsTest, MarkerLinesFollowTheContentInOrder) {
    auto collectionRow = shown<CollectionListCell>();
    struct CollectionCase {
        bool completed;
        std::optional<bool> required;
        const char* line;
        const char* spoken;
    } collectionCases[] = {
        {true, true, "Completed \u2022 Required", "Completed, Required"},
        {true, std::nullopt, "Completed", "Completed"},
        {false, true, "Required", "Required"},
        {false, false, "", ""},
    };
    // Raised before each use, so the first record is 101 and each configuration gets a record of
    // its own. The resource and leaderboard cases go on from the same counter.
    std::int64_t id = 100;
    for (const auto& c : collectionCases) {
        SCOPED_TRACE(c.line);
        collectionRow->prepareForReuse();
        // Reuse keeps isRequired, so each case has to set it, even to nullopt. It is set before
        // configure because the line is checked straight after that call.
        collectionRow->isRequired = c.required;
        collectionRow->configure(collection({.id = ++id, .title = "Store basics", .completed = c.completed}));
        EXPECT_EQ(markerOf(collectionRow->completionLabel()), c.line);
        EXPECT_EQ(spokenOf(collectionRow->completionLabel()), c.spoken);
        EXPECT_EQ(collectionRow->typeLabel()->text(), "COLLECTION");
        EXPECT_EQ(collectionRow->guidedLearningID(), id);
    }

    auto resourceRow = shown<ResourceListCell>();
    struct ResourceCase {
        std::int64_t minutes;
        bool completed;
        bool required;
        const char* line;
        // Zero minutes drops the reading time and its bullet, leaving "Completed" alone or an
        // empty line, not "0 min".
        const char* spoken;
    } resourceCases[] = {
        {12, true, true, "12 min \u2022 Completed \u2022 Required", "12 min, Completed, Required"},
        {12, false, false, "12 min", "12 min"},
        {0, true, false, "Completed", "Completed"},
        {0, false, false, "", ""},
    };
    for (const auto& c : resourceCases) {
        SCOPED_TRACE(c.line);
        resourceRow->prepareForReuse();
        resourceRow->isRequired = c.required;
        resourceRow->configure(resource({.id = ++id, .title = "Greeting guests", .completed = c.completed, .minutes = c.minutes}));
        EXPECT_EQ(markerOf(resourceRow->readTimeLabel()), c.line);
        EXPECT_EQ(spokenOf(resourceRow->readTimeLabel()), c.spoken);
        // A resource row shows no type text, unlike the collection row with its "COLLECTION", and
        // its spoken label leaves the type out as well.
        EXPECT_TRUE(resourceRow->typeLabel()->isHidden());
    }

    // Zero is treated differently in the two numbers: 0 minutes is left out, giving "250 points",
    // while 0 points is still written, giving "1 min • 0 points".
    struct RankCase {
        std::int64_t minutes, points;
        const char* line;
    } rankCases[] = {{0, 250, "250 points"}, {5, 250, "5 min \u2022 250 points"}, {1, 0, "1 min \u2022 0 points"}};
    for (const auto& c : rankCases) {
        SCOPED_TRACE(c.line);
        resourceRow->prepareForReuse();
        // The entry is a plain value with no record behind it in the store, so its title, ID,
        // minutes and points must all come from the entry itself.
        ImproveMyRankAsset entry{.title = "Upselling", .assetID = ++id, .principalAssetID = id, .imageURL = "", .timeOnTask = c.minutes, .points = c.points};
        resourceRow->configureForLeaderboard(entry);
        EXPECT_EQ(markerOf(resourceRow->readTimeLabel()), c.line);
        EXPECT_EQ(resourceRow->resourceTitle()->text(), "Upselling");
        EXPECT_EQ(resourceRow->assetID(), id);
    }
}

// The picture's kind and address by content and appearance; each download lands in the file of
// that kind and ID.
TEST_F(ContentRowsTest, PictureKindAndAddressFollowTheAppearance) {
    // The kind picks the file a picture is stored in: 3 and 4 for a collection, 5 and 6 for a
    // wrapper, 7 and 8 for a resource, with the dark one a step above the light one. The wrapper
    // type is matched whatever its case, and another type such as "path", or none, counts as a
    // collection. Dark appearance without a dark picture falls back to the light address and also
    // to the light kind.
    struct Case {
        const char* what;
        bool dark;
        bool resourceRow;
        std::optional<const char*> type;
        bool hasDark;
        std::int64_t kind;
        const char* requested;
    } cases[] = {
        {"wrapper, dark, dark picture", true, false, "Wrapper", true, 6, "/img/dark"},
        {"wrapper, dark, no dark picture", true, false, "WRAPPER", false, 5, "/img/light"},
        {"wrapper, light", false, false, "wrapper", true, 5, "/img/light"},
        {"collection, dark, dark picture", true, false, std::nullopt, true, 4, "/img/dark"},
        {"collection, light", false, false, "path", true, 3, "/img/light"},
        {"resource, dark, dark picture", true, true, std::nullopt, true, 8, "/img/dark"},
        {"resource, dark, no dark picture", true, true, std::nullopt, false, 7, "/img/light"},
        {"resource, light", false, true, std::nullopt, true, 7, "/img/light"},
    };
    auto collectionRow = shown<CollectionListCell>();
    auto resourceRow = shown<ResourceListCell>();
    std::int64_t id = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        driver->setAppearance(c.dark ? platform::UserInterfaceStyle::Dark : platform::UserInterfaceStyle::Light);
        // A fresh ID gives each case its own addresses and file, so no picture kept from an
        // earlier case can answer in place of the request being checked.
        ++id;
        const std::string light = "/img/light" + std::to_string(id) + ".png", dark = "/img/dark" + std::to_string(id) + ".png";
        // Both addresses would answer, so a wrong choice shows up as the wrong request and not as
        // a failed download.
        backend().setReply("GET", light, png(1, 12, 12));
        backend().setReply("GET", dark, png(2, 14, 14));
        // Cleared after the appearance change, while the row may still hold the earlier case's
        // content, so the single request expected below belongs to this case's configure.
        backend().clearRequests();
        std::optional<std::string> darkPath = c.hasDark ? std::optional(dark) : std::nullopt;
        if (c.resourceRow) {
            resourceRow->prepareForReuse();
            resourceRow->configure(resource({.id = id, .title = "R", .image = light, .dark = darkPath}));
        } else {
            collectionRow->prepareForReuse();
            collectionRow->configure(collection({.id = id,
                                                 .title = "C",
                                                 .type = c.type ? std::optional<std::string>(*c.type) : std::nullopt,
                                                 .portrait = light,
                                                 .dark = darkPath}));
        }
        // Waiting for the file of this kind and ID is itself the check of the kind: a picture
        // stored under another kind would leave this path empty until the wait runs out.
        ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(c.kind, id)); }));
        auto requests = imageRequests();
        ASSERT_EQ(requests.size(), 1u);
        // Finding the text at position 0 makes this a prefix test; the ID and the file extension
        // follow, as in /img/dark301.png.
        EXPECT_EQ(requests[0].rfind(c.requested, 0), 0u) << requests[0];
        if (c.resourceRow) {
            // The file on disk does not prove that the view has its picture, so that is waited for
            // separately.
            ASSERT_TRUE(apitest::waitFor([&] { return resourceRow->resourceImageView()->image() != nullptr; }));
        } else {
            ASSERT_TRUE(apitest::waitFor([&] { return collectionRow->collectionImageView()->image() != nullptr; }));
        }
    }
}

// The memory cache first, then the file, then the fetcher; a picture that arrives after the row
// was reused for other content is dropped, and a row without an address asks for nothing.
TEST_F(ContentRowsTest, PictureComesFromCacheFileOrFetcherAndALateOneIsDropped) {
    auto row = shown<CollectionListCell>();
    // Three by three pixels of four bytes each. The pictures in this test differ in width, 3 from
    // the cache, 9 from the file and 20 from the back end, so the width tells which source was
    // used.
    auto cachedPicture = platform::Image::withPixels(3, 3, platform::Data(3 * 3 * 4, 200));
    // The cache is keyed by the path the picture's file would have, here kind 3 for a collection
    // in light appearance.
    zova::NUVImageAdditions::addImageToCache(cachedPicture, *stored(3, 401), CollectionListCell::ImageCache);
    row->configure(collection({.id = 401, .title = "Cached", .portrait = "/img/c401.png"}));
    // There is no wait before this check: a cached picture must be in place when configure
    // returns, and so must the one read from a file further down.
    ASSERT_TRUE(row->collectionImageView()->image());
    EXPECT_EQ(row->collectionImageView()->image()->width(), 3u);

    ASSERT_TRUE(platform::writeFileAtomically(*stored(3, 402), zovatest::testPNG(5, 9, 9)));
    row->prepareForReuse();
    row->configure(collection({.id = 402, .title = "On disk", .portrait = "/img/c402.png"}));
    ASSERT_TRUE(row->collectionImageView()->image());
    EXPECT_EQ(row->collectionImageView()->image()->width(), 9u);
    // Covers both configurations so far; the addresses they were given must not have been asked
    // for.
    EXPECT_TRUE(imageRequests().empty());

    // Holds the back end's reply until the row has moved on, which makes the picture late by
    // design and not by timing.
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/c403.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(6, 20, 20); }));
    row->prepareForReuse();
    row->configure(collection({.id = 403, .title = "Late", .portrait = "/img/c403.png"}));
    // The request has to be under way before the row is reused; otherwise no late picture would
    // exist and the test would pass without trying anything.
    ASSERT_TRUE(gate.waitForArrivals(1));
    row->prepareForReuse();
    // The row now shows 402, whose file is 9 wide, so the late picture would be noticed by its
    // width of 20.
    row->configure(collection({.id = 402, .title = "On disk again", .portrait = "/img/c402.png"}));
    gate.releaseAll();
    // The file of 403 shows that the download did finish. The pause after it gives the main queue
    // time to offer the picture to the row, so an unchanged row means that it was refused.
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(3, 403)); }));
    settle(0.3);
    ASSERT_TRUE(row->collectionImageView()->image());
    EXPECT_EQ(row->collectionImageView()->image()->width(), 9u) << "the late picture reached the reused row";

    backend().clearRequests();
    row->prepareForReuse();
    row->configure(collection({.id = 404, .title = "No address"}));
    settle(0.2);
    EXPECT_FALSE(row->collectionImageView()->image());
    EXPECT_TRUE(imageRequests().empty());

    // The resource row: the same stale check against its asset ID.
    auto resourceRow = shown<ResourceListCell>();
    zovatest::HoldGate resourceGate;
    backend().setHandler("GET", "/img/r405.png", resourceGate.holding([](const zova::backend::RecordedRequest&) { return png(7, 20, 20); }));
    resourceRow->configure(resource({.id = 405, .title = "Late", .image = "/img/r405.png"}));
    ASSERT_TRUE(resourceGate.waitForArrivals(1));
    resourceRow->prepareForReuse();
    // This content has no picture, so an image in the row could be nothing but the late one for
    // 405.
    resourceRow->configure(resource({.id = 406, .title = "No picture"}));
    resourceGate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(7, 405)); }));
    settle(0.3);
    EXPECT_FALSE(resourceRow->resourceImageView()->image());
}

// A row reconfigured with the same record reads its details as stored, though it held them from
// the configuration before: retitled on another context (not merged yet), then swept by a batch
// delete, which tells no context.
TEST_F(ContentRowsTest, AReconfiguredRowReadsItsDetailsAsStored) {
    // A second context changes the store behind the back of the one the rows read through, as a
    // background import would.
    auto other = store_->newBackgroundContext();
    ASSERT_TRUE(other);
    // Makes the change and saves it on the other context's own queue, waiting for both, so the
    // store already holds it when the rows are configured again.
    auto onOther = [&](auto change) {
        other->performAndWait([&] {
            change();
            ASSERT_TRUE(other->save());
        });
    };
    auto collectionRow = shown<CollectionListCell>();
    auto resourceRow = shown<ResourceListCell>();
    auto collectionContent = collection({.id = 501, .title = "Collection as made"});
    auto resourceContent = resource({.id = 502, .title = "Resource as made", .minutes = 12});
    // Without this save the records would exist in the main context alone, and the other context
    // could neither find nor delete them.
    ASSERT_TRUE(context()->save());
    // The first configuration makes the rows take in the details, so the later ones have old
    // values they could wrongly show.
    collectionRow->configure(collectionContent);
    resourceRow->configure(resourceContent);
    ASSERT_EQ(collectionRow->collectionTitle()->text(), "Collection as made");
    ASSERT_EQ(markerOf(resourceRow->readTimeLabel()), "12 min");

    // One step of the test: a change to the store and what both rows must show after it. A title
    // of nullopt means that the label has no text, which is not the same as an empty one.
    struct Change {
        const char* what;
        std::function<void()> change;
        std::optional<std::string> collectionTitle, resourceTitle;
        const char* resourceMarker;
    };
    // The order matters: retitling has to find both records, and the sweep then removes them.
    const Change changes[] = {
        {"retitled on another context",
         [&] {
             onOther([&] {
                 auto collections = other->all<zova::NUVGuidedLearningMetaData>(zova::NUVGuidedLearningMetaData::guidedLearningIDKey == 501);
                 auto resources = other->all<zova::NUVLearnAssetMetaData>(zova::NUVLearnAssetMetaData::assetIDKey == 502);
                 // Exactly one record per ID makes sure that the record being changed is the one
                 // the rows show.
                 ASSERT_TRUE(collections && collections->size() == 1 && resources && resources->size() == 1);
                 collections->front()->setTitle(std::string("Collection retitled"));
                 resources->front()->setTitle(std::string("Resource retitled"));
                 resources->front()->setTimeOnTask(7);
             });
         },
         "Collection retitled", "Resource retitled", "7 min"},
        {"swept by a batch delete",
         [&] {
             other->performAndWait([&] {
                 // The request names the entity without a condition, so all records of the kind
                 // go. No save follows, since a batch delete works on the store directly.
                 ASSERT_TRUE(other->executeBatchDelete(platform::FetchRequest(zova::NUVGuidedLearningMetaData::entityName())));
                 ASSERT_TRUE(other->executeBatchDelete(platform::FetchRequest(zova::NUVLearnAssetMetaData::entityName())));
             });
         },
         std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        // The same record goes in again without prepareForReuse, so the row still holds the
        // earlier details and shows the new state just when configure reads them afresh.
        collectionRow->configure(collectionContent);
        resourceRow->configure(resourceContent);
        EXPECT_EQ(collectionRow->collectionTitle()->text(), c.collectionTitle);
        EXPECT_EQ(resourceRow->resourceTitle()->text(), c.resourceTitle);
        // With the record gone, the marker line is empty rather than left at "7 min".
        EXPECT_EQ(markerOf(resourceRow->readTimeLabel()), c.resourceMarker);
    }
}

// 80 × 80 after the labels, 120 × 120 above them at accessibility sizes with the baseline tie
// off; never shorter than 120, the width as asked.
TEST_F(ContentRowsTest, ThumbnailPlaceAndSizeFollowTheTextSize) {
    auto row = shown<CollectionListCell>();
    auto resourceRow = shown<ResourceListCell>();
    row->configure(collection({.id = 501, .title = "A collection"}));
    resourceRow->configure(resource({.id = 502, .title = "A resource", .minutes = 3}));
    struct Case {
        ContentSizeCategory category;
        double side;
        // Ordinary and accessibility sizes take turns, so each change has to undo the one before:
        // the stack goes horizontal, vertical, horizontal and vertical again. The third case shows
        // that the largest ordinary size still keeps the 80 point thumbnail.
        bool thumbnailFirst;
    } cases[] = {{ContentSizeCategory::Large, 80, false},
                 {ContentSizeCategory::AccessibilityMedium, 120, true},
                 {ContentSizeCategory::ExtraExtraExtraLarge, 80, false},
                 {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 120, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        // The rows are not configured again in the loop; they have to rearrange themselves when
        // the text size changes.
        driver->setContentSizeCategory(c.category);
        driver->runUntilIdle();
        auto stack = row->rootStackView();
        EXPECT_EQ(stack->axis(), c.thumbnailFirst ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        auto thumbnail = std::static_pointer_cast<platform::View>(row->collectionImageView());
        // The position among the arranged subviews is checked as well as the axis, because turning
        // the stack alone would leave the thumbnail below the labels.
        EXPECT_EQ(c.thumbnailFirst ? stack->arrangedSubviews().front() : stack->arrangedSubviews().back(), thumbnail);
        EXPECT_EQ(row->collectionImageViewWidthConstraint()->constant(), c.side);
        EXPECT_EQ(row->collectionImageViewHeightConstraint()->constant(), c.side);
        // The tie lines a label up with a thumbnail beside it. With the thumbnail above, it would
        // pull against the vertical order, so it must be off then and on again afterwards.
        EXPECT_EQ(row->completionLabelBaselineToImageConstraint()->isActive(), !c.thumbnailFirst);
        auto resourceStack = resourceRow->rootStackView();
        auto resourceThumbnail = std::static_pointer_cast<platform::View>(resourceRow->resourceImageView());
        EXPECT_EQ(c.thumbnailFirst ? resourceStack->arrangedSubviews().front() : resourceStack->arrangedSubviews().back(), resourceThumbnail);
        EXPECT_EQ(resourceRow->resourceImageViewWidthConstraint()->constant(), c.side);
        EXPECT_EQ(resourceRow->readTimeLabelBaselineToImageConstraint()->isActive(), !c.thumbnailFirst);

        // Priority 1000 holds the width at 375, while 50 lets the target height of 0 give way to
        // the content and the minimum of 120.
        const auto fitted = row->systemLayoutSizeFitting({375, 0}, 1000, 50);
        EXPECT_EQ(fitted.width, 375);
        EXPECT_GE(fitted.height, 120);
        if (c.thumbnailFirst) {
            // The limit of 144 is the 120 point thumbnail plus 24, which a row with its labels
            // beside the thumbnail would not need to exceed.
            EXPECT_GT(fitted.height, 120 + 24) << "the labels sit under the thumbnail";
        }
        // The row takes its fitted height before it is laid out, so the thumbnail is measured in
        // the space the row asked for; half a point allows for rounding.
        row->setFrame({0, 100, 375, fitted.height});
        row->layoutIfNeeded();
        EXPECT_NEAR(row->collectionImageView()->bounds().width(), c.side, 0.5);
        EXPECT_NEAR(row->collectionImageView()->bounds().height(), c.side, 0.5);
        EXPECT_EQ(resourceRow->systemLayoutSizeFitting({320, 0}, 1000, 50).width, 320);
    }
}

// The bar only for a collection in progress, spoken after the markers; completed shows the tick.
TEST_F(ContentRowsTest, ProgressBarOnlyWhileInProgress) {
    auto row = shown<CollectionListCell>();
    // The bar needs a progress strictly between 0 and 1 on a collection that is not completed.
    // Both ends, 0 and 1, show none, a completed collection shows none even at 0.4, and neither
    // does one without a progress.
    struct Case {
        std::optional<double> progress;
        bool completed;
        bool bar;
    } cases[] = {{0.4, false, true}, {0, false, false}, {1, false, false}, {0.4, true, false}, {std::nullopt, false, false}};
    std::int64_t id = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress.value_or(-1));
        row->prepareForReuse();
        row->configure(collection({.id = ++id, .title = "Safety", .completed = c.completed, .progress = c.progress}));
        auto thumbnail = row->collectionImageView();
        EXPECT_EQ(thumbnail->shouldShowProgress(), c.bar);
        EXPECT_EQ(thumbnail->completed(), c.completed);
        auto label = row->accessibilityLabel().value_or("");
        if (c.bar) {
            // The thumbnail holds a float while the record was given a double, so the two are
            // compared with a float's tolerance.
            EXPECT_FLOAT_EQ(thumbnail->progress(), 0.4f);
            // This row has neither the completed nor the required marker, so the percentage, 0.4
            // as 40, follows the type directly.
            EXPECT_EQ(label, "Safety, COLLECTION, 40 percent complete");
        } else {
            EXPECT_EQ(label.find("percent"), std::string::npos) << label;
        }
    }
}

// The spoken label in its order with "Saved" last, read from the store; the voice-input name is
// the title (empty without one).
TEST_F(ContentRowsTest, SpokenLabelsEndWithSavedAndVoiceInputNamesTheTitle) {
    // The saved states are in the store before the rows are configured, because configure reads
    // them from there. The principal IDs 7010 and 7020 match those given to the two records below.
    markSaved(zova::AssetType::Collection, 701, 7010);
    markSaved(zova::AssetType::Resource, 702, 7020);
    auto row = shown<CollectionListCell>();
    row->isRequired = true;
    row->configure(collection({.id = 701, .title = "Closing shift", .completed = true, .principal = 7010}));
    EXPECT_TRUE(row->isSaved());
    EXPECT_TRUE(row->collectionImageView()->saved());
    // All parts at once fix the order: title, type, completed, required and then saved. The commas
    // are those of the spoken marker line.
    EXPECT_EQ(row->accessibilityLabel(), "Closing shift, COLLECTION, Completed, Required, Saved");
    EXPECT_EQ(row->accessibilityUserInputLabels(), std::vector<std::string>{"Closing shift"});
    EXPECT_TRUE(row->accessibilityTraits() & platform::AccessibilityTrait::Button);

    // The resource row shows its saved marker with its picture.
    zova::NUVImageAdditions::addImageToCache(platform::Image::withPixels(2, 2, platform::Data(16, 90)), *stored(7, 702), 1);
    auto resourceRow = shown<ResourceListCell>();
    resourceRow->configure(resource({.id = 702, .title = "Tills", .minutes = 12, .principal = 7020}));
    EXPECT_EQ(resourceRow->accessibilityLabel(), "Tills, 12 min, Saved");
    resourceRow->prepareForReuse();
    // No title, no minutes and not saved leaves nothing to speak, so the label is absent instead
    // of empty. The voice-input names still hold one entry, an empty one.
    resourceRow->configure(resource({.id = 703, .minutes = 0}));
    EXPECT_FALSE(resourceRow->isSaved());
    EXPECT_EQ(resourceRow->accessibilityLabel(), std::nullopt);
    EXPECT_EQ(resourceRow->accessibilityUserInputLabels(), std::vector<std::string>{""});
}

// Save from the custom actions: the row's marker shows it from the store and Save becomes
// Unsave; Unsave takes it back.
TEST_F(ContentRowsTest, SavingFromTheCustomActionsShowsTheMarkerAndSwapsTheAction) {
    auto row = shown<ResourceListCell>();
    auto content = resource({.id = 801, .title = "Merchandising", .principal = 8010, .partNumber = "P-801"});
    row->configure(content);
    auto asset = zova::Asset::resource(content);
    // The custom actions come from this controller, which gets the same asset that the store is
    // asked about below.
    row->setActionsController(std::make_shared<zova::AssetActionsController>(asset, platform::IndexPath{0, 0}, host()));
    // Asks the row for its actions at each call, so a swapped name is seen without setting the
    // controller again.
    auto names = [&] {
        std::vector<std::string> list;
        for (const auto& action : row->accessibilityCustomActions()) list.push_back(action.name);
        return list;
    };
    // Save stands first in the list, which is why the later checks look at the front name alone.
    EXPECT_EQ(names(), (std::vector<std::string>{"Save", "Share", "Like", "Report an Issue", "Dislike"}));
    ASSERT_TRUE(driver->performCustomAction(row, "Save"));
    EXPECT_TRUE(row->resourceImageView()->isSaved());
    // The marker on the row and the record in the store are checked side by side, so neither can
    // change without the other; Unsave has to clear both.
    EXPECT_TRUE(discoverrowstest::Discover::assetWithUserState(asset));
    EXPECT_EQ(names().front(), "Unsave");
    ASSERT_TRUE(driver->performCustomAction(row, "Unsave"));
    EXPECT_FALSE(row->resourceImageView()->isSaved());
    EXPECT_FALSE(discoverrowstest::Discover::assetWithUserState(asset));
    EXPECT_EQ(names().front(), "Save");

    auto collectionRow = shown<CollectionListCell>();
    auto parent = collection({.id = 802, .title = "Visual merchandising", .principal = 8020, .partNumber = "C-802"});
    collectionRow->configure(parent);
    collectionRow->setActionsController(
        std::make_shared<zova::AssetActionsController>(zova::Asset::collection(parent), platform::IndexPath{0, 1}, host()));
    // The collection row goes through the same action. Its marker and its spoken label must follow
    // without the row being configured again.
    ASSERT_TRUE(driver->performCustomAction(collectionRow, "Save"));
    EXPECT_TRUE(collectionRow->collectionImageView()->saved());
    EXPECT_NE(collectionRow->accessibilityLabel().value_or("").find(", Saved"), std::string::npos);
}

// Reuse clears the picture, the markers, the marker line and the ID, keeps isRequired and the
// content; the resource row's placeholder background and bare border come back.
TEST_F(ContentRowsTest, ReuseResetsWhatTheRowShows) {
    markSaved(zova::AssetType::Collection, 901, 9010);
    auto row = shown<CollectionListCell>();
    // A cached picture is in place as soon as configure returns, so the row surely has something
    // to lose when it is reused.
    zova::NUVImageAdditions::addImageToCache(platform::Image::withPixels(2, 2, platform::Data(16, 90)), *stored(3, 901), 2);
    // Set so that the check after the reuse can tell a kept value from one that was never there.
    row->isRequired = true;
    auto content = collection({.id = 901, .title = "Kept", .completed = true, .principal = 9010});
    row->configure(content);
    ASSERT_TRUE(row->collectionImageView()->image());
    row->prepareForReuse();
    auto thumbnail = row->collectionImageView();
    EXPECT_FALSE(thumbnail->image());
    EXPECT_FALSE(thumbnail->saved());
    EXPECT_FALSE(thumbnail->completed());
    EXPECT_FALSE(thumbnail->shouldShowProgress());
    EXPECT_EQ(row->completionLabel()->text().value_or(""), "");
    // A late picture is matched by ID, so with 0 here one that arrives between the reuse and the
    // next configuration finds no match.
    EXPECT_EQ(row->guidedLearningID(), 0);
    // Because this survives the reuse, whoever fills the row has to set it for each new content,
    // or the earlier value shows in the marker line.
    EXPECT_EQ(row->isRequired, true);
    EXPECT_EQ(row->collection(), content);

    auto resourceRow = shown<ResourceListCell>();
    zova::NUVImageAdditions::addImageToCache(platform::Image::withPixels(2, 2, platform::Data(16, 90)), *stored(7, 902), 1);
    resourceRow->configure(resource({.id = 902, .title = "R", .completed = true}));
    // The same view is looked at before and after the reuse, so the checks below show that it was
    // reset in place.
    auto picture = resourceRow->resourceImageView();
    ASSERT_TRUE(picture->image());
    EXPECT_TRUE(picture->completed());
    // With a picture the view has a thin border and rounded corners; the reuse takes the border
    // back to 0.
    EXPECT_EQ(picture->layer()->borderWidth(), 0.5);
    EXPECT_EQ(picture->layer()->cornerRadius(), 6);
    resourceRow->prepareForReuse();
    EXPECT_FALSE(picture->image());
    // The picture view wraps an inner image view, and both have to let go of the image, or the old
    // picture could stay visible behind an empty outer one.
    EXPECT_FALSE(picture->resourceImageView()->image());
    EXPECT_FALSE(picture->completed());
    EXPECT_EQ(picture->layer()->borderWidth(), 0);
    EXPECT_EQ(resourceRow->assetID(), 0);
    EXPECT_EQ(picture->resourceImageView()->backgroundColor(), platform::Color::named("ImagePlaceholderBg"));
    // The row's description is searched as well, so a completed state left somewhere the single
    // checks do not look would still be found.
    auto line = platform::describe(*row);
    EXPECT_EQ(line.find("completed"), std::string::npos) << line;
}

}  // namespace contentrowstest
