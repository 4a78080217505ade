#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Platform/ui/images/Image.hpp"

namespace {

// The shipped tab glyphs: each found at every screen scale as a 25-point square whose alpha draws
// a shape (a template image shows through its alpha alone).
TEST(TabBarImagesTest, EachGlyphShipsAtEveryScale) {
    for (const char* name : {"tab_bar_for_you", "tab_bar_discover", "tab_bar_search"}) {
        for (double scale : {1.0, 2.0, 3.0}) {
            SCOPED_TRACE(std::string(name) + " @" + std::to_string(static_cast<int>(scale)) + "x");
            auto image = platform::Image::named(name, scale);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->scale(), scale);
            EXPECT_EQ(image->size(), (platform::Size{25, 25}));
            const auto& rgba = image->rgba();
            std::size_t opaque = 0, clear = 0;
            for (std::size_t i = 3; i < rgba.size(); i += 4) {
                if (rgba[i] == 255) ++opaque;
                if (rgba[i] == 0) ++clear;
            }
            std::size_t pixels = rgba.size() / 4;
            EXPECT_GT(opaque, pixels / 20);
            EXPECT_GT(clear, pixels / 2);
        }
    }
}

}  // namespace
