#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "ShortVideoUiTestSupport.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace zovapluscelltest {

using zova::ZOVAPlusCell;

class ZOVAPlusCellTest : public shortvideouitest::ShortVideoUiTest {
protected:
    std::shared_ptr<ZOVAPlusCell> shownCell() {
        auto cell = ZOVAPlusCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({20, 100, 120, 260});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    void show(ZOVAPlusCell& cell, const zova::ZovaPlusEntry& shown) {
        cell.prepareForReuse();
        cell.configure(shown.zovaPlusAsset, shown.zovaPlusRating, shown.zovaPlusUserRating);
    }
    // The learner's rating of the video; no record when `viewed` is none and `record` false.
    void rate(zova::ZovaPlusEntry& shown, std::optional<bool> viewed, bool record = true) {
        if (!record) return;
        shown.zovaPlusUserRating = store_->mainObjectContext()->insert<zova::NUVZovaPlusUserRatings>();
        if (viewed) shown.zovaPlusUserRating->setViewed(*viewed);
    }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
};

// The title and the views count in a few characters (rounded up, never read smaller than it is);
// no rating reads 0 views. The spoken label joins the title, the count and the count as spoken.
TEST_F(ZOVAPlusCellTest, ShowsTheTitleAndACompactViewsCount) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    struct Case {
        std::optional<std::int64_t> views;
        const char* shown;
    } cases[] = {
        {std::nullopt, "0"}, {0, "0"},         {999, "999"},        {1000, "1K"},      {1234, "1.3K"},
        {9999, "10K"},       {12345, "12.4K"}, {999999, "1M"},      {1500000, "1.5M"}, {23000000, "23M"},
    };
    std::int64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        show(*cell, entry(++id, "Greeting in five seconds", std::nullopt, c.views));
        EXPECT_EQ(cell->viewCountLabel()->text(), c.shown);
        EXPECT_EQ(cell->titleLabel()->text(), "Greeting in five seconds");
        EXPECT_EQ(cell->assetID(), id);
        EXPECT_EQ(cell->accessibilityLabel(), std::string("Greeting in five seconds, ") + c.shown + ", " + c.shown + " views");
    }
    EXPECT_TRUE(cell->isAccessibilityElement());
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);

    // No asset at all: an empty card that asks for nothing.
    cell->prepareForReuse();
    cell->configure(nullptr, nullptr, nullptr);
    EXPECT_EQ(cell->assetID(), 0);
    EXPECT_EQ(cell->titleLabel()->text(), std::nullopt);
    EXPECT_EQ(cell->accessibilityLabel(), "0, 0 views");
}

// The still from the memory cache or its file at once, else downloaded from the video's still
// address; a cell reused for another video keeps that video's still when the first one's arrives.
TEST_F(ZOVAPlusCellTest, TheStillComesFromTheFileOrTheFetcherAndALateOneIsDropped) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    ASSERT_TRUE(platform::writeFileAtomically(*stored(201), zovatest::testPNG(1, 9, 16)));
    show(*cell, entry(201, "On disk", "/img/still201.png", 10));
    ASSERT_TRUE(cell->staticImageView()->image());
    EXPECT_EQ(cell->staticImageView()->image()->width(), 9u);

    backend().setReply("GET", "/img/still202.png", png(2, 18, 32));
    show(*cell, entry(202, "Downloaded", "/img/still202.png", 10));
    EXPECT_FALSE(cell->staticImageView()->image());
    ASSERT_TRUE(apitest::waitFor([&] { return cell->staticImageView()->image() != nullptr; }));
    EXPECT_EQ(cell->staticImageView()->image()->width(), 18u);
    EXPECT_EQ(imageRequests(), (std::vector<std::string>{"/img/still202.png"}));

    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/still203.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 27, 48); }));
    show(*cell, entry(203, "Late", "/img/still203.png", 10));
    ASSERT_TRUE(gate.waitForArrivals(1));
    show(*cell, entry(201, "On disk again", "/img/still201.png", 10));
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(203)); }));
    apitest::waitFor([] { return false; }, 0.3);
    ASSERT_TRUE(cell->staticImageView()->image());
    EXPECT_EQ(cell->staticImageView()->image()->width(), 9u) << "the late still reached the reused cell";
    auto line = platform::describe(*cell);
    EXPECT_NE(line.find("title: On disk again"), std::string::npos) << line;
    EXPECT_NE(line.find("views: 10"), std::string::npos) << line;
}

