/*
 * Exercises the program service's reads and writes on a stored program tree for one learner. Each
 * test starts from an imported tree in which two programs share their IDs and differ just by
 * store. The service has two ways to answer: synchronous reads hand back main context objects,
 * while the others work on a background context that the service makes once a learner is signed in
 * and then call a completion. Work on that context is followed by draining or by running the main
 * run loop before the main context is checked. Several tests end signed out, to pin down what each
 * call answers without a learner.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "tests/Zova/programs/data/ProgramStoreTestSupport.hpp"

namespace programtest {
namespace {

using zova::NUVProgramHistory;
using zova::NUVProgramLevelJourney;
using Service = zova::NUVProgramPersistenceService;

// The fixture's programs, with program 10 also in store 8 (holding task 2001 there), a program
// of store 7 without tasks or levels (70), and the id of sublevel 3002 (not current) set.
Array storedTree() {
    Array items = fixtureItems();
    // A copy, so the store 7 original stays in the list. The two share recommendation ID 100 and
    // program ID 10, and the store is what tells them apart.
    Dictionary otherStore = *itemOf(items, "PROGRAM", 100);
    otherStore.set("storeTrelbyId", 8);
    otherStore.set("title", "Monthly Store Compliance (store 8)");
    Dictionary otherTask = *itemOf(items, "TASK", 2001);
    otherTask.set("storeTrelbyId", 8);
    // A program that exists but holds nothing. Some lookups find it and others pass over it, and
    // the tests below depend on that difference.
    Dictionary empty{{"recommendationType", "PROGRAM"}, {"recommendationID", 700}, {"ulmarProgramID", 70},
                     {"storeTrelbyId", 7}, {"title", "Empty"}};
    // The item is changed in place before anything is appended, as appending may move the elements
    // of the array.
    itemOf(items, "SUBLEVEL", 3002)->set("ulmarSubLevelID", 13002);
    items.push_back(otherStore);
    items.push_back(otherTask);
    items.push_back(empty);
    return items;
}

// The service answers with objects of its background context or of the main one. The helpers here
// read the former on their own queue and copy out plain IDs, so the tests can compare results on
// the main thread.
class NUVProgramPersistenceServiceTest : public ProgramStoreTest {
protected:
    void SetUp() override {
        ProgramStoreTest::SetUp();
        ASSERT_TRUE(importPrograms(storedTree()).programs);
    }

    // A background call's answer, and where it came.
    template <class Result>
    struct Background {
        // The completion may run on another thread. This flag is written last and is atomic, so
        // once the main thread sees it set, the other fields can be read.
        std::atomic<bool> done{false};
        Result result{};
        bool onCaller = false;
        std::string queue;
    };
    template <class Result, class Call>
    void runBackground(Background<Result>& answer, Call call) {
        // Comparing thread IDs tells an answer given at once, inside the call, from one that came
        // through a queue.
        auto caller = std::this_thread::get_id();
        call([&answer, caller](const Result& result) {
            answer.result = result;
            answer.onCaller = std::this_thread::get_id() == caller;
            answer.queue = platform::DispatchQueue::currentLabel();
            answer.done = true;
        });
        // The main run loop keeps turning while the test waits, so work that the service sends to
        // the main thread can still run. Without an answer the wait ends after 10 seconds.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answer.done.load(); }, 10));
    }
    // Program IDs of a background result, read on the service's context.
    static std::vector<std::int64_t> recommendationIDs(const std::optional<Service::Programs>& programs) {
        // No list gives an empty vector here, so a test that cares about the difference has to
        // look at the result itself. The IDs are sorted because the order of the programs is not
        // part of what is checked.
        std::vector<std::int64_t> IDs;
        if (!programs) return IDs;
        Service::backgroundContext()->performAndWait([&] {
            for (const auto& program : *programs) IDs.push_back(program->recommendationID().value_or(-1));
        });
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }
    static std::int64_t recommendationID(const Service::Program& program) {
        // -1 means that no program was found or that it has no recommendation ID.
        std::int64_t ID = -1;
        if (program) Service::backgroundContext()->performAndWait([&] { ID = program->recommendationID().value_or(-1); });
        return ID;
    }
    // Recommendation ID 100 is stored for store 7 and for store 8, so the ID alone would not pick
    // one of them.
    std::shared_ptr<NUVProgram> stored(std::int64_t recommendationID, std::int64_t store) {
        for (const auto& program : programsWithID(recommendationID))
            if (program->storeTrelbyID() == store) return program;
        return nullptr;
    }
};

TEST_F(NUVProgramPersistenceServiceTest, TheBackgroundContextWaitsForASignedInLearner) {
    signOut();
    // Handing the store over again drops the context made during SetUp. It must happen while
    // signed out, or the next request could make a new one.
    Service::useStore(&store());  // a fresh start: no context yet
    Background<std::optional<Service::Programs>> before;
    runBackground(before, [](auto completion) { Service::fetchAllPrograms(completion); });
    EXPECT_FALSE(before.result);
    EXPECT_TRUE(before.onCaller) << "at once, without a context";
    EXPECT_FALSE(Service::backgroundContext());

    signIn(Learner);
    // Asking for the context is what creates it, and the earlier request made while signed out
    // does not stand in the way.
    ASSERT_TRUE(Service::backgroundContext()) << "made once a learner is signed in";
    Background<std::optional<Service::Programs>> after;
    runBackground(after, [](auto completion) { Service::fetchAllPrograms(completion); });
    // 100 comes twice, once for each store. 700 is listed although it has no tasks or levels,
    // unlike in the lookup by program ID.
    EXPECT_EQ(recommendationIDs(after.result), (std::vector<std::int64_t>{100, 100, 200, 300, 700}));
    EXPECT_FALSE(after.onCaller);
    // The completion runs on the context's own queue, where the programs it brings may be read.
    EXPECT_EQ(after.queue, Service::backgroundContext()->queue()->label());
    EXPECT_EQ(Service::backgroundContext(), Service::backgroundContext()) << "kept";
}

TEST_F(NUVProgramPersistenceServiceTest, ReadsFindTheLearnersPrograms) {
    // Background lookups.
    struct Lookup {
        // Program 10 is found with and without a store, and 70 is passed over because it holds
        // nothing. Stores 7 and 8 both give recommendation ID 100, so this table does not tell
        // which copy was chosen; the titles further down do.
        const char* name;
        std::int64_t programID;
        std::optional<std::int64_t> store;
        std::int64_t expected;  // -1: none
    } lookups[] = {
        {"any store", 10, std::nullopt, 100},
        {"with the store", 10, 8, 100},
        {"no tasks or levels", 70, 7, -1},
        {"unknown store", 10, 9, -1},
        {"unknown program", 99, std::nullopt, -1},
    };
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.name);
        Background<Service::Program> answer;
        runBackground(answer, [&](auto completion) {
            // Giving no store picks a different overload; there is no store value that stands for
            // any store.
            if (l.store) Service::fetchProgramByUlmarProgramID(l.programID, *l.store, completion);
            else Service::fetchProgramByUlmarProgramID(l.programID, completion);
        });
        EXPECT_EQ(recommendationID(answer.result), l.expected);
    }
    // The synchronous lookup takes the first match, whatever it holds.
    ASSERT_TRUE(Service::fetchProgramByUlmarProgramID(70, 7));
    EXPECT_EQ(Service::fetchProgramByUlmarProgramID(70, 7)->title(), "Empty");
    EXPECT_EQ(Service::fetchProgramByUlmarProgramID(10, 8)->title(), "Monthly Store Compliance (store 8)");

    // Opt-in eligible, both ways.
    auto optIn = Service::fetchOptInEligiblePrograms();
    ASSERT_TRUE(optIn);
    ASSERT_EQ(optIn->size(), 1u);
    EXPECT_EQ(optIn->front()->recommendationID(), 300);
    // A plain bool is enough, because the completion is expected on the main thread, the one that
    // waits for it.
    bool answered = false;
    Service::fetchOptInEligiblePrograms([&](const std::optional<Service::Programs>& programs) {
        EXPECT_TRUE(platform::isMainThread());
        EXPECT_EQ(programs ? programs->size() : 0u, 1u);
        answered = true;
    });
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return answered; }, 5));

    EXPECT_TRUE(Service::programExists(10, 7));
    // Existence does not depend on tasks or levels either, so the empty program counts.
    EXPECT_TRUE(Service::programExists(70, 7));
    EXPECT_FALSE(Service::programExists(10, 9));

    auto task = Service::taskFromTaskIDWithUlmarTaskID(12002, 10, 7);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->recommendationID(), 2002);
    // The same task and program IDs as above with another store. Program 10 is there in store 8,
    // but just with its copy of task 2001.
    EXPECT_FALSE(Service::taskFromTaskIDWithUlmarTaskID(12002, 10, 8)) << "store 8 holds only 2001";
    EXPECT_FALSE(Service::taskFromTaskIDWithUlmarTaskID(12001, 70, 7)) << "no tasks";
    auto sublevel = Service::currentSublevelForUlmarProgramID(10, 7);
    ASSERT_TRUE(sublevel);
    EXPECT_EQ(sublevel->recommendationID(), 3001);
    EXPECT_FALSE(Service::currentSublevelForUlmarProgramID(70, 7));

    // From another thread the synchronous reads wait for the main thread.
    std::atomic<bool> fromQueue{false};
    // The read on the other thread needs the main thread, so the main run loop has to turn until
    // it is done. Blocking the main thread here instead would leave both waiting for each other.
    platform::DispatchQueue::global()->async([&] { fromQueue = Service::programExists(20, 7); });
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return fromQueue.load(); }, 5));

    // Without a learner: nothing, not an empty list; false for the test.
    signOut();
    EXPECT_FALSE(Service::fetchOptInEligiblePrograms());
    EXPECT_FALSE(Service::programExists(10, 7));
    EXPECT_FALSE(Service::fetchProgramByUlmarProgramID(10, 7));
    EXPECT_FALSE(Service::taskFromTaskIDWithUlmarTaskID(12002, 10, 7));
    Background<std::optional<Service::Programs>> none;
    // The background context still exists from before the sign-out, so no list here is due to the
    // learner, not to an absent context.
    runBackground(none, [](auto completion) { Service::fetchAllPrograms(completion); });
    EXPECT_FALSE(none.result);
    Background<Service::Program> noProgram;
    runBackground(noProgram, [](auto completion) { Service::fetchProgramByUlmarProgramID(10, completion); });
    EXPECT_FALSE(noProgram.result);
}

TEST_F(NUVProgramPersistenceServiceTest, AnEmptyStoreListsNoProgramsButNotNothing) {
    // The stored tree belongs to the first learner. For this one the answer is an empty list,
    // which must stay distinct from the absent list given when nobody is signed in.
    signIn(OtherLearner);
    Background<std::optional<Service::Programs>> answer;
    runBackground(answer, [](auto completion) { Service::fetchAllPrograms(completion); });
    ASSERT_TRUE(answer.result);
    EXPECT_TRUE(answer.result->empty());
    auto optIn = Service::fetchOptInEligiblePrograms();
    ASSERT_TRUE(optIn);
    EXPECT_TRUE(optIn->empty());
}

TEST_F(NUVProgramPersistenceServiceTest, AJourneyReadKeepsItsPendingChanges) {
    bool done = false;
    background()->performAndWait([&] {
        Service::saveLevelJourneys(Array{Dictionary{{"programId", 10}, {"levelId", 501}, {"order", 1}}}, background(),
                                   &store(), [&](const auto&) { done = true; });
    });
    ASSERT_TRUE(done);
    // The journey was saved on the background context; queued work has to finish before the main
    // context looks for it.
    drain();
    auto journey = Service::fetchLevelJourney(10, 501);
    ASSERT_TRUE(journey);
    // The stored order is 1. If the next read refreshed the record from the store, this unsaved 5
    // would be lost and 1 would come back.
    journey->setOrder(5);  // pending on the main context
    auto again = Service::fetchLevelJourney(10, 501);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->order(), 5);
    EXPECT_FALSE(Service::fetchLevelJourney(10, 502));
    signIn(OtherLearner);
    EXPECT_FALSE(Service::fetchLevelJourney(10, 501)) << "another learner's";
}

TEST_F(NUVProgramPersistenceServiceTest, UnlistedProgramsGoWithTheirTrees) {
    // A program stored without ids survives only the key (0, 0).
    Array items = storedTree();
    // Stored with neither a program ID nor a store. A key treats both as 0, while the list of
    // survivors below shows the absent store as -1.
    items.push_back(Dictionary{{"recommendationType", "PROGRAM"}, {"recommendationID", 800}, {"title", "No ids"}});
    ASSERT_TRUE(importPrograms(items).programs);
    ASSERT_EQ(programsWithID(800).size(), 1u);
    // Keys are pairs of program ID and store. {10, 7} keeps program 100 of store 7 but not its
    // copy in store 8, and {99, 1} matches nothing and does no harm. An empty list of keys deletes
    // every program.
    struct Case {
        const char* name;
        std::vector<Service::ProgramKey> keys;
        std::vector<std::pair<std::int64_t, std::int64_t>> kept;  // (recommendation ID, store)
    } cases[] = {
        {"a key not stored", {{10, 7}, {99, 1}}, {{100, 7}}},
        {"(0, 0) keeps the program without ids", {{0, 0}, {30, 7}}, {{300, 7}, {800, -1}}},
        {"no keys", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has deleted most programs, so each case begins by restoring the full
        // list.
        ASSERT_TRUE(importPrograms(items).programs);
        Service::deleteProgramsNotInList(c.keys);
        std::vector<std::pair<std::int64_t, std::int64_t>> kept;
        for (const auto& program : all<NUVProgram>())
            kept.emplace_back(program->recommendationID().value_or(-1), program->storeTrelbyID().value_or(-1));
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(kept, c.kept);
    }
    // The last case removed every program, so a task, level or sublevel still stored now would
    // have outlived its parent.
    EXPECT_EQ(count<NUVProgramTask>(), 0u);
    EXPECT_EQ(count<NUVProgramLevel>(), 0u);
    EXPECT_EQ(count<NUVProgramSublevel>(), 0u);
}

TEST_F(NUVProgramPersistenceServiceTest, CompletionMarkersMarkEveryStoreAndAlwaysPost) {
    // Posts are counted apart from the marks, because a post is due even when no record matched.
    std::atomic<int> tasksPosted{0}, sublevelsPosted{0};
    auto& center = platform::NotificationCenter::defaultCenter();
    auto taskObservation = center.observe(Service::TaskCompletedNotification, nullptr, nullptr, [&](const auto&) {
        EXPECT_TRUE(platform::isMainThread());
        ++tasksPosted;
    });
    auto sublevelObservation = center.observe(Service::SublevelCompletedNotification, nullptr, nullptr,
                                              [&](const auto&) { ++sublevelsPosted; });
    // Looks the program and task up again on each call, so the answer follows what is stored now.
    // A program or task that is not found counts as not completed.
    auto completed = [&](std::int64_t recommendationID, std::int64_t store) {
        auto program = stored(100, store);
        auto found = program ? task(*program, recommendationID) : nullptr;
        return found && found->completed() == true;
    };
    // Waits for the post and then drains, so that the marks have reached the main context before a
    // check reads them.
    auto wait = [](std::atomic<int>& posts, int expected) {
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return posts == expected; }, 5));
        drain();
    };

    // Another recommendation id: nothing marked, posted all the same.
    Service::markTaskCompletedWithRecommendationID(9999, 12001, 10);
    EXPECT_EQ(tasksPosted, 0) << "queued, not run inline";
    wait(tasksPosted, 1);
    EXPECT_FALSE(completed(2001, 7));
    // The task of that id in both stores.
    Service::markTaskCompletedWithRecommendationID(2001, 12001, 10);
    wait(tasksPosted, 2);
    // The call names no store, so one call marks the task in store 7 and its copy in store 8, and
    // leaves the program's other task alone.
    EXPECT_TRUE(completed(2001, 7));
    EXPECT_TRUE(completed(2001, 8));
    EXPECT_FALSE(completed(2002, 7));

    // All the IDs have to fit together: 3002 and 13002 belong to the same sublevel, but 999 is no
    // level of program 10, so nothing is marked. The post comes all the same.
    Service::markSublevelCompletedWithRecommendationID(3002, 999, 13002, 10);
    wait(sublevelsPosted, 1);
    // Compared with "not true" because the flag may be empty as well as false when it has not been
    // marked.
    EXPECT_NE(sublevel(*level(*stored(100, 7), 1001), 3002)->completed(), true) << "no level of that id";
    Service::markSublevelCompletedWithRecommendationID(3002, 501, 13002, 10);
    wait(sublevelsPosted, 2);
    auto first = level(*stored(100, 7), 1001);
    EXPECT_EQ(sublevel(*first, 3002)->completed(), true);
    EXPECT_NE(sublevel(*first, 3001)->completed(), true);

    // Without a learner: nothing, and no post.
    signOut();
    Service::markTaskCompletedWithRecommendationID(2002, 12002, 10);
    Service::markSublevelCompletedWithRecommendationID(3001, 501, 13001, 10);
    // A post that wrongly went out would arrive through a queue. Draining and then turning the run
    // loop for a tenth of a second gives it time to show before the counts are compared.
    drain();
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_EQ(tasksPosted, 2);
    EXPECT_EQ(sublevelsPosted, 2);
}

TEST_F(NUVProgramPersistenceServiceTest, OptInAndOutTimesAreStoredOnTheProgram) {
    bool done = false;
    Service::updateOptInOutTimestamps(30, 7, 1784000000000, std::nullopt, [&] { done = true; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 5));
    EXPECT_EQ(program(300)->optInTimestamp(), 1784000000000);
    done = false;
    // Sends just the opt-out time. The two times are independent, and an absent one means "leave
    // it", not "clear it".
    Service::updateOptInOutTimestamps(30, 7, std::nullopt, 1784100000000, [&] { done = true; });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 5));
    EXPECT_EQ(program(300)->optInTimestamp(), 1784000000000) << "a time not given stays";
    EXPECT_EQ(program(300)->optOutTimestamp(), 1784100000000);
    signOut();
    done = false;
    Service::updateOptInOutTimestamps(30, 7, 1, 1, [&] { done = true; });
    // No run loop is needed here: signed out, the completion comes before the call returns.
    EXPECT_TRUE(done) << "at once without a learner";
}

TEST_F(NUVProgramPersistenceServiceTest, ActivitiesAreTheVisibleTasksAndOpenCurrentSublevels) {
    // Both cases expect the same tasks. The second sets the back end's completion on 3201, which
    // takes that sublevel off the list and leaves 3001.
    struct Case {
        const char* name;
        std::function<void(Array&)> change;
        std::vector<std::int64_t> sublevels;
    } cases[] = {
        // 3101's content is not on the device: it is not visible.
        {"as listed", [](Array&) {}, {3001, 3201}},
        {"a current sublevel completed on the back end",
         [](Array& items) { itemOf(items, "SUBLEVEL", 3201)->set("ulmarCompletion", 1); }, {3001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        importLearnAssets();
        Array items = storedTree();
        c.change(items);
        ASSERT_TRUE(importPrograms(items).programs);
        // Declared inside the loop, so the IDs of one case do not run into the next.
        std::vector<std::int64_t> taskIDs, sublevelIDs;
        bool called = false;
        Service::getAllActivitiesForUserWithCompletionBlock([&](const auto& tasks, const auto& sublevels) {
            called = true;
            ASSERT_TRUE(tasks && sublevels);
            for (const auto& t : *tasks) taskIDs.push_back(t->recommendationID().value_or(-1));
            for (const auto& s : *sublevels) sublevelIDs.push_back(s->recommendationID().value_or(-1));
        });
        // Checked without turning the run loop, which makes the synchronous answer part of the
        // contract.
        EXPECT_TRUE(called) << "before the call returns";
        std::sort(taskIDs.begin(), taskIDs.end());
        std::sort(sublevelIDs.begin(), sublevelIDs.end());
        EXPECT_EQ(sublevelIDs, c.sublevels);
        // Each visible program's active tasks (2001 and 2201 end in July; 2002, 2101 later); the
        // store-8 copy of 2001 too.
        EXPECT_EQ(taskIDs, (std::vector<std::int64_t>{2001, 2001, 2002, 2101, 2201}));
    }
    signOut();
    bool empty = false;
    Service::getAllActivitiesForUserWithCompletionBlock([&](const auto& tasks, const auto& sublevels) {
        // Both lists must be present and empty, unlike the calls above that answer with no list
        // when signed out.
        empty = tasks && tasks->empty() && sublevels && sublevels->empty();
    });
    EXPECT_TRUE(empty) << "two empty lists without a learner";
}

TEST_F(NUVProgramPersistenceServiceTest, AHistorySaveReplacesTheProgramsHistory) {
    // Saves a history for program 10 of store 7 unless told otherwise. The flag is shared with the
    // completion, so one that comes after the wait has given up still writes to live memory.
    // Draining lets the main context see the result.
    auto save = [&](Array items, std::optional<Array> badges, std::int64_t programID = 10, std::int64_t storeID = 7) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        Service::saveProgramHistory(programID, storeID, std::move(badges), Service::backgroundContext(), std::move(items),
                                    &store(), [done] { *done = true; });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([done] { return done->load(); }, 5));
        drain();
    };
    // Reads the entries of one program in one store. The program must exist, as the lookup is
    // dereferenced unchecked. Sorting makes the result independent of the order of the entries.
    auto historyIDs = [&](std::int64_t recommendationID, std::int64_t store) {
        std::vector<std::int64_t> IDs;
        for (const auto& entry : stored(recommendationID, store)->history().objects())
            IDs.push_back(entry->recommendationID().value_or(-1));
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    };
    auto item = [](std::int64_t ID) {
        return Value(Dictionary{{"recommendationID", ID}, {"recommendationType", "TASK"}, {"ulmarCompletion", 1}});
    };
    // Four items are given and the third has no ID, so entries 1, 2 and 3 remain: a bad item costs
    // just itself.
    save(Array{item(1), item(2), Value(Dictionary{{"recommendationType", "TASK"}}), item(3)}, Array{Dictionary{{"badgeId", 4}}});
    EXPECT_EQ(historyIDs(100, 7), (std::vector<std::int64_t>{1, 2, 3})) << "the item without an id is skipped";
    EXPECT_TRUE(historyIDs(100, 8).empty()) << "only the program of the store";
    EXPECT_EQ(stored(100, 7)->historyBadges(), Value(Array{Dictionary{{"badgeId", 4}}}));
    // The new list is the whole history, not an addition: 1 and 2 go and 3 stays. Badges that are
    // not given clear the stored ones, unlike the opt-in times, where an absent value is kept.
    save(Array{item(3)}, std::nullopt);
    EXPECT_EQ(historyIDs(100, 7), (std::vector<std::int64_t>{3}));
    EXPECT_FALSE(stored(100, 7)->historyBadges());
    // An empty list is valid input and removes the last entry.
    save(Array{}, std::nullopt);
    EXPECT_TRUE(historyIDs(100, 7).empty());
    EXPECT_EQ(count<NUVProgramHistory>(), 0u) << "the entries are deleted, not only unlinked";
    // A program without tasks or levels is not found: nothing changes, the completion comes.
    save(Array{item(5)}, std::nullopt, 70, 7);
    // The helper has already checked that the completion came. Nothing was stored, neither for
    // program 70 nor for any other.
    EXPECT_EQ(count<NUVProgramHistory>(), 0u);
}

// Without a background context (none could be made while nobody was signed in) the caller's
// context is still saved through the store it gives, before the completion.
TEST_F(NUVProgramPersistenceServiceTest, AHistorySaveWithoutABackgroundContextSavesTheGivenOne) {
    signOut();
    Service::useStore(&store());  // a fresh start: no context yet
    ASSERT_FALSE(Service::backgroundContext());
    const auto& given = background();
    // Inserts a program and leaves it unsaved, so the context has a change whose fate shows
    // whether the call saved it. The ID is new, so it can be found again by it.
    auto pendingProgram = [&](std::int64_t recommendationID) {
        given->performAndWait([&] {
            auto program = given->insert<NUVProgram>();
            ASSERT_TRUE(program);
            program->setRecommendationID(recommendationID);
            program->setLearnerID(Learner);
        });
    };
    // Returns whether the given context still has unsaved changes after the call. The completion
    // must come at once, which is why a plain local flag will do.
    auto saveHistory = [&](zova::NUVPersistentStore* through) {
        bool done = false;
        Service::saveProgramHistory(10, 7, std::nullopt, given, Array{Dictionary{{"recommendationID", 1}}}, through,
                                    [&] { done = true; });
        EXPECT_TRUE(done) << "at once";
        bool pending = false;
        given->performAndWait([&] { pending = given->hasChanges(); });
        return pending;
    };
    pendingProgram(900);
    // Without a store the completion still comes and the change stays pending. The same change
    // then serves the next line, where a store is given and the save clears it.
    EXPECT_TRUE(saveHistory(nullptr)) << "no store to save through";
    EXPECT_FALSE(saveHistory(&store()));
    signIn(Learner);
    // The program was written by a call about history for another program: the save covers
    // whatever the given context held.
    EXPECT_EQ(programsWithID(900).size(), 1u);
    EXPECT_EQ(count<NUVProgramHistory>(), 0u) << "no history without the background context";
}

}  // namespace
}  // namespace programtest
