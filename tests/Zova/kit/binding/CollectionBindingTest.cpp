/*
 * Checks how a grid bound to a fetch follows saved changes, through a controller that is handed a
 * grid and through a view controller that has its own. A typical test binds a fetch, runs the
 * driver until idle, edits records and calls save(); the save reaches the binding as delegate
 * callbacks, which gather change records and then replay them on the grid. The test then compares
 * lastReplay(), the kind of replay used, with the texts in the visible cells. Tests that cover
 * both bindings work through small factories, building one member at a time because the window and
 * the store are shared, and clearing up before the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/kit/NUVFetchedResultsCollectionController.hpp"
#include "Zova/kit/NUVFetchedResultsCollectionViewController.hpp"
#include "Zova/store/NUVFetchedResultsAdditions.hpp"
#include "tests/Zova/kit/binding/BindingTestSupport.hpp"

namespace {

using namespace bindingtest;
using platform::GridView;
using platform::IndexPath;
using zova::NUVFetchedResultsChangeKind;
using zova::NUVFetchedResultsChanges;
using zova::NUVFetchedResultsObjectChange;
using zova::NUVFetchedResultsSectionChange;
using Replay = NUVFetchedResultsChanges::Replay;
using ChangeType = platform::FetchedResultsControllerDelegate::ChangeType;

// Gives the cells, shows the fetch in `dataSection` (or every fetched section when asked), and
// keeps each change set's records as they stood before the replay emptied them.
class AssetsCollectionController : public zova::NUVFetchedResultsCollectionController {
public:
    // Grid section that shows the fetch while followsSections is false. Set it before assigning a
    // fetch, because the section and item counts depend on it.
    unsigned dataSection = 0;
    // When true, grid sections and fetched sections match one to one and paths pass through
    // unchanged. The test that uses it leaves dataSection at 0 and expects recorded paths to keep
    // their fetched section.
    bool followsSections = false;
    // Replaced by each change set, so a test reads it after the save it is about and before the
    // next one.
    std::vector<NUVFetchedResultsObjectChange> recorded;
    std::vector<NUVFetchedResultsSectionChange> recordedSections;
    // Counts how often the section count is asked for. An unchanged number is taken as proof that
    // the grid was not reloaded.
    int sectionAsks = 0;

    unsigned sectionWithData() const override { return dataSection; }
    // With dataSection 3 the answer is 4: sections 0 to 2 exist but stay empty. When following
    // sections, the answer is 0 until a fetch is assigned.
    std::size_t numberOfSections(GridView&) override {
        ++sectionAsks;
        if (followsSections) return fetchedResultsController() ? fetchedResultsController()->sections().size() : 0;
        return dataSection + 1;
    }
    // An unsectioned fetch has its rows in section 0 wherever the grid shows them, so the base
    // class is asked about 0 and not about the grid's section.
    std::size_t numberOfItems(GridView& grid, std::size_t section) override {
        if (followsSections) return NUVFetchedResultsCollectionController::numberOfItems(grid, section);
        return section == dataSection ? NUVFetchedResultsCollectionController::numberOfItems(grid, 0) : 0;
    }
    // Maps the grid path back to the fetch: with dataSection 3, grid path {3, 5} reads object {0,
    // 5}. The text is set here and nowhere else, so a cell that a move carries along keeps its old
    // text until it is asked for anew. The static cast relies on "cell" being registered as
    // TextCell.
    std::shared_ptr<platform::GridCell> cellForItem(GridView& grid, const IndexPath& path) override {
        auto cell = std::static_pointer_cast<TextCell>(grid.dequeueReusableCell("cell", path));
        IndexPath fetched = followsSections ? path : IndexPath{0, path.row};
        cell->label->setText(assetText(fetchedResultsController()->objectAtIndexPath(fetched)));
        return cell;
    }
    // The copies must come before the base call, which replays the records and leaves both lists
    // empty.
    void controllerDidChangeContent(platform::FetchedResultsController& controller) override {
        recorded = objectChanges();
        recordedSections = sectionChanges();
        NUVFetchedResultsCollectionController::controllerDidChangeContent(controller);
    }
};

// The same recording for the view controller. It has no section mapping and reads the flat list of
// fetched objects by row, so it suits unsectioned fetches.
class AssetsCollectionViewController : public zova::NUVFetchedResultsCollectionViewController {
public:
    AssetsCollectionViewController() : NUVFetchedResultsCollectionViewController(rowsLayout()) {}
    std::vector<NUVFetchedResultsObjectChange> recorded;
    int sectionAsks = 0;

    std::size_t numberOfSections(GridView& grid) override {
        ++sectionAsks;
        return NUVFetchedResultsCollectionViewController::numberOfSections(grid);
    }
    std::shared_ptr<platform::GridCell> cellForItem(GridView& grid, const IndexPath& path) override {
        auto cell = std::static_pointer_cast<TextCell>(grid.dequeueReusableCell("cell", path));
        cell->label->setText(assetText(fetchedResultsController()->fetchedObjects().at(path.row)));
        return cell;
    }
    // The cell type has to be registered before the first cellForItem dequeues "cell".
    void viewDidLoad() override {
        NUVFetchedResultsCollectionViewController::viewDidLoad();
        gridView()->registerCell<TextCell>("cell");
    }
    void controllerDidChangeContent(platform::FetchedResultsController& controller) override {
        recorded = objectChanges();
        NUVFetchedResultsCollectionViewController::controllerDidChangeContent(controller);
    }
};

// Either collection member behind one face.
struct CollectionMember {
    // Used in traces, but the logout test also compares it with "collection controller"; renaming
    // it there alone would silently skip a check.
    std::string name;
    std::shared_ptr<GridView> grid;
    std::function<void(std::shared_ptr<platform::FetchedResultsController>)> assign;
    std::function<void()> start, suspend;
    // Tells whether changes arrived since the suspension began; asking a second time gives false.
    std::function<bool()> endSuspension;
    std::function<Replay()> lastReplay;
    std::function<int()> sectionAsks;
    // Keeps the binding alive for as long as the member exists, typed as void so that either class
    // fits.
    std::shared_ptr<void> keep;
};

class CollectionBindingTest : public BindingTest {
protected:
    std::shared_ptr<AssetsCollectionController> binder(bool inWindow = true) {
        auto grid = std::make_shared<GridView>(platform::Rect{0, 0, 375, 600}, rowsLayout());
        grid->registerCell<TextCell>("cell");
        if (inWindow) window->addSubview(grid);
        auto made = std::make_shared<AssetsCollectionController>();
        made->setCollectionView(grid);
        return made;
    }
    // The initialisers are positional and must follow the field order of CollectionMember. start
    // and suspend have the same type, so swapping them would still compile.
    CollectionMember collectionController() {
        auto b = binder();
        return {"collection controller",
                b->collectionView(),
                [b](auto c) { b->setFetchedResultsController(std::move(c)); },
                [b] { b->startFetching(); },
                [b] { b->startSuspensionOfUpdatesDueToContextChanges(); },
                [b] { return b->endSuspensionOfUpdatesDueToContextChanges(); },
                [b] { return b->lastReplay(); },
                [b] { return b->sectionAsks; },
                b};
    }
    // The screen becomes the root and the driver runs before gridView() is read, so that the view
    // has loaded and its cell type is registered.
    CollectionMember collectionViewController() {
        auto screen = std::make_shared<AssetsCollectionViewController>();
        window->setRootViewController(screen);
        driver->runUntilIdle();
        return {"collection view controller",
                screen->gridView(),
                [screen](auto c) {
                    // Unlike the other member, this one reloads the grid on each assignment, so
                    // its sectionAsks cannot show that assigning caused no reload.
                    screen->setFetchedResultsController(std::move(c));
                    screen->gridView()->reloadData();
                },
                [screen] { screen->startFetching(); },
                [screen] { screen->startSuspensionOfUpdatesDueToContextChanges(); },
                [screen] { return screen->endSuspensionOfUpdatesDueToContextChanges(); },
                [screen] { return screen->lastReplay(); },
                [screen] { return screen->sectionAsks; },
                screen};
    }
    // Returns factories, not finished members, so that each binding is built when its turn comes
    // and has the window to itself.
    std::vector<std::function<CollectionMember()>> members() {
        return {[this] { return collectionController(); }, [this] { return collectionViewController(); }};
    }
    // Puts back the records SetUp made, in a single save. It covers Learner and OtherLearner;
    // records of another learner are left for the test that made them. A failing assertion here
    // returns from this helper, not from the calling test.
    void resetStore() {
        auto stored = main_->all(NUVLearnAssetUserData::learnerIDKey == Learner || NUVLearnAssetUserData::learnerIDKey == OtherLearner);
        ASSERT_TRUE(stored);
        for (auto& asset : *stored) main_->deleteObject(asset);
        for (std::int64_t id = 1; id <= 5; ++id) insert(id);
        insert(100, OtherLearner);
        save();
    }
    // Takes either kind of member off screen: the first call drops a root view controller, the
    // second a grid added straight to the window. The fetch stays assigned, so the binding lives
    // on until the member goes out of scope.
    void dismiss(const CollectionMember& member) {
        window->setRootViewController(nullptr);
        member.grid->removeFromSuperview();
        driver->runUntilIdle();
    }
};

// Asset ID is the sort key, so changing it from 1 to 10 moves the record behind 5, while setting
// the favourite flag leaves the order alone and counts as an update. The mixed case starts with
// five, loses 5 and gains 6, and still has to go through as one item replay.
TEST_F(CollectionBindingTest, BothCollectionMembersReplayInsertsDeletesMovesAndUpdatesAsOneBatch) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> shown;
    } cases[] = {
        {"an asset added", [&] { insert(6); }, texts({1, 2, 3, 4, 5, 6})},
        {"two removed", [&] { remove(2), remove(4); }, texts({1, 3, 5})},
        // A move carries its cell along; refreshing what it shows is the subclass's business.
        {"an asset moved to the end", [&] { find(1)->setAssetID(10); }, texts({2, 3, 4, 5, 1})},
        {"an asset updated in place", [&] { find(3)->setIsFavorite(true); },
         {"asset 1", "asset 2", "asset 3 *", "asset 4", "asset 5"}},
        {"one added, one removed, one updated", [&] { insert(6), remove(5), find(2)->setIsFavorite(true); },
         {"asset 1", "asset 2 *", "asset 3", "asset 4", "asset 6"}},
    };
    for (auto& make : members()) {
        for (auto& c : cases) {
            // A new member for each case, so that no lastReplay() or cell text carries over from
            // the case before.
            auto member = make();
            SCOPED_TRACE(member.name + ": " + c.name);
            member.assign(fetch());
            driver->runUntilIdle();
            // Confirms the starting five first, so that a poor reset is not mistaken for a replay
            // error.
            ASSERT_EQ(shownItems(*member.grid), texts({1, 2, 3, 4, 5}));
            c.change();
            save();
            EXPECT_EQ(member.lastReplay(), Replay::Items);
            EXPECT_EQ(shownItems(*member.grid), c.shown);
            // The grid leaves the window before the store is reset, so the reset's own changes are
            // not replayed on screen.
            dismiss(member);
            resetStore();
        }
    }
}

// Runs the check directly on hand-made records. An insert into a section of 0 items or a delete
// from a section of 1 asks for a reload, but a later ordinary record overrides that: insert {0, 0}
// gives true, and update {2, 1} after it turns the answer to false. In the opposite order the
// answer stays true.
TEST_F(CollectionBindingTest, TheKnownIssueCheckKeepsTheAnswerOfTheLastRecord) {
    // A grid showing sections of 0, 1 and 3 items.
    struct Counts : platform::GridViewDataSource {
        // The counts are fixed, so the grid always stands for the state before the recorded
        // changes.
        std::size_t numberOfSections(GridView&) override { return 3; }
        std::size_t numberOfItems(GridView&, std::size_t s) override { return s == 0 ? 0 : s == 1 ? 1 : 3; }
        std::shared_ptr<platform::GridCell> cellForItem(GridView& g, const IndexPath& p) override {
            return g.dequeueReusableCell("cell", p);
        }
    };
    auto counts = std::make_shared<Counts>();
    auto grid = std::make_shared<GridView>(platform::Rect{0, 0, 375, 600}, rowsLayout());
    grid->registerCell<TextCell>("cell");
    grid->setDataSource(counts);
    window->addSubview(grid);
    driver->runUntilIdle();
    using K = NUVFetchedResultsChangeKind;
    // A default record is passed over: after an insert into the empty section the answer remains
    // true, and on its own it gives false.
    const NUVFetchedResultsObjectChange empty{};
    struct Case {
        const char* name;
        std::vector<NUVFetchedResultsObjectChange> records;
        bool reload;
    } cases[] = {
        {"nothing recorded", {}, false},
        {"the first item into an empty section", {{K::Insert, {0, 0}, {}}}, true},
        {"the last item out of a section", {{K::Delete, {1, 0}, {}}}, true},
        {"an insert into a section with items", {{K::Insert, {2, 1}, {}}}, false},
        {"a delete from a section of three", {{K::Delete, {2, 0}, {}}}, false},
        {"the first item in, then an update of another", {{K::Insert, {0, 0}, {}}, {K::Update, {2, 1}, {}}}, false},
        {"the last item out, then a move of another", {{K::Delete, {1, 0}, {}}, {K::Move, {2, 0}, {2, 2}}}, false},
        {"an update, then the first item in", {{K::Update, {2, 1}, {}}, {K::Insert, {0, 0}, {}}}, true},
        {"the first item in, then an empty record", {{K::Insert, {0, 0}, {}}, empty}, true},
        {"only an empty record", {empty}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NUVFetchedResultsChanges::shouldReloadCollectionViewToPreventKnownIssue(c.records, *grid), c.reload);
    }
}

// Walks one section through 0, 1, 2, 1 and 0 items. The steps 0 to 1 and 1 to 0 need a full
// reload; 1 to 2 and 2 to 1 replay as items.
TEST_F(CollectionBindingTest, TheFirstItemIntoAnEmptySectionOrTheLastOutReloadsInFull) {
    for (auto& make : members()) {
        auto member = make();
        SCOPED_TRACE(member.name);
        // SetUp stores nothing for this learner, so the grid starts empty. Both records are
        // deleted by the end, which lets the next member start empty without resetStore(), which
        // would not touch them.
        constexpr std::int64_t Newcomer = 503;
        member.assign(fetch(false, Newcomer));
        driver->runUntilIdle();
        ASSERT_TRUE(shownItems(*member.grid).empty());
        insert(7, Newcomer);
        save();
        EXPECT_EQ(member.lastReplay(), Replay::FullReload);
        EXPECT_EQ(shownItems(*member.grid), texts({7}));
        insert(8, Newcomer);
        save();
        EXPECT_EQ(member.lastReplay(), Replay::Items);
        EXPECT_EQ(shownItems(*member.grid), texts({7, 8}));
        // Both objects are taken before the first delete. The query asks for no order, so either
        // may go first; the checks between the deletes look at the kind of replay, not at the text
        // left.
        auto stored = main_->all(NUVLearnAssetUserData::learnerIDKey == Newcomer);
        ASSERT_TRUE(stored);
        main_->deleteObject(stored->at(0));
        save();
        EXPECT_EQ(member.lastReplay(), Replay::Items);
        main_->deleteObject(stored->at(1));
        save();
        EXPECT_EQ(member.lastReplay(), Replay::FullReload);
        EXPECT_TRUE(shownItems(*member.grid).empty());
        dismiss(member);
    }
}

// Without a window the binding reloads instead of batching. The item count is already 6 off
// screen; the cells are compared once the grid has been added and laid out.
TEST_F(CollectionBindingTest, AnOffScreenGridIsReloadedInFull) {
    auto b = binder(false);
    b->setFetchedResultsController(fetch());
    driver->runUntilIdle();
    insert(6);
    save();
    EXPECT_EQ(b->lastReplay(), Replay::FullReload);
    EXPECT_EQ(b->collectionView()->numberOfItems(0), 6u);
    window->addSubview(b->collectionView());
    driver->runUntilIdle();
    EXPECT_EQ(shownItems(*b->collectionView()), texts({1, 2, 3, 4, 5, 6}));
}

// The fetch sorts by favourite flag, then asset ID, so non-favourites form section 0 and
// favourites section 1. All five start as non-favourites, which means section 1 does not exist
// until a case creates it. Asset 4 sits at {0, 3}, and its move leaves counts of 4 and 1.
TEST_F(CollectionBindingTest, ASetWithSectionAndItemChangesReplaysTheSectionsOnly) {
    using K = NUVFetchedResultsChangeKind;
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<NUVFetchedResultsSectionChange> sections;
        std::vector<NUVFetchedResultsObjectChange> items;
        Replay replay;
        std::vector<std::size_t> counts;
    } cases[] = {
        // The new section's item comes with the section; nothing else moves.
        {"a favourite added in a new section", [&] { insert(6)->setIsFavorite(true); }, {{K::Insert, 1}},
         {{K::Insert, {1, 0}, {}}}, Replay::Sections, {5, 1}},
        // The item leaving section 0 is not replayed, so the grid refuses the section batch and
        // reloads itself: it still shows the store.
        {"an asset moved into a new section", [&] { find(4)->setIsFavorite(true); }, {{K::Insert, 1}},
         {{K::Move, {0, 3}, {1, 0}}}, Replay::FullReload, {4, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto b = binder();
        // Set before the fetch is assigned, so that the grid's first section count already comes
        // from the fetch.
        b->followsSections = true;
        b->setFetchedResultsController(fetch(true));
        driver->runUntilIdle();
        c.change();
        save();
        EXPECT_EQ(b->recordedSections, c.sections);
        EXPECT_EQ(b->recorded, c.items);
        EXPECT_EQ(b->lastReplay(), c.replay);
        auto grid = b->collectionView();
        // Stops the test on a wrong section count, since the loop below asks for each section by
        // index.
        ASSERT_EQ(grid->numberOfSections(), c.counts.size());
        for (std::size_t s = 0; s < c.counts.size(); ++s) EXPECT_EQ(grid->numberOfItems(s), c.counts[s]) << "section " << s;
        // The binding's own lists must be empty after the replay, or old records would join the
        // next set; the test compares its copies instead.
        EXPECT_TRUE(b->objectChanges().empty());
        EXPECT_TRUE(b->sectionChanges().empty());
        grid->removeFromSuperview();
        resetStore();
    }
}

// Records are expected with their section already changed: fetched path {0, 5} is recorded as {3,
// 5}. A move has both of its paths shifted.
TEST_F(CollectionBindingTest, WithSectionWithDataThreeEveryPathIsMovedIntoSectionThree) {
    auto b = binder();
    b->dataSection = 3;
    b->setFetchedResultsController(fetch());
    driver->runUntilIdle();
    insert(6);  // row 5 of the fetch's one section
    save();
    using K = NUVFetchedResultsChangeKind;
    EXPECT_EQ(b->recorded, (std::vector<NUVFetchedResultsObjectChange>{{K::Insert, {3, 5}, {}}}));
    EXPECT_EQ(b->lastReplay(), Replay::Items);
    EXPECT_EQ(b->collectionView()->numberOfItems(3), 6u);
    EXPECT_EQ(b->collectionView()->numberOfItems(0), 0u);
    // The IDs become 2, 3, 4, 5, 6, 9, so the record goes from row 0 to row 5, the last of six.
    find(1)->setAssetID(9);
    save();
    EXPECT_EQ(b->recorded, (std::vector<NUVFetchedResultsObjectChange>{{K::Move, {3, 0}, {3, 5}}}));
    EXPECT_EQ(b->lastReplay(), Replay::Items);
    EXPECT_EQ(shownItems(*b->collectionView()), texts({2, 3, 4, 5, 6, 1})) << "the moved item keeps its cell";
}

// Calls the delegate methods by hand, in the order will change, object, did change, with the store
// untouched. The result is one default record rather than none, which is enough for an item replay
// that alters nothing.
TEST_F(CollectionBindingTest, AMoveToTheSamePlaceLeavesAnEmptyRecordAndStillReplays) {
    auto b = binder();
    auto results = fetch();
    b->setFetchedResultsController(results);
    driver->runUntilIdle();
    // Kept to compare by pointer: the same cell object afterwards shows that the item was not
    // rebuilt.
    auto before = b->collectionView()->cellForItem({0, 2});
    b->controllerWillChangeContent(*results);
    b->controllerDidChangeObject(*results, results->objectAtIndexPath({0, 2}), IndexPath{0, 2}, ChangeType::Move, IndexPath{0, 2});
    b->controllerDidChangeContent(*results);
    EXPECT_EQ(b->recorded, (std::vector<NUVFetchedResultsObjectChange>{NUVFetchedResultsObjectChange{}}));
    EXPECT_EQ(b->lastReplay(), Replay::Items) << "an empty record counts as a change";
    driver->runUntilIdle();
    EXPECT_EQ(b->collectionView()->cellForItem({0, 2}), before);
    EXPECT_EQ(shownItems(*b->collectionView()), texts({1, 2, 3, 4, 5}));
}

TEST_F(CollectionBindingTest, AnInconsistentBatchReloadsInFullAndTheNextSetBatchesAgain) {
    auto b = binder();
    auto results = fetch();
    b->setFetchedResultsController(results);
    driver->runUntilIdle();
    // A change the fetch and the grid disagree on: an insert nobody made, then a real one.
    b->controllerDidChangeObject(*results, nullptr, std::nullopt, ChangeType::Insert, IndexPath{0, 0});
    // The real insert joins the invented one still being held. Two inserts on five items would
    // make 7, but the fetch now has 6, so the batch cannot stand and the grid reloads.
    insert(6);
    save();
    EXPECT_EQ(b->lastReplay(), Replay::FullReload);
    EXPECT_EQ(shownItems(*b->collectionView()), texts({1, 2, 3, 4, 5, 6}));
    // A plain delete replays as items again, which shows that neither the invented record nor the
    // fallback outlived the last set.
    remove(2);
    save();
    EXPECT_EQ(b->lastReplay(), Replay::Items);
    EXPECT_EQ(shownItems(*b->collectionView()), texts({1, 3, 4, 5, 6}));
}

// Suspending does not hold the grid back: the new asset appears while suspended. What it adds is
// the answer at the end, true once if something changed and false when asked again.
TEST_F(CollectionBindingTest, SuspendedCollectionsKeepReplayingAndTheEndAnswersOnce) {
    for (auto& make : members()) {
        auto member = make();
        SCOPED_TRACE(member.name);
        member.assign(fetch());
        driver->runUntilIdle();
        EXPECT_FALSE(member.endSuspension()) << "the first fetch is no change";
        member.suspend();
        insert(6);
        save();
        EXPECT_EQ(shownItems(*member.grid), texts({1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(member.endSuspension());
        EXPECT_FALSE(member.endSuspension());
        dismiss(member);
        resetStore();
    }
}

// After the logout notice a save no longer reaches the fetch: it holds 5 objects while the store
// has 6 for this learner. Assigning the same controller again changes nothing; startFetching() is
// what fetches and follows once more.
TEST_F(CollectionBindingTest, LogoutDetachesStartFetchingReattachesAndTheHeldControllerIsNotFetchedAgain) {
    for (auto& make : members()) {
        auto member = make();
        SCOPED_TRACE(member.name);
        auto results = fetch();
        member.assign(results);
        driver->runUntilIdle();
        platform::NotificationCenter::defaultCenter().post(zova::NUVFetchedResultsController::ApplicationWillLogoutNotification);
        insert(6);
        save();
        EXPECT_EQ(shownItems(*member.grid), texts({1, 2, 3, 4, 5}));
        EXPECT_EQ(results->fetchedObjects().size(), 5u);
        // Taken just before the second assignment, so that any section query it causes shows as a
        // difference.
        int asks = member.sectionAsks();
        member.assign(results);
        driver->runUntilIdle();
        EXPECT_EQ(results->fetchedObjects().size(), 5u) << "assigned again, not fetched again";
        if (member.name == "collection controller") {
            EXPECT_EQ(member.sectionAsks(), asks) << "nor reloaded";
        }
        member.start();
        driver->runUntilIdle();
        EXPECT_EQ(shownItems(*member.grid), texts({1, 2, 3, 4, 5, 6}));
        // A further save after the restart shows that the binding is following changes again and
        // did not merely fetch once.
        insert(7);
        save();
        EXPECT_EQ(shownItems(*member.grid), texts({1, 2, 3, 4, 5, 6, 7}));
        dismiss(member);
        resetStore();
    }
}

}  // namespace