// Watched (the user rating says viewed): the still dimmed with the replay symbol, and the spoken
// label ends with the replay phrase. Anything less is the unwatched look; the cell is refilled in
// place, so each case must undo the one before.
TEST_F(ZOVAPlusCellTest, AWatchedVideoIsDimmedWithTheReplaySymbolAndSaysSo) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    const std::string replay = text("VST.ZOVAPLUS.REPLAY.ACCESSIBILITY");
    ASSERT_NE(replay, "VST.ZOVAPLUS.REPLAY.ACCESSIBILITY") << "the phrase has a text";
    struct Case {
        const char* name;
        bool record;
        std::optional<bool> viewed;
        bool watched;
    } cases[] = {
        {"viewed", true, true, true},           {"no user rating", false, std::nullopt, false},
        {"viewed again", true, true, true},     {"viewed is false", true, false, false},
        {"viewed once more", true, true, true}, {"a rating without viewed", true, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto shown = entry(401, "Till check", std::nullopt, 1500);
        rate(shown, c.viewed, c.record);
        cell->configure(shown.zovaPlusAsset, shown.zovaPlusRating, shown.zovaPlusUserRating);
        EXPECT_EQ(cell->viewedStatusOverlayView()->isHidden(), !c.watched);
        EXPECT_EQ(cell->replayImageView()->isHidden(), !c.watched);
        std::vector<std::string> spoken{"Till check", "1.5K", "1.5K views"};
        if (c.watched) spoken.push_back(replay);
        EXPECT_EQ(cell->accessibilityUserInputLabels(), spoken);
        const auto label = cell->accessibilityLabel().value_or("");
        const bool endsWithReplay = label.size() > replay.size() && label.compare(label.size() - replay.size(), replay.size(), replay) == 0;
        EXPECT_EQ(endsWithReplay, c.watched) << label;
    }
}

// A video with no still in the cache and no address after one that had a still: the cell is
// refilled in place (a shelf's measuring cell, a reloaded item), and it must not go on showing
// the other video's picture; a download still running for the first video is dropped on arrival.
TEST_F(ZOVAPlusCellTest, AVideoWithNothingToShowNeverKeepsAnotherVideosStill) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    ASSERT_TRUE(platform::writeFileAtomically(*stored(501), zovatest::testPNG(5, 9, 16)));
    auto first = entry(501, "On disk", "/img/still501.png", 10);
    cell->configure(first.zovaPlusAsset, first.zovaPlusRating, nullptr);
    ASSERT_TRUE(cell->staticImageView()->image());

    auto bare = entry(502, "No still at all", std::nullopt, 10);
    cell->configure(bare.zovaPlusAsset, bare.zovaPlusRating, nullptr);
    EXPECT_FALSE(cell->staticImageView()->image()) << "the previous video's still stayed";

    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/still503.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 27, 48); }));
    auto slow = entry(503, "Slow", "/img/still503.png", 10);
    cell->configure(slow.zovaPlusAsset, slow.zovaPlusRating, nullptr);
    ASSERT_TRUE(gate.waitForArrivals(1));
    cell->configure(bare.zovaPlusAsset, bare.zovaPlusRating, nullptr);
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(503)); }));
    apitest::waitFor([] { return false; }, 0.3);
    driver->runUntilIdle();
    EXPECT_FALSE(cell->staticImageView()->image()) << "the first video's late still reached the cell";
    EXPECT_EQ(cell->assetID(), 502);
}

