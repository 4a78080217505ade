/*
 * Checks how a fetched results list groups rows into sections, reports later edits to its delegate
 * and answers section index look-ups. The first test drives one list through a chain of edits; a
 * recorder turns the delegate callbacks into short strings, and taking the log also empties it, so
 * an expectation covers only what happened since the previous one. The steps build on each other:
 * an expected index path depends on the rows the earlier steps left behind. The second test sets
 * up five one-row sections and checks their index titles and the way back from a title to a
 * section.
 */
#include <gtest/gtest.h>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/FetchedResultsController.hpp"
#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace fetchedresultscontrollertest {

using namespace storetest;

using platform::FetchedResultsController;
using platform::FetchedResultsControllerDelegate;
using platform::IndexPath;

namespace {

class Recorder : public FetchedResultsControllerDelegate {
public:
    std::vector<std::string> events;
    // Written as "section.row", or "-" for a side that does not exist: an insert has no old path,
    // a delete no new one.
    static std::string path(const std::optional<IndexPath>& p) {
        return p ? std::to_string(p->section) + "." + std::to_string(p->row) : "-";
    }
    void controllerWillChangeContent(FetchedResultsController&) override { events.push_back("will"); }
    void controllerDidChangeSection(FetchedResultsController&, const platform::FetchedResultsSectionInfo& info,
                                    std::size_t index, ChangeType type) override {
        events.push_back(std::string(type == ChangeType::Insert ? "section+ " : "section- ") + std::to_string(index) + " " + info.name);
    }
    void controllerDidChangeObject(FetchedResultsController&, const std::shared_ptr<platform::ManagedObject>&,
                                   std::optional<IndexPath> from, ChangeType type, std::optional<IndexPath> to) override {
        // Indexed by the enumerator's number, so the names must stay in the order of ChangeType.
        const char* names[] = {"insert", "delete", "move", "update"};
        events.push_back(std::string(names[static_cast<int>(type)]) + " " + path(from) + " " + path(to));
    }
    void controllerDidChangeContent(FetchedResultsController&) override { events.push_back("did"); }
    std::vector<std::string> take() { return std::exchange(events, {}); }
};

}  // namespace

TEST_F(PlatformStoreTest, FetchedResultsListReportsChangesWithIndexPaths) {
    auto make = [&](std::string title, std::int64_t id) {
        auto a = main->insert<Asset>();
        a->setTitle(std::move(title));
        a->setAssetID(id);
        return a;
    };
    auto a1 = make("a", 1), a2 = make("a", 2), b3 = make("b", 3);
    ASSERT_TRUE(main->save());
    platform::FetchRequest request = platform::FetchRequest::of<Asset>();
    // The section key sorts first, so that rows of one section stand together; assetID then
    // settles the order of the two "a" rows, a1 at 0.0 and a2 at 0.1.
    request.sortDescriptors = {{"title", true}, {"assetID", true}};
    auto list = FetchedResultsController::make(request, main, std::string("title"));
    ASSERT_TRUE(list->performFetch());
    ASSERT_EQ(list->sections().size(), 2u);
    EXPECT_EQ(list->sections()[0].name, "a");
    EXPECT_EQ(list->objectAtIndexPath({1, 0}), b3);
    EXPECT_FALSE(list->objectAtIndexPath({1, 1}));
    EXPECT_EQ(list->indexPathForObject(a2), (IndexPath{0, 1}));

    auto recorder = std::make_shared<Recorder>();
    list->setDelegate(recorder);
    make("c", 4);
    // Reported by itself once the main queue runs.
    platform::RunLoop::main().drainOnce();
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"will", "section+ 2 c", "insert - 2.0", "did"}));
    // With ID 2, a2 sorts before b3 in section "b": it goes from 0.1 to 1.0 and pushes b3 to 1.1.
    // That shift gets no event of its own, and the update comes before the move although it was
    // made second.
    a2->setTitle("b");
    a1->setRating(1.0);
    main->processPendingChanges();
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"will", "update 0.0 0.0", "move 0.1 1.0", "did"}));
    // Row 1.1 is where the move above left b3. Section "b" still holds a2, so no section event
    // goes with the delete.
    main->deleteObject(b3);
    ASSERT_TRUE(main->save());
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"will", "delete 1.1 -", "did"}));

    // Detached, the list tracks nothing; re-attached and fetched again, it reports again.
    list->setDelegate({});
    a1->setTitle("z");
    main->processPendingChanges();
    EXPECT_EQ(list->objectAtIndexPath({0, 0}), a1);
    list->setDelegate(recorder);
    ASSERT_TRUE(list->performFetch());
    // The "a" section has lost both its rows by now, leaving "b", "c", "z", so a1 stands in
    // section 2.
    EXPECT_EQ(list->indexPathForObject(a1), (IndexPath{2, 0}));
    // The second fetch already took in the new title, so saving it changes nothing in the list and
    // nothing is reported.
    ASSERT_TRUE(main->save());
    EXPECT_TRUE(recorder->take().empty());

    // Saves of other contexts arrive when merged.
    auto worker = privateContext();
    std::optional<platform::Notification> saved;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        platform::ManagedObjectContext::DidSaveNotification, worker.get(), nullptr,
        [&](const platform::Notification& n) { saved = n; });
    worker->performAndWait([&] {
        auto fresh = worker->insert<Asset>();
        fresh->setTitle("a");
        fresh->setAssetID(0);
        ASSERT_TRUE(worker->save());
    });
    observation.reset();
    ASSERT_TRUE(saved);
    // Merged outside the worker's block, back on the thread that uses main. No "a" row was left,
    // so the new one brings its section back at index 0.
    main->mergeChangesFromContextDidSave(*saved);
    EXPECT_EQ(recorder->take(), (std::vector<std::string>{"will", "section+ 0 a", "insert - 0.0", "did"}));
}

}  // namespace fetchedresultscontrollertest

namespace fetchedresultscontrollertest {

TEST_F(PlatformStoreTest, FetchedResultsIndexTitlesAreFirstLettersUpperCasedOncePerRun) {
    int id = 0;
    for (const char* title : {"apple", "avocado", "banana", "éclair", ""}) {
        auto a = main->insert<Asset>();
        a->setTitle(title);
        a->setAssetID(++id);
    }
    ASSERT_TRUE(main->save());
    platform::FetchRequest request = platform::FetchRequest::of<Asset>();
    request.sortDescriptors = {{"title", true}};
    auto list = FetchedResultsController::make(request, main, std::string("title"));
    ASSERT_TRUE(list->performFetch());
    ASSERT_EQ(list->sections().size(), 5u);
    // Sections "", "apple", "avocado", "banana", "éclair": the two a-sections share one title.
    EXPECT_EQ(list->sectionIndexTitles(), (std::vector<std::string>{"", "A", "B", "É"}));
    struct Case {
        std::string title;
        std::size_t index;
        std::size_t section;
    };
    // A known title decides over the index: "B" at 2 gives section 3, and "A" the first of its two
    // sections. For the unknown "Z" the index itself is taken as the section, held to the last
    // one: 2 stays 2, 99 becomes 4.
    for (const Case& c : std::vector<Case>{{"A", 1, 1}, {"B", 2, 3}, {"É", 3, 4}, {"Z", 2, 2}, {"Z", 99, 4}})
        EXPECT_EQ(list->sectionForSectionIndexTitle(c.title, c.index), c.section) << c.title << " at " << c.index;
}

}  // namespace fetchedresultscontrollertest
