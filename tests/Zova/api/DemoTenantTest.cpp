/*
 * Drives the app's network services against a DemoTenant whose routes are installed in the local
 * test backend: sign-in, configuration, maintenance check, content packages and the routes of the
 * offline upload. A successful signIn leaves the learner in the shared NUVAppSession, and the
 * endpoints that want the tenant's token answer 401 until that has happened. Results come through
 * callbacks, so a test waits for a counter or flag before it reads what the callback stored. The
 * configuration, the session and the localizer are shared objects that outlive a test, hence the
 * resets between rounds and at the end.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "ApiTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/net/MultipartFormData.hpp"
#include "Platform/storage/FileManager.hpp"
#include "ServiceAnswer.hpp"
#include "Zova/api/NUVConfigNetworkService.hpp"
#include "Zova/api/NUVFAQNetworkService.hpp"
#include "Zova/api/NUVHelpNetworkService.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/api/NUVLocalizationNetworkService.hpp"
#include "Zova/api/NUVMaintenanceNetworkService.hpp"
#include "Zova/api/NUVTOSNetworkService.hpp"
#include "Zova/api/NUVWelcomeNetworkService.hpp"
#include "Zova/api/internal/PackageDownload.hpp"
#include "Zova/archive/NUVFAQPersistentService.hpp"
#include "Zova/archive/NUVHelpPersistentService.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/archive/NUVTOSPersistentService.hpp"
#include "Zova/archive/NUVWelcomePersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace apitest {
namespace {

using Service = zova::NUVLearnerDetailsNetworkService;

// The app's services against the demo tenant that the demo command serves.
class DemoTenantTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        tenant_.install(backend());
    }
    // The fetched configuration lives both in a file and in the shared object. The file goes
    // first, so that after clear() the next read cannot bring this backend's maintenance address
    // back.
    void TearDown() override {
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVConfiguration::configurationFilePath());
        zova::NUVConfiguration::sharedConfiguration().clear();
        ApiTest::TearDown();
    }
    // fetchLearnerDetails to its end: the error when it failed (a missing one as "none").
    std::optional<std::optional<platform::Error>> signIn(const std::string& token, bool account) {
        std::atomic<int> calls{0};
        // Two levels of optional: the outer one is empty after a success, and the inner one is
        // empty when the failure callback came without an error. EXPECT_FALSE(signIn(...))
        // therefore reads as "the sign-in worked".
        std::optional<std::optional<platform::Error>> failure;
        Service::fetchLearnerDetails(token, account, tenant_.userName(), [&] { ++calls; },
                                     [&](const std::optional<platform::Error>& error) {
                                         // Stored before the counter goes up, because the waiting
                                         // thread reads failure as soon as it sees calls above 0.
                                         failure = error;
                                         ++calls;
                                     });
        EXPECT_TRUE(waitFor([&] { return calls > 0; }));
        // The pause gives a second callback time to show up, so the count of exactly 1 also
        // catches a service that reports both success and failure.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(calls, 1);
        return failure;
    }

    // gtest builds a new fixture object for each test, so no test sees a tenant that another one
    // has used.
    zova::backend::DemoTenant tenant_;
};

TEST_F(DemoTenantTest, BothSignInFormsAcceptTheDemoAccountOnly) {
    for (bool account : {false, true}) {
        // Without the reset, the learner of the round before would still be in the shared session
        // and could satisfy the checks below.
        resetSession();
        EXPECT_FALSE(signIn(tenant_.accountToken(), account)) << account;
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        ASSERT_TRUE(details) << account;
        EXPECT_EQ(details->learnerID, 1001);
        EXPECT_EQ(details->authToken, tenant_.authToken());
        EXPECT_EQ(details->firstName, "Dana");

        resetSession();
        auto refused = signIn("not-the-demo-token", account);
        // This looks at the outer optional, that a failure was reported at all; has_value() below
        // looks at the inner one, the error object. With account false both are set, with account
        // true just the outer.
        ASSERT_TRUE(refused) << account;
        // The account form reports a refused status without an error object.
        EXPECT_EQ(refused->has_value(), !account) << account;
        // Holds because the session was reset before the refused attempt; the learner of the
        // accepted sign-in would otherwise still be there.
        EXPECT_FALSE(zova::NUVAppSession::sharedSession().learnerDetails());
    }
}

TEST_F(DemoTenantTest, ConfigurationNamesTheMaintenancePage) {
    std::atomic<int> calls{0};
    // Both callbacks count, so a failed fetch ends the wait too and then shows as a wrong value in
    // the next check.
    zova::NUVConfigNetworkService::fetchConfigurationSuccess([&] { ++calls; }, [&](const platform::Error&) { ++calls; });
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    EXPECT_EQ(zova::NUVConfiguration::sharedConfiguration().valueForKey("MAINTENANCE_CHECK_URL"),
              platform::Value(backend().baseURL() + "/maintenance"));
    // inMaintenance starts as true, so the false expected at the end has to come from the
    // callback. The check needs the address fetched above, which is why the configuration comes
    // first.
    std::atomic<bool> answered{false}, inMaintenance{true};
    zova::NUVMaintenanceNetworkService::serverMaintananceCheckCompletion([&](bool value) {
        inMaintenance = value;
        answered = true;
    });
    ASSERT_TRUE(waitFor([&] { return answered.load(); }));
    // Status 200 is what the service takes for maintenance, so the tenant's page has to answer
    // with something else to give false here.
    EXPECT_FALSE(inMaintenance.load());
}

TEST_F(DemoTenantTest, LearnerEndpointsWantTheTenantsAuthToken) {
    std::atomic<int> calls{0};
    std::optional<platform::Error> error;
    Service::logoutCompletion([&](const std::optional<platform::Error>& e) {
        error = e;
        ++calls;
    });
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    ASSERT_TRUE(error);
    // The error carries the HTTP response it arose from; the status in it tells a refusal by the
    // backend from a connection that failed.
    auto response = platform::HTTPResponseSerializer::failingResponse(*error);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 401);

    ASSERT_FALSE(signIn(tenant_.accountToken(), false));
    // The counter is used again, so it goes back to 0 first; otherwise the wait below would end at
    // once on the first logout's answer. error needs no reset, since the callback overwrites it
    // with whatever it is given.
    calls = 0;
    Service::logoutCompletion([&](const std::optional<platform::Error>& e) {
        error = e;
        ++calls;
    });
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    EXPECT_FALSE(error);
}

// The page a package unpacked into a folder shows.
std::string pageIn(const std::optional<std::string>& folderURL) {
    // A URL that gives no folder or a page that cannot be read yields an empty string, in which
    // find() returns npos, so the callers' checks fail with a message instead of reading through
    // an empty optional.
    auto folder = zova::detail::folderOfFileURL(folderURL);
    if (!folder) return {};
    auto bytes = platform::readFile(*folder + "/index.html");
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The welcome, help, FAQ and terms packages of both locales, found where the app looks for them
// (the help and FAQ addresses take their locale codes from the tenant's display texts), arrive as
// packages and unpack into the locale's folders; a locale the tenant has no terms of falls back
// to "en_US".
TEST_F(DemoTenantTest, ThePackagesOfBothLocalesAreServedWhereTheAppAsks) {
    ASSERT_FALSE(signIn(tenant_.accountToken(), false));
    auto signedIn = zova::NUVAppSession::sharedSession().learnerDetails();
    ASSERT_TRUE(signedIn);
    ServiceAnswer texts;
    // The counting callback is copied into the lambda and runs after the tables are saved. When
    // saving fails, neither success nor failure is counted, and the wait for one answer fails the
    // test.
    auto stored = texts.success();
    zova::NUVLocalizationNetworkService::fetchLocalizationForLocales(
        {"en_US", "de_DE"},
        [stored](const platform::Dictionary& tables) {
            platform::Error error;
            if (zova::NUVLocalizationPersistentService::saveLocalization(tables, &error)) stored();
        },
        texts.failure());
    ASSERT_TRUE(texts.waitForOne());
    ASSERT_EQ(texts.successes, 1) << texts.message();

    struct Case {
        const char* locale;
        const char* welcome;
        const char* terms;
    };
    for (const Case c : {Case{"en_US", "Welcome to Zova", "Terms of service"},
                         Case{"de_DE", "Willkommen bei Zova", "Nutzungsbedingungen"}}) {
        SCOPED_TRACE(c.locale);
        // Each round changes a copy of the signed-in learner, so the token and the other fields
        // stay those of the tenant and just the locale differs.
        auto details = std::make_shared<zova::NUVLearnerDetails>(*signedIn);
        details->preferredLocaleCode = c.locale;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Drops the texts held for the locale before; the help and FAQ addresses are taken from
        // the display texts and have to follow the new locale.
        zova::NUVLocalization::sharedLocalizer().clear();
        backend().clearRequests();

        // The four fetches are started together and may reach the backend in any order. They have
        // separate counters, so a failure names its own service.
        ServiceAnswer welcome, help, faq, terms;
        zova::NUVWelcomeNetworkService::fetchWelcomeContentForCurrentUserForLocale(
            c.locale, zova::NUVCommon::welcomeURLStringForLocale(c.locale), welcome.success(), welcome.failure());
        zova::NUVHelpNetworkService::fetchHelpForCurrentUserForLocale(c.locale, true, help.success(), help.failure());
        zova::NUVFAQNetworkService::fetchFAQForCurrentUserSuccess(faq.success(), faq.failure());
        zova::NUVTOSNetworkService::fetchTOSForLocaleWithLocaleCode(c.locale, false, terms.success(), terms.failure());
        for (ServiceAnswer* answer : {&welcome, &help, &faq, &terms}) {
            ASSERT_TRUE(answer->waitForOne());
            EXPECT_EQ(answer->successes, 1) << answer->message();
        }
        // A set ignores order and repeats: the check tells which paths were asked for, not how
        // often. For "de_DE" the FAQ path is "/public/zova_faq/1.0/de_DE/FAQ/index.html", one
        // folder deeper than the others.
        std::set<std::string> paths;
        for (const auto& request : backend().requests()) paths.insert(request.path);
        const std::string code = c.locale;
        EXPECT_EQ(paths, (std::set<std::string>{"/public/zova_about/1.0/" + code + "/index.html",
                                                 "/public/zova_help/1.0/" + code + "/index.html",
                                                 "/public/zova_faq/1.0/" + code + "/FAQ/index.html",
                                                 "/public/zova_tos/1.0/" + code + "/index.html"}));
        EXPECT_NE(pageIn(zova::NUVWelcomePersistentService::welcomeFilePathUrl(code)).find(c.welcome), std::string::npos);
        EXPECT_NE(pageIn(zova::NUVHelpPersistentService::helpFilePathUrl(code)).find("<h1>"), std::string::npos);
        EXPECT_NE(pageIn(zova::NUVFAQPersistentService::faqFilePathUrlForLocale(code)).find("<h1>"), std::string::npos);
        EXPECT_NE(pageIn(zova::NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode(code)).find(c.terms),
                  std::string::npos);
    }

    // The loop has already unpacked the "en_US" terms. They are deleted so that the page found at
    // the end must come from the fallback of the "fr_FR" fetch.
    zova::NUVTOSPersistentService::deleteTOSForLocaleWithLocaleCode("en_US", nullptr);
    backend().clearRequests();
    ServiceAnswer french;
    zova::NUVTOSNetworkService::fetchTOSForLocaleWithLocaleCode("fr_FR", false, french.success(), french.failure());
    ASSERT_TRUE(french.waitForOne());
    EXPECT_EQ(french.successes, 1) << french.message();
    // The fallback costs a second request, and the size is asserted first because the next line
    // reads index 1.
    ASSERT_EQ(backend().requests().size(), 2u);
    EXPECT_EQ(backend().requests()[1].path, "/public/zova_tos/1.0/en_US/index.html");
    EXPECT_NE(pageIn(zova::NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode("en_US")).find("Terms of service"),
              std::string::npos);
    zova::NUVLocalization::sharedLocalizer().clear();
}

// The offline upload's routes take the signed-in learner's marks, cases and results, refuse a
// body they cannot read, and want the tenant's token.
TEST_F(DemoTenantTest, TheOfflineUploadsRoutesTakeTheSignedInLearnersData) {
    using platform::Array;
    using platform::Dictionary;
    auto service = zova::NUVNetworkService::sharedService();
    enum class Verb { Put, Post, Form };
    struct Case {
        const char* name;
        Verb verb;
        const char* endpoint;
        platform::Value body;
        int status;  // 0: taken
    };
    const Dictionary item{{"assetID", 3001}, {"principalAssetID", 3001}};
    // "/game/score" takes two kinds of body: an asset with a rawScore, or an asset with a
    // percentage. With neither, or with "all" where a number belongs, the expected answer is 400.
    // The three mark routes want an object around the list, so a bare array is refused as well.
    const std::vector<Case> cases{
        {"read marks", Verb::Put, "/communication/viewed", Dictionary{{"read", Array{item}}}, 0},
        {"flags", Verb::Put, "/communication/flagged", Dictionary{{"flagged", Array{item}}}, 0},
        {"deletions", Verb::Put, "/communication/delete", Dictionary{{"communications", Array{item}}}, 0},
        {"a mark list that is no object", Verb::Put, "/communication/viewed", Array{item}, 400},
        {"a support case", Verb::Form, "/feedback", Dictionary{{"caseID", "10011765"}, {"feedbackResponse", "Broken"}}, 0},
        {"a case without its ID", Verb::Form, "/feedback", Dictionary{{"feedbackResponse", "Broken"}}, 400},
        {"a game result", Verb::Post, "/game/score", Dictionary{{"assetID", 2007}, {"rawScore", 80}}, 0},
        {"a result without a score", Verb::Post, "/game/score", Dictionary{{"assetID", 2007}}, 400},
        {"an experience award", Verb::Post, "/game/score", Dictionary{{"assetID", 2007}, {"percentage", 100}}, 0},
        {"an award whose percentage is text", Verb::Post, "/game/score", Dictionary{{"assetID", 2007}, {"percentage", "all"}}, 400},
    };
    // Turns one request into a number: 0 for success, the HTTP status for a refusal, and -1 for a
    // failure without a response, so a broken connection cannot pass for a status. A request that
    // is not answered in time also returns 0, but the EXPECT before it has failed the test by
    // then.
    auto send = [&](const Case& c) {
        Outcome outcome;
        std::string url = path(c.endpoint);
        if (c.verb == Verb::Put) service->PUT(url, c.body, outcome.success(), outcome.failure());
        if (c.verb == Verb::Post) service->POST(url, c.body, outcome.success(), outcome.failure());
        if (c.verb == Verb::Form)
            service->POST(url, c.body, [](platform::MultipartFormData&) {}, nullptr, outcome.success(), outcome.failure());
        EXPECT_TRUE(waitFor([&] { return outcome.arrived(); }));
        std::lock_guard lock(outcome.mutex);
        if (!outcome.error) return 0;
        auto response = platform::HTTPResponseSerializer::failingResponse(*outcome.error);
        return response ? response->statusCode : -1;
    };
    // Even the malformed bodies must give 401 here, which shows that the token is checked before
    // the body: "a case without its ID" gets 401 now and 400 after the sign-in.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("before the sign-in: ") + c.name);
        EXPECT_EQ(send(c), 401);
    }
    ASSERT_FALSE(signIn(tenant_.accountToken(), false));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(send(c), c.status);
    }
}

}  // namespace
}  // namespace apitest
