// Symbol images are drawn once per name, size and screen scale and shared after that: a second
// asking must still answer the size and scale it asked for, whatever was asked before.

#include <gtest/gtest.h>

#include <vector>

#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"

namespace {

using platform::SymbolConfiguration;
using platform::systemImageNamed;

TEST(SymbolImageTest, EachSizeAndScaleKeepsItsOwnDrawingWhenAskedAgain) {
    struct Case {
        double pointSize;
        SymbolConfiguration::Scale scale;
        double screenScale;
    };
    const Case cases[] = {{17, SymbolConfiguration::Scale::Medium, 2},
                          {34, SymbolConfiguration::Scale::Medium, 2},
                          {17, SymbolConfiguration::Scale::Large, 2},
                          {17, SymbolConfiguration::Scale::Medium, 3}};
    std::vector<platform::Size> first;
    for (const auto& c : cases) {
        auto image = systemImageNamed("bookmark.fill", SymbolConfiguration::withPointSize(c.pointSize, platform::FontWeight::Regular, c.scale), c.screenScale);
        ASSERT_TRUE(image);
        EXPECT_DOUBLE_EQ(image->scale(), c.screenScale);
        first.push_back(image->size());
    }
    EXPECT_LT(first[0].height, first[1].height);
    EXPECT_LT(first[0].height, first[2].height);
    // Asked again, in the other order: the same answers.
    for (std::size_t i = std::size(cases); i-- > 0;) {
        const auto& c = cases[i];
        auto again = systemImageNamed("bookmark.fill", SymbolConfiguration::withPointSize(c.pointSize, platform::FontWeight::Regular, c.scale), c.screenScale);
        ASSERT_TRUE(again);
        EXPECT_DOUBLE_EQ(again->scale(), c.screenScale);
        EXPECT_DOUBLE_EQ(again->size().width, first[i].width);
        EXPECT_DOUBLE_EQ(again->size().height, first[i].height);
    }
    auto other = systemImageNamed("compass", SymbolConfiguration::withPointSize(17), 2);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->name(), "compass");
    EXPECT_FALSE(systemImageNamed("no.such.symbol", SymbolConfiguration::withPointSize(17), 2));
}

}  // namespace
