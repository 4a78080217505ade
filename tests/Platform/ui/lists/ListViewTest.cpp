/*
 * Drives a ListView through a recording data source and delegate and checks geometry, selection,
 * editing, swipes, separators and batch updates. A typical test prepares the shared source, calls
 * makeList, which puts a list into the window and lets it settle, and then taps or pans at window
 * points worked out from row rects. For an update the source changes first and the list is told
 * after, because the list checks the edits against the counts the source then answers. Results are
 * read from the printed description, cell frames, the call logs or picture pixels. Loops that make
 * a list per case take it off the window before the next.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/lists/table/SectionIndexView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace listviewtest {

using namespace platform;
using namespace liststest;

// Three sections (12, 4 and 0 rows) of 44-point rows under 28-point headers, in a 375 x 600 list
// 100 points down the window.
class ListViewTest : public UITest {
protected:
    std::shared_ptr<ListView> makeList(ListView::Style style = ListView::Style::Plain, int archived = 4) {
        // Sets the sections afresh on every call, so changes made to them before are lost.
        // Settings such as configure, indexTitles and commits are not touched here and can be made
        // beforehand.
        source->sections = {{"Inbox", rows("Inbox", 12)}, {"Archive", rows("Archive", archived)}, {"Empty", {}}};
        auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600}, style);
        list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        list->registerCell("row", [] { return std::make_shared<ListCell>(ListCell::Style::Value1); });
        list->setRowHeight(44);
        list->setSectionHeaderHeight(28);
        list->setDataSource(source);
        list->setDelegate(delegate);
        window->addSubview(list);
        driver->runUntilIdle();
        return list;
    }
    static std::vector<std::string> rows(const std::string& prefix, int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.push_back(prefix + " " + std::to_string(i));
        return out;
    }
    // Where a row's centre is in the window.
    Point centreOf(ListView& list, const IndexPath& path) {
        // The row's rect is in content coordinates, so the result holds for the scroll offset at
        // the time of the call. At offset 0 row [0,3] spans 160 to 204 in the list, and its centre
        // is at 282 in the window.
        Rect r = list.rectForRow(path);
        return list.convertPoint(r.center(), window.get());
    }
    std::shared_ptr<TableSource> source = std::make_shared<TableSource>();
    std::shared_ptr<RecordingTableDelegate> delegate = std::make_shared<RecordingTableDelegate>();
};

TEST_F(ListViewTest, PlainHeadersStayPinnedWhileTheirSectionScrollsAndThePrintoutShowsRealisedRows) {
    auto list = makeList();
    // The expected places add up from the top: header 0 takes 0 to 28, twelve rows end at 556,
    // header 1 ends at 584, four rows end at 760, and the header of the empty section closes the
    // content at 788.
    EXPECT_EQ(list->rectForRow({0, 0}), (Rect{0, 28, 375, 44}));
    EXPECT_EQ(list->rectForHeaderInSection(1), (Rect{0, 28 + 12 * 44, 375, 28}));
    EXPECT_EQ(list->rectForRow({1, 0}).minY(), 28 + 12 * 44 + 28);
    EXPECT_EQ(list->contentSize().height, 28 + 12 * 44 + 28 + 4 * 44 + 28);

    // A pinned header sits at the offset, but no lower than its section's end less its own height.
    // At offset 540 that is 556 - 28 = 528, so header 0 has already moved 12 points above the
    // visible top.
    struct Case {
        double offset;
        double header0, header1;
    } cases[] = {
        {0, 0, 556},      // both where they are
        {180, 180, 556},  // the first pinned at the top
        {540, 528, 556},  // pushed up by the next
        {600, 528, 600},  // the next pinned (the first still realised in the margin)
    };
    for (auto& c : cases) {
        list->setContentOffset({0, c.offset});
        list->layoutIfNeeded();
        auto h0 = list->headerView(0), h1 = list->headerView(1);
        ASSERT_TRUE(h0 && h1) << c.offset;
        EXPECT_EQ(h0->frame().minY(), c.header0) << c.offset;
        EXPECT_EQ(h1->frame().minY(), c.header1) << c.offset;
    }

    source->configure = [](ListCell& cell, const IndexPath& path) {
        if (path.row == 5) cell.setAccessoryType(ListCell::AccessoryType::DisclosureIndicator);
    };
    // The cells on show were set up before configure was given, so they need a reload to pick up
    // the accessory.
    list->reloadData();
    list->setContentOffset({0, 180});
    list->selectRow(IndexPath{0, 4}, false, ScrollPosition::None);
    list->layoutIfNeeded();
    std::string text = describe(*list);
    EXPECT_NE(text.find("ListView plain sections=3 rows=[12,4,0] offset=(0,180)"), std::string::npos) << text;
    EXPECT_NE(text.find("ListCell [0,4] selected \"Inbox 4\" \"d4\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ListCell [0,5] \"Inbox 5\" \"d5\" accessory=disclosure"), std::string::npos) << text;
    EXPECT_NE(text.find("header [1] \"Archive\""), std::string::npos) << text;
    // At offset 180 row 2, from 116 to 160, is wholly above the top, while row 3, from 160 to 204,
    // still reaches into view. A realised cell alone is therefore not enough to be printed.
    EXPECT_EQ(text.find("[0,2]"), std::string::npos) << "realised in the margin above the window: not printed\n" << text;
}

TEST_F(ListViewTest, ATouchUpRunsWillSelectDeselectsThePreviousRowSelectsAndThenTheCapturePoint) {
    auto list = makeList();
    std::vector<std::string> order;
    // Writes into the delegate's own log, so one list of calls shows that the capture point comes
    // after didSelect.
    ListView::didSelectRowCapture().observe("ListView", [&](Object&, const IndexPath& path) {
        delegate->calls.push_back("capture " + path.description());
    });
    // The cases share one list, and each starts from the selection the one before it left: tapping
    // row 2 first deselects row 1. A null redirect accepts the tapped row, another path replaces
    // it, and an empty answer refuses the tap.
    struct Case {
        IndexPath tapped;
        std::function<std::optional<IndexPath>(const IndexPath&)> redirect;
        std::vector<std::string> calls;
        std::optional<IndexPath> selected;
    } cases[] = {
        {{0, 1}, nullptr, {"willSelect [0,1]", "didSelect [0,1]", "capture [0,1]"}, IndexPath{0, 1}},
        {{0, 2}, nullptr, {"willSelect [0,2]", "didDeselect [0,1]", "didSelect [0,2]", "capture [0,2]"}, IndexPath{0, 2}},
        // Redirected to another row.
        {{0, 3}, [](const IndexPath&) { return std::optional<IndexPath>(IndexPath{0, 5}); },
         {"willSelect [0,3]", "didDeselect [0,2]", "didSelect [0,5]", "capture [0,5]"}, IndexPath{0, 5}},
        // Refused: nothing changes.
        {{0, 6}, [](const IndexPath&) { return std::optional<IndexPath>(); }, {"willSelect [0,6]"}, IndexPath{0, 5}},
    };
    for (auto& c : cases) {
        delegate->calls.clear();
        delegate->redirect = c.redirect;
        // The point comes from the row's rect at each step, and the tap goes through the window as
        // a real touch would. Selecting in code, further down, takes another path and must leave
        // the log empty.
        driver->tapAt(centreOf(*list, c.tapped));
        EXPECT_EQ(delegate->calls, c.calls) << c.tapped.description();
        EXPECT_EQ(list->indexPathForSelectedRow(), c.selected) << c.tapped.description();
    }
    ASSERT_TRUE(list->cellForRow({0, 5}));
    EXPECT_TRUE(list->cellForRow({0, 5})->isSelected());
    // In code: no delegate calls.
    delegate->calls.clear();
    list->selectRow(IndexPath{1, 0}, false, ScrollPosition::None);
    list->deselectRow({1, 0}, false);
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(ListViewTest, ATableHeaderViewTakesItsFrameHeightWhenSetAgainAndTheRowsFollow) {
    auto list = makeList();
    // The two dimensions are treated differently: the width of 10 gives way to the list's 375,
    // while the height of 80 is kept and pushes the first row down to 80 + 28 = 108.
    auto header = std::make_shared<View>(Rect{0, 0, 10, 80});
    list->setTableHeaderView(header);
    list->layoutIfNeeded();
    EXPECT_EQ(header->frame(), (Rect{0, 0, 375, 80})) << "the list's width";
    EXPECT_EQ(list->rectForRow({0, 0}).minY(), 80 + 28);
    // Its height changes: nothing moves until it is set again, inside an empty batch here.
    header->setFrame({0, 0, 375, 120});
    list->layoutIfNeeded();
    EXPECT_EQ(list->rectForRow({0, 0}).minY(), 80 + 28);
    // The batch holds no row changes, so its end reports no error. Setting the same view again is
    // what makes the list read the new height of 120, and the first row moves to 148.
    list->beginUpdates();
    list->setTableHeaderView(header);
    EXPECT_FALSE(list->endUpdates());
    list->layoutIfNeeded();
    EXPECT_EQ(list->rectForRow({0, 0}).minY(), 120 + 28);
    // Row rects give the new place at once, but a cell on show may still be moving there, so its
    // frame is read after half a second.
    advance(0.5);
    EXPECT_EQ(list->cellForRow({0, 0})->frame().minY(), 120 + 28);
}

TEST_F(ListViewTest, ATouchOnAnIndexTitleScrollsTheSectionTheDataSourceAnswersToTheTop) {
    // Set before makeList, so that the strip is already there when the list has settled.
    source->indexTitles = {"I", "A", "E"};
    // Archive gets 30 rows so that its header can reach the top. With 4 rows the content is 788
    // high and scrolls 188 points at most; with 30 it is 1932 high, and offset 556 is within
    // reach.
    auto list = makeList(ListView::Style::Plain, 30);
    auto strip = list->sectionIndexView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->frame().maxX(), 375);
    // Title rects are in the strip's coordinates and are turned into window points for the driver.
    // The rect is optional, so the index has to be that of an existing title.
    auto titleCentre = [&](std::size_t i) { return strip->convertPoint(strip->rectForTitle(i)->center(), window.get()); };
    driver->tapAt(titleCentre(1));
    EXPECT_EQ(list->contentOffset().y, 556) << "the Archive section at the top";
    // A drag along the strip follows the titles and does not scroll the list by itself.
    driver->pan(titleCentre(1), titleCentre(0), 6);
    // The drag ends on "I", whose section starts at 0. Had the pan also scrolled the list, the
    // offset would be off or the list would still be slowing down.
    EXPECT_EQ(list->contentOffset().y, 0);
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_NE(describe(*list).find("SectionIndexView [\"I\",\"A\",\"E\"]"), std::string::npos);
}

TEST_F(ListViewTest, RowsKeepTheirMarginFromTheIndexStripAndTextsBesideImagesOfOneHeightLineUp) {
    // Images 20 high, 12 or 20 wide by turns; an accessory of the app's on each row.
    auto image = [](double width) {
        ImageRenderer renderer({width, 20}, 1, false);
        // Nothing is drawn, because the test depends on the image's size alone.
        return renderer.image([](GraphicsContext&) {});
    };
    auto narrow = image(12), wide = image(20);
    source->configure = [&](ListCell& cell, const IndexPath& path) {
        cell.imageView()->setImage(path.row % 2 ? narrow : wide);
        auto accessory = std::make_shared<View>();
        accessory->setFrame({0, 0, 20, 20});
        cell.setAccessoryView(accessory);
    };
    struct Case {
        std::vector<std::string> indexTitles;
        // The strip takes its own width off the row, and the 16-point margin comes on top of that.
        double accessoryRight;  // in the list
    } cases[] = {
        {{}, 375 - 16},
        {{"I", "A", "E"}, 375 - SectionIndexView::Width - 16},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.indexTitles.size());
        source->indexTitles = c.indexTitles;
        auto list = makeList();
        std::vector<double> textLefts;
        for (auto& cell : list->visibleCells()) {
            EXPECT_EQ(cell->accessoryView()->convertRect(cell->accessoryView()->bounds(), list.get()).maxX(), c.accessoryRight);
            textLefts.push_back(cell->textLabel()->convertRect(cell->textLabel()->bounds(), list.get()).minX());
        }
        ASSERT_GE(textLefts.size(), 2u);
        // As many edges equal to the first as there are cells means that all texts start at one x,
        // although the images alternate between 20 and 12 points in width.
        EXPECT_EQ(std::count(textLefts.begin(), textLefts.end(), textLefts[0]), std::ptrdiff_t(textLefts.size()))
            << "texts line up beside narrow and wide images";
        // Takes the old list away so that the next case's list, at the same place, is alone in the
        // window.
        list->removeFromSuperview();
    }
}

TEST_F(ListViewTest, ValueRowsSizeToTheirTextsSideBySideAndStackedAtTheAccessibilitySizes) {
    struct Case {
        ContentSizeCategory category;
        bool stacked;
    } cases[] = {{ContentSizeCategory::Large, false},
                 {ContentSizeCategory::ExtraExtraExtraLarge, false},
                 {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(contentSizeCategoryName(c.category));
        // Set before the list is made, so that its rows are measured with the fonts of this
        // category from the start.
        driver->setContentSizeCategory(c.category);
        source->sections = {{"", {"Name", "Store", "A role with a long name"}}};
        source->configure = [](ListCell& cell, const IndexPath& path) {
            cell.detailTextLabel()->setText(path.row == 1 ? "North Street" : "Robin Lee");
        };
        // Built by hand because makeList fixes the row height at 44. Here no height is set, so the
        // rows must size themselves to their texts.
        auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600}, ListView::Style::Grouped);
        list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        list->registerCell("row", [] { return std::make_shared<ListCell>(ListCell::Style::Value1); });
        list->setDataSource(source);
        window->addSubview(list);
        driver->runUntilIdle();
        for (auto& cell : list->visibleCells()) {
            SCOPED_TRACE(*cell->textLabel()->text());
            Rect text = cell->textLabel()->convertRect(cell->textLabel()->bounds(), cell.get());
            Rect detail = cell->detailTextLabel()->convertRect(cell->detailTextLabel()->bounds(), cell.get());
            // Each text whole inside its row, as the row measured it.
            for (Rect r : {text, detail}) {
                EXPECT_GE(r.minY(), 0);
                EXPECT_LE(r.maxY(), cell->bounds().height());
                // A label squeezed below the height of one line would cut its text; the factor
                // 0.99 leaves room for rounding.
                EXPECT_GE(r.height(), cell->textLabel()->font().lineHeight() * 0.99);
            }
            if (c.stacked) {
                EXPECT_GE(detail.minY(), text.maxY() - 0.01) << "the detail under the text";
                EXPECT_EQ(detail.minX(), text.minX());
            } else {
                EXPECT_GE(detail.minX(), text.maxX()) << "the detail beside the text";
            }
        }
        list->removeFromSuperview();
    }
    // The category belongs to the driver and not to a list, so it outlasts the loop and has to be
    // put back.
    driver->setContentSizeCategory(ContentSizeCategory::Large);
}

TEST_F(ListViewTest, ADataSourceThatCommitsDeletesGetsATrailingDeleteAndEditingClosesAnOpenRow) {
    // Makes the source accept deletes. It then removes the row from its own data when the list
    // commits, which is why 12 rows become 11 without the test changing the sections.
    source->commits = true;
    auto list = makeList();
    Point at = centreOf(*list, {0, 1});
    // Moves 220 points to the left, from x 287.5 to 67.5. That opens the row and leaves it open;
    // the delete itself waits for the tap on the button.
    driver->pan({at.x + 100, at.y}, {at.x - 120, at.y}, 10);
    ASSERT_EQ(list->swipedIndexPath(), (IndexPath{0, 1}));
    auto buttons = list->swipeButtons();
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_NE(describe(*list).find("swipe [0,1] trailing [\"Delete\"]"), std::string::npos) << describe(*list);
    driver->tap(buttons[0]);
    advance(1);
    EXPECT_EQ(source->log, (std::vector<std::string>{"commit delete [0,1]"}));
    EXPECT_EQ(list->numberOfRows(0), 11u);
    EXPECT_FALSE(list->swipedIndexPath());
    // Editing closes an open swipe and shows the delete circles.
    driver->pan({at.x + 100, at.y}, {at.x - 120, at.y}, 10);
    ASSERT_TRUE(list->swipedIndexPath());
    list->setEditing(true, true);
    advance(1);
    EXPECT_FALSE(list->swipedIndexPath());
    EXPECT_NE(describe(*list).find("\"Inbox 2\" \"d2\" editing delete"), std::string::npos) << describe(*list);
    // The circle opens the same Delete.
    auto control = driver->findByClass("ListEditingControl");
    ASSERT_TRUE(control);
    driver->tap(control);
    advance(1);
    EXPECT_TRUE(list->swipedIndexPath());
    EXPECT_EQ(list->swipeButtons().size(), 1u);
}

TEST_F(ListViewTest, MultipleSelectionDuringEditingTogglesRowsWithSelectionCircles) {
    auto list = makeList();
    // Set before editing starts, so that the rows come up with selection circles and not with the
    // delete circles of plain editing.
    list->setAllowsMultipleSelectionDuringEditing(true);
    list->setEditing(true, false);
    // The second tap on row 1 takes it off again, which leaves rows 3 and 4. The log shows that
    // taking a row off calls didDeselect alone, with no willSelect before it.
    for (int row : {1, 3, 1, 4}) driver->tapAt(centreOf(*list, {0, std::size_t(row)}));
    auto selected = list->indexPathsForSelectedRows();
    // Sorted because the comparison is about which rows are selected, not the order in which the
    // list names them.
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<IndexPath>{{0, 3}, {0, 4}}));
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"willSelect [0,1]", "didSelect [0,1]", "willSelect [0,3]",
                                                         "didSelect [0,3]", "didDeselect [0,1]", "willSelect [0,4]",
                                                         "didSelect [0,4]"}));
    std::string text = describe(*list);
    EXPECT_NE(text.find("ListCell [0,3] selected \"Inbox 3\" \"d3\" editing circle"), std::string::npos) << text;
    EXPECT_NE(text.find("ListCell [0,2] \"Inbox 2\" \"d2\" editing circle"), std::string::npos) << text;
    list->setEditing(false, false);
    EXPECT_TRUE(list->indexPathsForSelectedRows().empty()) << "leaving editing starts afresh";
}

TEST_F(ListViewTest, AnInsertTheDataSourceDoesNotReflectFailsNamingTheSectionAndShowsTheDataSourcesRows) {
    auto list = makeList();
    int completions = 0;
    // Starts as the opposite of the expected value, so that a completion that never sets it would
    // be noticed.
    bool finished = true;
    list->beginUpdates();
    // Inside a batch an edit is merely noted and reports no error. The mismatch comes to light in
    // endUpdates, which compares the counts.
    EXPECT_FALSE(list->insertRows({{0, 0}}, RowAnimation::Fade));
    auto error = list->endUpdates([&](bool f) { ++completions, finished = f; });
    ASSERT_TRUE(error);
    std::string message = error->localizedDescription();
    EXPECT_NE(message.find("section 0"), std::string::npos) << message;
    // The message holds both counts: the 12 rows the source still answers and the 13 that 12 rows
    // and one insert would make.
    EXPECT_NE(message.find("12"), std::string::npos) << message;
    EXPECT_NE(message.find("13"), std::string::npos) << message;
    driver->runUntilIdle();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(finished);
    // The data source grows later: the list reloads to what it says.
    source->sections[0].rows.push_back("late");
    // Outside beginUpdates the insert is an update of its own and reports its error directly. It
    // names section 1, which still has 4 rows, while section 0 is the one that grew. The update
    // fails, yet the reload brings the list to 13 and 4.
    auto again = list->insertRows({{1, 0}}, RowAnimation::Fade);
    ASSERT_TRUE(again);
    EXPECT_EQ(list->numberOfRows(0), 13u);
    EXPECT_EQ(list->numberOfRows(1), 4u);
}

TEST_F(ListViewTest, APlainListDrawsSeparatorsOnBelowItsLastRowUnlessItHasATableFooterView) {
    struct Case {
        const char* name;
        ListView::Style style;
        bool footer;
        bool linesBelow;
    } cases[] = {
        {"plain", ListView::Style::Plain, false, true},
        {"plain with an empty table footer", ListView::Style::Plain, true, false},
        {"grouped", ListView::Style::Grouped, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        source->sections = {{"", {"one", "two", "three"}}};
        auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600}, c.style);
        list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        list->registerCell("row", [] { return std::make_shared<ListCell>(ListCell::Style::Default); });
        list->setRowHeight(44);
        list->setDataSource(source);
        // A view with no size is enough to turn off the lines below the rows.
        if (c.footer) list->setTableFooterView(std::make_shared<View>());
        window->addSubview(list);
        driver->runUntilIdle();
        auto picture = snapshot(*list, 2);
        // The lines below the rows, in a column 200 points across, at scale 2: any pixel darker
        // than the list's background between lines.
        auto background = [&] {
            // Reads the pixel 5 points across and 590 down, column 10 of pixel row 1180, as the
            // colour that lines are compared with.
            const std::uint8_t* px = &picture->rgba()[(std::size_t(590 * 2) * picture->width() + 10) * 4];
            return px[0] + px[1] + px[2];
        }();
        int lines = 0;
        bool inLine = false;
        // Starts 2 points below the last row, so that the row's own bottom line is not counted
        // among the lines below.
        double rowsEnd = list->rectForRow({0, 2}).maxY() + 2;
        for (double y = rowsEnd; y < 600; y += 0.5) {
            const std::uint8_t* px = &picture->rgba()[(std::size_t(y * 2) * picture->width() + 400) * 4];
            // Compares sums of three channels: with a white background, 765, a pixel counts as
            // part of a line below 750.
            bool dark = px[0] + px[1] + px[2] < background - 15;
            // Counts the step from light to dark, so a line that covers several pixel rows still
            // counts once.
            if (dark && !inLine) ++lines;
            inLine = dark;
        }
        if (c.linesBelow) {
            // For rows that end at 132 the scan starts at 134, and (600 - 134) / 44 cut to a whole
            // number gives 10 lines.
            EXPECT_EQ(lines, int((600 - rowsEnd) / 44)) << "one at each row's pitch";
        } else {
            EXPECT_EQ(lines, 0);
        }
        list->removeFromSuperview();
    }
}

// Writes down its highlight and selection; row 1 holds a button of its own.
class TouchedCell : public ListCell {
public:
    // Belongs to the test and must outlive the cell. While it is null nothing is written down.
    std::vector<std::string>* log = nullptr;
    void setHighlighted(bool highlighted) override {
        // Compared before the base class takes the new value, as afterwards the two would be
        // equal. Setting the same value again leaves no entry.
        if (log && highlighted != isHighlighted()) log->push_back(highlighted ? "highlighted" : "unhighlighted");
        ListCell::setHighlighted(highlighted);
    }
};

TEST_F(ListViewTest, ATouchHighlightsItsRowAMoveOfTenPointsOrAScrollTakesItOffAndOnlyATouchUpSelects) {
    std::vector<std::string> log;
    int buttonTaps = 0;
    auto button = std::make_shared<Button>(Button::Type::System, Rect{300, 7, 60, 30});
    button->setTitle("Buy");
    button->addTarget(nullptr, Action("buy", [&](Object*, const Event*) { ++buttonTaps; }), ControlEvent::TouchUpInside);
    source->sections = {{"", rows("Row", 40)}};
    auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600});
    list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    list->registerCell("row", [&log] {
        auto cell = std::make_shared<TouchedCell>();
        // All cells write into the one log, so a highlight on a wrong row would show up as extra
        // entries.
        cell->log = &log;
        return cell;
    });
    source->configure = [&](ListCell& cell, const IndexPath& path) {
        // There is one button for the whole test, and it goes into whichever cell is being set up
        // for row 1.
        if (path.row == 1) cell.contentView()->addSubview(button);
    };
    list->setRowHeight(44);
    list->setDataSource(source);
    list->setDelegate(delegate);
    // A background behind the rows that does not scroll with them.
    auto background = std::make_shared<View>();
    list->setBackgroundView(background);
    window->addSubview(list);
    driver->runUntilIdle();
    // Worked out once, at offset 0. The cases up to and including the scroll all start there, so
    // the point keeps meeting row 3.
    Point row3 = centreOf(*list, {0, 3});
    // The moves of 6 and 12 points lie on either side of the ten points at which a touch stops
    // being a tap. Both highlight the row first, but only the shorter one selects. The cases run
    // in order on one list, so the scroll's offset carries over into the button case.
    struct Case {
        const char* name;
        std::function<void()> touch;
        std::vector<std::string> heard;  // the cell's and the delegate's
        bool scrolls;
    } cases[] = {
        {"a tap", [&] { driver->tapAt(row3); }, {"highlighted", "unhighlighted", "willSelect [0,3]", "didSelect [0,3]"}, false},
        // The selected row again: selected once more, nothing deselected.
        {"a move of 6 points, then up", [&] { driver->pan(row3, {row3.x + 6, row3.y}, 3); },
         {"highlighted", "unhighlighted", "willSelect [0,3]", "didSelect [0,3]"}, false},
        {"a move of 12 points sideways", [&] { driver->pan(row3, {row3.x + 12, row3.y}, 3); }, {"highlighted", "unhighlighted"}, false},
        {"a scroll", [&] { driver->pan(row3, {row3.x, row3.y - 100}, 10); }, {"highlighted", "unhighlighted"}, true},
        {"the row's own button",
         [&] {
             // The scroll before has moved the list, so row 1 with its button is brought back into
             // view. The log is cleared again so that nothing from this scrolling counts as part
             // of the tap.
             list->setContentOffset({0, 0});
             driver->runUntilIdle();
             log.clear();
             EXPECT_TRUE(driver->tap(button)) << driver->lastFailure();
         },
         {}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        delegate->calls.clear();
        c.touch();
        advance(1);
        // The cell's entries come first and the delegate's after them, whenever they happened. The
        // result shows the order within each log, but not between the two.
        std::vector<std::string> heard = log;
        heard.insert(heard.end(), delegate->calls.begin(), delegate->calls.end());
        EXPECT_EQ(heard, c.heard);
        // At least 100, because the list may glide on after the finger lifts.
        if (c.scrolls) EXPECT_GE(list->contentOffset().y, 100);
        else EXPECT_EQ(list->contentOffset().y, 0);
        Rect b = list->bounds(), f = background->frame();
        // The bounds' origin moves with the scroll offset, so a background that seems to stand
        // still has to change its frame along with it.
        EXPECT_NEAR(f.minY(), b.minY(), 1e-6) << "the background fills the visible bounds";
        EXPECT_EQ(f.size, b.size);
        EXPECT_EQ(list->subviews().front(), background) << "behind the rows";
    }
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_EQ(list->indexPathForSelectedRow(), (IndexPath{0, 3})) << "the button selected nothing";
}

TEST_F(ListViewTest, ValidMovesAndSectionChangesShowTheNewRowsAndAMovedRowKeepsItsCell) {
    // Each case changes the data source (Inbox 12 rows, Archive 4, Empty none) as the change says.
    struct Case {
        const char* name;
        std::function<void(TableSource&)> change;
        std::function<std::optional<Error>(ListView&)> apply;
        std::optional<IndexPath> movedFrom, movedTo;  // a row that keeps its cell
    } cases[] = {
        {"a row moved to another section",
         [](TableSource& t) {
             // The row is taken out before it is put back, matching the list's rule: [0,2] names
             // its place before the update and [1,1] its place after it.
             auto row = t.sections[0].rows[2];
             t.sections[0].rows.erase(t.sections[0].rows.begin() + 2);
             t.sections[1].rows.insert(t.sections[1].rows.begin() + 1, row);
         },
         [](ListView& l) { return l.moveRow({0, 2}, {1, 1}); }, IndexPath{0, 2}, IndexPath{1, 1}},
        {"a section moved to the front", [](TableSource& t) { std::rotate(t.sections.begin(), t.sections.begin() + 1, t.sections.begin() + 2); },
         [](ListView& l) { return l.moveSection(1, 0); }, IndexPath{1, 0}, IndexPath{0, 0}},
        {"a section deleted", [](TableSource& t) { t.sections.erase(t.sections.begin()); },
         [](ListView& l) { return l.deleteSections({0}, RowAnimation::Fade); }, IndexPath{1, 3}, IndexPath{0, 3}},
        {"a section inserted", [](TableSource& t) { t.sections.insert(t.sections.begin(), {"New", {"n1", "n2"}}); },
         [](ListView& l) { return l.insertSections({0}, RowAnimation::Top); }, IndexPath{0, 4}, IndexPath{1, 4}},
        {"a section reloaded", [](TableSource& t) { t.sections[0].rows[0] = "Inbox 0 again"; },
         [](ListView& l) { return l.reloadSections({0}, RowAnimation::Fade); }, IndexPath{1, 0}, IndexPath{1, 0}},
        {"rows deleted and inserted in one batch",
         [](TableSource& t) {
             // Erased from the higher index down, so that the first erase does not shift the
             // second. Rows 0, 2, 3, 5 remain at the front, and inserting at 2 gives 0, 2,
             // "between", 3. "Inbox 3" ends at index 3 again, though its neighbours changed.
             auto& r = t.sections[0].rows;
             r.erase(r.begin() + 4);
             r.erase(r.begin() + 1);
             r.insert(r.begin() + 2, "between");
         },
         [](ListView& l) {
             // The insert is named before the deletes, yet its index 2 counts in the finished
             // section, while 4 and 1 count in the old one.
             l.beginUpdates();
             (void)l.insertRows({{0, 2}}, RowAnimation::Middle);
             (void)l.deleteRows({{0, 4}, {0, 1}}, RowAnimation::Left);
             return l.endUpdates();
         },
         IndexPath{0, 3}, IndexPath{0, 3}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = makeList();
        // Without headers the 16 rows take 704 points and [1,3] starts at 660, close enough to the
        // 600-point list to have a cell. The check on kept below relies on that.
        list->setSectionHeaderHeight(0);
        driver->runUntilIdle();
        auto kept = c.movedFrom ? list->cellForRow(*c.movedFrom) : nullptr;
        ASSERT_TRUE(kept);
        // The source changes first, since the list asks it for the new counts while it applies the
        // update.
        c.change(*source);
        auto error = c.apply(*list);
        // The text after the check is built only when the check fails, so error is not
        // dereferenced while it is empty.
        EXPECT_FALSE(error) << error->localizedDescription();
        advance(1);
        // Compares the cell objects and not their texts: a fresh cell with the same text would
        // fail.
        EXPECT_EQ(list->cellForRow(*c.movedTo), kept) << "the same cell, moved";
        ASSERT_EQ(list->numberOfSections(), source->sections.size());
        for (std::size_t s = 0; s < source->sections.size(); ++s) {
            ASSERT_EQ(list->numberOfRows(s), source->sections[s].rows.size()) << s;
            for (std::size_t r = 0; r < source->sections[s].rows.size(); ++r) {
                auto cell = list->cellForRow({s, r});
                // Rows far from the window have no cell, so there is nothing to compare for them.
                if (!cell) continue;
                EXPECT_EQ(cell->textLabel()->text(), source->sections[s].rows[r]) << IndexPath{s, r}.description();
                EXPECT_EQ(cell->frame(), list->rectForRow({s, r})) << IndexPath{s, r}.description();
                // A row that faded in must have arrived at full opacity by now.
                EXPECT_EQ(cell->alpha(), 1);
            }
        }
        list->removeFromSuperview();
    }
}

// Hears the detail buttons as well.
class AccessoryDelegate : public RecordingTableDelegate {
public:
    // Shares its log with the selection calls, so a tap that told of the detail and also selected
    // the row would leave extra entries.
    void accessoryButtonTapped(ListView&, const IndexPath& path) override { calls.push_back("detail " + path.description()); }
};

TEST_F(ListViewTest, ADetailButtonTellsTheDelegateWithoutSelectingAndTheRestOfItsRowSelects) {
    auto detail = std::make_shared<AccessoryDelegate>();
    // Replaced before makeList, which hands the list the delegate held at that time. The variable
    // detail points to the same object.
    delegate = detail;
    source->configure = [](ListCell& cell, const IndexPath& path) {
        if (path.row == 2) cell.setAccessoryType(ListCell::AccessoryType::DetailButton);
        if (path.row == 3) cell.setAccessoryType(ListCell::AccessoryType::DetailDisclosureButton);
        if (path.row == 4) cell.setAccessoryType(ListCell::AccessoryType::Checkmark);
    };
    auto list = makeList();
    std::string text = describe(*list);
    EXPECT_NE(text.find("\"Inbox 2\" \"d2\" accessory=detail\n"), std::string::npos) << text;
    EXPECT_NE(text.find("accessory=detail-disclosure"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Inbox 4\" \"d4\" accessory=checkmark"), std::string::npos) << text;
    // The info circle sits at the trailing margin (with the chevron after it for row 3).
    auto infoAt = [&](std::size_t row, double fromRight) {
        // Counts inwards from the row's right edge. Row 2's button is met 16 + 11 = 27 points in,
        // at x 348; row 3's lies 17 points further in because the chevron follows it, at x 331.
        Rect r = list->rectForRow({0, row});
        return list->convertPoint({r.maxX() - fromRight, r.midY()}, window.get());
    };
    // The taps build on each other: the third selects row 2, so the fourth reports its deselection
    // before selecting row 4. The two button taps leave the selection alone.
    struct Case {
        const char* name;
        Point at;
        std::vector<std::string> heard;
    } cases[] = {
        {"row 2's info button", infoAt(2, 16 + 11), {"detail [0,2]"}},
        {"row 3's info button", infoAt(3, 16 + 9 + 8 + 11), {"detail [0,3]"}},
        {"row 2 away from its button", infoAt(2, 200), {"willSelect [0,2]", "didSelect [0,2]"}},
        {"row 4's checkmark is no button", infoAt(4, 16 + 7), {"willSelect [0,4]", "didDeselect [0,2]", "didSelect [0,4]"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        detail->calls.clear();
        driver->tapAt(c.at);
        advance(1);
        EXPECT_EQ(detail->calls, c.heard);
    }
    EXPECT_EQ(list->indexPathForSelectedRow(), (IndexPath{0, 4}));
}

// Whether anything in the layer tree animates.
bool animates(const Layer& layer) {
    // Looks at the layer itself and then goes down through its sublayers, stopping at the first
    // animation found.
    if (layer.hasAnimations()) return true;
    return std::any_of(layer.sublayers().begin(), layer.sublayers().end(), [](auto& l) { return animates(*l); });
}

// In a batch, deletes, reloads and the start of a move name places before the update, while
// inserts and the end of a move name places after it. That is why a delete of [0,12] is measured
// against the 12 old rows and an insert of [1,9] against the 5 new ones.
TEST_F(ListViewTest, ABatchIsCheckedBeforeAnythingMovesAndAFailingOneAnimatesNothingAndShowsTheDataSourcesRows) {
    // Each case changes the data source (Inbox 12 rows, Archive 4, Empty none) and makes the batch.
    struct Case {
        const char* name;
        std::function<void(TableSource&)> change;
        std::function<void(ListView&)> batch;
        std::string error;  // a part of the message; empty: the batch applies
    } cases[] = {
        {"a delete past the end of its section", [](TableSource& t) { t.sections[0].rows.pop_back(); },
         [](ListView& l) { (void)l.deleteRows({{0, 12}}, RowAnimation::Fade); },
         "delete of item [0,12], but section 0 had 12 items before the update"},
        {"an insert past the end of its section after", [](TableSource& t) { t.sections[1].rows.push_back("new"); },
         [](ListView& l) { (void)l.insertRows({{1, 9}}, RowAnimation::Fade); },
         "insert of item [1,9], but section 1 has 5 items after the update"},
        {"a row in a section the list lacks", [](TableSource&) {},
         [](ListView& l) { (void)l.reloadRows({{5, 0}}, RowAnimation::Fade); },
         "reload of item [5,0], but there were only 3 sections before the update"},
        {"a delete named twice",
         [](TableSource& t) { t.sections[0].rows.erase(t.sections[0].rows.begin(), t.sections[0].rows.begin() + 2); },
         [](ListView& l) { (void)l.deleteRows({{0, 1}, {0, 1}}, RowAnimation::Fade); },
         "delete of item [0,1], which the same update already deleted"},
        {"an insert named twice", [](TableSource& t) { t.sections[0].rows.insert(t.sections[0].rows.begin(), {"a", "b"}); },
         [](ListView& l) { (void)l.insertRows({{0, 0}, {0, 0}}, RowAnimation::Fade); },
         "insert of item [0,0] after the update, a place the same update already fills"},
        {"a delete and a move of one row", [](TableSource& t) { t.sections[0].rows.erase(t.sections[0].rows.begin() + 2); },
         [](ListView& l) {
             (void)l.deleteRows({{0, 2}}, RowAnimation::Fade);
             (void)l.moveRow({0, 2}, {0, 5});
         },
         "move of item [0,2], which the same update already deleted"},
        {"a delete and a reload of one row", [](TableSource& t) { t.sections[0].rows.erase(t.sections[0].rows.begin() + 3); },
         [](ListView& l) {
             (void)l.reloadRows({{0, 3}}, RowAnimation::Fade);
             (void)l.deleteRows({{0, 3}}, RowAnimation::Fade);
         },
         "reload of item [0,3], which the same update already deleted"},
        {"a row deleted in a section the batch deletes", [](TableSource& t) { t.sections.erase(t.sections.begin() + 1); },
         [](ListView& l) {
             (void)l.deleteSections({1}, RowAnimation::Fade);
             (void)l.deleteRows({{1, 2}}, RowAnimation::Fade);
         },
         "delete of item [1,2] in section 1, which the same update deletes or reloads"},
        {"a row inserted into a section the batch inserts",
         [](TableSource& t) { t.sections.insert(t.sections.begin() + 1, {"New", {"n"}}); },
         [](ListView& l) {
             (void)l.insertSections({1}, RowAnimation::Fade);
             (void)l.insertRows({{1, 0}}, RowAnimation::Fade);
         },
         "insert of item [1,0] in section 1, which the same update inserts or reloads"},
        {"a section inserted past the end after", [](TableSource& t) { t.sections.push_back({"New", {}}); },
         [](ListView& l) { (void)l.insertSections({4}, RowAnimation::Fade); },
         "insert of section 4, but there are only 4 sections after the update"},
        {"a section inserted that the data source lacks", [](TableSource&) {},
         [](ListView& l) { (void)l.insertSections({1}, RowAnimation::Fade); },
         "the data source answers 3 sections after the update, but 3 before, 0 deleted and 1 inserted make 4"},
        {"a section deleted twice", [](TableSource& t) { t.sections.pop_back(); },
         [](ListView& l) { (void)l.deleteSections({2, 2}, RowAnimation::Fade); },
         "section 2 is named twice among the deletes, reloads and moves"},
        {"a row count that does not add up", [](TableSource&) {},
         [](ListView& l) { (void)l.insertRows({{0, 0}}, RowAnimation::Fade); },
         "section 0 has 12 items after the update, but 12 items before, 0 deleted, 0 moved out, 1 inserted and 0 moved in make 13"},
        // Valid: deletes apply first whatever order they came in, and a move lands where it says.
        {"an insert before a delete, and a move",
         [](TableSource& t) {
             // After the first two steps the section reads "first", 0, 2, 3, 4, 5, 6, so "Inbox 6"
             // stands at index 6 both before and after them. The rotation then takes it to the
             // last place, 11, which is where the batch's move sends it.
             auto& r = t.sections[0].rows;
             r.erase(r.begin() + 1);            // "Inbox 1" goes
             r.insert(r.begin(), "first");      // a new first row
             std::rotate(r.begin() + 6, r.begin() + 7, r.end());  // "Inbox 6" to the end
         },
         [](ListView& l) {
             (void)l.insertRows({{0, 0}}, RowAnimation::Top);
             (void)l.deleteRows({{0, 1}}, RowAnimation::Fade);
             (void)l.moveRow({0, 6}, {0, 11});
         },
         ""},
        {"nested batches: the outermost end applies", [](TableSource& t) { t.sections[1].rows.push_back("Archive 4"); },
         [](ListView& l) {
             // The loop has already opened a batch, so this one is nested. Its end reports no
             // error and applies nothing: the section still counts 4 rows until the loop calls
             // endUpdates.
             l.beginUpdates();
             (void)l.insertRows({{1, 4}}, RowAnimation::Fade);
             EXPECT_FALSE(l.endUpdates());
             EXPECT_EQ(l.numberOfRows(1), 4u) << "not yet";
         },
         ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = makeList();
        // In the cases about a bad or repeated row path the change matches the count the batch
        // asks for, so that the path is what fails and not the sum. For the delete named twice,
        // two rows go from the source.
        c.change(*source);
        int completions = 0;
        // Stays empty until the completion runs, so a missing completion cannot pass for one that
        // reported false.
        std::optional<bool> finished;
        // Cleared after the first load, so that the rows found in it later were asked for by the
        // batch.
        source->asked.clear();
        list->beginUpdates();
        c.batch(*list);
        auto error = list->endUpdates([&](bool f) { ++completions, finished = f; });
        if (c.error.empty()) {
            EXPECT_FALSE(error) << error->localizedDescription();
            // Checked before time moves on, as the animations would be over after the advance
            // below.
            EXPECT_TRUE(animates(*list->layer())) << "a valid batch in a window animates";
        } else {
            ASSERT_TRUE(error);
            EXPECT_NE(error->localizedDescription().find(c.error), std::string::npos) << error->localizedDescription();
            EXPECT_FALSE(animates(*list->layer())) << "nothing animates";
            // Reloaded in full: every row that shows was asked again.
            auto shown = list->indexPathsForVisibleRows();
            EXPECT_FALSE(shown.empty());
            for (auto& path : shown)
                EXPECT_NE(std::find(source->asked.begin(), source->asked.end(), path), source->asked.end()) << path.description();
        }
        // By now the completion has run for both kinds of batch: once, with true for one that
        // applied and false for one that failed.
        advance(1);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(finished, c.error.empty());
        // Either way the list shows the data source's rows.
        ASSERT_EQ(list->numberOfSections(), source->sections.size());
        for (std::size_t s = 0; s < source->sections.size(); ++s) {
            ASSERT_EQ(list->numberOfRows(s), source->sections[s].rows.size()) << s;
            for (std::size_t r = 0; r < source->sections[s].rows.size(); ++r)
                if (auto cell = list->cellForRow({s, r})) {
                    EXPECT_EQ(cell->textLabel()->text(), source->sections[s].rows[r]);
                }
        }
        list->removeFromSuperview();
    }

    // Off the window a valid batch applies at once, without animation.
    auto list = makeList();
    // Taken off the window after it has loaded its 12 rows, so the insert below is checked against
    // those.
    list->removeFromSuperview();
    source->sections[0].rows.insert(source->sections[0].rows.begin(), "first");
    int completions = 0;
    EXPECT_FALSE(list->insertRows({{0, 0}}, RowAnimation::Fade));
    // An empty batch is valid as well. Adding f counts a completion only if it reports finished,
    // so the 1 expected later stands for both called and finished.
    EXPECT_FALSE(list->performBatchUpdates([] {}, [&](bool f) { completions += f; }));
    EXPECT_EQ(list->numberOfRows(0), 13u);
    EXPECT_FALSE(animates(*list->layer()));
    driver->runUntilIdle();
    EXPECT_EQ(completions, 1) << "at once, finished";
    window->addSubview(list);
    driver->runUntilIdle();
    // Back in the window, the list must show the row that was inserted while it was away.
    EXPECT_EQ(list->cellForRow({0, 0})->textLabel()->text(), "first");
}

}  // namespace listviewtest

namespace listviewtest {

TEST_F(ListViewTest, AHeaderFooterViewFromALayoutFileIsMadeByALoadPerDequeue) {
    int loads = 0;
    // Layouts are registered by name through static functions, and this one refers to the local
    // counter. It must not be loaded once the test has ended, hence the reset at the end.
    LayoutResource::registerLayout("TitledHeader", [&loads](LayoutBuilder& build) {
        ++loads;
        auto header = build.makeTopLevel<ListHeaderFooterView>();
        header->textLabel()->setText(std::string("From the layout"));
    });
    // The top-level view here is a plain View, so the load itself works but gives nothing that can
    // serve as a header.
    LayoutResource::registerLayout("NoHeader", [](LayoutBuilder& build) { build.makeTopLevel<View>(); });
    auto list = std::make_shared<ListView>(Rect{0, 0, 375, 600});
    list->registerHeaderFooterResource("titled", "TitledHeader");
    list->registerHeaderFooterResource("missing", "NoHeader");

    auto first = list->dequeueReusableHeaderFooterView("titled");
    // The first header is still held and was never given back, so there is none to reuse: a second
    // load runs and the counter reaches 2.
    auto second = list->dequeueReusableHeaderFooterView("titled");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(first->reuseIdentifier(), "titled");
    EXPECT_EQ(first->textLabel()->text(), std::optional<std::string>("From the layout"));

    // Starts after the two good dequeues, so the one message counted belongs to the layout that
    // makes no header.
    LogCapture logs;
    EXPECT_FALSE(list->dequeueReusableHeaderFooterView("missing")) << "a plain reusable view is no header";
    EXPECT_EQ(logs.countContaining("makes no reusable view"), 1u);
    LayoutResource::reset();
}

}  // namespace listviewtest
