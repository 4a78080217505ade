// The spotlight cells' catalogue entry draws its cards from the pictures it cached, in both
// appearances and on a tablet.

#include <gtest/gtest.h>

#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "tests/Zova/discover/tab/spotlights/SpotlightCellTestSupport.hpp"

namespace spotlightcelltest {

using SpotlightCellGalleryTest = SpotlightCellTest;

TEST_F(SpotlightCellGalleryTest, TheEntryShowsLargeAndCompactCellsWithTheirPictures) {
    auto& catalogue = platform::ScreenCatalogue::shared();
    // The catalogue is one shared object, so the entry may already be there when this test runs;
    // it is registered only when absent, and a repeated run does not add it twice.
    if (!catalogue.contains("discover.spotlights")) zova::registerSpotlightCellGallery(catalogue);
    struct Case {
        const char* name;
        platform::DeviceProfile profile;
        std::size_t large, compact;
    } cases[] = {
        {"phone", platform::DeviceProfile::phone(), 1, 3},
        {"tablet", platform::DeviceProfile::tablet(), 2, 2},
    };
    // Each profile gets a window of its own. Both cases come to four cards in all: one large and
    // three compact on the phone, two of each on the tablet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        driver->applyProfile(c.profile);
        auto screen = std::make_shared<platform::Window>();
        screen->makeKeyAndVisible();
        ASSERT_TRUE(catalogue.build("discover.spotlights", *screen));
        driver->runUntilIdle();
        std::size_t large = 0, compact = 0;
        // A std::function rather than a plain lambda, because the walk calls itself by name to go
        // down through the subviews. It counts into the two locals above by reference, so they
        // start at zero again for the next profile.
        std::function<void(const std::shared_ptr<platform::View>&)> walk = [&](const std::shared_ptr<platform::View>& view) {
            if (auto card = std::dynamic_pointer_cast<zova::LargeFeaturedCollectionViewCell>(view)) {
                ++large;
                EXPECT_TRUE(card->imageView()->image()) << "the cached picture";
            } else if (auto row = std::dynamic_pointer_cast<zova::CompactFeaturedCollectionViewCell>(view)) {
                ++compact;
                EXPECT_TRUE(row->imageView()->image()) << "the cached picture";
                // A row can be found in the tree and still have collapsed, so its height is
                // checked as well.
                EXPECT_GT(row->frame().size.height, 0);
            }
            for (const auto& subview : view->subviews()) walk(subview);
        };
        walk(screen);
        EXPECT_EQ(large, c.large);
        EXPECT_EQ(compact, c.compact);
        const auto text = platform::describe(*screen);
        EXPECT_NE(text.find("FEATURED COURSE"), std::string::npos) << text;
        EXPECT_NE(text.find("Five habits of coaches who listen first"), std::string::npos) << "the content title";
        EXPECT_NE(text.find("image=\"chevron.forward\""), std::string::npos);
        // The window is dropped and the pending work run out before the next profile is applied,
        // so the two screens do not overlap.
        screen.reset();
        driver->runUntilIdle();
    }
    // The prefix "/" matches any path that starts with a slash, so this one check covers both
    // passes of the loop.
    EXPECT_TRUE(requestsUnder("/").empty()) << "nothing fetched";
}

}  // namespace spotlightcelltest
