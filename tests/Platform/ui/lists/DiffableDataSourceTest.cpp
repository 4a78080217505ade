/*
 * Checks diffable data sources from the bare difference between two snapshots up to grids and
 * lists on screen. The first tests need no view: they turn two snapshots into a batch and replay
 * it on the old one. The others apply snapshots to a source, let the driver or the clock run, and
 * compare cells by pointer to tell a kept cell from a new one. Animated applies need time to pass
 * before their result can be checked, while the others just run until idle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/diffable/ListDiffableDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

// An identifier with an equality of its own: the lesson's id, whatever its title says.
struct Lesson {
    int id;
    std::string title;
    // Two lessons with the same id are equal even if their titles differ, and the source takes
    // them for one item.
    bool operator==(const Lesson& other) const { return id == other.id; }
};
template <>
struct std::hash<Lesson> {
    // Must use the id alone, as the equality does: equal keys have to hash alike, or lookups by
    // identifier would miss.
    std::size_t operator()(const Lesson& lesson) const noexcept { return std::hash<int>{}(lesson.id); }
};

namespace diffabletest {

using namespace platform;
using namespace liststest;

using Snapshot = DiffableSnapshot<std::string, std::string>;

// Sections and items keep the order of the argument. Each section is appended before its items,
// because the items are added to it by name.
Snapshot snapshotOf(const std::vector<std::pair<std::string, std::vector<std::string>>>& sections) {
    Snapshot s;
    for (auto& [section, items] : sections) {
        s.appendSections({section});
        s.appendItems(items, section);
    }
    return s;
}

// What a batch does to the old snapshot, as the list's check and mapping see it: the items at
// their new places (inserted ones as "+").
std::vector<std::vector<std::string>> replay(const Snapshot& from, const Snapshot& to, const BatchUpdate& update) {
    std::vector<std::size_t> before, after;
    for (auto& s : from.core().sections()) before.push_back(s.items.size());
    for (auto& s : to.core().sections()) after.push_back(s.items.size());
    BatchPlan plan;
    // A result means the batch was rejected; the failure is recorded here, and the empty return
    // makes the caller's comparison fail as well unless there are no sections.
    if (auto error = planBatch(update, before, after, plan)) {
        ADD_FAILURE() << error->localizedDescription();
        return {};
    }
    std::vector<std::vector<std::string>> shown(after.size());
    // Starts with every new place marked as inserted; the loop below overwrites those that an old
    // item reaches.
    for (std::size_t s = 0; s < after.size(); ++s) shown[s].assign(after[s], "+");
    for (std::size_t s = 0; s < before.size(); ++s)
        for (std::size_t r = 0; r < before[s]; ++r)
            if (auto dest = plan.destination({s, r}))
                shown[dest->section][dest->row] =
                    from.core().sections()[s].items[r].as<std::string>() + (plan.reloadedAfter.count(*dest) ? " again" : "");
    return shown;
}

// Derives the same picture from identifiers alone, so that it can stand against the replayed batch
// as an independent answer.
std::vector<std::vector<std::string>> expected(const Snapshot& from, const Snapshot& to) {
    // Items that were there before (in a section that carried on) keep their name; the rest come in.
    std::vector<std::vector<std::string>> out;
    for (auto& s : to.core().sections()) {
        bool sectionCarried = from.indexOfSection(s.id.as<std::string>()).has_value();
        std::vector<std::string> row;
        for (auto& item : s.items) {
            auto name = item.as<std::string>();
            auto was = from.sectionIdentifierForSectionContainingItem(name);
            bool again = to.core().reloadedItems().count(item) > 0;
            // An item is carried over only if its new section existed before and its old section
            // still exists. Otherwise it comes in as part of an inserted section or leaves with a
            // deleted one, even when its identifier is in both snapshots.
            row.push_back(sectionCarried && was && to.indexOfSection(*was) ? name + (again ? " again" : "") : "+");
        }
        out.push_back(row);
    }
    return out;
}

TEST(SnapshotDifferenceTest, EachChangeBecomesABatchThatTheListsCheckAcceptsAndThatPutsEveryItemInItsPlace) {
    struct Case {
        const char* name;
        Snapshot from, to;
        // The counts are of single items, apart from the last. Items that come or go together with
        // their whole section are not included.
        std::size_t deletes, inserts, moves, reloads, sectionMoves;
    };
    // Built outside the table because the reload mark is set on the snapshot itself; the content
    // is the same as before.
    auto reloaded = snapshotOf({{"s", {"a", "b", "c"}}});
    reloaded.reloadItems({"b"});
    // The counts also show that moves are kept few. Reversing four items takes three moves, as one
    // can stay put. Bringing z to the front is one section move and no item moves. When x goes and
    // w comes, a is in both snapshots but is neither moved nor inserted on its own, so all the
    // counts are 0.
    Case cases[] = {
        {"three items to two changed and one moved", snapshotOf({{"s", {"A", "B", "C"}}}), snapshotOf({{"s", {"C", "A", "D"}}}), 1, 1,
         1, 0, 0},
        {"empty to some", snapshotOf({{"s", {}}}), snapshotOf({{"s", {"a", "b", "c"}}}), 0, 3, 0, 0, 0},
        {"some to empty", snapshotOf({{"s", {"a", "b", "c"}}}), snapshotOf({{"s", {}}}), 3, 0, 0, 0, 0},
        {"reversal", snapshotOf({{"s", {"a", "b", "c", "d"}}}), snapshotOf({{"s", {"d", "c", "b", "a"}}}), 0, 0, 3, 0, 0},
        {"a moved section", snapshotOf({{"x", {"a"}}, {"y", {"b"}}, {"z", {"c"}}}),
         snapshotOf({{"z", {"c"}}, {"x", {"a"}}, {"y", {"b"}}}), 0, 0, 0, 0, 1},
        {"an item to another section", snapshotOf({{"x", {"a", "b"}}, {"y", {"c"}}}), snapshotOf({{"x", {"a"}}, {"y", {"b", "c"}}}), 0,
         0, 1, 0, 0},
        {"a reload of an unchanged item", snapshotOf({{"s", {"a", "b", "c"}}}), reloaded, 0, 0, 0, 1, 0},
        {"a new section and a gone one", snapshotOf({{"x", {"a"}}, {"y", {"b"}}}), snapshotOf({{"y", {"b"}}, {"w", {"a", "n"}}}), 0,
         0, 0, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The animation has no bearing on what is compared here: the checks look at paths and
        // counts.
        auto update = SnapshotCore::difference(c.from.core(), c.to.core(), RowAnimation::Fade);
        std::size_t deletes = 0, inserts = 0, reloads = 0;
        // Changes come in groups, each with several paths, so the paths are added up and not the
        // groups.
        for (auto& g : update.deletedItems) deletes += g.paths.size();
        for (auto& g : update.insertedItems) inserts += g.paths.size();
        for (auto& g : update.reloadedItems) reloads += g.paths.size();
        EXPECT_EQ(deletes, c.deletes);
        EXPECT_EQ(inserts, c.inserts);
        EXPECT_EQ(update.movedItems.size(), c.moves);
        EXPECT_EQ(reloads, c.reloads);
        EXPECT_EQ(update.movedSections.size(), c.sectionMoves);
        EXPECT_EQ(replay(c.from, c.to, update), expected(c.from, c.to));
    }
}

TEST(SnapshotDifferenceTest, ADuplicateIdentifierIsAProgrammingError) {
#ifdef NDEBUG
    // Leaves the test at once, so the death checks below do not run in such a build.
    GTEST_SKIP() << "list misuse is fatal only in builds without NDEBUG; here it is logged";
#endif
    struct Case {
        const char* name;
        // Each misuse is wrapped in a function because a death test has to run the statement in a
        // child process, which is expected to die with the message.
        std::function<void()> misuse;
        const char* message;
    } cases[] = {
        {"an item",
         [] {
             Snapshot s;
             s.appendSections({"s"});
             s.appendItems({"a", "b", "a"});
         },
         "an item identifier is added twice"},
        {"a section",
         [] {
             Snapshot s;
             s.appendSections({"s", "s"});
         },
         "a section identifier is added twice"},
    };
    for (auto& c : cases) EXPECT_DEATH(c.misuse(), c.message) << c.name;
}

// A grid of plain cells labelled with their item, from a diffable data source.
class DiffableGridTest : public UITest {
protected:
    void SetUp() override {
        // Has to come first, as the window used below belongs to the base fixture.
        UITest::SetUp();
        auto layout = std::make_shared<FlowLayout>();
        // Rows of 50 points in a height of 600 leave room for twelve, so the few items of these
        // tests are on screen together and have cells to look at.
        layout->setItemSize({375, 50});
        layout->setMinimumLineSpacing(0);
        grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, layout);
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<CountingCell>("cell");
        // The source is made for this grid and the grid asks it for cells from here on; tests that
        // need another cell type make a second source for the same grid.
        source = GridDiffableDataSource<std::string, std::string>::make(
            grid, [](GridView& g, const IndexPath& path, const std::string& item) {
                auto cell = std::dynamic_pointer_cast<CountingCell>(g.dequeueReusableCell("cell", path));
                cell->label->setText(item);
                return std::static_pointer_cast<GridCell>(cell);
            });
        window->addSubview(grid);
    }
    // Reads the labels in the order in which the grid gives its visible cells, so it tells what is
    // displayed and not just what the snapshot says.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (auto& cell : grid->visibleCells()) out.push_back(*std::static_pointer_cast<CountingCell>(cell)->label->text());
        return out;
    }
    std::shared_ptr<GridView> grid;
    std::shared_ptr<GridDiffableDataSource<std::string, std::string>> source;
};

TEST_F(DiffableGridTest, AnAnimatedDifferenceKeepsTheCellsOfItemsThatStayAndCompletesOnceAfterTheAnimation) {
    source->apply(snapshotOf({{"s", {"A", "B", "C"}}}), false);
    driver->runUntilIdle();
    // Kept as pointers, so that the checks after the update can tell the same cell from another
    // one with the same text.
    auto a = grid->cellForItem({0, 0}), c = grid->cellForItem({0, 2});
    ASSERT_TRUE(a && c);
    int completions = 0;
    double completedAt = -1;
    // B goes, D comes, and A and C change places. The completion captures locals by reference, so
    // the test has to let it run before it ends.
    source->apply(snapshotOf({{"s", {"C", "A", "D"}}}), true, [&] {
        ++completions;
        completedAt = elapsedSeconds();
    });
    // Taken after the apply, which is when the animation has begun; the small tolerance below
    // absorbs rounding in the clock.
    double started = elapsedSeconds();
    advance(0.1);
    EXPECT_EQ(completions, 0) << "still animating";
    advance(1);
    EXPECT_EQ(completions, 1);
    EXPECT_GE(completedAt - started, ListBase::UpdateDuration - 1e-9);
    EXPECT_EQ(grid->cellForItem({0, 0}), c) << "C kept its cell";
    EXPECT_EQ(grid->cellForItem({0, 1}), a) << "A kept its cell";
    EXPECT_EQ(shown(), (std::vector<std::string>{"C", "A", "D"}));
    EXPECT_EQ(source->itemIdentifier({0, 2}), "D");
    EXPECT_EQ(source->indexPath("A"), (IndexPath{0, 1}));
    // Nothing differs: the completion still runs, once.
    source->apply(source->snapshot(), true, [&] { ++completions; });
    advance(1);
    EXPECT_EQ(completions, 2);
}

TEST_F(DiffableGridTest, ACollapsedOutlineShowsItsRootAndADisclosureTapRunsWillExpandThenShowsTheChildren) {
    auto layout = CompositionalLayout::list(ListConfiguration(ListConfiguration::Appearance::InsetGrouped));
    // Replaces the fixture's flow layout before the new source applies anything, so the outline is
    // laid out as a list from its first snapshot.
    grid->setCollectionViewLayout(layout);
    grid->registerCell<RowCell>("row");
    auto outlined = GridDiffableDataSource<std::string, std::string>::make(
        grid, [](GridView& g, const IndexPath& path, const std::string& item) {
            auto cell = std::dynamic_pointer_cast<RowCell>(g.dequeueReusableCell("row", path));
            cell->label->setText(item);
            // The header style lets a tap anywhere on the root's cell toggle it, which is why the
            // test taps the cell and not the disclosure itself.
            cell->setAccessories({CellAccessory::outlineDisclosure(CellAccessory::OutlineStyle::Header)});
            return std::static_pointer_cast<GridCell>(cell);
        });
    std::vector<std::string> heard;
    // The first handler notes how many items the grid has when it is called. The expected "showing
    // 1" proves that it runs before the children are inserted.
    outlined->setSectionSnapshotHandlers({[&](const std::string& item) {
                                              heard.push_back("will expand " + item + " showing " +
                                                              std::to_string(grid->numberOfItems(0)));
                                          },
                                          [&](const std::string& item) { heard.push_back("will collapse " + item); }});
    Snapshot sections;
    sections.appendSections({"first"});
    // Puts the empty section in place first; the outline below is then applied to that section
    // alone.
    outlined->apply(sections, false);
    SectionSnapshot<std::string> outline;
    outline.append({"Group"});
    // Naming the parent makes these two its children, and they stay hidden until it is expanded.
    outline.append({"one", "two"}, "Group");
    outlined->apply(outline, "first", false);
    driver->runUntilIdle();
    EXPECT_EQ(grid->numberOfItems(0), 1u) << "collapsed: the root only";
    EXPECT_NE(describe(*grid).find("outline=collapsed"), std::string::npos) << describe(*grid);

    auto root = grid->cellForItem({0, 0});
    ASSERT_TRUE(root);
    driver->tap(root);
    advance(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"will expand Group showing 1"}));
    // The root and its two children. The expansion is also kept in the section's snapshot, as
    // checked below, and not just in the grid.
    EXPECT_EQ(grid->numberOfItems(0), 3u);
    EXPECT_EQ(outlined->itemIdentifier({0, 2}), "two");
    EXPECT_TRUE(outlined->snapshot("first").isExpanded("Group"));
    EXPECT_NE(describe(*grid).find("outline=expanded"), std::string::npos) << describe(*grid);
    EXPECT_NE(describe(*grid).find("level=1"), std::string::npos) << describe(*grid);

    // A section snapshot for a section the snapshot lacks appends it last; the others stay.
    SectionSnapshot<std::string> later;
    later.append({"late"});
    outlined->apply(later, "second", false);
    driver->runUntilIdle();
    EXPECT_EQ(outlined->snapshot().sectionIdentifiers(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(grid->numberOfItems(0), 3u);
    EXPECT_EQ(grid->numberOfItems(1), 1u);
}

TEST_F(DiffableGridTest, AReconfiguredItemKeepsItsCellWithoutADequeueAndAReloadedSectionIsAskedForItsHeaderAgain) {
    // The provider labels each item with its current title; the header of each section counts.
    std::map<std::string, std::string> titles{{"A", "Alpha"}, {"B", "Bravo"}, {"C", "Charlie"}, {"D", "Delta"}};
    int made = 0, provided = 0;
    std::map<std::size_t, int> headers;
    // A factory in place of a type, so that the test can count how many cells are really
    // constructed.
    grid->registerCell("titled", [&made] {
        ++made;
        return std::make_shared<CountingCell>();
    });
    auto titled = GridDiffableDataSource<std::string, std::string>::make(
        grid, [&](GridView& g, const IndexPath& path, const std::string& item) {
            // Counts calls to the provider, while the factory counts new cells. Only the two
            // together can tell a cell that was configured again from one that was made again.
            ++provided;
            auto cell = std::dynamic_pointer_cast<CountingCell>(g.dequeueReusableCell("titled", path));
            cell->label->setText(titles[item]);
            return std::static_pointer_cast<GridCell>(cell);
        });
    auto flow = std::static_pointer_cast<FlowLayout>(grid->collectionViewLayout());
    flow->setHeaderReferenceSize({375, 30});
    grid->registerSupplementaryView<ReusableView>(GridView::ElementKindSectionHeader, "header");
    titled->supplementaryViewProvider = [&](GridView& g, const std::string& kind, const IndexPath& path) {
        // Counted by section index, so the test can see which header was asked for and how often.
        ++headers[path.section];
        return g.dequeueReusableSupplementaryView(kind, "header", path);
    };
    titled->apply(snapshotOf({{"first", {"A", "B"}}, {"second", {"C", "D"}}}), false);
    driver->runUntilIdle();
    // Reads the text of a cell on screen. The path has to be visible, since the cell is used
    // without a check.
    auto label = [&](IndexPath path) { return *std::static_pointer_cast<CountingCell>(grid->cellForItem(path))->label->text(); };
    auto b = std::static_pointer_cast<CountingCell>(grid->cellForItem({0, 1}));
    ASSERT_TRUE(b);
    EXPECT_EQ(made, 4);

    // Reconfigured: the same cell back to the provider, not through the pool.
    titles["B"] = "Bravo 2";
    // Cleared so that the numbers below belong to the reconfiguration alone and not to the first
    // fill.
    made = provided = 0;
    headers.clear();
    auto snapshot = titled->snapshot();
    // The order and the items stay as they were; this mark is the one thing that makes the apply
    // do any work.
    snapshot.reconfigureItems({"B"});
    titled->apply(snapshot, true);
    advance(1);
    EXPECT_EQ(grid->cellForItem({0, 1}), b);
    EXPECT_EQ(label({0, 1}), "Bravo 2");
    EXPECT_EQ(b->reuses, 0) << "no prepareForReuse";
    EXPECT_EQ(made, 0);
    EXPECT_EQ(provided, 1) << "only B";
    EXPECT_TRUE(headers.empty());

    // A reloaded section: its header and its items asked again, the other section left alone.
    titles["C"] = "Charlie 2";
    // Changed along with C, but A lies in the section that is not reloaded. Its cell must go on
    // showing the old title, which proves that the provider was not asked.
    titles["A"] = "Alpha 2";
    provided = 0;
    snapshot = titled->snapshot();
    snapshot.reloadSections({"second"});
    titled->apply(snapshot, true);
    advance(1);
    // The header of section 1 was asked for once and that of section 0 not at all. The two
    // provider calls below are C and D.
    EXPECT_EQ(headers, (std::map<std::size_t, int>{{1, 1}}));
    EXPECT_EQ(provided, 2);
    EXPECT_EQ(label({1, 0}), "Charlie 2");
    EXPECT_EQ(label({0, 0}), "Alpha") << "not reloaded";
}

// A list of 60-point rows from a diffable source, restored to a remembered offset after a refresh.
class DiffableListTest : public UITest {};

TEST_F(DiffableListTest, ANonAnimatedApplyThenTheRememberedOffsetInTheCompletionLeavesTheFirstVisibleRowInPlace) {
    auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600});
    list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    // Deliberately not the real row height, so the list has to correct its positions as rows are
    // measured.
    list->setEstimatedRowHeight(44);
    list->registerCell<ListCell>("row");
    auto source = ListDiffableDataSource<std::string, std::string>::make(
        list, [](ListView& l, const IndexPath& path, const std::string& item) {
            auto cell = l.dequeueReusableCell("row", path);
            cell->textLabel()->setText(item);
            return cell;
        });
    window->addSubview(list);
    std::vector<std::string> items;
    for (int i = 0; i < 80; ++i) items.push_back("row " + std::to_string(i));
    source->apply(snapshotOf({{"s", items}}), false);
    driver->runUntilIdle();
    list->setContentOffset({0, 900});
    driver->runUntilIdle();
    // Gives the identifier of the first visible row and its distance from the top of the viewport.
    // Comparing both catches a wrong row as well as a shifted one, and the identifier stays valid
    // when the paths change. At least one row has to be visible.
    auto firstVisible = [&] {
        auto rows = list->indexPathsForVisibleRows();
        auto path = rows.front();
        Rect r = list->rectForRow(path);
        return std::make_pair(*source->itemIdentifier(path), r.minY() - list->contentOffset().y);
    };
    auto before = firstVisible();
    // A refresh: the same rows and two new ones above, applied without animation; the remembered
    // offset (moved by what came in above) goes back in the completion.
    Point remembered = list->contentOffset();
    std::vector<std::string> refreshed{"new 1", "new 2"};
    refreshed.insert(refreshed.end(), items.begin(), items.end());
    std::vector<double> seen;
    // Starts after the scroll to 900, so that it hears the refresh and nothing before it.
    auto token = list->observeContentOffset([&](Point p) { seen.push_back(p.y); });
    bool completed = false;
    source->apply(snapshotOf({{"s", refreshed}}), false, [&] {
        completed = true;
        // The two new rows push the old first row from row 0 to row 2, so the difference between
        // those two tops is the height that came in. Measuring it here uses the heights the list
        // has after the update, not a guess made before it.
        list->setContentOffset({0, remembered.y + list->rectForRow({0, 2}).minY() - list->rectForRow({0, 0}).minY()});
    });
    driver->runUntilIdle();
    ASSERT_TRUE(completed);
    auto after = firstVisible();
    EXPECT_EQ(after, before);
    // No jump on the way: the apply left the offset alone and the completion set it once.
    EXPECT_EQ(seen, (std::vector<double>{list->contentOffset().y}));
}

// Titles from the snapshot's sections and deletes by swipe, committed into a new snapshot applied
// with the source's default animation.
class TitledSource : public ListDiffableDataSource<std::string, std::string> {
public:
    using ListDiffableDataSource::ListDiffableDataSource;
    std::optional<std::string> titleForHeader(ListView&, std::size_t section) override {
        // Uses at(), so a section index beyond the snapshot throws instead of reading past the
        // end.
        return snapshot().sectionIdentifiers().at(section);
    }
    bool commitsEditing() const override { return true; }
    // Works on a copy of the snapshot and applies it, so the row leaves through the usual
    // difference. The path has to name an existing item, as the identifier is used without a
    // check. The editing style is ignored: any commit deletes.
    void commitEditingStyle(ListView&, EditingStyle, const IndexPath& path) override {
        auto next = snapshot();
        next.deleteItems({*itemIdentifier(path)});
        apply(next, true);
    }
};

TEST_F(DiffableListTest, ASubclassGivesTitlesAndCommitsDeletesThatLeaveWithItsDefaultAnimation) {
    auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600});
    list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    list->setRowHeight(50);
    list->setSectionHeaderHeight(30);
    list->registerCell<ListCell>("row");
    // The subclass is constructed directly and not through make, so the test sets it as the list's
    // data source itself.
    auto source = std::make_shared<TitledSource>(*list, [](ListView& l, const IndexPath& path, const std::string& item) {
        auto cell = l.dequeueReusableCell("row", path);
        cell->textLabel()->setText(item);
        return cell;
    });
    list->setDataSource(source);
    // The commit's apply names no animation, so this is the one it uses, and it is what sends the
    // deleted row upwards.
    source->setDefaultRowAnimation(RowAnimation::Top);
    EXPECT_EQ(source->defaultRowAnimation(), RowAnimation::Top);
    window->addSubview(list);
    source->apply(snapshotOf({{"Today", {"one", "two", "three"}}, {"Earlier", {"four"}}}), false);
    driver->runUntilIdle();
    std::string text = describe(*list);
    EXPECT_NE(text.find("header [0] \"Today\""), std::string::npos) << text;
    EXPECT_NE(text.find("header [1] \"Earlier\""), std::string::npos) << text;
    // A trailing swipe gives Delete; the tap commits; the row leaves upwards.
    auto leaving = list->cellForRow({0, 1});
    ASSERT_TRUE(leaving);
    // Copied before the swipe, because the cell's own frame changes while it leaves.
    Rect was = leaving->frame();
    ListDriver lists(*driver);
    ASSERT_TRUE(lists.swipeRow(list, {0, 1}, SwipeEdge::Trailing)) << lists.lastFailure();
    ASSERT_TRUE(lists.tapSwipeAction(list, "Delete")) << lists.lastFailure();
    // Stops halfway, while the row is still moving. The presentation layer gives the frame as
    // drawn at that moment, where the cell's own frame could already be the final one.
    advance(ListBase::UpdateDuration / 2);
    EXPECT_LT(leaving->layer()->presentation()->frame().minY(), was.minY()) << "on its way up";
    advance(1);
    EXPECT_EQ(source->snapshot().itemIdentifiers(), (std::vector<std::string>{"one", "three", "four"}));
    EXPECT_EQ(list->numberOfRows(0), 2u);
    // "three" has moved up into the place of the deleted row, so the path that was swiped now
    // names another item.
    EXPECT_EQ(*list->cellForRow({0, 1})->textLabel()->text(), "three");
}

TEST_F(DiffableGridTest, AnIdentifierTypesOwnEqualityDecidesWhatStaysAndWhatIsNew) {
    grid->registerCell<CountingCell>("lesson");
    auto lessons = GridDiffableDataSource<std::string, Lesson>::make(
        grid, [](GridView& g, const IndexPath& path, const Lesson& lesson) {
            auto cell = std::dynamic_pointer_cast<CountingCell>(g.dequeueReusableCell("lesson", path));
            cell->label->setText(lesson.title);
            return std::static_pointer_cast<GridCell>(cell);
        });
    auto snapshotWith = [](std::vector<Lesson> items) {
        DiffableSnapshot<std::string, Lesson> s;
        s.appendSections({"s"});
        // No section is named, so the items go to the one just appended.
        s.appendItems(items);
        return s;
    };
    lessons->apply(snapshotWith({{1, "Cash"}, {2, "Stock"}}), false);
    driver->runUntilIdle();
    auto first = grid->cellForItem({0, 0}), second = grid->cellForItem({0, 1});
    // The same ids under new titles are the same items: nothing leaves or comes, nothing is asked
    // again (the app reloads or reconfigures what it wants redrawn); a new id is a new item.
    lessons->apply(snapshotWith({{1, "Cash, renamed"}, {3, "Stock"}}), true);
    advance(1);
    EXPECT_EQ(grid->cellForItem({0, 0}), first) << "id 1 stays";
    // The kept cell still shows the old title, as an item that counts as unchanged is not sent
    // through the provider.
    EXPECT_EQ(*std::static_pointer_cast<CountingCell>(first)->label->text(), "Cash");
    // A lookup needs the right id only; the title of the key plays no part.
    EXPECT_EQ(lessons->indexPath(Lesson{1, "any title"}), (IndexPath{0, 0}));
    EXPECT_FALSE(lessons->indexPath(Lesson{2, "Stock"})) << "id 2 went";
    EXPECT_EQ(lessons->itemIdentifier({0, 1})->id, 3);
    EXPECT_EQ(*std::static_pointer_cast<CountingCell>(grid->cellForItem({0, 1}))->label->text(), "Stock");
    (void)second;
}

}  // namespace diffabletest
