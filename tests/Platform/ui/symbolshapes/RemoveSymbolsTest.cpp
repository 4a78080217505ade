// The symbols of a card that closes and removes: both from the icon face, inked as templates.

#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"

namespace removesymbolstest {

TEST(RemoveSymbolsTest, CloseAndTrashDrawInk) {
    for (const char* name : {"trash", "xmark.circle.fill"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::hasSystemImage(name));
        auto image = platform::systemImageNamed(name, platform::SymbolConfiguration::withPointSize(20), 2);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->isTemplate());
        int inked = 0;
        for (std::uint32_t y = 0; y < image->height(); ++y)
            for (std::uint32_t x = 0; x < image->width(); ++x)
                inked += image->rgba()[(std::size_t(y) * image->width() + x) * 4 + 3] > 127;
        EXPECT_GT(inked, int(image->width() * image->height() / 20));
    }
}

}  // namespace removesymbolstest
