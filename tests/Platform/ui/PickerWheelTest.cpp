/*
 * Spins, taps and reloads a picker wheel in a test window and compares its selection, its scroll
 * offset and what its delegate was told. One Seasons object serves as both data source and
 * delegate, so a test sets its fields, builds the wheel and later reads back the recorded
 * selections and view counts. User input goes through the driver and must reach the delegate,
 * while selectRow calls must not. Resting positions are judged against the top of the selection
 * band.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/PickerWheel.hpp"
#include "Platform/ui/controls/PickerWheelDataSource.hpp"
#include "Platform/ui/controls/PickerWheelDelegate.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "UITestFixture.hpp"

namespace ui_pickerwheeltest {

using namespace platform;

// Seasons in one component (or several, all alike), titled "Season <n>"; records what it is told
// and which row views it was handed back.
struct Seasons : PickerWheelDataSource, PickerWheelDelegate {
    int components = 1;
    int rows = 12;
    bool views = false;
    // Width reported for component 0 only; the others report 0, which the two-component test
    // expects to mean a share of the space left over.
    double width0 = 0;
    std::vector<std::pair<int, int>> selected;  // row, component
    int viewsMade = 0, viewsReused = 0;

    int numberOfComponents(PickerWheel&) override { return components; }
    int numberOfRows(PickerWheel&, int) override { return rows; }
    std::optional<std::string> titleForRow(PickerWheel&, int row, int) override { return "Season " + std::to_string(row + 1); }
    // With views off this returns null and the wheel shows the titles instead. With views on, a
    // null or non-Label reusing fails the cast and a new label is made, so viewsMade plus
    // viewsReused is the number of views handed out. The text is set in both cases because a
    // reused label still carries its former row's text.
    std::shared_ptr<View> viewForRow(PickerWheel&, int row, int, std::shared_ptr<View> reusing) override {
        if (!views) return nullptr;
        auto label = std::dynamic_pointer_cast<Label>(reusing);
        if (label) ++viewsReused;
        else label = std::make_shared<Label>(), ++viewsMade;
        label->setText("row " + std::to_string(row));
        return label;
    }
    double widthForComponent(PickerWheel&, int component) override { return component == 0 ? width0 : 0; }
    void didSelectRow(PickerWheel&, int row, int component) override { selected.emplace_back(row, component); }
};

class PickerWheelTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        seasons = std::make_shared<Seasons>();
    }
    // Set the fields of seasons before calling this, as the layout at the end already builds
    // columns and rows from them. A later change to rows needs a reload call to reach the wheel.
    std::shared_ptr<PickerWheel> makeWheel() {
        auto wheel = add<PickerWheel>(window, {0, 400, 375, PickerWheel::Height});
        wheel->setDataSource(seasons);
        wheel->setDelegate(seasons);
        window->layoutIfNeeded();
        return wheel;
    }
    // Where the column's offset puts the row's top, in the wheel's coordinates.
    static double rowTopInWheel(PickerWheel& wheel, int row, int component = 0) {
        // A row at rest has its top at the band's top, so the column's offset is then row * height
        // - bandTop. For row 0 that makes the offset -bandTop.
        auto column = std::static_pointer_cast<ScrollView>(wheel.componentView(component));
        return row * wheel.rowHeight(component) - column->contentOffset().y;
    }
    std::shared_ptr<Seasons> seasons;
};

// The driver spins with real touches; wherever it comes to rest the band holds the row and the
// delegate heard of it once.
TEST_F(PickerWheelTest, ASpinComesToRestOnARowInTheBandAndTellsTheDelegateOnce) {
    auto wheel = makeWheel();
    EXPECT_EQ(wheel->selectedRow(0), 0) << "a fresh wheel stands on its first row";
    double bandTop = wheel->selectionBand().minY();
    EXPECT_DOUBLE_EQ(rowTopInWheel(*wheel, 0), bandTop);

    struct Spin {
        int to;
        const char* title;  // by title when set
    } spins[] = {{2, nullptr}, {11, nullptr}, {4, "Season 5"}, {0, nullptr}, {1, "Season 2"}};
    // Each spin starts where the one before ended, so the list covers both directions, both end
    // rows (0 and 11 of 12) and both ways of naming the target. The record is cleared first so
    // that it holds this spin's rows alone.
    for (const auto& spin : spins) {
        SCOPED_TRACE(spin.to);
        seasons->selected.clear();
        bool spun = spin.title ? driver->spinPicker(wheel, 0, std::string(spin.title)) : driver->spinPicker(wheel, 0, spin.to);
        ASSERT_TRUE(spun) << driver->lastFailure();
        EXPECT_EQ(wheel->selectedRow(0), spin.to);
        EXPECT_DOUBLE_EQ(rowTopInWheel(*wheel, spin.to), bandTop) << "at rest exactly on the band";
        ASSERT_FALSE(seasons->selected.empty());
        EXPECT_EQ(seasons->selected.back(), std::make_pair(spin.to, 0));
        // A far spin goes in several drags, each coming to rest on its way: never twice on a row.
        for (std::size_t i = 1; i < seasons->selected.size(); ++i) EXPECT_NE(seasons->selected[i], seasons->selected[i - 1]);
        EXPECT_NE(describe(*wheel).find("selected=[" + std::to_string(spin.to) + "] rows=[12] \"Season " +
                                        std::to_string(spin.to + 1) + "\""),
                  std::string::npos)
            << describe(*wheel);
    }

    seasons->selected.clear();
    EXPECT_TRUE(driver->spinPicker(wheel, 0, 1)) << "already there";
    EXPECT_TRUE(seasons->selected.empty());
    // Twelve rows have the indices 0 to 11, so 12 is one past the end. An unknown title fails too,
    // and the failure text must name it.
    EXPECT_FALSE(driver->spinPicker(wheel, 0, 12));
    EXPECT_FALSE(driver->spinPicker(wheel, 0, std::string("Season 40")));
    EXPECT_NE(driver->lastFailure().find("Season 40"), std::string::npos);
    EXPECT_FALSE(driver->spinPicker(wheel, 1, 0)) << "no second component";
}

TEST_F(PickerWheelTest, SelectingFromCodeTellsNobodyAndATappedRowTurnsIntoTheBand) {
    auto wheel = makeWheel();
    double bandTop = wheel->selectionBand().minY();
    wheel->selectRow(6, 0, false);
    EXPECT_EQ(wheel->selectedRow(0), 6);
    EXPECT_DOUBLE_EQ(rowTopInWheel(*wheel, 6), bandTop);
    wheel->selectRow(3, 0, true);
    EXPECT_EQ(wheel->selectedRow(0), 3) << "the selection is the new row at once";
    // Row 6 stood in the band, so row 3 starts three row heights above it. After 0.1 s it must be
    // strictly between there and the band, and after 0.4 s in all exactly on it.
    advance(0.1);
    // Row 3 comes down from three rows above the band.
    EXPECT_GT(rowTopInWheel(*wheel, 3), bandTop - 3 * wheel->rowHeight(0));
    EXPECT_LT(rowTopInWheel(*wheel, 3), bandTop) << "still turning";
    advance(0.3);
    EXPECT_DOUBLE_EQ(rowTopInWheel(*wheel, 3), bandTop);
    // Row 99 is past the last row and component 5 does not exist; neither call may move the
    // selection from row 3.
    wheel->selectRow(99, 0, false);
    wheel->selectRow(1, 5, false);
    EXPECT_EQ(wheel->selectedRow(0), 3) << "out of range is ignored";
    EXPECT_TRUE(seasons->selected.empty());

    // A tap two rows below the band brings that row up; a tap on the band changes nothing.
    window->layoutIfNeeded();
    // Row 3 is in the band, so row 5 is the one two below. The wheel returns a view only for rows
    // in sight, hence the check before tapping.
    auto below = wheel->viewForRow(5, 0);
    ASSERT_TRUE(below);
    ASSERT_TRUE(driver->tap(below));
    advance(0.5);
    EXPECT_EQ(wheel->selectedRow(0), 5);
    EXPECT_DOUBLE_EQ(rowTopInWheel(*wheel, 5), bandTop);
    // The selectRow calls above left the record empty, so this single entry comes from the tap.
    EXPECT_EQ(seasons->selected, (std::vector<std::pair<int, int>>{{5, 0}}));
    window->layoutIfNeeded();
    ASSERT_TRUE(driver->tap(wheel->viewForRow(5, 0)));
    advance(0.5);
    EXPECT_EQ(seasons->selected.size(), 1u);
}

TEST_F(PickerWheelTest, OnlyTheRowsInSightAreMadeAndViewsGoBackToTheDelegate) {
    seasons->rows = 1000;
    seasons->views = true;
    auto wheel = makeWheel();
    int shown = 0;
    // Asks for all 1000 rows and counts those that have a view; rows out of sight give null.
    for (int row = 0; row < seasons->rows; ++row) shown += wheel->viewForRow(row, 0) ? 1 : 0;
    EXPECT_GE(shown, 4);
    EXPECT_LE(shown, 8) << "about the wheel's height in rows";
    // Nothing has turned out of sight yet, so every label made so far must still be on show.
    EXPECT_EQ(seasons->viewsMade, shown);
    ASSERT_TRUE(driver->spinPicker(wheel, 0, 20));
    EXPECT_GT(seasons->viewsReused, 0) << "rows turned out of sight are handed back";
    // Travelling twenty rows may add only a few labels to the first ones, since the rest must come
    // from reuse.
    EXPECT_LE(seasons->viewsMade, 10);
    auto label = std::dynamic_pointer_cast<Label>(wheel->viewForRow(20, 0));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "row 20");

    // Fewer rows keep the selection inside them.
    seasons->rows = 8;
    wheel->reloadAllComponents();
    // Row 20 was selected, and with 8 rows left the selection falls back to the last one, 8 - 1 =
    // 7. With no rows at all it becomes -1.
    EXPECT_EQ(wheel->selectedRow(0), 7);
    seasons->rows = 0;
    wheel->reloadComponent(0);
    EXPECT_EQ(wheel->selectedRow(0), -1);
    window->layoutIfNeeded();
    EXPECT_FALSE(driver->spinPicker(wheel, 0, 0));
}

TEST_F(PickerWheelTest, ComponentsStandSideBySideAndSpinAlone) {
    seasons->components = 2;
    seasons->width0 = 200;
    auto wheel = makeWheel();
    auto first = wheel->componentView(0), second = wheel->componentView(1);
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(first->frame().width(), 200);
    // The width left for the second column is 375 - 16 - 200 = 159, less one ComponentSpacing for
    // the gap between the two.
    EXPECT_DOUBLE_EQ(second->frame().width(), 375 - 16 - PickerWheel::ComponentSpacing - 200) << "the other takes what is left";
    EXPECT_DOUBLE_EQ(second->frame().minX(), first->frame().maxX() + PickerWheel::ComponentSpacing);
    ASSERT_TRUE(driver->spinPicker(wheel, 1, 3));
    EXPECT_EQ(wheel->selectedRow(0), 0);
    EXPECT_EQ(wheel->selectedRow(1), 3);
    EXPECT_EQ(seasons->selected.back(), std::make_pair(3, 1));
    // Titles count from 1 and rows from 0, so the selected rows 0 and 3 read as Season 1 and
    // Season 4.
    EXPECT_NE(describe(*wheel).find("selected=[0,3] rows=[12,12] \"Season 1\" \"Season 4\""), std::string::npos) << describe(*wheel);
    EXPECT_EQ(wheel->accessibilityValue(), "Season 1, Season 4");
    EXPECT_TRUE(ClassRegistry::shared().isKindOf("PickerWheel", "View"));
}

}  // namespace ui_pickerwheeltest