// Above extra-large text the replay symbol moves to the still's top (the count grows at the
// bottom); above accessibility-large the count stands under its symbol, leading-aligned.
TEST_F(ZOVAPlusCellTest, TheReplaySymbolAndTheCountFollowTheTextSize) {
    using Category = platform::ContentSizeCategory;
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    auto shown = entry(601, "Till check", std::nullopt, 12);
    rate(shown, true);
    cell->configure(shown.zovaPlusAsset, shown.zovaPlusRating, shown.zovaPlusUserRating);
    ASSERT_TRUE(cell->replayImageViewTopConstraint());
    ASSERT_TRUE(cell->replayImageViewBottomConstraint());
    struct Case {
        Category category;
        bool top;
        bool stacked;
    } cases[] = {
        {Category::Large, false, false},
        {Category::ExtraLarge, false, false},
        {Category::ExtraExtraLarge, true, false},
        {Category::AccessibilityLarge, true, false},
        {Category::AccessibilityExtraLarge, true, true},
        {Category::Medium, false, false},
        {Category::AccessibilityExtraExtraExtraLarge, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        driver->setContentSizeCategory(c.category);
        EXPECT_EQ(cell->replayImageViewTopConstraint()->isActive(), c.top);
        EXPECT_EQ(cell->replayImageViewBottomConstraint()->isActive(), !c.top);
        EXPECT_EQ(cell->viewCountStackView()->axis(), c.stacked ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        EXPECT_EQ(cell->viewCountStackView()->alignment(),
                  c.stacked ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
    }
    // Configured at a large size (a cell dequeued after the change) it takes the large places at once.
    auto fresh = shownCell();
    ASSERT_TRUE(fresh);
    fresh->configure(shown.zovaPlusAsset, shown.zovaPlusRating, shown.zovaPlusUserRating);
    EXPECT_TRUE(fresh->replayImageViewTopConstraint()->isActive());
    EXPECT_EQ(fresh->viewCountStackView()->axis(), platform::LayoutAxis::Vertical);
}

// Pressed, the thumbnail shrinks to 0.975 over 0.2 s; let go, it grows back.
TEST_F(ZOVAPlusCellTest, PressingShrinksTheThumbnailOverAFifthOfASecond) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    cell->setHighlighted(true);
    EXPECT_EQ(cell->transform(), platform::AffineTransform::makeScale(0.975, 0.975));
    ASSERT_TRUE(cell->layer()->hasAnimations());
    advance(0.19);
    EXPECT_TRUE(cell->layer()->hasAnimations()) << "still running before 0.2 s";
    advance(0.02);
    EXPECT_FALSE(cell->layer()->hasAnimations());
    cell->setHighlighted(false);
    EXPECT_TRUE(cell->layer()->hasAnimations());
    driver->settle();
    EXPECT_EQ(cell->transform(), platform::AffineTransform::identity());
}

// Measured at the shelf's width: a portrait still with the title under it, taller with two lines.
TEST_F(ZOVAPlusCellTest, MeasuresAPortraitStillAndTheTitleUnderIt) {
    auto measure = [&](const char* title) {
        auto cell = ZOVAPlusCell::loadFromLayout();
        cell->setFrame({0, 0, 120, 0});
        auto shown = entry(301, title, std::nullopt, 5);
        cell->configure(shown.zovaPlusAsset, shown.zovaPlusRating, nullptr);
        return cell->systemLayoutSizeFitting({120, 0}, 1000, 50).height;
    };
    const double oneLine = measure("Tip");
    EXPECT_GT(oneLine, 120 * 16.0 / 9.0);
    EXPECT_GT(measure("Greeting guests at the door with a smile"), oneLine);
}

}  // namespace zovapluscelltest
