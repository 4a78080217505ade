// The still picture laid over a view for a zoom: what it shows, where it sits, and that the live
// content under it goes on.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/SnapshotImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace {

class SnapshotImageViewTest : public UITest {};

TEST_F(SnapshotImageViewTest, ThePictureOfTheViewAsItDrawsNowCoversItAsItsLastSubview) {
    auto page = add<platform::View>(window, {{10, 20}, {200, 100}});
    page->setBackgroundColor(platform::Color{1, 0, 0, 1});
    auto child = add<platform::View>(page, {{0, 0}, {50, 50}});
    child->setBackgroundColor(platform::Color{0, 0, 1, 1});
    driver->runUntilIdle();

    auto still = platform::addSnapshotImageView(*page);
    ASSERT_TRUE(still);
    ASSERT_FALSE(page->subviews().empty());
    EXPECT_EQ(page->subviews().back(), still);
    EXPECT_EQ(still->frame(), (platform::Rect{{0, 0}, {200, 100}}));
    ASSERT_TRUE(still->image());
    EXPECT_EQ(still->image()->size(), (platform::Size{200, 100}));
    // Red where the page shows, blue where its child does: taken before the still joined.
    const auto& image = *still->image();
    auto pixel = [&](double x, double y) {
        std::size_t at = (std::size_t(y * image.scale()) * image.width() + std::size_t(x * image.scale())) * 4;
        return std::vector<int>(image.rgba().begin() + std::ptrdiff_t(at), image.rgba().begin() + std::ptrdiff_t(at + 4));
    };
    EXPECT_EQ(pixel(150, 50), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(10, 10), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_FALSE(still->isUserInteractionEnabled());
    // A second one pictures the first one too and goes above it.
    auto again = platform::addSnapshotImageView(*page);
    EXPECT_EQ(page->subviews().back(), again);
    EXPECT_EQ(page->subviews().size(), 3u);
}

}  // namespace
