// The full-screen tablet tints its bar items white: the stack's bar is dark while the pager shows
// and looks as it did once the pager has gone.
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagertest {
namespace {

class PagerStackBarTest : public PagerTest {};

TEST_F(PagerStackBarTest, TheFullScreenTabletDarkensTheStackBarOnlyWhileItShows) {
    struct Case {
        const char* name;
        bool tablet;
        Shown shown;
        bool darkened;
    };
    const Case cases[] = {
        {"tablet, full screen", true, Shown::TabletFullScreen, true},
        {"phone, pushed", false, Shown::Pushed, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tablet) useTablet();
        // Stored again in each pass, because the SetUp at the end of the loop starts a new
        // fixture.
        addAssets(1, 3);
        auto pager = showPager(
            [](NUVLearnAssetDetailViewController& p) {
                p.setAssetIDs(std::vector<std::int64_t>{1, 2, 3});
                p.setShouldAnimatePaginationHint(false);
            },
            c.shown);
        ASSERT_TRUE(pager);
        auto bar = navigation_->navigationBar();
        // Read while the pager is on top; after the pop below the bar has its default look again.
        const auto seen = bar->currentAppearance().resolvedBackground();
        if (c.darkened) {
            EXPECT_EQ(seen, platform::Color::black());
            EXPECT_EQ(bar->tintColor(), platform::Color::white());
        } else {
            EXPECT_NE(seen, platform::Color::black());
        }
        navigation_->popViewController(false);
        // Lets the work queued by the pop finish, since the bar is restored as the pager goes
        // away.
        driver_->runUntilIdle();
        // A default-constructed appearance is the right reference because nothing customised this
        // stack's bar before the pager was pushed.
        EXPECT_EQ(bar->standardAppearance(), platform::NavigationBarAppearance{});
        EXPECT_FALSE(bar->scrollEdgeAppearance().has_value());
        // Rebuilds the fixture by hand so that the tablet setting and stored assets do not carry
        // over into the phone case. The last SetUp is matched by the TearDown that the framework
        // runs itself.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace pagertest
