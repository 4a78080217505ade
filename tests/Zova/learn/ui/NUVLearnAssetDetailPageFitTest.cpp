/*
 * Checks that on a phone the page's first screen leaves no row partly hidden by the toolbar. One
 * test puts the page in a small pager screen with its own bar, compares row edges with the
 * toolbar's top, then scrolls row by row; the other builds the gallery's screens and applies the
 * same check for cut rows. Both compute the toolbar's top as 44 points above the bottom safe area
 * rather than reading it from a view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AssetPageTestSupport.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/Toolbar.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/ui/LearnPageGallery.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDelegate.hpp"

namespace learnpagetest {
namespace {

// The pager around its pages on a phone: its clear bar, the view holding the pages.
class FitPagerScreen : public platform::ViewController, public zova::NUVLearnAssetDetailCustomBarHolder {
public:
    std::string_view className() const override { return "FitPagerScreen"; }
    std::shared_ptr<platform::View> customNavigationBar() const override { return bar; }
    std::shared_ptr<platform::View> bar;
};

// Rows whose visible part above the toolbar is neither nothing nor the whole row.
std::vector<std::size_t> rowsCutAboveTheToolbar(NUVLearnAssetDetailCollectionViewCell& page, double toolbarTop) {
    auto table = page.tableView();
    std::vector<std::size_t> cut;
    // Edges are converted to window coordinates, the same space as toolbarTop, and the visible
    // band ends at the table's bottom or the toolbar, whichever comes first.
    const auto band = table->convertRect(table->bounds(), nullptr);
    const double shownBottom = std::min(band.maxY(), toolbarTop);
    for (std::size_t row = 0; row < page.rowDataSource().size(); ++row) {
        auto rect = table->convertRect(table->rectForRow(platform::IndexPath::forRow(row, 0)), nullptr);
        const double top = std::max(rect.minY(), band.minY()), bottom = std::min(rect.maxY(), shownBottom);
        // With the toolbar at 700, a row from 650 to 750 shows 50 points and counts as cut; one
        // from 700 to 760 shows nothing and one from 600 to 700 is whole, so neither is reported.
        const bool nothing = bottom <= top, whole = top <= rect.minY() && bottom >= rect.maxY();
        if (!nothing && !whole) cut.push_back(row);
    }
    return cut;
}

std::shared_ptr<NUVLearnAssetDetailCollectionViewCell> findPage(const std::shared_ptr<platform::View>& view) {
    // The view itself is tested before its children, so the search is depth first and ends at the
    // first page found; null means the tree holds none.
    if (auto page = std::dynamic_pointer_cast<NUVLearnAssetDetailCollectionViewCell>(view)) return page;
    for (const auto& child : view->subviews())
        if (auto page = findPage(child)) return page;
    return nullptr;
}

platform::Dictionary fitTask(const char* titleDesc) {
    return platform::Dictionary{{"title", "Week 1: Welcome to the floor"},
                                {"titleDesc", titleDesc},
                                {"endDate", std::int64_t(1893456000000)},
                                {"isMandatory", true}};
}

using AssetPageFitTest = AssetPageTest;

TEST_F(AssetPageFitTest, InThePagerTheTitleRowEndsAtTheToolbarAndEveryRowScrollsWholeIntoView) {
    const std::string longText(900, 'w');
    struct Case {
        const char* name;
        const char* type;
        std::optional<platform::Dictionary> task;
        std::string description;
    } cases[] = {
        {"video outside a program", "VIDEO", std::nullopt, "The first thirty seconds of a visit."},
        {"video in a task", "VIDEO", fitTask("Watch the greeting video before your first shift."),
         "Five minutes on the first thirty seconds of a visit: eye contact, a name, and an offer of help."},
        {"course in a task", "COURSE", fitTask("Book a session with your shift lead."), "A half-day course."},
        {"texts taller than the screen", "VIDEO", fitTask("Read this first."), longText},
    };
    std::int64_t id = 7300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's page is let go before its screen is replaced. showPage is not used,
        // because it puts the page straight in the window, outside the pager's view.
        page_.reset();
        auto screen = std::make_shared<FitPagerScreen>();
        window_->setRootViewController(screen);
        auto root = screen->view();
        screen->bar = add(root, {0, 0, 375, app_->statusBarFrame().size.height + 44});
        auto pages = add(root, window_->bounds());
        page_ = NUVLearnAssetDetailCollectionViewCell::make();
        ASSERT_TRUE(page_);
        page_->setFrame(window_->bounds());
        pages->addSubview(page_);
        page_->setTaskInfo(c.task);
        page_->initWithAsset(storeAsset({.id = ++id, .type = c.type, .description = c.description}), 0, nullptr, true);
        driver_->runUntilIdle();
        auto table = page_->tableView();
        // A window 812 high with a bottom inset of 34 would give 812 - 34 - 44 = 734.
        const double toolbarTop = window_->bounds().height() - window_->safeAreaInsets().bottom - 44;

        auto title = table->convertRect(table->rectForRow(platform::IndexPath::forRow(0, 0)), nullptr);
        EXPECT_DOUBLE_EQ(title.maxY(), toolbarTop);
        EXPECT_GE(table->convertRect(table->bounds(), nullptr).maxY(), toolbarTop);
        EXPECT_TRUE(rowsCutAboveTheToolbar(*page_, toolbarTop).empty());

        // Each row below the title fits above the toolbar at some offset the table can reach.
        const double band = toolbarTop - table->convertRect(table->bounds(), nullptr).minY();
        // The largest offset the table can scroll to: content height plus bottom inset, less the
        // visible height. Content of 1500 with an inset of 80 in a table 700 high gives 880.
        const double farthest = table->contentSize().height + table->adjustedContentInset().bottom - table->bounds().height();
        // Row 0 was checked above, and the last row is the filler, which has no content to bring
        // into view.
        for (std::size_t row = 1; row + 1 < page_->rowDataSource().size(); ++row) {
            auto rect = table->rectForRow(platform::IndexPath::forRow(row, 0));
            // A row taller than the band can never be whole on screen, which can happen with the
            // 900-letter text.
            if (rect.height() > band) continue;
            EXPECT_LE(rect.maxY() - band, farthest) << "row " << row;
            // Puts the row's bottom edge on the toolbar's top; a row that already ends above it
            // would need a negative offset, so 0 is used.
            table->setContentOffset({0, std::max(0.0, rect.maxY() - band)});
            driver_->runUntilIdle();
            auto shown = table->convertRect(table->rectForRow(platform::IndexPath::forRow(row, 0)), nullptr);
            EXPECT_GE(shown.minY(), table->convertRect(table->bounds(), nullptr).minY()) << "row " << row;
            EXPECT_LE(shown.maxY(), toolbarTop + 0.5) << "row " << row;
        }
    }
}

TEST_F(AssetPageFitTest, TheCataloguesPhonePagesShowNoRowCutAboveTheToolbar) {
    auto& catalogue = platform::ScreenCatalogue::shared();
    // The catalogue is shared by the process, so the gallery may have been registered already.
    if (!catalogue.contains("learn.page.task")) zova::registerLearnPageGallery(catalogue);
    const double toolbarTop = window_->bounds().height() - window_->safeAreaInsets().bottom - 44;
    for (const char* name : {"learn.page.task", "learn.page.course"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(catalogue.build(name, *window_));
        driver_->runUntilIdle();
        auto page = findPage(window_->rootViewController()->view());
        ASSERT_TRUE(page);
        EXPECT_TRUE(rowsCutAboveTheToolbar(*page, toolbarTop).empty());
    }
}

}  // namespace
}  // namespace learnpagetest
