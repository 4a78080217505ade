/*
 * Makes marks in the store as if offline, flushes them to the local back end and checks what each
 * of the three PUT paths received and what became of the marks. A test picks the status with
 * answer, makes the marks with markOffline and sends them with flushAndWait, then reads the bodies
 * through bodyAt. A successful answer clears the marks and removes the deleted item; a failed one
 * leaves them all in place for the next flush.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/communications/data/NUVCommunicationOfflineFlush.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/communications/data/CommunicationsTestSupport.hpp"

namespace communicationstest {

using zova::NUVCommunicationOfflineFlush;
using zova::NUVNetworkService;
using zova::backend::BackendReply;
using zova::backend::RecordedRequest;

// The communications store of CommunicationsTest with the local back end behind the REST service:
// items 1 to 4 imported for the learner (principal IDs 101 to 104), 1 and 3 unread.
class NUVCommunicationOfflineFlushTest : public CommunicationsTest {
protected:
    void SetUp() override {
        apitest::world();
        CommunicationsTest::SetUp();
        platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
        // The back end is shared through world(), so requests recorded earlier would otherwise be
        // counted as the flush's.
        backend().clearRequests();
        platform::Array items;
        for (std::int64_t ID = 1; ID <= 4; ++ID)
            items.push_back(item(ID, {{"isRead", ID % 2 == 0}, {"principalAssetID", 100 + ID}}));
        ASSERT_TRUE(import(items).empty());
    }
    // Requests still running are cancelled and waited for before the base class takes its set-up
    // down, so that no reply arrives in between.
    void TearDown() override {
        NUVNetworkService::cancelAllRunningServices();
        waitFor([] { return NUVNetworkService::runningServicesCount() == 0; });
        CommunicationsTest::TearDown();
    }
    static zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    static std::string path(const char* endpoint) { return NUVNetworkService::appendBaseName(endpoint); }
    // Gives all three flush paths the same status. The replies are set under the full path, with
    // the base name added, since that is the form bodyAt compares requests with.
    void answer(int status) {
        for (const char* endpoint : {NUVCommunicationOfflineFlush::ViewedPath, NUVCommunicationOfflineFlush::FlaggedPath,
                                     NUVCommunicationOfflineFlush::DeletePath})
            backend().setReply("PUT", path(endpoint), BackendReply::json("{}", status));
    }
    // Read 1 and 2 offline (1 becomes read, 2 unread), flag 2 and 3, delete 4.
    void markOffline() {
        // One flag serves all four marks, so each wait has to end before the flag is cleared for
        // the next. Both read marks go against the imported value, 1 from unread and 2 from read,
        // which makes each of them a change to send.
        bool done = false;
        Service::updateCommunicationReadStatus({1}, true, [&] { done = true; }, nullptr);
        waitFor([&] { return done; });
        done = false;
        Service::updateCommunicationReadStatus({2}, false, [&] { done = true; }, nullptr);
        waitFor([&] { return done; });
        done = false;
        Service::updateCommunicationFlagStatus({2, 3}, true, [&] { done = true; }, nullptr);
        waitFor([&] { return done; });
        done = false;
        Service::markCommunicationItemsForDeletion({platform::Dictionary{{"assetID", 4}}}, [&] { done = true; });
        waitFor([&] { return done; });
        settle();
    }
    // The body each flush path received, parsed; null when it got none.
    platform::Value bodyAt(const char* endpoint) {
        for (const RecordedRequest& request : backend().requests())
            if (request.path == path(endpoint) && request.method == "PUT")
                return platform::JSON::parse(request.body).value_or(platform::Value());
        return {};
    }
    // Lets the flush's requests answer and the store's resets run.
    void flushAndWait(std::size_t requests) {
        // The first settling lets the store look up its marks and the requests go out. The
        // requests are then counted since the last clearRequests, the services run to their end,
        // and the second settling lets the resets queued by their replies run.
        NUVCommunicationOfflineFlush::flushPendingCommunicationAssetsData();
        settle();
        ASSERT_TRUE(backend().waitForRequests(requests));
        waitFor([] { return NUVNetworkService::runningServicesCount() == 0; });
        settle();
    }
    // Builds a list in the form the flush sends, where each item carries both its asset ID and its
    // principal ID.
    static platform::Value items(std::initializer_list<std::pair<std::int64_t, std::int64_t>> pairs) {
        platform::Array list;
        for (auto [ID, principal] : pairs) list.push_back(platform::Dictionary{{"assetID", ID}, {"principalAssetID", principal}});
        return list;
    }
};

TEST_F(NUVCommunicationOfflineFlushTest, EachMarkGoesInItsOwnRequestAndClearsOnSuccess) {
    answer(200);
    markOffline();
    // Three requests for four items: reads and unreads share one body, flags and deletions have
    // one each. Item 2 goes in two of them.
    flushAndWait(3);
    EXPECT_EQ(bodyAt(NUVCommunicationOfflineFlush::ViewedPath),
              platform::Value(platform::Dictionary{{"read", items({{1, 101}})}, {"unread", items({{2, 102}})}}));
    EXPECT_EQ(bodyAt(NUVCommunicationOfflineFlush::FlaggedPath),
              platform::Value(platform::Dictionary{{"flagged", items({{2, 102}, {3, 103}})}}))
        << "an empty list stays out of the body";
    EXPECT_EQ(bodyAt(NUVCommunicationOfflineFlush::DeletePath),
              platform::Value(platform::Dictionary{{"deleted", items({{4, 104}})}}));

    // The marks clear on the main context once each answer is in, which a slow machine reaches
    // after the requests' end.
    waitFor([&] {
        // Each state is checked to exist before it is used, and a missing change value counts as
        // still marked, so the wait goes on until the marks are really cleared.
        return state(1) && !state(1)->readChanged().value_or(true) && state(2) &&
               !state(2)->readChanged().value_or(true) && state(3) && !state(3)->flagChanged().value_or(true) &&
               state(4) == nullptr;
    });
    // The wait's result is not looked at, so these checks are what fails, naming the mark that
    // stayed.
    EXPECT_FALSE(state(1)->readChanged().value_or(true));
    EXPECT_FALSE(state(2)->readChanged().value_or(true));
    EXPECT_FALSE(state(3)->flagChanged().value_or(true));
    EXPECT_EQ(state(4), nullptr) << "the deleted item leaves the store";

    // Nothing left marked: a second flush sends nothing.
    backend().clearRequests();
    NUVCommunicationOfflineFlush::flushPendingCommunicationAssetsData();
    settle();
    // Passes only when the wait runs out without a request.
    EXPECT_FALSE(backend().waitForRequests(1, 0.3));
}

TEST_F(NUVCommunicationOfflineFlushTest, AFailedRequestKeepsItsMarks) {
    for (int status : {500, 503}) {
        SCOPED_TRACE(status);
        answer(status);
        // The marks are made once. The 503 round sends those that survived the 500 round, so its
        // three requests show that a failed mark is sent again.
        if (status == 500) markOffline();
        // Otherwise the three requests of the first round would satisfy the second round's wait.
        backend().clearRequests();
        flushAndWait(3);
        EXPECT_TRUE(state(1)->readChanged().value_or(false));
        EXPECT_TRUE(state(3)->flagChanged().value_or(false));
        // The item may leave the store only after a successful answer; until then it stays, marked
        // as deleted.
        ASSERT_NE(state(4), nullptr);
        EXPECT_TRUE(state(4)->markDeleted().value_or(false));
    }
}

}  // namespace communicationstest
