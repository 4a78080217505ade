/*
 * Fetches roles from a local backend and checks what the service makes of good, malformed, broken
 * and cancelled replies. Each fetch answers into a holder, and the test waits for that answer
 * before it reads the roles or the error under the holder's mutex. The last test makes no fetch:
 * it reads the shipped roles text through the main bundle and puts it through the service's own
 * conversion and role parsing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Zova/profile/data/NUVRolesNetworkService.hpp"
#include "Zova/session/NUVRole.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/SourceTree.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/RolesRoutes.hpp"

namespace rolestest {
namespace {

using zova::NUVRolesNetworkService;
using zovatest::RolesRoutes;

struct RolesAnswer {
    std::mutex mutex;
    NUVRolesNetworkService::Roles roles;
    std::optional<platform::Error> error;
    std::atomic<int> calls{0};

    // The count is raised after the fields are written and the lock is released, so a waiter that
    // sees it finds the whole answer.
    NUVRolesNetworkService::RolesCompletion completion() {
        return [this](const NUVRolesNetworkService::Roles& value, const std::optional<platform::Error>& failure) {
            {
                std::lock_guard lock(mutex);
                roles = value;
                error = failure;
            }
            ++calls;
        };
    }
    // Gives false when no answer came or when a second one followed within 30 ms. The sleep blocks
    // this thread, so the repeat it can notice is one delivered on another thread.
    bool waitForOne() {
        if (!apitest::waitFor([this] { return calls > 0; })) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return calls == 1;
    }
};

class NUVRolesNetworkServiceTest : public apitest::ApiTest {
protected:
    RolesRoutes routes{backend()};
};

TEST_F(NUVRolesNetworkServiceTest, RolesArriveInReplyOrderAndTheCountryOnlyWhenGiven) {
    routes.roles(RolesRoutes::TwoRoles);
    for (const std::optional<std::string>& country : {std::optional<std::string>("DE"), std::optional<std::string>()}) {
        SCOPED_TRACE(country.value_or("(none)"));
        // Without this the second round would also count the first round's request, and index 0
        // would be the wrong one.
        backend().clearRequests();
        RolesAnswer answer;
        NUVRolesNetworkService::fetchRolesFor(country, answer.completion());
        ASSERT_TRUE(answer.waitForOne());
        std::lock_guard lock(answer.mutex);
        EXPECT_FALSE(answer.error);
        ASSERT_EQ(answer.roles.size(), 2u);
        // Role "2" stands before role "1", which shows that the list is not sorted by ID.
        EXPECT_EQ(answer.roles[0]->roleId, "2");
        EXPECT_EQ(answer.roles[0]->roleDescription, "Technical Specialist");
        EXPECT_TRUE(answer.roles[0]->isVisible());
        EXPECT_EQ(answer.roles[1]->roleId, "1");
        // A role that is not visible stays in the list; the fetch does not filter it out.
        EXPECT_FALSE(answer.roles[1]->isVisible());
        ASSERT_EQ(backend().requests().size(), 1u);
        EXPECT_EQ(backend().requests()[0].query, country ? "countryCode=" + *country : "");
    }
}

// Replies that arrive whole but lack a list under "response" give the service's own error, and an
// empty body counts among them. Text that is not JSON and failed transfers keep the error of the
// layer below. Either way the roles are empty.
TEST_F(NUVRolesNetworkServiceTest, BadRepliesGiveNoRolesAndTheErrorOnce) {
    struct Case {
        const char* name;
        zova::backend::BackendReply reply;
        bool invalidResponse;  // the service's own 9000, else the HTTP layer's error
    };
    auto dropped = zova::backend::BackendReply();
    dropped.ending = zova::backend::BackendReply::Ending::Drop;
    // Uses the good two-role body, so the early ending is the only thing wrong with it.
    auto truncated = zova::backend::BackendReply::json(RolesRoutes::TwoRoles);
    truncated.ending = zova::backend::BackendReply::Ending::Truncated;
    const Case cases[] = {
        {"no response list", zova::backend::BackendReply::json(R"({"roles":[]})"), true},
        {"response not a list", zova::backend::BackendReply::json(R"({"response":{"roleId":"1"}})"), true},
        {"empty body", zova::backend::BackendReply::json(""), true},
        {"a list at the top", zova::backend::BackendReply::json(R"([{"roleId":"1"}])"), true},
        {"not JSON", zova::backend::BackendReply::text("roles", "application/json"), false},
        {"truncated", truncated, false},
        {"HTML 500", zova::backend::BackendReply::text("<html>", "text/html", 500), false},
        {"dropped", dropped, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.roles(c.reply);
        RolesAnswer answer;
        NUVRolesNetworkService::fetchRolesFor("DE", answer.completion());
        ASSERT_TRUE(answer.waitForOne());
        std::lock_guard lock(answer.mutex);
        EXPECT_TRUE(answer.roles.empty());
        ASSERT_TRUE(answer.error);
        if (c.invalidResponse) {
            EXPECT_EQ(answer.error->code, 9000);
            EXPECT_EQ(answer.error->localizedDescription(), "Invalid response object");
        } else {
            // Only the service's own text is ruled out here, which leaves the wording of the HTTP
            // layer open.
            EXPECT_NE(answer.error->localizedDescription(), "Invalid response object");
        }
    }
}

// A cancel-all while the reply is held: one answer, the cancellation and no roles.
TEST_F(NUVRolesNetworkServiceTest, ACancelAllAnswersOnceWithTheCancellation) {
    zovatest::HoldGate gate;
    // The held reply is a good one, so empty roles can only come from the cancellation.
    backend().setHandler("GET", RolesRoutes::Path, gate.holding([](const zova::backend::RecordedRequest&) {
        return zova::backend::BackendReply::json(RolesRoutes::TwoRoles);
    }));
    RolesAnswer answer;
    NUVRolesNetworkService::fetchRolesFor("DE", answer.completion());
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(answer.waitForOne());
    // Let go after the answer, to show that the late reply neither answers again nor fills in the
    // roles.
    gate.releaseAll();
    (void)apitest::waitFor([] { return false; }, 0.05);
    EXPECT_EQ(answer.calls, 1);
    std::lock_guard lock(answer.mutex);
    EXPECT_TRUE(answer.roles.empty());
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(answer.error));
}

TEST_F(NUVRolesNetworkServiceTest, TheShippedRolesAreInTheFormOfTheReply) {
    // The test bundle has no roles resource.
    EXPECT_EQ(NUVRolesNetworkService::getJsonFile(), "");
    platform::Bundle::setMainPath(zovatest::sourcePath("resources"));
    std::string text = NUVRolesNetworkService::getJsonFile();
    // The main path is shared by the whole process, so it goes back to the test bundle right after
    // the read, before an assertion can leave the test.
    platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
    auto reply = NUVRolesNetworkService::convertToDictionary(text);
    ASSERT_TRUE(reply);
    auto roles = NUVRolesNetworkService::rolesOfReply(platform::Value(*reply));
    ASSERT_TRUE(roles);
    // An empty list would let the loop below pass without checking a role.
    ASSERT_FALSE(roles->empty());
    for (const auto& role : *roles) {
        EXPECT_TRUE(role->roleId);
        EXPECT_TRUE(role->roleDescription);
    }
    // Valid JSON is not enough: the top level must be an object. Cut-off and empty text give
    // nothing as well.
    EXPECT_FALSE(NUVRolesNetworkService::convertToDictionary("[1]"));
    EXPECT_FALSE(NUVRolesNetworkService::convertToDictionary("{\"a\":"));
    EXPECT_FALSE(NUVRolesNetworkService::convertToDictionary(""));
}

}  // namespace
}  // namespace rolestest
