/*
 * Runs the demo command's whole road in process against a local backend and checks the requests
 * sent, the text printed and what is left in storage. One World holds the backend for the whole
 * process, while the fixture gives each test a fresh container, a reinstalled tenant and an empty
 * request log. A test calls run(), then reads output() for the printed text and received() or
 * find() for the traffic. The parameterised suite breaks one step at a time and expects the road
 * to end at that step. TearDown resets the shared session, sign-on provider and configuration,
 * because these singletons outlive each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/maker/KlSignOnProvider.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/DemoRun.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tools/backend/core/LocalBackend.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace {

using zova::backend::BackendReply;
using zova::backend::DemoTenant;
using zova::backend::LocalBackend;
using zova::backend::RecordedRequest;

// The demo tenant on one server for the whole process: the app reads its hosts' port once.
struct World {
    LocalBackend backend;
    DemoTenant tenant;
    World() { ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1); }
};

// The static is built on the first call, which comes from SetUp, so the port is in the environment
// before any test runs the road.
World& world() {
    static World instance;
    return instance;
}

// The road against the demo tenant, each test in a fresh app container.
class DemoRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // container_ is a member and so is built before SetUp runs, which means this reload
        // already happens with the fresh container in place.
        platform::UserDefaults::standard().reload();
        world().tenant.install(backend());
        // The log is shared by all tests of the process, so it is emptied here for received() to
        // list this test's requests alone.
        backend().clearRequests();
        platform::KlSignOnProvider::shared().configureDemoAccount(tenant().userName(), tenant().accountToken());
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    void TearDown() override {
        // Requests still running are cancelled and given up to 5 seconds to end before the session
        // below them is reset. The wait's result is dropped, so running out of time does not fail
        // the test.
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)platform::RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        zova::NUVAppSession::sharedSession().initSession(nullptr);
        zova::NUVAppSession::sharedSession().setUserLogOutInProgress(false);
        platform::KlSignOnProvider::shared().reset();
        zova::NUVConfiguration::sharedConfiguration().clear();
    }

    LocalBackend& backend() { return world().backend; }
    const DemoTenant& tenant() { return world().tenant; }

    bool run() {
        // Emptying the stream first makes output() hold the latest run only, which matters where a
        // test runs the road twice.
        output_.str("");
        return zova::DemoRun::run(output_, 10);
    }
    std::string output() const { return output_.str(); }
    // "METHOD path" of every request, in arrival order.
    std::vector<std::string> received() {
        std::vector<std::string> lines;
        for (const auto& request : backend().requests()) lines.push_back(request.method + " " + request.path);
        return lines;
    }
    // The pointer returned points into requests_, which the next call replaces, so a result must
    // be used before find() is called again. It is null when no request matches, and with several
    // matches the first to arrive wins.
    const RecordedRequest* find(const std::string& method, const std::string& requestPath) {
        requests_ = backend().requests();
        for (const auto& request : requests_)
            if (request.method == method && request.path == requestPath) return &request;
        return nullptr;
    }

    platform::TemporaryContainer container_;
    std::ostringstream output_;
    std::vector<RecordedRequest> requests_;
};

TEST_F(DemoRunTest, TheRoadSignsInStoresTheResultsAndLogsOut) {
    ASSERT_TRUE(run()) << output();

    // A fresh container has no maintenance address yet, so the check asks nothing.
    EXPECT_EQ(received(), (std::vector<std::string>{"POST /NUVService/authentication", "GET /NUVService/learner",
                                                     "GET /NUVService/configuration",
                                                     "GET /NUVService/configuration/audienceLastRefreshTime",
                                                     "DELETE /NUVService/authentication/authtoken"}));
    const RecordedRequest* signIn = find("POST", "/NUVService/authentication");
    ASSERT_TRUE(signIn);
    // Sign-in sends the account token in its body. The auth token checked further down is a
    // different one, which the later requests carry in a header.
    EXPECT_NE(signIn->body.find("\"pdAuthToken\":\"" + tenant().accountToken() + "\""), std::string::npos)
        << signIn->body;
    for (auto [method, requestPath] : {std::pair{"GET", "/NUVService/learner"},
                                       std::pair{"DELETE", "/NUVService/authentication/authtoken"}}) {
        const RecordedRequest* request = find(method, requestPath);
        ASSERT_TRUE(request) << requestPath;
        EXPECT_EQ(request->header("Auth-Token"), tenant().authToken()) << requestPath;
    }

    // What the road stored reads back from the container.
    auto stored = zova::NUVLearnerDetailsPersistentService::learnerDetails();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->learnerID, 1001);
    EXPECT_EQ(stored->authToken, tenant().authToken());
    EXPECT_EQ(stored->firstName, "Dana");
    EXPECT_EQ(stored->preferredLocaleCode, "en_US");
    EXPECT_EQ(zova::NUVLearnerDetails::lastLoggedInLearnerID(), 1001);
    // Clearing the shared configuration before asking makes the value come from what was stored,
    // not from what the run left in memory.
    zova::NUVConfiguration::sharedConfiguration().clear();
    EXPECT_EQ(zova::NUVConfiguration::sharedConfiguration().valueForKey("MAINTENANCE_CHECK_URL"),
              platform::Value(backend().baseURL() + "/maintenance"));

    for (const char* line : {"Signed in: learner 1001, Dana Demo\n", "preferred locale: en_US (English (US))",
                             "Learner record: stored, reads back learner 1001", "Logged out:"})
        EXPECT_NE(output().find(line), std::string::npos) << line << "\n" << output();
}

// The second run finds the maintenance address the first one stored and asks it first.
TEST_F(DemoRunTest, ALaterRunChecksTheStoredMaintenanceAddressFirst) {
    struct Case {
        int status;
        bool inMaintenance;
    };
    // The reply's status decides the case: with 503 the road goes on, and with 200 it stops
    // because the server counts as being in maintenance.
    for (Case c : {Case{503, false}, Case{200, true}}) {
        SCOPED_TRACE(c.status);
        world().tenant.install(backend());
        // This run has to succeed, since it is the one that stores the address the second run
        // asks.
        ASSERT_TRUE(run()) << output();
        // The reply is set and the log cleared between the two runs, so the checks below see the
        // second run's requests only.
        backend().setReply("GET", "/maintenance", BackendReply::text("", "text/html", c.status));
        backend().clearRequests();

        EXPECT_EQ(run(), !c.inMaintenance) << output();
        auto requests = received();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front(), "GET /maintenance");
        if (c.inMaintenance) {
            EXPECT_EQ(requests.size(), 1u);
            EXPECT_NE(output().find("Maintenance check failed: the server is in maintenance"), std::string::npos)
                << output();
        } else {
            // The maintenance check plus the five requests of a full road, as listed in the first
            // test.
            EXPECT_EQ(requests.size(), 6u);
        }
    }
}

// A failing step ends the road there, with its error, and nothing after it is asked.
struct FailureCase {
    const char* name;
    // Runs after SetUp, so it can override the account or a reply that SetUp put in place.
    std::function<void(LocalBackend&)> arrange;
    std::vector<std::string> messageParts;
    // The exact requests in order, ending with the one that fails. It is empty when the road stops
    // before asking the server anything.
    std::vector<std::string> requests;
};

// googletest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class DemoRunFailureTest : public DemoRunTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DemoRunFailureTest, StopsTheRoadWithTheStepsError) {
    GetParam().arrange(backend());
    EXPECT_FALSE(run());
    for (const auto& part : GetParam().messageParts)
        EXPECT_NE(output().find(part), std::string::npos) << part << "\n" << output();
    // Logging out is the road's last step, so its line must be absent after any failure.
    EXPECT_EQ(output().find("Logged out"), std::string::npos) << output();
    EXPECT_EQ(received(), GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, DemoRunFailureTest,
    ::testing::Values(
        FailureCase{"NoDemoAccount",
                    [](LocalBackend&) {
                        platform::KlSignOnProvider::shared().configureDemoAccount(std::nullopt, std::nullopt);
                    },
                    {"Sign-on failed: no demo account is configured"},
                    {}},
        FailureCase{"RefusedToken",
                    [](LocalBackend&) {
                        // Only the app's side changes: the tenant still expects its own account,
                        // so the request is sent and answered with 401.
                        platform::KlSignOnProvider::shared().configureDemoAccount("someone", "not-the-token");
                    },
                    {"Sign-in failed: ", "HTTP status 401)"},
                    {"POST /NUVService/authentication"}},
        FailureCase{"ConfigurationDown",
                    [](LocalBackend& server) {
                        // The learner request comes before the configuration, so it still succeeds
                        // and stays in the expected list.
                        server.setReply("GET", "/NUVService/configuration", BackendReply::json("{}", 500));
                    },
                    {"Configuration failed: ", "HTTP status 500)"},
                    {"POST /NUVService/authentication", "GET /NUVService/learner", "GET /NUVService/configuration"}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
