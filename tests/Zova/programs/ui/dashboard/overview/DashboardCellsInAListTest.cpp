/*
 * Puts one dashboard cell at a time into an inset-grouped list and compares the height the list
 * gives it with the height its own content asks for. The host controller builds the grid when its
 * view loads and serves as its data source, with the kind number passed at construction choosing
 * the cell. Meanwhile the fixture gathers error entries of the "ui" log category, and a single one
 * fails the case. Each pairing of text size and kind gets a fresh host as the window's root and is
 * measured only once the driver has gone idle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCellV2.hpp"
#include "Zova/programs/ui/dashboard/ProgramProgressJourneyCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramStreakCell.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace dashboardcellsinalisttest {

using platform::ContentSizeCategory;
using namespace zova;

// One of the three rows in an inset-grouped list as the dashboard shows them, sized by its
// contents.
class DashboardCellsHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    // 0 gives the overview cell, 1 the progress cell and any other value the streak cell; the
    // order matches the names array in the test.
    explicit DashboardCellsHost(std::size_t kind) : kind_(kind) {}
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        platform::ListConfiguration list(platform::ListConfiguration::Appearance::InsetGrouped);
        grid = std::make_shared<platform::GridView>(view()->bounds(), platform::CompositionalLayout::list(list));
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        grid->registerCell<ProgramDashboardOverviewCellV2>(ProgramDashboardOverviewCellV2::ReuseIdentifier);
        grid->registerCell<ProgramProgressJourneyCell>(ProgramProgressJourneyCell::ReuseIdentifier);
        // Unlike the two cells registered by class, this one is built from a named layout, which
        // the fixture's SetUp registers before a host exists.
        grid->registerCellResource(ProgramStreakCell::ReuseIdentifier, ProgramStreakCell::LayoutName);
        // shared_from_this needs a shared_ptr that already owns the host, so hosts are made with
        // make_shared. The cast then crosses from the controller base to the data source base.
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
    }
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return 1; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& list, const platform::IndexPath& path) override {
        // The static casts below are unchecked, so each branch must dequeue the identifier
        // registered for the type it casts to.
        if (kind_ == 0) {
            auto cell = list.dequeueReusableCell(ProgramDashboardOverviewCellV2::ReuseIdentifier, path);
            ProgramOverview overview;
            overview.name = "Store leaders";
            overview.currentLevel = "Silver";
            std::static_pointer_cast<ProgramDashboardOverviewCellV2>(cell)->configure(overview);
            return cell;
        }
        if (kind_ == 1) {
            auto cell = list.dequeueReusableCell(ProgramProgressJourneyCell::ReuseIdentifier, path);
            std::static_pointer_cast<ProgramProgressJourneyCell>(cell)->configure({"Silver", "Gold", false, 0.5f, "Halfway there"});
            return cell;
        }
        auto cell = list.dequeueReusableCell(ProgramStreakCell::ReuseIdentifier, path);
        ProgramStreak streak;
        streak.title = "Monthly streak";
        streak.subtitle = "3 months in a row";
        streak.streakCount = 3;
        streak.progress = 0.5;
        std::static_pointer_cast<ProgramStreakCell>(cell)->configure(streak);
        return cell;
    }
    std::shared_ptr<platform::GridView> grid;

private:
    std::size_t kind_;
};

class DashboardCellsInAListTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        savedBundle_ = platform::Bundle::main()->bundlePath();
        platform::Bundle::setMainPath("");
        ProgramStreakCell::registerLayout();
        // The sink captures the fixture, so TearDown removes it before anything else, while
        // errors_ still exists.
        platform::Log::setSink([this](const platform::Log::Entry& entry) {
            if (entry.level == platform::Log::Level::Error && entry.category == "ui") errors_.push_back(std::string(entry.text));
        });
    }
    void TearDown() override {
        platform::Log::setSink(nullptr);
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }
    std::vector<std::string> errors_;

private:
    std::string savedBundle_;
};

// Measured and placed by the list at every text size, no row's constraints clash with the frame
// the list gives it, and each row is as tall as its content asks.
TEST_F(DashboardCellsInAListTest, EachRowSizesItselfWithoutAConflict) {
    const char* names[] = {"overview", "progress", "streak"};
    for (auto size : {ContentSizeCategory::Large, ContentSizeCategory::AccessibilityExtraExtraExtraLarge, ContentSizeCategory::ExtraSmall})
        for (std::size_t kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(std::string(names[kind]) + " at " + std::string(platform::contentSizeCategoryName(size)));
            // Emptied for each case, so that an error is reported under the kind and size in the
            // trace.
            errors_.clear();
            driver->setContentSizeCategory(size);
            auto host = std::make_shared<DashboardCellsHost>(kind);
            window->setRootViewController(host);
            driver->runUntilIdle();
            auto cell = host->grid->cellForItem(platform::IndexPath::forItem(0, 0));
            // A failed ASSERT leaves the whole test body, so the remaining pairings are not run.
            ASSERT_TRUE(cell);
            // The width is held at priority 1000, while the height of 0 is wanted only at 50, so
            // the content's stronger constraints push the height up to what they need.
            const auto fitting = cell->systemLayoutSizeFitting({cell->bounds().width(), 0}, 1000, 50);
            EXPECT_NEAR(cell->bounds().height(), fitting.height, 1);
            // Guards the check above, which a row collapsed to 0 with a fitting height of 0 would
            // also pass.
            EXPECT_GT(fitting.height, 40);
            EXPECT_EQ(errors_, std::vector<std::string>{});
        }
}

}  // namespace dashboardcellsinalisttest
