/*
 * Drives the discover network service against a scripted HTTP backend and checks what reaches the
 * completion, the local store and the learner session. A typical test sets a canned reply on a
 * route, runs one fetch through the fixture, then compares the answer and the stored IDs with what
 * the reply should leave behind. Tests often chain several replies on purpose, so rows stored by
 * one step are the baseline for the next and the order of the steps matters. The recurring
 * question is which malformed replies count as errors, which count as success, and whether
 * existing rows survive them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "tests/Zova/discover/data/DiscoverServiceTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace discoverservicetest {
namespace {

using SpotlightAnswers = Answers<const std::optional<NUVDiscoverNetworkService::Spotlights>&, const std::optional<platform::Error>&>;
using ContentRoutes = zovatest::DiscoverRoutes;

// Adds fetch helpers that wait for the single answer, and readers that reduce stored rows to sets
// of IDs. The readers map a row without an ID to -1, so such a row shows up in an exact set
// comparison instead of vanishing. Being sets, they hide duplicates: two rows with the same ID
// look like one.
class NUVDiscoverContentServiceTest : public DiscoverServiceTest {
protected:
    // Spotlights need their own helper because their completion carries a list as well as an
    // error, which does not fit the error-only signature taken by fetch.
    void fetchSpotlights(SpotlightAnswers& answers) {
        NUVDiscoverNetworkService::fetchSpotlightsWithCompletion(answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
    }
    // Takes a plain function pointer, so one helper serves the saved, liked, category and recently
    // viewed fetches, whose completions carry only an error. The check is an EXPECT, so a missing
    // answer is recorded as a failure but the calling test carries on.
    void fetch(void (*operation)(NUVDiscoverNetworkService::Completion), ErrorAnswers& answers) {
        operation(answers.completion());
        EXPECT_TRUE(answeredOnce(answers));
    }
    std::set<std::int64_t> storedSpotlights() {
        std::set<std::int64_t> IDs;
        for (const auto& row : all<zova::NUVSpotlight>()) IDs.insert(row->spotlightID().value_or(-1));
        return IDs;
    }
    std::set<std::int64_t> storedSaved() {
        std::set<std::int64_t> IDs;
        for (const auto& row : all<zova::NUVSavedContent>()) IDs.insert(row->assetID().value_or(-1));
        return IDs;
    }
    std::set<std::int64_t> storedLiked() {
        std::set<std::int64_t> IDs;
        for (const auto& row : all<zova::NUVLikedContent>()) IDs.insert(row->assetID().value_or(-1));
        return IDs;
    }
    // Sets the baseline rows through the real fetch path, not by writing to the store. The ASSERT
    // leaves only this helper when it fails; the calling test still runs its next line.
    void storeSpotlights(const std::string& json) {
        routes.get(ContentRoutes::Spotlights, json);
        SpotlightAnswers answers;
        fetchSpotlights(answers);
        ASSERT_FALSE(answers.get<1>());
    }
};

// The two adjacent literals join into one JSON document. IDs 1 and 2 are the baseline that later
// steps compare against.
constexpr const char* TwoSpotlights =
    R"({"spotlights":[{"spotlightId":1,"entityType":"ASSET","entityId":11,"title":"One","visible":true},)"
    R"({"spotlightId":2,"entityType":"ASSET","entityId":12,"title":"Two","visible":true}]})";

TEST_F(NUVDiscoverContentServiceTest, SpotlightsAreStoredStaleOnesDeletedAndTheNotificationPostedOnMain) {
    storeSpotlights(TwoSpotlights);
    EXPECT_EQ(storedSpotlights(), (std::set<std::int64_t>{1, 2}));

    // Declared before the observation, so both outlive it when the scope unwinds; the callback
    // holds them by reference.
    std::atomic<int> posted{0};
    std::atomic<bool> postedOnMain{false};
    // Registered after the first store, so that fetch is not counted and posted starts at zero for
    // the replies below.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVDiscoverNetworkService::SpotlightsFetchedNotification, nullptr, nullptr, [&](const platform::Notification&) {
            postedOnMain = platform::isMainThread();
            ++posted;
        });
    // Overlaps the stored set {1, 2} in one ID: 1 is missing from the reply and must go, 2 must
    // stay, 3 must be added, giving {2, 3}.
    routes.get(ContentRoutes::Spotlights, R"({"spotlights":[{"spotlightId":2,"title":"Two"},{"spotlightId":3,"title":"Three"}]})");
    SpotlightAnswers answers;
    fetchSpotlights(answers);
    EXPECT_FALSE(answers.get<1>());
    ASSERT_TRUE(answers.get<0>());
    EXPECT_EQ(answers.get<0>()->size(), 2u);
    EXPECT_EQ(storedSpotlights(), (std::set<std::int64_t>{2, 3}));
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(postedOnMain);

    // One entry without an ID: nothing deleted, every entry still imported.
    routes.get(ContentRoutes::Spotlights, R"({"spotlights":[{"spotlightId":4,"title":"Four"},{"title":"no ID"}]})");
    SpotlightAnswers again;
    fetchSpotlights(again);
    EXPECT_FALSE(again.get<1>());
    // Checks membership, not the exact set, because the entry without an ID is imported too and
    // would appear as -1. IDs 2 and 3 surviving proves the deletion was skipped: 2 and 3 are not
    // in this reply.
    EXPECT_TRUE(storedSpotlights().count(2) && storedSpotlights().count(3) && storedSpotlights().count(4));

    // An empty list is the server saying there are none.
    routes.get(ContentRoutes::Spotlights, R"({"spotlights":[]})");
    SpotlightAnswers none;
    fetchSpotlights(none);
    EXPECT_FALSE(none.get<1>());
    // Counts just the rows with known IDs and leaves open what happens to the one without an ID.
    EXPECT_EQ(storedSpotlights().count(2) + storedSpotlights().count(3) + storedSpotlights().count(4), 0u);
    // One post for each of the three fetches since the observer was added, the one with an
    // incomplete entry and the empty one included.
    EXPECT_EQ(posted, 3);
}

// The baseline is stored once. Since no case may change it, every pass can compare with the same
// {1, 2}, and a case that did alter the rows would also fail the passes after it.
TEST_F(NUVDiscoverContentServiceTest, UnusableSpotlightRepliesFailOnceAndChangeNothing) {
    storeSpotlights(TwoSpotlights);
    struct Case {
        const char* name;
        BackendReply reply;
        const char* message;  // empty: the HTTP layer's error
    };
    // The expected message depends on how far the reply gets: a top level that is not an object is
    // an invalid response, while an object without a usable list of objects under "spotlights" is
    // reported as missing spotlights.
    std::vector<Case> cases = {
        {"a list", BackendReply::json(R"([{"spotlightId":1}])"), NUVDiscoverNetworkService::InvalidResponseMessage},
        {"empty body", BackendReply::json(""), NUVDiscoverNetworkService::InvalidResponseMessage},
        {"empty object", BackendReply::json("{}"), NUVDiscoverNetworkService::SpotlightsMissingMessage},
        {"no member", BackendReply::json(R"({"items":[]})"), NUVDiscoverNetworkService::SpotlightsMissingMessage},
        {"null member", BackendReply::json(R"({"spotlights":null})"), NUVDiscoverNetworkService::SpotlightsMissingMessage},
        {"member of the wrong type", BackendReply::json(R"({"spotlights":{"spotlightId":1}})"),
         NUVDiscoverNetworkService::SpotlightsMissingMessage},
        {"not objects", BackendReply::json(R"({"spotlights":[1,2]})"), NUVDiscoverNetworkService::SpotlightsMissingMessage},
    };
    for (auto& [name, reply] : transportFailures()) cases.push_back({name, reply, ""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.reply("GET", ContentRoutes::Spotlights, c.reply);
        SpotlightAnswers answers;
        fetchSpotlights(answers);
        EXPECT_FALSE(answers.get<0>());
        auto error = answers.get<1>();
        ASSERT_TRUE(error);
        // Tests the first character, so "" selects the other branch. Code 9000 marks the service's
        // own errors; for transport failures it is enough that the code differs, as the exact one
        // varies with the failure.
        if (*c.message) {
            EXPECT_EQ(error->code, 9000);
            EXPECT_EQ(error->localizedDescription(), c.message);
        } else {
            EXPECT_NE(error->code, 9000);
        }
        EXPECT_EQ(storedSpotlights(), (std::set<std::int64_t>{1, 2}));
    }
}

// Without a background context the import answers with nothing: the fetch still ends, with no
// spotlights and no error, and the screens are told to reload.
TEST_F(NUVDiscoverContentServiceTest, WithoutABackgroundContextTheFetchStillCompletes) {
    // Both steps are needed: clearing the learner alone would leave a context made earlier
    // available to the import.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    Discover::useStore(&store());  // drops any context made so far
    std::atomic<int> posted{0};
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVDiscoverNetworkService::SpotlightsFetchedNotification, nullptr, nullptr,
        [&](const platform::Notification&) { ++posted; });
    routes.get(ContentRoutes::Spotlights, TwoSpotlights);
    SpotlightAnswers answers;
    fetchSpotlights(answers);
    // Neither a list nor an error is a third outcome, distinct from an empty list and from a
    // failure, so callers cannot take a missing error to mean that a list is present.
    EXPECT_FALSE(answers.get<0>());
    EXPECT_FALSE(answers.get<1>());
    EXPECT_EQ(posted, 1);
}

TEST_F(NUVDiscoverContentServiceTest, SavedContentReplacesTheLearnersRowsOfflineOnesToo) {
    routes.get(ContentRoutes::SavedContent, R"({"savedContent":[{"assetId":5,"principalAssetId":51,"sourceType":"ASSET"},)"
                                      R"({"assetId":6,"principalAssetId":61,"sourceType":"COURSE"}]})");
    ErrorAnswers first;
    fetch(&NUVDiscoverNetworkService::fetchSavedContentWithCompletion, first);
    EXPECT_FALSE(first.get<0>());
    EXPECT_EQ(storedSaved(), (std::set<std::int64_t>{5, 6}));
    // A save made offline that the server has not heard of yet.
    Discover::saveAsset({zova::SavedAsset{zova::AssetType::Resource, 7, 71, 1000}});
    // No fetch has run since the last check, so 7 can only come from the local save. It becomes
    // part of the baseline that the refused replies below must leave alone.
    EXPECT_EQ(storedSaved(), (std::set<std::int64_t>{5, 6, 7}));

    struct Case {
        const char* name;
        BackendReply reply;
        const char* message;
    };
    std::vector<Case> cases = {
        {"a list", BackendReply::json("[]"), NUVDiscoverNetworkService::InvalidResponseMessage},
        {"empty object", BackendReply::json("{}"), NUVDiscoverNetworkService::SavedContentMissingMessage},
        {"no member", BackendReply::json(R"({"saved":[]})"), NUVDiscoverNetworkService::SavedContentMissingMessage},
        {"member of the wrong type", BackendReply::json(R"({"savedContent":"none"})"),
         NUVDiscoverNetworkService::SavedContentMissingMessage},
        {"not objects", BackendReply::json(R"({"savedContent":[5]})"), NUVDiscoverNetworkService::SavedContentMissingMessage},
    };
    for (auto& [name, reply] : transportFailures()) cases.push_back({name, reply, ""});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.reply("GET", ContentRoutes::SavedContent, c.reply);
        ErrorAnswers answers;
        fetch(&NUVDiscoverNetworkService::fetchSavedContentWithCompletion, answers);
        ASSERT_TRUE(answers.get<0>());
        // For transport failures the message is empty and only the presence of an error, asserted
        // above, is checked.
        if (*c.message) { EXPECT_EQ(messageOf(answers.get<0>()), c.message); }
        EXPECT_EQ(storedSaved(), (std::set<std::int64_t>{5, 6, 7}));
    }

    // A valid empty list is a full replacement by nothing: 5 and 6 go, and so does 7, which was
    // saved only locally. The refused replies above kept the same three rows.
    routes.get(ContentRoutes::SavedContent, R"({"savedContent":[]})");
    ErrorAnswers emptied;
    fetch(&NUVDiscoverNetworkService::fetchSavedContentWithCompletion, emptied);
    EXPECT_FALSE(emptied.get<0>());
    EXPECT_TRUE(storedSaved().empty());
}

TEST_F(NUVDiscoverContentServiceTest, LikedContentKeepsRowsWithoutAListAndLeavesOutEntriesWithoutIDs) {
    routes.get(ContentRoutes::LikedContent, R"({"entities":[{"entityId":1,"entityPrincipalId":10,"entityType":"ASSET","like":true},)"
                                      R"({"entityId":2,"entityPrincipalId":20,"entityType":"ASSET","like":true}]})");
    ErrorAnswers first;
    fetch(&NUVDiscoverNetworkService::fetchLikedContentWithCompletion, first);
    EXPECT_FALSE(first.get<0>());
    EXPECT_EQ(storedLiked(), (std::set<std::int64_t>{1, 2}));

    // Unlike saved content, where such shapes are errors, liked content without a usable list ends
    // without an error and keeps its rows. Callers therefore cannot tell these replies from a real
    // update by the error alone.
    for (const char* reply : {"{}", R"({"entities":null})", R"({"entities":{"entityId":3}})", R"({"entities":[3]})"}) {
        SCOPED_TRACE(reply);
        routes.get(ContentRoutes::LikedContent, reply);
        ErrorAnswers answers;
        fetch(&NUVDiscoverNetworkService::fetchLikedContentWithCompletion, answers);
        EXPECT_FALSE(answers.get<0>());
        EXPECT_EQ(storedLiked(), (std::set<std::int64_t>{1, 2}));
    }
    // Only the top level matters here: a bare list is an error even when empty, while an object
    // lacking the list was accepted above.
    routes.get(ContentRoutes::LikedContent, "[]");
    ErrorAnswers list;
    fetch(&NUVDiscoverNetworkService::fetchLikedContentWithCompletion, list);
    EXPECT_EQ(messageOf(list.get<0>()), NUVDiscoverNetworkService::InvalidResponseMessage);

    // Entry 4 names no principal: it neither keeps a row nor becomes one.
    routes.get(ContentRoutes::LikedContent, R"({"entities":[{"entityId":2,"entityPrincipalId":20,"entityType":"ASSET","like":true},)"
                                      R"({"entityId":4,"entityType":"ASSET","like":true},)"
                                      R"({"entityId":"5","entityPrincipalId":50,"entityType":"ASSET","like":true}]})");
    ErrorAnswers partial;
    fetch(&NUVDiscoverNetworkService::fetchLikedContentWithCompletion, partial);
    EXPECT_FALSE(partial.get<0>());
    // Row 1 is deleted because the reply no longer lists it, and 2 stays. Entry 4 lacks a
    // principal and "5" is a string, not an integer, so neither is stored, although the fetch
    // still reports no error.
    EXPECT_EQ(storedLiked(), (std::set<std::int64_t>{2}));
}

TEST_F(NUVDiscoverContentServiceTest, CategoriesAreSetOnMainAfterTheCompletionAndAnEmptyListKeepsThem) {
    routes.get(ContentRoutes::Categories, R"([{"categoryCode":7,"categoryTitle":"Alpha","categoryOrder":1},)"
                                    R"({"categoryCode":8,"categoryTitle":"Beta","categoryOrder":2}])");
    ErrorAnswers answers;
    // Called directly instead of through fetch, so that the state between the completion and the
    // main-thread update can be observed.
    NUVDiscoverNetworkService::fetchCategoriesWithCompletion(answers.completion());
    // The main loop has not run yet: the completion comes before the categories are set.
    ASSERT_TRUE(backend().waitForRequests(1));
    // Polls with plain sleeps, which do not run the main loop, for at most 500 x 10 ms, or about 5
    // seconds. Waiting in a way that ran the loop could set the categories before the emptiness
    // check below.
    for (int i = 0; i < 500 && answers.calls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(answers.calls, 1);
    EXPECT_TRUE(zova::NUVAppSession::sharedSession().learnerDetails()->categories.empty());
    // Lets the pending main-thread work run; only after this are the categories expected in the
    // session.
    settle();
    auto categories = zova::NUVAppSession::sharedSession().learnerDetails()->categories;
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0]->categoryCode, 7);
    EXPECT_EQ(categories[1]->categoryTitle, "Beta");

    for (const char* reply : {"[]", "{}", R"([1])"}) {
        SCOPED_TRACE(reply);
        routes.get(ContentRoutes::Categories, reply);
        ErrorAnswers again;
        fetch(&NUVDiscoverNetworkService::fetchCategoriesWithCompletion, again);
        // Converted to std::string because comparing two const char pointers would compare
        // addresses. The empty list succeeds, while an object or a list of non-objects is invalid;
        // in each case the two earlier categories remain.
        if (std::string(reply) == "[]") EXPECT_FALSE(again.get<0>());
        else EXPECT_EQ(messageOf(again.get<0>()), NUVDiscoverNetworkService::InvalidResponseMessage);
        EXPECT_EQ(zova::NUVAppSession::sharedSession().learnerDetails()->categories.size(), 2u);
    }
}

TEST_F(NUVDiscoverContentServiceTest, RecentlyViewedLeavesOutAssetsWithoutIntegerIDs) {
    // The second asset's ID is the string "2", which is not converted: the asset is skipped, the
    // other one is stored, and the fetch succeeds.
    routes.get(ContentRoutes::RecentlyViewed, R"({"recentlyViewedAssets":{"a":{"assetID":1,"principalAssetID":10,"timestamp":5},)"
                                        R"("b":{"assetID":"2","principalAssetID":20,"timestamp":6}},"learningNow":{}})");
    ErrorAnswers answers;
    fetch(&NUVDiscoverNetworkService::fetchRecentlyViewedWithCompletion, answers);
    EXPECT_FALSE(answers.get<0>());
    std::set<std::int64_t> IDs;
    for (const auto& row : all<zova::NUVRecentlyViewed>()) IDs.insert(row->assetID().value_or(-1));
    EXPECT_EQ(IDs, (std::set<std::int64_t>{1}));

    // An object without any of the expected members is still a success; only the top-level list
    // below is refused.
    routes.get(ContentRoutes::RecentlyViewed, "{}");
    ErrorAnswers empty;
    fetch(&NUVDiscoverNetworkService::fetchRecentlyViewedWithCompletion, empty);
    EXPECT_FALSE(empty.get<0>());
    routes.get(ContentRoutes::RecentlyViewed, "[]");
    ErrorAnswers list;
    fetch(&NUVDiscoverNetworkService::fetchRecentlyViewedWithCompletion, list);
    EXPECT_EQ(messageOf(list.get<0>()), NUVDiscoverNetworkService::InvalidResponseMessage);
}

TEST_F(NUVDiscoverContentServiceTest, EntityDataIsHandedBackAndTheBodySentAsGiven) {
    using ReplyAnswers = Answers<const std::optional<Dictionary>&, const std::optional<platform::Error>&>;
    routes.reply("POST", ContentRoutes::UserEntityData, BackendReply::json(R"({"entities":[{"id":1}]})"));
    ReplyAnswers answers;
    NUVDiscoverNetworkService::fetchUserInfoForEntites(Dictionary{{"ids", Array{1, 2}}}, answers.completion());
    ASSERT_TRUE(answeredOnce(answers));
    ASSERT_TRUE(answers.get<0>());
    EXPECT_TRUE(answers.get<0>()->contains("entities"));
    auto sent = requestsTo(ContentRoutes::UserEntityData);
    ASSERT_EQ(sent.size(), 1u);
    // Looks for the quoted key alone, so the check does not depend on how the serializer spaces or
    // orders the body. The values 1 and 2 are not checked.
    EXPECT_EQ(sent[0].body.find("\"ids\"") != std::string::npos, true);

    routes.reply("POST", ContentRoutes::UserEntityData, BackendReply::json("[1]"));
    ReplyAnswers list;
    NUVDiscoverNetworkService::fetchUserInfoForEntites(Dictionary{}, list.completion());
    ASSERT_TRUE(answeredOnce(list));
    EXPECT_FALSE(list.get<0>());
    EXPECT_EQ(messageOf(list.get<1>()), NUVDiscoverNetworkService::InvalidResponseMessage);
}

// A cancel-all while the reply is held: one answer, the cancellation, nothing stored.
TEST_F(NUVDiscoverContentServiceTest, ACancelAllAnswersOnceWithTheCancellation) {
    zovatest::HoldGate gate;
    // The handler parks on the gate before replying, which keeps the request in flight for as long
    // as the test needs.
    backend().setHandler("GET", ContentRoutes::path(ContentRoutes::Spotlights),
                         gate.holding([](const apitest::RecordedRequest&) { return BackendReply::json(TwoSpotlights); }));
    SpotlightAnswers answers;
    NUVDiscoverNetworkService::fetchSpotlightsWithCompletion(answers.completion());
    // Cancelling before the request has arrived would exercise a different path, so the test waits
    // until the handler holds it.
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    // The gate is still closed here, so this answer can only come from the cancellation, not from
    // the reply.
    ASSERT_TRUE(apitest::waitFor([&] { return answers.calls > 0; }));
    gate.releaseAll();
    // With the reply released, this leaves time for a late second answer or a stray import to show
    // up before the count and the store are checked.
    settle(0.1);
    EXPECT_EQ(answers.calls, 1);
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(answers.get<1>()));
    EXPECT_TRUE(storedSpotlights().empty());
}

}  // namespace
}  // namespace discoverservicetest
