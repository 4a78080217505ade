/*
 * Takes real tablet asset pages through layout changes while a log capture runs, and fails if a
 * layout complaint is logged. One test changes a single page's scroll position, orientation, asset
 * and modal size; the other scrolls pages inside the pager's collection view. Both start the
 * capture before any page is shown, so the first layout counts too, and let the run loop go idle
 * before reading it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AssetPageTestSupport.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewFlowLayout.hpp"

namespace learnpagetest {
namespace {

// A frame set on a view whose constraints place it, or a constraint the engine had to leave out.
std::vector<std::string> layoutComplaints(const platform::LogCapture& log) {
    // Entries must match both category and prefix. Their texts are kept whole, so a failed
    // comparison with an empty vector prints the complaints.
    std::vector<std::string> found;
    for (const auto& entry : log.entries())
        if (entry.category == "ui" && entry.text.starts_with("layout:")) found.push_back(entry.text);
    return found;
}

// The pager's collection view with real pages, as cells.
class LayoutLogPagerScreen : public platform::ViewController, public platform::GridViewDataSource {
public:
    std::string_view className() const override { return "LayoutLogPagerScreen"; }
    void viewDidLoad() override {
        auto bounds = view()->bounds();
        layout = std::make_shared<zova::NUVLearnAssetDetailCollectionViewFlowLayout>();
        layout->setScrollDirection(platform::FlowLayout::ScrollDirection::Horizontal);
        layout->setItemSize(bounds.size);
        pager = std::make_shared<zova::NUVLearnAssetDetailCollectionView>(bounds, layout);
        pager->registerCellResource(NUVLearnAssetDetailCollectionViewCell::ReuseIdentifier,
                                    NUVLearnAssetDetailCollectionViewCell::ReuseIdentifier);
        // shared_from_this() gives a base type, so the cast is needed to reach the data source
        // side. A shared_ptr must already own the screen.
        pager->setDataSource(std::static_pointer_cast<LayoutLogPagerScreen>(shared_from_this()));
        view()->addSubview(pager);
    }
    // The root view has its size only now: pages as big as the screen.
    void viewDidLayoutSubviews() override {
        pager->setFrame(view()->bounds());
        if (layout->itemSize() != view()->bounds().size) layout->setItemSize(view()->bounds().size);
    }
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return assets.size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(NUVLearnAssetDetailCollectionViewCell::ReuseIdentifier, path);
        if (auto page = std::dynamic_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(cell))
            page->initWithAsset(assets[path.item()], static_cast<std::int64_t>(path.item()), nullptr, true);
        return cell;
    }
    // Filled before the screen becomes the root controller, since the item count and the cells
    // come from here.
    std::vector<std::shared_ptr<zova::NUVLearnAssetUserData>> assets;
    std::shared_ptr<zova::NUVLearnAssetDetailCollectionView> pager;
    std::shared_ptr<zova::NUVLearnAssetDetailCollectionViewFlowLayout> layout;
};

class TabletLayoutLogTest : public AssetPageTest {
protected:
    void SetUp() override {
        AssetPageTest::SetUp();
        useTablet();
    }
};

TEST_F(TabletLayoutLogTest, TheTabletPageNeverSetsAFrameItsConstraintsOwn) {
    platform::LogCapture log;
    auto page = showPage(storeAsset({.id = 7700, .completed = true}));
    ASSERT_TRUE(page);
    // Each step starts from the frame, flag and widths the one before left, so the order matters.
    struct Step {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"shown full screen", [] {}},
        {"the rows scrolled", [&] { page->tableView()->setContentOffset({0, 120}); }},
        {"turned to landscape",
         [&] {
             driver_->rotate(platform::InterfaceOrientation::LandscapeLeft);
             page->setFrame(window_->bounds());
             page->resizeForRotation(window_->bounds().size);
         }},
        {"configured for another asset", [&] { showPage(storeAsset({.id = 7701})); }},
        {"the square modal",
         [&] {
             // The frame centres the square in 1024 by 768: 212 + 600 + 212 across and 84 + 600 +
             // 84 down.
             page->setShownAsModalOnTavix(true);
             page->setWidthForPortrait(600);
             page->setWidthForLandscape(600);
             page->setFrame({212, 84, 600, 600});
             page->resizeForRotation({600, 600});
         }},
        {"back to full screen",
         [&] {
             page->setShownAsModalOnTavix(false);
             page->setFrame(window_->bounds());
             page->resizeForRotation(window_->bounds().size);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        // The capture isn't cleared between steps, so a complaint fails its own step and the later
        // ones too; the first trace reported is the one to look at. Complaints from the opening
        // showPage count against the first step, which does nothing itself.
        driver_->runUntilIdle();
        EXPECT_EQ(layoutComplaints(log), std::vector<std::string>{});
    }
}

TEST_F(TabletLayoutLogTest, PagesInThePagersCollectionViewLayOutWithoutComplaint) {
    platform::LogCapture log;
    auto screen = std::make_shared<LayoutLogPagerScreen>();
    for (std::int64_t id = 7800; id < 7804; ++id) screen->assets.push_back(storeAsset({.id = id}));
    window_->setRootViewController(screen);
    driver_->runUntilIdle();
    // Without visible cells the final check would pass with no page laid out.
    ASSERT_FALSE(screen->pager->visibleCells().empty());
    // Half-way to the second page and on to the last: pages come in, are reused and reconfigured.
    for (double page : {0.5, 1.0, 3.0}) {
        // Offsets are in window widths: at 1000 wide, the three stops are 500, 1000 and 3000, the
        // last being the fourth asset's page.
        screen->pager->setContentOffset({window_->bounds().width() * page, 0});
        driver_->runUntilIdle();
    }
    EXPECT_EQ(layoutComplaints(log), std::vector<std::string>{});
}

}  // namespace
}  // namespace learnpagetest
