/*
 * Runs the communication network service against a local back end whose replies each test sets,
 * then checks which requests went out, which callback came and what the store holds afterwards.
 * The fixture opens a store of its own, hands it to the persistent service through a static setter
 * and signs a learner in, so the tests work on shared state that TearDown has to undo. Replies
 * come asynchronously: a test sets its routes, calls the service, waits on a counter and settles
 * the main context before it looks at the store.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationNetworkService.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/CommunicationRoutes.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace communicationnetworktest {

using zova::NUVCommunicationNetworkService;
using zovatest::CommunicationRoutes;
using Store = zova::NUVCommunicationPersistentService;
using State = zova::NUVCommunicationAssetUserData;

// Collects the outcome of one service call. The callbacks keep a pointer to this object, so it has
// to outlive the call; the atomics and the mutex make it uncopyable, which keeps that pointer
// good. They also let a callback come on another thread than the one that polls.
struct FetchAnswer {
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::mutex mutex;
    std::optional<platform::Error> error;

    NUVCommunicationNetworkService::Done success() {
        return [this] { ++successes; };
    }
    NUVCommunicationNetworkService::Failure failure() {
        // Stores the error before it raises the counter, so whoever sees a failure counted finds
        // the error already there.
        return [this](const platform::Error& value) {
            {
                std::lock_guard lock(mutex);
                error = value;
            }
            ++failures;
        };
    }
};

class NUVCommunicationNetworkServiceTest : public apitest::ApiTest {
protected:
    // storedIDs looks up this learner's states only; records imported under another sign-in do not
    // show there.
    static constexpr std::int64_t Learner = 71;

    // The order matters: the container exists before the store is opened, both sets of entities
    // are registered before the builder is used, and the persistent service gets the store before
    // any test calls it.
    void SetUp() override {
        ApiTest::SetUp();
        // A container of this test's own inside the process's: the records start empty.
        container_.emplace();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        Store::setStore(store_.get());
        signIn(Learner);
    }
    // Undoes SetUp backwards. The settling needs the store's main context, so it comes while the
    // store is still there; the persistent service then lets go of its pointer before the store is
    // destroyed, and the container goes last.
    void TearDown() override {
        ApiTest::TearDown();
        settle();
        Store::setStore(nullptr);
        store_.reset();
        container_.reset();
    }

    static void signIn(std::int64_t learnerID) {
        auto details = apitest::learner(learnerID, "token");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // Lets the units queued on the main context, and those they queue, run.
    void settle() {
        // The block serves as a marker: once it has run, the units queued ahead of it have run
        // too. A unit that queues another puts it behind the marker, so one round is not enough;
        // six rounds let a chain of that depth through.
        for (int round = 0; round < 6; ++round) {
            bool done = false;
            store_->mainObjectContext()->perform([&] { done = true; });
            ASSERT_TRUE(apitest::waitFor([&] { return done; }));
        }
    }
    // The timestamp is the same 1000 that the JSON replies below use, so an item that is imported
    // here and listed again by the back end comes with an unchanged one.
    static platform::Dictionary item(std::int64_t ID) {
        return platform::Dictionary{{"assetID", ID}, {"modifiedTimestamp", 1000}, {"title", "News " + std::to_string(ID)}};
    }
    void importDirectly(const std::vector<std::int64_t>& IDs) {
        platform::Array items;
        for (auto ID : IDs) items.push_back(item(ID));
        // Shared with the completion rather than held on the stack: if the wait below gives up and
        // this function returns, a late completion still has a flag to write to.
        auto done = std::make_shared<std::atomic<bool>>(false);
        Store::saveCommunicationData(items, [done](const std::vector<platform::Error>&) { *done = true; });
        ASSERT_TRUE(apitest::waitFor([done] { return done->load(); }));
        settle();
    }
    // Marks for the signed-in learner and waits. Both callbacks end the wait, so a refused mark
    // does not hang the test but shows in the counts checked later. An empty list is left out, as
    // the table of cases has sides without changes.
    void markRead(const std::vector<std::int64_t>& IDs, bool read) {
        if (IDs.empty()) return;
        bool done = false;
        Store::updateCommunicationReadStatus(IDs, read, [&] { done = true; }, [&](const platform::Error&) { done = true; });
        ASSERT_TRUE(apitest::waitFor([&] { return done; }));
    }
    // Settles first, so that saves and deletions still queued are counted in. The IDs come in
    // ascending order and can be compared with a literal list. A failed lookup looks like an empty
    // store.
    std::vector<std::int64_t> storedIDs() {
        settle();
        std::vector<std::int64_t> IDs;
        auto states = store_->mainObjectContext()->all(State::learnerIDKey == Learner, State::assetIDKey.ascending());
        for (const auto& state : states.value_or(std::vector<std::shared_ptr<State>>{})) IDs.push_back(*state->assetID());
        return IDs;
    }
    // Waits for the first callback, then settles and checks the sum again: a second callback, or a
    // success as well as a failure, would make it 2.
    void fetch(FetchAnswer& answer, std::int64_t olderThan = 0) {
        NUVCommunicationNetworkService::fetchCommunicationsOlderThan(olderThan, 25, answer.success(), answer.failure());
        ASSERT_TRUE(apitest::waitFor([&] { return answer.successes + answer.failures > 0; }));
        settle();
        EXPECT_EQ(answer.successes + answer.failures, 1);
    }
    std::vector<std::string> requestedPaths() {
        std::vector<std::string> paths;
        for (const auto& request : backend().requests()) paths.push_back(request.path);
        return paths;
    }
    // Takes the first request to that path and gives nullopt when there is none, so a comparison
    // with an expected body also fails if the request went elsewhere. Parsing keeps the spacing of
    // the text out of the comparison.
    std::optional<platform::Value> bodyOf(const std::string& path) {
        for (const auto& request : backend().requests())
            if (request.path == path) return platform::JSON::parse(request.body);
        return std::nullopt;
    }

    // Declared ahead of the store, so that plain member destruction, which runs in reverse order,
    // also ends the store before its container.
    std::optional<platform::TemporaryContainer> container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    CommunicationRoutes routes_{backend()};
};

TEST_F(NUVCommunicationNetworkServiceTest, OlderThanIsSentOnlyFromOneAndTheBatchSizeNever) {
    // The null list keeps the store out of this test; the count route is needed because the fetch
    // asks for the unread count before it finishes.
    routes_.list(R"({"communications":null})");
    routes_.unreadCount(0);
    struct Case {
        std::int64_t olderThan;
        const char* query;
    };
    // The cases -1 and 0 lie below the limit and 1 is the first value sent. 1700000000000 does not
    // fit in 32 bits, so it shows that the whole value reaches the query. The 25 that fetch passes
    // as batch size must appear in none of them.
    for (const Case c : {Case{-1, ""}, Case{0, ""}, Case{1, "olderThan=1"}, Case{1700000000000, "olderThan=1700000000000"}}) {
        SCOPED_TRACE(c.olderThan);
        // Without this the check for exactly one list request would count those of the earlier
        // cases.
        backend().clearRequests();
        FetchAnswer answer;
        fetch(answer, c.olderThan);
        auto lists = requestsTo(CommunicationRoutes::ListPath);
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0].query, c.query);
    }
}

// The unread count is refreshed first; an empty list then stores and deletes nothing.
TEST_F(NUVCommunicationNetworkServiceTest, ANullOrEmptyListSucceedsAfterTheUnreadCountAndChangesNothing) {
    // Gives the empty replies something they could wrongly delete as stale.
    importDirectly({1, 2});
    routes_.unreadCount(4);
    for (const char* reply : {R"({"communications":null})", R"({"communications":[]})", R"({})"}) {
        SCOPED_TRACE(reply);
        backend().clearRequests();
        routes_.list(reply);
        FetchAnswer answer;
        fetch(answer);
        EXPECT_EQ(answer.successes, 1);
        // Pins both order and number: the list is asked first, the count second, and nothing
        // follows.
        EXPECT_EQ(requestedPaths(), (std::vector<std::string>{CommunicationRoutes::ListPath, CommunicationRoutes::UnreadCountPath}));
        EXPECT_EQ(storedIDs(), (std::vector<std::int64_t>{1, 2}));
        // No offline marks exist here, so the 4 from the back end is stored unadjusted.
        EXPECT_EQ(Store::communicationConfiguration(), (platform::Dictionary{{"communicationUnreadCount", 4}}));
    }
}

TEST_F(NUVCommunicationNetworkServiceTest, TheListIsSavedAndStaleOnesDeleted) {
    // Against the reply with 2 and 3, item 1 is the stale one, 2 is kept and 3 is new, which
    // leaves 2 and 3.
    importDirectly({1, 2});
    routes_.unreadCount(0);
    routes_.list(R"({"communications":[{"assetID":2,"modifiedTimestamp":1000},{"assetID":3,"modifiedTimestamp":1000}]})");
    FetchAnswer answer;
    fetch(answer);
    EXPECT_EQ(answer.successes, 1);
    EXPECT_EQ(storedIDs(), (std::vector<std::int64_t>{2, 3}));
}

TEST_F(NUVCommunicationNetworkServiceTest, BadListRepliesFailOnceAndDeleteNothing) {
    importDirectly({1});
    routes_.unreadCount(0);
    struct Case {
        const char* name;
        zova::backend::BackendReply reply;
        // True where the reply is read but has the wrong shape, which the service reports with its
        // own code 9000 and message. The other replies fail with some different error.
        bool invalidResponse;
    };
    // The body is a good empty list, which would succeed as in the test above; only its ending
    // makes it fail.
    auto truncated = zova::backend::BackendReply::json(R"({"communications":[]})");
    truncated.ending = zova::backend::BackendReply::Ending::Truncated;
    auto dropped = zova::backend::BackendReply();
    dropped.ending = zova::backend::BackendReply::Ending::Drop;
    // An empty body belongs with the wrong shapes, while text that is not JSON does not.
    const Case cases[] = {
        {"an object", zova::backend::BackendReply::json(R"({"communications":{"assetID":2}})"), true},
        {"a text", zova::backend::BackendReply::json(R"({"communications":"none"})"), true},
        {"a list at the top", zova::backend::BackendReply::json(R"([{"assetID":2}])"), true},
        {"no body", zova::backend::BackendReply::json(""), true},
        {"not JSON", zova::backend::BackendReply::text("{communications", "application/json"), false},
        {"truncated", truncated, false},
        {"HTML 500", zova::backend::BackendReply::text("<html>", "text/html", 500), false},
        {"dropped", dropped, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes_.list(c.reply);
        FetchAnswer answer;
        fetch(answer);
        ASSERT_EQ(answer.failures, 1);
        // The error may be read only now: the count of one failure above proves that it is set,
        // and the callback writes it under this mutex.
        std::lock_guard lock(answer.mutex);
        // One comparison serves both kinds. With invalidResponse set, code and message must both
        // match; otherwise at least one of them must differ.
        EXPECT_EQ(answer.error->code == 9000 && answer.error->localizedDescription() == "Invalid response object",
                  c.invalidResponse);
        EXPECT_EQ(storedIDs(), std::vector<std::int64_t>{1});
    }
}

TEST_F(NUVCommunicationNetworkServiceTest, StoreErrorsArriveAsOneSaveError) {
    // Signed out before the reply comes: the import has no context to work in.
    routes_.unreadCount(0);
    routes_.list(R"({"communications":[{"assetID":5,"modifiedTimestamp":1000}]})");
    Store::setStore(store_.get());
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    FetchAnswer answer;
    fetch(answer);
    ASSERT_EQ(answer.failures, 1);
    std::lock_guard lock(answer.mutex);
    // The errors of the import are wrapped in one error with its own domain; the single ones
    // travel in its userInfo, here exactly one.
    EXPECT_EQ(answer.error->domain, "CommunicationAssetsSaveErrors");
    EXPECT_EQ(answer.error->code, 0);
    const platform::Array* errors = answer.error->userInfo["errors"].array();
    // The pointer is null when the entry is missing or no array, so this has to stop the test
    // before the size is read.
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->size(), 1u);
}

// Expects the server's count less the items read offline plus those marked unread offline, and
// never below 0. With 3 from the server, two read and one unread, that is 3 - 2 + 1 = 2; with five
// read, 3 - 5 ends at 0.
TEST_F(NUVCommunicationNetworkServiceTest, UnreadCountAddsAndSubtractsTheChangesNotYetSent) {
    struct Case {
        std::int64_t server;
        std::vector<std::int64_t> readOffline, unreadOffline;
        std::int64_t expected;
    };
    const Case cases[] = {
        {3, {1, 2}, {}, 1},
        {3, {1, 2, 3, 4, 5}, {}, 0},
        {3, {}, {1, 2}, 5},
        {3, {1, 2}, {3}, 2},
        {0, {1}, {}, 0},
    };
    std::int64_t learner = 200;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case gets a learner of its own, 201 to 205, so the marks left by one case do not
        // enter the count of the next.
        signIn(++learner);
        // The items carry no isRead; marking 1 and 2 unread must still count as two changes, as
        // the third case expects with 5.
        importDirectly({1, 2, 3, 4, 5, 6});
        markRead(c.readOffline, true);
        markRead(c.unreadOffline, false);
        routes_.unreadCount(static_cast<int>(c.server));
        std::atomic<int> calls{0};
        // No case expects -1, so a callback that never wrote the count cannot pass.
        std::int64_t count = -1;
        std::optional<platform::Error> error;
        NUVCommunicationNetworkService::fetchCommunicationsUnreadCountCompletion(
            [&](std::int64_t value, const std::optional<platform::Error>& failure) {
                count = value;
                error = failure;
                // Raised last, so that count and error are both written when the wait sees it.
                ++calls;
            });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        EXPECT_EQ(count, c.expected);
        EXPECT_FALSE(error);
        // What is stored is the adjusted count, not the one the back end sent.
        EXPECT_EQ(Store::communicationConfiguration(), (platform::Dictionary{{"communicationUnreadCount", c.expected}}));
    }
}

// A failing count writes nothing and gives 0 with its error, and does not stop the fetch.
TEST_F(NUVCommunicationNetworkServiceTest, AFailingUnreadCountIsZeroWithItsErrorAndTheFetchGoesOn) {
    // A value other than 0, so that writing the failed count's 0 over it would show.
    ASSERT_TRUE(Store::saveCommunicationConfiguration({{"communicationUnreadCount", 9}}));
    routes_.unreadCount(zova::backend::BackendReply::text("<html>", "text/html", 500));
    std::atomic<int> calls{0};
    std::int64_t count = -1;
    std::optional<platform::Error> error;
    NUVCommunicationNetworkService::fetchCommunicationsUnreadCountCompletion(
        [&](std::int64_t value, const std::optional<platform::Error>& failure) {
            count = value;
            error = failure;
            ++calls;
        });
    ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(error);
    EXPECT_EQ(Store::communicationConfiguration(), (platform::Dictionary{{"communicationUnreadCount", 9}}));

    // The count route still answers 500 here, so this fetch succeeds in spite of a failing count
    // and must save its item.
    routes_.list(R"({"communications":[{"assetID":8,"modifiedTimestamp":1000}]})");
    FetchAnswer answer;
    fetch(answer);
    EXPECT_EQ(answer.successes, 1);
    EXPECT_EQ(storedIDs(), std::vector<std::int64_t>{8});
}

// A cancel-all while the count is asked ends the fetch with the cancellation outcome.
TEST_F(NUVCommunicationNetworkServiceTest, CancellationDuringTheUnreadCountEndsTheFetch) {
    zovatest::HoldGate gate;
    // Holds back the count's reply, so the fetch is certain to stand between its two requests when
    // the cancel comes: the list has been answered, the saving has not begun.
    backend().setHandler("GET", CommunicationRoutes::UnreadCountPath, gate.holding([](const auto&) {
        return zova::backend::BackendReply::json(R"({"communicationUnreadCount":1})");
    }));
    routes_.list(R"({"communications":[{"assetID":8,"modifiedTimestamp":1000}]})");
    FetchAnswer answer;
    // Called directly, as the fetch helper would wait for an outcome before the test could cancel.
    NUVCommunicationNetworkService::fetchCommunicationsOlderThan(0, 25, answer.success(), answer.failure());
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(apitest::waitFor([&] { return answer.successes + answer.failures > 0; }));
    // Let go only after the outcome is in, so the held reply cannot have caused it. Settling then
    // gives a late reply the chance to bring a second callback or a save, which the checks below
    // would notice.
    gate.releaseAll();
    settle();
    ASSERT_EQ(answer.failures, 1);
    {
        std::lock_guard lock(answer.mutex);
        EXPECT_TRUE(zova::NUVNetworkService::isCancellation(answer.error));
    }
    // The list with item 8 had already arrived; the cancelled fetch must not save it.
    EXPECT_TRUE(storedIDs().empty());
}

TEST_F(NUVCommunicationNetworkServiceTest, ChangeBodiesLeaveOutEmptyLists) {
    routes_.changes();
    struct Case {
        const char* name;
        // A function, because the service methods differ in their arguments; each case passes its
        // own answer's callbacks on.
        std::function<void(FetchAnswer&)> call;
        const char* path;
        const char* body;
    };
    // A side without IDs leaves its key out of the body. Deleting nothing still sends a request,
    // with an empty object as its body.
    const Case cases[] = {
        {"read only", [](FetchAnswer& a) { NUVCommunicationNetworkService::updateReadStatus({1, 2}, {}, a.success(), a.failure()); },
         CommunicationRoutes::ViewedPath, R"({"read":[1,2]})"},
        {"both", [](FetchAnswer& a) { NUVCommunicationNetworkService::updateReadStatus({1}, {3}, a.success(), a.failure()); },
         CommunicationRoutes::ViewedPath, R"({"read":[1],"unread":[3]})"},
        {"unflagged only", [](FetchAnswer& a) { NUVCommunicationNetworkService::updateFlagStatus({}, {4}, a.success(), a.failure()); },
         CommunicationRoutes::FlaggedPath, R"({"unflagged":[4]})"},
        {"deleted", [](FetchAnswer& a) { NUVCommunicationNetworkService::deleteCommunications({5, 6}, a.success(), a.failure()); },
         CommunicationRoutes::DeletePath, R"({"deleted":[5,6]})"},
        {"nothing", [](FetchAnswer& a) { NUVCommunicationNetworkService::deleteCommunications({}, a.success(), a.failure()); },
         CommunicationRoutes::DeletePath, R"({})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        FetchAnswer answer;
        c.call(answer);
        ASSERT_TRUE(apitest::waitFor([&] { return answer.successes + answer.failures > 0; }));
        EXPECT_EQ(answer.successes, 1);
        // A change is a single PUT; unlike a list fetch it must not ask for the unread count as
        // well.
        ASSERT_EQ(backend().requests().size(), 1u);
        EXPECT_EQ(backend().requests()[0].method, "PUT");
        EXPECT_EQ(bodyOf(c.path), platform::JSON::parse(c.body));
    }
    // The same routes now refuse, and the status alone has to lead to the failure callback.
    routes_.changes(500);
    FetchAnswer refused;
    NUVCommunicationNetworkService::updateFlagStatus({1}, {}, refused.success(), refused.failure());
    ASSERT_TRUE(apitest::waitFor([&] { return refused.successes + refused.failures > 0; }));
    EXPECT_EQ(refused.failures, 1);
}

}  // namespace communicationnetworktest
