/*
 * Checks that a table and a grid follow a live fetch over a real store. The two binders stand
 * between them: the fetch calls a binder as its delegate when the context processes its changes,
 * the binder turns the calls into one batch of view updates, and the view then asks the same
 * binder, as its data source, for counts read straight from the fetch. A batch is consistent only
 * if the old counts plus its operations give those new counts. The tests suspend a binder for one
 * change set to break that sum, then check how the view catches up.
 */
#include <gtest/gtest.h>

#include "Platform/store/FetchedResultsController.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/lists/table/SectionIndexView.hpp"
#include "tests/Platform/store/StoreFixture.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace fetchedlistbindingtest {

using namespace platform;
using namespace liststest;
using storetest::Asset;
using Change = FetchedResultsControllerDelegate::ChangeType;

// A table bound to a fetch as an app's binder does it: each store change set is one batch of
// single-path operations; an inconsistent batch's error is dropped. While suspended it applies
// nothing (so the table falls behind the store).
class TableBinder : public FetchedResultsControllerDelegate, public ListViewDataSource {
public:
    // Held weakly, so the binder does not keep the view alive; the callbacks do nothing once it is
    // gone.
    std::weak_ptr<ListView> list;
    std::shared_ptr<FetchedResultsController> results;
    // Change it only between change sets: switched on between the will-change and did-change
    // calls, it would leave beginUpdates without its endUpdates.
    bool suspended = false;
    std::vector<std::string> dropped;
    // The counts come from the fetch at the moment of asking, not from a copy, so they include
    // changes the binder skipped while suspended.
    std::size_t numberOfSections(ListView&) override { return results->sections().size(); }
    std::size_t numberOfRows(ListView&, std::size_t s) override { return results->sections()[s].numberOfObjects(); }
    std::shared_ptr<ListCell> cellForRow(ListView& l, const IndexPath& path) override {
        auto cell = l.dequeueReusableCell("row", path);
        cell->textLabel()->setText(std::static_pointer_cast<Asset>(results->objectAtIndexPath(path))->title());
        return cell;
    }
    std::optional<std::string> titleForHeader(ListView&, std::size_t s) override { return results->sections()[s].name; }
    std::vector<std::string> sectionIndexTitles(ListView&) override { return results->sectionIndexTitles(); }
    std::size_t sectionForSectionIndexTitle(ListView&, const std::string& title, std::size_t index) override {
        return results->sectionForSectionIndexTitle(title, index);
    }
    void controllerWillChangeContent(FetchedResultsController&) override {
        if (auto l = list.lock(); l && !suspended) l->beginUpdates();
    }
    void controllerDidChangeSection(FetchedResultsController&, const FetchedResultsSectionInfo&, std::size_t index,
                                    Change type) override {
        auto l = list.lock();
        if (!l || suspended) return;
        // Other change types are ignored here.
        if (type == Change::Insert) (void)l->insertSections({index}, RowAnimation::Fade);
        if (type == Change::Delete) (void)l->deleteSections({index}, RowAnimation::Fade);
    }
    void controllerDidChangeObject(FetchedResultsController&, const std::shared_ptr<ManagedObject>&, std::optional<IndexPath> from,
                                   Change type, std::optional<IndexPath> to) override {
        auto l = list.lock();
        if (!l || suspended) return;
        // The case decides which path must be present: an insert reads only the new one, a delete
        // or an update only the old one, and a move both. A move becomes a delete plus an insert,
        // so it leaves the total row count as it was.
        switch (type) {
            case Change::Insert: (void)l->insertRows({*to}, RowAnimation::Fade); break;
            case Change::Delete: (void)l->deleteRows({*from}, RowAnimation::Fade); break;
            case Change::Move:
                (void)l->deleteRows({*from}, RowAnimation::Fade);
                (void)l->insertRows({*to}, RowAnimation::Fade);
                break;
            case Change::Update: (void)l->reloadRows({*from}, RowAnimation::Fade); break;
        }
    }
    void controllerDidChangeContent(FetchedResultsController&) override {
        auto l = list.lock();
        if (!l || suspended) return;
        // The returned error is kept only as text for the test to read; the binder itself does
        // nothing more to recover.
        if (auto error = l->endUpdates()) dropped.push_back(error->localizedDescription());
    }
};

