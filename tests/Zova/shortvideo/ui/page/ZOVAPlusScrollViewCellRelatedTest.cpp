/*
 * Checks the panel under a short video that points to a linked collection or resource. The tests
 * register records, build a page, show it a video whose link names a record by type and id, and
 * let the driver run, because the record reaches the page only after queued work. Then they read
 * the page's labels, pictures and spoken text. The order matters: records, replies and stored
 * files must exist before the video is shown, and expectations come after the driver is idle. The
 * last tests cover text sizes and what a reuse has to clear.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/media/playerui/PlayerViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "tests/Zova/shortvideo/ui/page/ZOVAPlusScrollViewCellExtrasTestSupport.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/ResourceImageView.hpp"

namespace {

using zova::ZOVAPlusScrollViewCell;

class ZOVAPlusScrollViewCellRelatedTest : public pageextrastest::PageExtrasTest {
protected:
    // A label with no text and one with an empty string read the same here, so an expectation of
    // "" accepts a cleared label in either form.
    static std::string text(const std::shared_ptr<platform::Label>& label) { return label->text().value_or(""); }
    // Asks the shared fetcher for the path, so the tests look for a stored picture exactly where
    // the page's code would put it. No path becomes an empty string.
    static std::string imagePath(std::int64_t kind, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id).value_or("");
    }
};

// Which record a link brings: a collection for "RECOMMENDATION", a resource for "ASSET" (exact
// spelling), nothing otherwise. Well-formed links make the panel one spoken button.
TEST_F(ZOVAPlusScrollViewCellRelatedTest, TheLinkedEntityChoosesTheCollectionOrTheResource) {
    // The links below name the first number, 501 or 2001. The second number, 77 or 2002, is the
    // one under which the picture is stored, as the appearance test shows.
    collection(501, 77, "Opening the store", false);
    resource(2001, 2002, "Greeting script", 5, false);
    struct Case {
        const char* name;
        std::optional<platform::Value> link;
        const char* header;  // none: no panel content
        bool isCollection;
        // Expected spoken-button state, kept apart from the header because the two can differ: a
        // link to the unknown collection 999 still makes the panel a button, yet the panel stays
        // hidden without content.
        bool element;
    } cases[] = {
        {"collection", link("RECOMMENDATION", 501), "Related collection", true, true},
        {"resource", link("ASSET", 2001), "Related resource", false, true},
        {"lower-case type", link("asset", 2001), nullptr, false, true},
        {"unknown collection", link("RECOMMENDATION", 999), nullptr, false, true},
        {"no link", std::nullopt, nullptr, false, false},
        {"not a dictionary", platform::Value(platform::Array{501}), nullptr, false, false},
        {"id as text", platform::Value(platform::Dictionary{{"entityId", "501"}, {"entityType", "RECOMMENDATION"}}), nullptr, false, false},
        {"no type", platform::Value(platform::Dictionary{{"entityId", 501}}), nullptr, false, false},
    };
    // Raised before each use, so the cases show videos 3101 to 3108 and no two cases share a
    // video.
    std::int64_t id = 3100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new page for each case, so a record left by the case before cannot make an expectation
        // pass.
        auto cell = page();
        ASSERT_TRUE(cell);
        show(*cell, video({.id = ++id, .liked = false, .viewed = true, .linkedEntity = c.link}));
        // The record arrives through queued work; without this the checks would read the panel
        // before its content was applied.
        driver->runUntilIdle();
        auto panel = cell->relatedResourceContainerView();
        EXPECT_EQ(panel->isAccessibilityElement(), c.element);
        EXPECT_EQ((panel->accessibilityTraits() & platform::AccessibilityTrait::Button) != 0, c.element);
        // A null header marks the cases that must end with no content, so neither kind of record
        // may be held, the panel is hidden and its header is empty. The picture checks below are
        // skipped for them.
        if (!c.header) {
            EXPECT_FALSE(cell->relatedCollection());
            EXPECT_FALSE(cell->relatedResource());
            EXPECT_TRUE(panel->isHidden());
            EXPECT_EQ(text(cell->relatedResourceHeaderLabel()), "");
            continue;
        }
        // The pair of checks demands exactly one record: the expected kind is set and the other
        // one is not.
        EXPECT_EQ(bool(cell->relatedCollection()), c.isCollection);
        EXPECT_EQ(bool(cell->relatedResource()), !c.isCollection);
        EXPECT_FALSE(panel->isHidden()) << "a viewed video shows its panel at once";
        EXPECT_EQ(text(cell->relatedResourceHeaderLabel()), c.header);
        // Both picture views exist side by side in the panel, and only the one for the record's
        // kind may be visible.
        EXPECT_EQ(cell->relatedCollectionImageView()->isHidden(), !c.isCollection);
        EXPECT_EQ(cell->relatedResourceImageView()->isHidden(), c.isCollection);
    }
}

// The resource's time line, the completed marks and the spoken panel (title alone for voice
// control).
TEST_F(ZOVAPlusScrollViewCellRelatedTest, TheResourceShowsItsTimeLineAndSpeaksTheWholePanel) {
    struct Case {
        std::int64_t minutes;
        bool completed;
        const char* line;
        const char* spoken;
    } cases[] = {
        {0, true, "Completed", "Related resource, Greeting script, Completed"},
        {5, false, "5 min", "Related resource, Greeting script, 5 min"},
        {5, true, "5 min \u2022 Completed", "Related resource, Greeting script, 5 min \u2022 Completed"},
        {0, false, "", "Related resource, Greeting script"},
    };
    // One base number gives all the ids of a case. The first case has principal 2001, resource
    // 3001 and video 2101, so the numbers never meet those of another case in this loop.
    std::int64_t principal = 2000;
    auto cell = page();
    ASSERT_TRUE(cell);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ++principal;
        resource(principal, principal + 1000, "Greeting script", c.minutes, c.completed);
        show(*cell, video({.id = principal + 100, .liked = false, .viewed = true, .linkedEntity = link("ASSET", principal)}));
        driver->runUntilIdle();
        ASSERT_TRUE(cell->relatedResource());
        EXPECT_EQ(text(cell->relatedResourceTitleLabel()), "Greeting script");
        EXPECT_EQ(text(cell->relatedResourceTimeLabel()), c.line);
        EXPECT_EQ(cell->relatedResourceImageView()->completed(), c.completed);
        // The flag and the visible mark are checked separately, since the flag alone would not
        // show that the mark follows it.
        EXPECT_EQ(cell->relatedResourceImageView()->completionImageView()->isHidden(), !c.completed);
        EXPECT_EQ(cell->relatedResourceContainerView()->accessibilityLabel(), c.spoken);
        EXPECT_EQ(cell->relatedResourceContainerView()->accessibilityUserInputLabels(), std::vector<std::string>{"Greeting script"});
    }

    // A completed collection says so; an open one has no time line.
    for (bool completed : {true, false}) {
        // The bool counts as 1 or 0 in the sums below: first collection 601 with video 3301,
        // completed, then 600 with 3300, open. Completed goes first, so the open collection must
        // clear the "Completed" text and the mark.
        SCOPED_TRACE(completed);
        collection(600 + completed, 80 + completed, "Opening the store", completed);
        show(*cell, video({.id = 3300 + completed, .liked = false, .viewed = true,
                           .linkedEntity = link("RECOMMENDATION", 600 + completed)}));
        driver->runUntilIdle();
        ASSERT_TRUE(cell->relatedCollection());
        EXPECT_EQ(text(cell->relatedResourceTimeLabel()), completed ? "Completed" : "");
        EXPECT_EQ(cell->relatedCollectionImageView()->completed(), completed);
        EXPECT_EQ(cell->relatedCollectionImageView()->completedImageView()->isHidden(), !completed);
        EXPECT_EQ(cell->relatedResourceContainerView()->accessibilityLabel(),
                  completed ? "Related collection, Opening the store, Completed" : "Related collection, Opening the store");
    }
}

// An unviewed video keeps its panel for the end of the video; a record without a title shows
// nothing.
TEST_F(ZOVAPlusScrollViewCellRelatedTest, AnUnviewedVideoShowsThePanelOnlyAtItsEnd) {
    // The collection exists and is found in this test, so a hidden panel is due to the viewing
    // state and not to a missing record.
    collection(501, 77, "Opening the store", false);
    auto cell = page();
    ASSERT_TRUE(cell);
    show(*cell, video({.liked = false, .viewed = false, .linkedEntity = link("RECOMMENDATION", 501)}));
    driver->runUntilIdle();
    // Confirms that the record has landed before the panel is expected to be hidden; otherwise the
    // next check would pass for the wrong reason.
    ASSERT_TRUE(cell->relatedCollection());
    EXPECT_TRUE(cell->relatedResourceContainerView()->isHidden());
    // Called directly to put the page in its stopped state without playing a video to the end.
    cell->updateControls(true);
    EXPECT_FALSE(cell->relatedResourceContainerView()->isHidden()) << "the stopped page shows it";

    // No user rating counts as not viewed.
    show(*cell, video({.id = 3102, .liked = std::nullopt, .linkedEntity = link("RECOMMENDATION", 501)}));
    driver->runUntilIdle();
    ASSERT_TRUE(cell->relatedCollection());
    EXPECT_TRUE(cell->relatedResourceContainerView()->isHidden());

    auto untitled = resource(2001, 2002, "x", 5, false);
    // Removes the title from the record before the page looks it up. The link itself is well
    // formed, so only the missing title can keep the panel empty.
    untitled->metaData()->setTitle(std::nullopt);
    show(*cell, video({.id = 3103, .liked = false, .viewed = true, .linkedEntity = link("ASSET", 2001)}));
    driver->runUntilIdle();
    EXPECT_FALSE(cell->relatedResource());
    EXPECT_TRUE(cell->relatedResourceContainerView()->isHidden());
    EXPECT_EQ(text(cell->relatedResourceTitleLabel()), "");
}

// The record of a video the page no longer shows is dropped when it lands.
TEST_F(ZOVAPlusScrollViewCellRelatedTest, ARecordForTheVideoBeforeAReuseIsDropped) {
    collection(501, 77, "Opening the store", false);
    auto cell = page();
    ASSERT_TRUE(cell);
    show(*cell, video({.id = 3101, .liked = false, .viewed = true, .linkedEntity = link("RECOMMENDATION", 501)}));
    // The driver does not run between the two calls, so the page already shows 3102 when the
    // queued work for 3101 is carried out. Video 3102 has no link, so any content in the panel
    // would have to come from 3101.
    show(*cell, video({.id = 3102, .liked = false, .viewed = true}));
    driver->runUntilIdle();
    EXPECT_FALSE(cell->relatedCollection());
    EXPECT_TRUE(cell->relatedResourceContainerView()->isHidden());
    EXPECT_EQ(text(cell->relatedResourceTitleLabel()), "");
}

// Dark: the collection's dark picture (kind 4) under its dark address; light again: the portrait
// picture as kind 3. A resource without a dark address stays on its light one (kind 7); its
// stored file is used without a request.
TEST_F(ZOVAPlusScrollViewCellRelatedTest, TheAppearanceChoosesTheKindAndAddressOfThePicture) {
    // The pictures differ in size so that a width identifies them: 30 is the dark one and 60 the
    // light one.
    backend().setReply("GET", "/img/collection-dark.png", png(1, 30, 20));
    backend().setReply("GET", "/img/collection.png", png(2, 60, 40));
    collection(501, 77, "Opening the store", false, "/img/collection.png", "/img/collection-dark.png");
    auto cell = page();
    ASSERT_TRUE(cell);
    // Set before the video is shown, so that the first request is already for the dark address and
    // the light one is never asked for.
    driver->setAppearance(platform::UserInterfaceStyle::Dark);
    show(*cell, video({.liked = false, .viewed = true, .linkedEntity = link("RECOMMENDATION", 501)}));
    ASSERT_TRUE(apitest::waitFor([&] { return cell->relatedCollectionImageView()->image() != nullptr; }));
    EXPECT_EQ(cell->relatedCollectionImageView()->image()->width(), 30u);
    EXPECT_EQ(imageRequests(), std::vector<std::string>{"/img/collection-dark.png"});
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(imagePath(4, 77)));

    // Nothing is shown again here: the change of appearance alone has to make the page fetch the
    // other picture.
    driver->setAppearance(platform::UserInterfaceStyle::Light);
    // The dark picture may still be in place while the light one is fetched, so the wait is for
    // width 60 and not merely for an image.
    ASSERT_TRUE(apitest::waitFor([&] {
        auto image = cell->relatedCollectionImageView()->image();
        return image && image->width() == 60u;
    }));
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"/img/collection-dark.png", "/img/collection.png"}));
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(imagePath(3, 77)));

    // The resource: stored already as kind 7, shown from the file with no request.
    driver->setAppearance(platform::UserInterfaceStyle::Dark);
    // The file must be there before the video is shown. Its width of 12 appears nowhere else in
    // this test, so it proves where the picture came from.
    ASSERT_TRUE(platform::writeFileAtomically(imagePath(7, 2002), zovatest::testPNG(3, 12, 8)));
    resource(2001, 2002, "Greeting script", 5, false, "/img/resource.png");
    // Forgets the two collection requests, so that the empty list at the end speaks for the
    // resource alone.
    backend().clearRequests();
    show(*cell, video({.id = 3102, .liked = false, .viewed = true, .linkedEntity = link("ASSET", 2001)}));
    EXPECT_FALSE(cell->relatedResourceImageView()->image()) << "applied on the main queue, not inline";
    driver->runUntilIdle();
    ASSERT_TRUE(cell->relatedResourceImageView()->image());
    EXPECT_EQ(cell->relatedResourceImageView()->image()->width(), 12u);
    // The outer view reports an image of its own, so the inner view that draws it is checked as
    // well.
    ASSERT_TRUE(cell->relatedResourceImageView()->resourceImageView()->image());
    EXPECT_EQ(cell->relatedResourceImageView()->resourceImageView()->image()->width(), 12u);
    EXPECT_TRUE(imageRequests().empty());
}

// Text sizes: accessibility sizes give one description line, no spacers and a vertical panel,
// though the page's own size stops at XXXL.
TEST_F(ZOVAPlusScrollViewCellRelatedTest, AccessibilitySizesStackThePanel) {
    auto cell = page();
    ASSERT_TRUE(cell);
    // The video has no link; the arrangement of the panel must follow the text size even when
    // there is nothing to show in it.
    show(*cell, video({.liked = false}));
    ASSERT_TRUE(cell->relatedResourceSpacers());
    // An empty list would let the spacer loop below pass without checking anything.
    ASSERT_FALSE(cell->relatedResourceSpacers()->empty());
    struct Case {
        platform::ContentSizeCategory category;
        int lines;
        bool spacersHidden;
        platform::LayoutAxis axis;
    } cases[] = {
        {platform::ContentSizeCategory::AccessibilityLarge, 1, true, platform::LayoutAxis::Vertical},
        {platform::ContentSizeCategory::ExtraExtraExtraLarge, 2, false, platform::LayoutAxis::Horizontal},
        {platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 1, true, platform::LayoutAxis::Vertical},
        {platform::ContentSizeCategory::AccessibilityMedium, 1, true, platform::LayoutAxis::Vertical},
        {platform::ContentSizeCategory::Small, 2, false, platform::LayoutAxis::Horizontal},
    };
    // The same page goes through the sizes in turn, crossing the accessibility boundary in both
    // directions: the lines go 1, 2, 1, 1, 2. A change that worked only one way would fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platform::contentSizeCategoryName(c.category)));
        driver->setContentSizeCategory(c.category);
        driver->runUntilIdle();
        EXPECT_EQ(cell->contentTextView()->maximumNumberOfLines(), c.lines);
        for (const auto& spacer : *cell->relatedResourceSpacers()) EXPECT_EQ(spacer->isHidden(), c.spacersHidden);
        EXPECT_EQ(cell->relatedResourceContentStackView()->axis(), c.axis);
    }
}

// Reuse clears the panel, its pictures, the overlays, the observers and full screen.
TEST_F(ZOVAPlusScrollViewCellRelatedTest, ReuseClearsWhatThePageShowed) {
    backend().setReply("GET", "/img/collection.png", png(2, 60, 40));
    collection(501, 77, "Opening the store", true, "/img/collection.png");
    // The engine must know this address before setupPlayer is called with it below.
    engine->script("https://media.example/3101.mp4", platform::ScriptedEngine::Asset{});
    auto cell = page();
    ASSERT_TRUE(cell);
    show(*cell, video({.liked = false, .viewed = true, .linkedEntity = link("RECOMMENDATION", 501)}));
    cell->setupPlayer(parentScreen(), *platform::URL::parse("https://media.example/3101.mp4"));
    driver->runUntilIdle();
    ASSERT_TRUE(apitest::waitFor([&] { return cell->relatedCollectionImageView()->image() != nullptr; }));
    // The checks before the reuse are asserted one by one: an observer or picture that never
    // existed would make the later "is gone" checks meaningless.
    cell->startPlayback(false, false);
    driver->runUntilIdle();
    ASSERT_TRUE(cell->periodicTimeObserver()) << "playing tracks progress";
    ASSERT_TRUE(cell->hasApplicationObservers());
    cell->showFullScreen();
    driver->runUntilIdle();
    ASSERT_TRUE(cell->isFullScreen());
    // Playback is stopped and the controls updated so that the panel is visible when the reuse
    // comes, which makes its hiding afterwards a real change.
    cell->stopPlayback();
    cell->updateControls(true);
    ASSERT_FALSE(cell->relatedResourceContainerView()->isHidden());

    // The driver is not run after this call, so everything below has to be cleared by the time it
    // returns and not by later queued work.
    cell->prepareForReuse();
    EXPECT_FALSE(cell->relatedCollection());
    EXPECT_FALSE(cell->relatedResource());
    EXPECT_TRUE(cell->relatedResourceContainerView()->isHidden());
    EXPECT_EQ(text(cell->relatedResourceHeaderLabel()), "");
    EXPECT_EQ(text(cell->relatedResourceTitleLabel()), "");
    EXPECT_EQ(text(cell->relatedResourceTimeLabel()), "");
    EXPECT_FALSE(cell->relatedCollectionImageView()->image());
    EXPECT_FALSE(cell->relatedResourceImageView()->image());
    EXPECT_FALSE(cell->relatedResourceImageView()->resourceImageView()->image());
    EXPECT_FALSE(cell->periodicTimeObserver());
    EXPECT_FALSE(cell->hasApplicationObservers());
    for (const auto& hidden : {cell->playButtonContainerView(), cell->replayButtonContainerView(), cell->closedCaptionsContainerView(),
                               cell->viewedStatusOverlayView()})
        EXPECT_TRUE(hidden->isHidden());
    EXPECT_TRUE(cell->moreButton()->isHidden());
    EXPECT_FALSE(cell->isFullScreen());
    EXPECT_FALSE(cell->playerController()->showsPlaybackControls());
}

}  // namespace
