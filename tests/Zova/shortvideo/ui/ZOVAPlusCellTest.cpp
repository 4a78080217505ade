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
};

// The title and the views count in a few characters; no rating reads 0 views. The spoken label
// joins the title and the count.
TEST_F(ZOVAPlusCellTest, ShowsTheTitleAndACompactViewsCount) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    struct Case {
        std::optional<std::int64_t> views;
        const char* shown;
    } cases[] = {
        {std::nullopt, "0"}, {0, "0"},         {999, "999"},        {1000, "1K"},      {1234, "1.2K"},
        {9999, "9.9K"},      {12345, "12K"},   {999999, "999K"},    {1500000, "1.5M"}, {23000000, "23M"},
    };
    std::int64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        show(*cell, entry(++id, "Greeting in five seconds", std::nullopt, c.views));
        EXPECT_EQ(cell->viewCountLabel()->text(), c.shown);
        EXPECT_EQ(cell->titleLabel()->text(), "Greeting in five seconds");
        EXPECT_EQ(cell->assetID(), id);
        EXPECT_EQ(cell->accessibilityLabel(), std::string("Greeting in five seconds, ") + c.shown);
    }
    EXPECT_TRUE(cell->isAccessibilityElement());
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);

    // No asset at all: an empty card that asks for nothing.
    cell->prepareForReuse();
    cell->configure(nullptr, nullptr, nullptr);
    EXPECT_EQ(cell->assetID(), 0);
    EXPECT_EQ(cell->titleLabel()->text(), std::nullopt);
    EXPECT_EQ(cell->accessibilityLabel(), "0");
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