// A grid bound to a one-section fetch shown in section `sectionWithData` of a grid of more: item
// changes are recorded (paths moved into that section, nothing for a move to the same place) and
// replayed as one batch; an inconsistent batch makes it reload in full.
class GridBinder : public FetchedResultsControllerDelegate, public GridViewDataSource {
public:
    std::weak_ptr<GridView> grid;
    std::shared_ptr<FetchedResultsController> results;
    std::size_t sectionWithData = 0;
    bool suspended = false;
    // Filled during one change set and emptied at its end; the closures take the grid as a
    // parameter rather than keeping hold of it.
    std::vector<std::function<void(GridView&)>> changes;
    int reloads = 0;
    // The sections before the data section exist but are empty: with sectionWithData at 3 the grid
    // has four sections, and 0 to 2 hold no items.
    std::size_t numberOfSections(GridView&) override { return sectionWithData + 1; }
    std::size_t numberOfItems(GridView&, std::size_t s) override {
        // A fetch may have no sections at all, so that is checked before section 0 is read.
        return s == sectionWithData && !results->sections().empty() ? results->sections()[0].numberOfObjects() : 0;
    }
    std::shared_ptr<GridCell> cellForItem(GridView& g, const IndexPath& path) override {
        auto cell = std::static_pointer_cast<CountingCell>(g.dequeueReusableCell("cell", path));
        // The reverse of the mapping used for changes: grid path {3, 1} reads fetch path {0, 1}.
        cell->label->setText(std::static_pointer_cast<Asset>(results->objectAtIndexPath({0, path.row}))->title());
        return cell;
    }
    void controllerDidChangeObject(FetchedResultsController&, const std::shared_ptr<ManagedObject>&, std::optional<IndexPath> from,
                                   Change type, std::optional<IndexPath> to) override {
        // Only the section is replaced, so {0, 1} becomes {3, 1}. With the data in section 0 the
        // paths already fit and stay untouched.
        auto into = [&](std::optional<IndexPath>& p) {
            if (p && sectionWithData) p = IndexPath{sectionWithData, p->row};
        };
        into(from), into(to);
        if (type == Change::Move && from == to) {
            changes.push_back([](GridView&) {});  // an empty record: the replay still runs
            return;
        }
        switch (type) {
            // The paths are captured by value because the closure runs after this call has
            // returned and its parameters are gone.
            case Change::Insert: changes.push_back([p = *to](GridView& g) { (void)g.insertItems({p}); }); break;
            case Change::Delete: changes.push_back([p = *from](GridView& g) { (void)g.deleteItems({p}); }); break;
            case Change::Move: changes.push_back([a = *from, b = *to](GridView& g) { (void)g.moveItem(a, b); }); break;
            case Change::Update: changes.push_back([p = *from](GridView& g) { (void)g.reloadItems({p}); }); break;
        }
    }
    void controllerDidChangeContent(FetchedResultsController&) override {
        auto g = grid.lock();
        // Taken out before the checks below, so the records of a suspended change set are
        // discarded, not left to be replayed with the next one.
        auto recorded = std::exchange(changes, {});
        if (!g || suspended || recorded.empty()) return;
        auto error = g->performBatchUpdates([&] {
            for (auto& change : recorded) change(*g);
        });
        if (error) {
            ++reloads;
            // Reads the counts afresh from the data source, which brings the grid level with the
            // fetch whatever it missed.
            g->reloadData();
        }
    }
};

class FetchedListBindingTest : public UITest {
protected:
    // The descriptions must be set before the stores load, since they place the store in this
    // test's own folder.
    void SetUp() override {
        UITest::SetUp();
        folder = storetest::freshFolder();
        container = std::make_unique<PersistentContainer>("Database", storetest::testModel());
        container->persistentStoreDescriptions = storetest::descriptions(folder);
        container->loadPersistentStores([](const PersistentStoreDescription&, const std::optional<Error>&) {});
        main = container->viewContext();
    }
    // The context and the container are let go before the folder with their store files is
    // deleted.
    void TearDown() override {
        main.reset();
        container.reset();
        std::filesystem::remove_all(folder);
        UITest::TearDown();
    }
    // Inserts into the context without saving; the tests then call save or processPendingChanges
    // to have the fetch notice.
    std::shared_ptr<Asset> make(const std::string& title, std::int64_t id) {
        auto a = main->insert<Asset>();
        a->setTitle(title);
        a->setAssetID(id);
        return a;
    }
    // Sorting by title first keeps objects of one title together, as sections by title require.
    // The id settles ties, so "b" with id 0 comes before "b" with id 2.
    std::shared_ptr<FetchedResultsController> fetch(std::optional<std::string> sections) {
        FetchRequest request = FetchRequest::of<Asset>();
        request.sortDescriptors = {{"title", true}, {"assetID", true}};
        auto results = FetchedResultsController::make(request, main, sections);
        EXPECT_TRUE(results->performFetch());
        return results;
    }
    std::filesystem::path folder;
    std::unique_ptr<PersistentContainer> container;
    std::shared_ptr<ManagedObjectContext> main;
};

