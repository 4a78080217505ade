// The staging language list: the checkmark follows the selection's description (not its code),
// a tap moves it and hands the whole locale to the shared selection; without a selection only
// the checkmark moves.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/programs/ui/journeys/StagingLanguageViewController.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace {

using zova::NUVProfileStagingAudienceSelection;
using zova::StagingLanguageViewController;

// The dictionaries are compared whole in the tests, so a key lost on the way from a row to the
// selection makes them unequal. "geo" is the same in each row and plays no part in telling rows
// apart.
platform::Dictionary locale(const char* code, const char* description) {
    return platform::Dictionary{{"localeCode", code}, {"localeDesc", description}, {"geo", "NA"}};
}

// The page is driven from outside: open() gives it rows and a selection, tap() chooses a row, and
// marks() turns the checkmarks into one string to compare.
class StagingLanguageViewControllerTest : public UITest {
protected:
    std::shared_ptr<StagingLanguageViewController> open(std::vector<platform::Dictionary> languages,
                                                        std::shared_ptr<NUVProfileStagingAudienceSelection> selection) {
        auto screen = std::make_shared<StagingLanguageViewController>();
        // Languages and selection are both in place before the page becomes the window's content,
        // so the first rows shown already have their marks. The selection may be null.
        screen->languages = std::move(languages);
        screen->userSelectedAudiences = std::move(selection);
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        driver->runUntilIdle();
        return screen;
    }
    // "x" for a checked row, "." otherwise.
    static std::string marks(StagingLanguageViewController& screen) {
        std::string out;
        auto list = screen.listView();
        for (std::size_t i = 0; i < list->numberOfRows(0); ++i) {
            auto cell = list->cellForRow(platform::IndexPath::forRow(i, 0));
            // A row for which the list has no cell also reads as ".", so a string is only
            // meaningful while all rows are in view. The lists here have three rows at most.
            out += cell && cell->accessoryType() == platform::ListCell::AccessoryType::Checkmark ? "x" : ".";
        }
        return out;
    }
    bool tap(StagingLanguageViewController& screen, std::size_t row) {
        // The result tells whether the row could be selected, and callers assert it. The queue is
        // run dry first, so marks read afterwards are the settled ones.
        bool tapped = platform::ListDriver(*driver).selectRow(screen.listView(), platform::IndexPath::forRow(row, 0));
        driver->runUntilIdle();
        return tapped;
    }
    static std::shared_ptr<NUVProfileStagingAudienceSelection> selecting(const platform::Dictionary& chosen) {
        auto selection = std::make_shared<NUVProfileStagingAudienceSelection>();
        selection->setLocale(chosen);
        return selection;
    }
};

TEST_F(StagingLanguageViewControllerTest, AGeographyWithoutLocalesShowsAnEmptyList) {
    // The selection names a language although there are no rows, so looking for a match must cope
    // with an empty list.
    auto screen = open({}, selecting(locale("en_US", "English")));
    EXPECT_EQ(screen->listView()->numberOfRows(0), 0u);
    EXPECT_EQ(screen->listView()->visibleCells().size(), 0u);
}

TEST_F(StagingLanguageViewControllerTest, RowsNamedLikeTheSelectionAreCheckedWhateverTheirCode) {
    // The selection names its description with another code than either row of that description.
    auto selection = selecting(locale("xx_XX", "English"));
    // Rows 0 and 2 are both "English", which gives "x.x" although none of the codes is xx_XX. The
    // index holds one row only, and the later match, 2, is the one kept.
    auto screen = open({locale("en_US", "English"), locale("fr_CA", "French"), locale("en_GB", "English")}, selection);
    EXPECT_EQ(marks(*screen), "x.x");
    EXPECT_EQ(screen->selectedIndex, 2u) << "the last matching row shown";
}

TEST_F(StagingLanguageViewControllerTest, ATapMovesTheCheckmarkAndHandsTheWholeLocaleToTheSelection) {
    const auto french = locale("fr_CA", "French");
    auto selection = selecting(locale("en_US", "English"));
    auto screen = open({locale("en_US", "English"), french, locale("es_US", "Spanish")}, selection);
    ASSERT_EQ(marks(*screen), "x..");

    // The checked row again: nothing changes.
    ASSERT_TRUE(tap(*screen, 0));
    // Choosing the checked row must not clear it, as a toggle would.
    EXPECT_EQ(marks(*screen), "x..");
    EXPECT_EQ(selection->locale, locale("en_US", "English"));

    ASSERT_TRUE(tap(*screen, 1));
    EXPECT_EQ(marks(*screen), ".x.");
    EXPECT_EQ(screen->selectedIndex, 1u);
    EXPECT_EQ(selection->locale, french) << "every key of the row, \"geo\" among them";
    // Shown again, the rows follow the new selection.
    screen->listView()->reloadData();
    driver->runUntilIdle();
    // Had only the marks been moved, a reload would go by the old locale and check row 0 again.
    EXPECT_EQ(marks(*screen), ".x.");
}

TEST_F(StagingLanguageViewControllerTest, WithoutASelectionOnlyTheCheckmarkMoves) {
    // With a null selection no row has a description to match, so the list starts unchecked, and a
    // tap has nowhere to hand its locale.
    auto screen = open({locale("en_US", "English"), locale("fr_CA", "French")}, nullptr);
    EXPECT_EQ(marks(*screen), "..");
    ASSERT_TRUE(tap(*screen, 1));
    EXPECT_EQ(marks(*screen), ".x");
    EXPECT_EQ(screen->selectedIndex, 1u);
    // The second tap shows that the mark left on row 1 is cleared without a selection to go by:
    // ".x" becomes "x.".
    ASSERT_TRUE(tap(*screen, 0));
    EXPECT_EQ(marks(*screen), "x.");
    EXPECT_EQ(screen->selectedIndex, 0u);
}

}  // namespace
