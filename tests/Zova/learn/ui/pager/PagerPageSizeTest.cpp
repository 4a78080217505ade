// Pages side by side: each is the view's size and keeps what it draws to itself (its picture is
// filled to its aspect and wider than a page; unclipped it covers the page before it).
#include "Platform/ui/core/View.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCell.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagertest {
namespace {

class PagerPageSizeTest : public PagerTest {};

TEST_F(PagerPageSizeTest, EveryPageIsTheViewsSizeAndClipsToItself) {
    struct Case {
        const char* name;
        bool tablet;
    };
    const Case cases[] = {{"phone, pushed", false}, {"tablet, full screen", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tablet) useTablet();
        addAssets(1, 5);
        auto pager = showPager(
            [](NUVLearnAssetDetailViewController& p) {
                p.setAssetIDs(std::vector<std::int64_t>{1, 2, 3, 4, 5});
                p.setCurrentAssetID(3);
                p.setShouldAnimatePaginationHint(false);
            },
            c.tablet ? Shown::TabletFullScreen : Shown::Pushed);
        ASSERT_TRUE(pager);
        const auto view = pager->view()->bounds().size;
        auto grid = pager->collectionView();
        ASSERT_TRUE(grid);
        std::size_t pages = 0;
        for (const auto& sub : grid->subviews()) {
            auto page = std::dynamic_pointer_cast<zova::NUVLearnAssetDetailCollectionViewCell>(sub);
            if (!page || page->isHidden()) continue;
            ++pages;
            EXPECT_EQ(page->bounds().size.width, view.width);
            EXPECT_TRUE(page->clipsToBounds()) << "a page draws over its neighbour";
        }
        EXPECT_GE(pages, 2u) << "the current page and a neighbour are in the grid";
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace pagertest