// Sectioned by title, the three assets make three sections, while the index has two entries
// because "apple" and "avocado" share the letter A.
TEST_F(FetchedListBindingTest, ATableBinderDropsAnInconsistentBatchAndTheTableShowsTheStore) {
    make("apple", 1), make("avocado", 2), make("banana", 3);
    ASSERT_TRUE(main->save());
    auto binder = std::make_shared<TableBinder>();
    binder->results = fetch(std::string("title"));
    binder->results->setDelegate(binder);
    auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600});
    list->registerCell<ListCell>("row");
    binder->list = list;
    list->setDataSource(binder);
    window->addSubview(list);
    driver->runUntilIdle();
    ASSERT_EQ(list->numberOfSections(), 3u);
    EXPECT_EQ(list->sectionIndexView()->titles(), (std::vector<std::string>{"A", "B"}));

    // A change set applies as one batch.
    make("banana", 4);
    main->processPendingChanges();
    driver->runUntilIdle();
    EXPECT_TRUE(binder->dropped.empty());
    EXPECT_EQ(list->numberOfRows(2), 2u);

    // Suspended, the binder misses a change; the next change set is then inconsistent.
    binder->suspended = true;
    make("banana", 5);
    main->processPendingChanges();
    // Resumed only after the pending changes were processed, so the whole change set for id 5 is
    // missed.
    binder->suspended = false;
    make("banana", 6);
    main->processPendingChanges();
    driver->runUntilIdle();
    ASSERT_EQ(binder->dropped.size(), 1u);
    EXPECT_NE(binder->dropped[0].find("section 2"), std::string::npos) << binder->dropped[0];
    // The table still has 2 bananas and the batch inserts one, which makes 3, but the fetch
    // already holds 4.
    EXPECT_NE(binder->dropped[0].find("4 items after the update, but 2 items before"), std::string::npos) << binder->dropped[0];
    EXPECT_EQ(list->numberOfRows(2), 4u) << "the table shows what the store holds";
    EXPECT_EQ(list->cellForRow({2, 3})->textLabel()->text(), "banana");
}

TEST_F(FetchedListBindingTest, AGridBinderReplaysIntoItsDataSectionAndReloadsAfterAnInconsistentBatch) {
    make("a", 1), make("b", 2), make("c", 3);
    ASSERT_TRUE(main->save());
    auto binder = std::make_shared<GridBinder>();
    binder->sectionWithData = 3;
    binder->results = fetch(std::nullopt);
    binder->results->setDelegate(binder);
    auto layout = std::make_shared<FlowLayout>();
    // Items as wide as the grid give one per line, and the six at the end take 300 of its 600
    // points before spacing, so the cells looked up below are in view.
    layout->setItemSize({375, 50});
    auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, layout);
    grid->registerCell<CountingCell>("cell");
    binder->grid = grid;
    grid->setDataSource(binder);
    window->addSubview(grid);
    driver->runUntilIdle();
    ASSERT_EQ(grid->numberOfItems(3), 3u);

    // Reported at row 1 of section 0, replayed as item 1 of section 3.
    make("b", 0);
    main->processPendingChanges();
    driver->runUntilIdle();
    EXPECT_EQ(binder->reloads, 0);
    ASSERT_EQ(grid->numberOfItems(3), 4u);
    EXPECT_EQ(std::static_pointer_cast<CountingCell>(grid->cellForItem({3, 1}))->label->text(), "b");
    // A move to the same place records nothing, and the replay of the empty record changes nothing.
    binder->controllerWillChangeContent(*binder->results);
    // Called by hand, with no change in the store. The null object does no harm because the binder
    // never reads that parameter.
    binder->controllerDidChangeObject(*binder->results, nullptr, IndexPath{0, 2}, Change::Move, IndexPath{0, 2});
    binder->controllerDidChangeContent(*binder->results);
    driver->runUntilIdle();
    EXPECT_EQ(binder->reloads, 0);
    EXPECT_EQ(grid->numberOfItems(3), 4u);

    // Missed changes make the next replay inconsistent: it reloads, and the grid shows the store.
    binder->suspended = true;
    make("d", 7);
    main->processPendingChanges();
    binder->suspended = false;
    make("e", 8);
    main->processPendingChanges();
    driver->runUntilIdle();
    EXPECT_EQ(binder->reloads, 1);
    // The grid has 4 items and the batch inserts only "e", which makes 5, while the fetch holds 6:
    // a, b, b, c, d, e. Hence the reload, and "e" at item 5.
    EXPECT_EQ(grid->numberOfItems(3), 6u);
    EXPECT_EQ(std::static_pointer_cast<CountingCell>(grid->cellForItem({3, 5}))->label->text(), "e");
}

}  // namespace fetchedlistbindingtest
