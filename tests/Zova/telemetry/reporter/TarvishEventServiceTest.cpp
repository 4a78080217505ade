/*
 * Checks the telemetry event service against a local backend with scripted replies: which requests
 * go out, with which headers and paths, and which error reaches the caller. A test builds a
 * service in one of two modes through makeService, scripts replies by request kind, starts an
 * operation and waits for its completion before it reads the recorded requests. Tokens may be set
 * by hand, taken from a reply or asked of the delegate, and much of the file follows them from
 * there into the next request. The retry counter lives in the service and carries over from one
 * operation to the next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Zova/telemetry/reporter/TarvishJWTToken.hpp"
#include "Zova/telemetry/reporter/TarvishReporterRemoteConfig.hpp"
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"
#include "tests/Zova/telemetry/reporter/ReporterTestSupport.hpp"

namespace reporterservicetest {
namespace {

using namespace reportertest;
using zova::TarvishEventService;

// One answer of a service operation, waited for on the main loop.
struct Answer {
    // Set last by the completion, so a reader that sees true also finds the error already stored.
    std::atomic<bool> done{false};
    std::mutex mutex;
    std::optional<platform::Error> error;
    // The returned function points back at this object, so the Answer has to outlive the operation
    // it was passed to.
    TarvishEventService::Completion completion() {
        return [this](const std::optional<platform::Error>& value) {
            {
                std::lock_guard lock(mutex);
                error = value;
            }
            // This must stay after the store above. The tests read error without taking the mutex
            // and rely on this order.
            done = true;
        };
    }
    bool wait() { return waitFor([this] { return done.load(); }); }
};

// Adds to the common reporter fixture a way to build a service and a blocking upload that returns
// its outcome.
class TarvishEventServiceTest : public ReporterTest {
protected:
    // A service in identifier mode (or app-ID mode with appID) over the test's configuration.
    std::shared_ptr<TarvishEventService> makeService(std::optional<std::uint64_t> appID = std::nullopt,
                                                     std::shared_ptr<zova::TarvishReporterConfig> configuration = nullptr) {
        // The service comes from a reporter, which is kept in the fixture while the test uses the
        // service. A second call in the same test replaces that reporter, so tests go on with the
        // newer service alone.
        reporter_ = makeReporter();
        reporter_->setDelegate(delegate_);
        auto service = reporter_->eventService();
        // The mode is chosen before initializeWithConfig. With an app ID the same number also
        // serves as module ID; otherwise the identifier is set, which the backend later sees as
        // X-Trelby-Tarvish-ID.
        if (appID) {
            service->setAppID(*appID);
            service->setModuleID(*appID);
        } else {
            service->setTarvishID(std::string("tid-1"));
        }
        service->initializeWithConfig(configuration ? configuration : config());
        return service;
    }
    static platform::Data bytes(const std::string& text) { return platform::Data(text.begin(), text.end()); }
    // Turns the asynchronous upload into a plain call: no value means success, otherwise the error
    // the completion received. The retry flag decides whether a failed reply is tried again or
    // handed straight back.
    std::optional<platform::Error> upload(TarvishEventService& service, bool retry) {
        Answer answer;
        service.uploadTelemetryData(bytes(R"({"sessionId":"S","movosEvents":[]})"), retry, answer.completion());
        EXPECT_TRUE(answer.wait());
        return answer.error;
    }

    std::shared_ptr<zova::TarvishReporter> reporter_;
};

// Tests both edges of the 2xx range: 200 and 299 succeed, 199 and 300 fail.
TEST_F(TarvishEventServiceTest, OnlyTheSuccessClassSucceeds) {
    auto service = makeService();
    // With a token in hand the upload need not go through the JWT refresh and its 60 s wait.
    service->setAuthToken(std::make_shared<zova::TarvishJWTToken>("jwt-1"));
    struct Case {
        int status;
        bool fails;
    };
    for (const Case& c : {Case{299, false}, Case{199, true}, Case{300, true}, Case{200, false}}) {
        // One scripted reply per round is enough because retry is off: each upload makes a single
        // request and its status decides the result.
        endpoint().script(Kind::Events, BackendReply::json("{}", c.status));
        auto error = upload(*service, false);
        EXPECT_EQ(error.has_value(), c.fails) << c.status;
    }
}

TEST_F(TarvishEventServiceTest, ThreeFailuresInARowExhaustTheRetriesForEveryRequest) {
    auto service = makeService();
    service->setAuthToken(std::make_shared<zova::TarvishJWTToken>("jwt-1"));
    // The reply is queued three times, which is exactly what the retries use up. The upload after
    // the reset therefore meets the backend's normal answer again.
    endpoint().script(Kind::Events, BackendReply::text("<html>busy</html>", "text/html", 503), 3);
    auto error = upload(*service, true);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, zova::TarvishReporterUtils::ErrorDomain);
    // The caller gets the code for exhausted retries, not the 503 of the last reply.
    EXPECT_EQ(error->code, -100);
    EXPECT_EQ(error->localizedDescription(),
              "Cannot upload because a valid PD T9 token could not be obtained after 3 attempts.");
    // Three attempts in total: the first request and two retries.
    EXPECT_EQ(endpoint().requests(Kind::Events).size(), 3u);
    EXPECT_TRUE(delegate_->logged("TarvishEventService Debug: Retry counter updated to: 3"));

    // Nothing more goes out, of any kind, until the counter is reset.
    Answer crash;
    // A crash report is not itself retried, yet it is stopped by the counter that the upload ran
    // up.
    service->reportCrashedSessionWithID("S", crash.completion());
    ASSERT_TRUE(crash.done) << "ends at once, on the calling thread";
    EXPECT_EQ(crash.error->code, -100);
    EXPECT_TRUE(endpoint().requests(Kind::Crash).empty());
    // The same service works again once the counter is back at 0, and a successful upload leaves
    // it there.
    service->resetRetryCounter();
    EXPECT_FALSE(upload(*service, true));
    EXPECT_EQ(service->retryCounter(), 0u);
}

// The reply body takes precedence over the status. Status 429 with errorCode 42 gives code 42, an
// error text without errorCode gives code 0 rather than 400, and a body without error text falls
// back to the status for both code and message.
TEST_F(TarvishEventServiceTest, FailedRepliesBecomeErrors) {
    auto service = makeService();
    service->setAuthToken(std::make_shared<zova::TarvishJWTToken>("jwt-1"));
    struct Case {
        BackendReply reply;
        std::int64_t code;
        const char* message;
        // Whether the log must by now contain the line about a body that could not be parsed.
        bool unparsable;
    };
    // The one reply that is not JSON comes last: its log line stays.
    const Case cases[] = {
        {BackendReply::json(R"({"error":"Quota exceeded","errorCode":42})", 429), 42, "Quota exceeded", false},
        {BackendReply::json(R"({"error":"No code"})", 400), 0, "No code", false},
        {BackendReply::json(R"({"message":"no error text"})", 503), 503, "Unexpected server error (503)", false},
        {BackendReply::text("<html>oops</html>", "text/html", 500), 500, "Unexpected server error (500)", true},
    };
    for (const Case& c : cases) {
        endpoint().script(Kind::Events, c.reply);
        auto error = upload(*service, false);
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->code, c.code) << c.message;
        EXPECT_EQ(error->localizedDescription(), c.message);
        EXPECT_EQ(delegate_->logged("Unable to parse error Response: <html>oops</html>"), c.unparsable) << c.message;
    }
}

// The first request goes out with the identifier and no token. After its reply the service holds a
// token, and the session upload sends that token as bare text in place of the identifier.
TEST_F(TarvishEventServiceTest, IdentifierModeTakesTheBearerTokenAndSendsItBackWithoutBearer) {
    auto service = makeService();
    std::atomic<bool> done{false};
    bool allowed = false;
    service->checkThrottlingWithCompletionHandler([&](bool allow, const std::optional<platform::Error>& error) {
        // Written before done, so the main thread reads a finished value after the wait.
        allowed = allow && !error;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    EXPECT_TRUE(allowed);
    Answer session;
    service->uploadSessionData(bytes("{}"), "S1", session.completion());
    ASSERT_TRUE(session.wait());
    EXPECT_FALSE(session.error);

    const auto throttle = endpoint().requests(Kind::Throttle);
    ASSERT_EQ(throttle.size(), 1u);
    EXPECT_FALSE(throttle[0].header("Authorization")) << "no token at first";
    EXPECT_EQ(throttle[0].header("X-Trelby-Tarvish-ID"), "tid-1");
    EXPECT_EQ(throttle[0].header("Content-Type"), "application/json");
    const auto sessions = endpoint().requests(Kind::Session);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].path, "/api/v2/cid/service/Session/S1");
    EXPECT_EQ(sessions[0].header("Authorization"), "jwt-1");
    // Once a token is held the identifier header is left out.
    EXPECT_FALSE(sessions[0].header("X-Trelby-Tarvish-ID"));
}

// Covers both sides of a 401: the session upload drops its token, gets a new one and succeeds,
// while the crash report fails with the token still in place.
TEST_F(TarvishEventServiceTest, ARejectedTokenIsDroppedOnRetriedRequestsOnly) {
    // 2147483649 is 2^31 + 1, one step past what a signed 32-bit number holds plus one more. The
    // header carries it wrapped: 2147483649 - 4294967296 = -2147483647.
    auto service = makeService(2147483649ull);
    delegate_->suppliesTokens = true;
    service->setAuthToken(std::make_shared<zova::TarvishAuthToken>("t9-old", 0));
    // Only the first session request is refused; the retry gets the normal reply.
    endpoint().script(Kind::Session, BackendReply::json("{}", 401));
    Answer session;
    service->uploadSessionData(bytes("{}"), "S1", session.completion());
    ASSERT_TRUE(session.wait());
    EXPECT_FALSE(session.error) << (session.error ? session.error->localizedDescription() : "") << joinedLines();
    // A count of 1 also shows that the first request used the token already held, without asking
    // the delegate.
    EXPECT_EQ(delegate_->tokenRequests, 1) << "the 401 dropped the token; the retry asked for one";
    const auto sessions = endpoint().requests(Kind::Session);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].header("X-Trelby-Kram-T9-Token"), "t9-old");
    EXPECT_EQ(sessions[1].header("X-Trelby-Kram-T9-Token"), "t9-secret");
    EXPECT_EQ(sessions[1].header("X-Trelby-Client-App-ID"), "-2147483647");
    EXPECT_TRUE(delegate_->logged("Authentication Error when uploading to Tarvish."));
    EXPECT_FALSE(delegate_->logged("t9-secret")) << "tokens are never logged";

    endpoint().script(Kind::Crash, BackendReply::json("{}", 401));
    Answer crash;
    service->reportCrashedSessionWithID("S1", crash.completion());
    ASSERT_TRUE(crash.wait());
    ASSERT_TRUE(crash.error);
    EXPECT_EQ(crash.error->code, 401);
    EXPECT_TRUE(service->authToken()) << "a crash report is not retried and keeps the token";
}

// In app-ID mode the token has to come from the delegate. Supplying none and supplying an unusable
// one end with different messages, in both cases before an event request is sent and although
// retry is on.
TEST_F(TarvishEventServiceTest, AppIDModeWithoutTheDelegatesTokenEndsEveryRequest) {
    auto service = makeService(7);
    Answer answer;
    service->uploadTelemetryData(bytes("{}"), true, answer.completion());
    ASSERT_TRUE(answer.wait());
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->code, -1);
    EXPECT_EQ(answer.error->localizedDescription(), "Delegate does not provide T9 token.");

    delegate_->suppliesTokens = true;
    delegate_->token = [] { return std::make_shared<zova::TarvishAuthToken>("", 0); };
    Answer invalid;
    service->uploadTelemetryData(bytes("{}"), true, invalid.completion());
    ASSERT_TRUE(invalid.wait());
    ASSERT_TRUE(invalid.error);
    EXPECT_EQ(invalid.error->localizedDescription(), "App Provided nil/invalid auth token");
    EXPECT_TRUE(endpoint().requests(Kind::Events).empty());
}

// Identifier mode without a token: the refresh's configuration fetch queues behind the waiting
// request, so it goes out only when the 60 s wait has run out.
TEST_F(TarvishEventServiceTest, AJWTRefreshGoesOutAfterItsWait) {
    // The clock is made manual before the service exists, so the wait is measured on it from the
    // start and the test can end it without a real minute passing.
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1765000000000));
    auto service = makeService();
    Answer session;
    service->uploadSessionData(bytes("{}"), "S1", session.completion());
    (void)waitFor([] { return false; }, 0.2);
    // The pause above is real time, while the manual clock stands still. A fetch seen here would
    // mean the wait was skipped.
    EXPECT_TRUE(endpoint().requests(Kind::Config).empty()) << "still waiting";
    platform::Clock::shared().advance(60);
    ASSERT_TRUE(session.wait());
    EXPECT_FALSE(session.error);
    // One configuration fetch is enough to obtain the token that the waiting session upload then
    // carries.
    EXPECT_EQ(endpoint().requests(Kind::Config).size(), 1u);
    ASSERT_EQ(endpoint().requests(Kind::Session).size(), 1u);
    EXPECT_EQ(endpoint().requests(Kind::Session)[0].header("Authorization"), "jwt-1");
    EXPECT_TRUE(delegate_->logged("Fetching new JWT using TarvishID..."));
}

TEST_F(TarvishEventServiceTest, TheConfigurationSetsTheServicePathUnlessTheHostIsCustom) {
    // The built-in acceptance host, over TLS with the test authority.
    LocalBackend secure(LocalBackend::Mode::HTTPS);
    TarvishEndpoint secureEndpoint;
    secureEndpoint.install(secure);
    secureEndpoint.setConfiguration(R"({"serviceRelativeURI":"api/v3/service","forceDisableTelemetry":false})");
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/zova-tarvish-bundle-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string bundlePath = folder;
    {
        std::ofstream info(bundlePath + "/Info.plist");
        // The acceptance entry points at the local TLS server. The production entry uses the
        // reserved .invalid domain, so picking the wrong host could not reach a server.
        info << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
             << "<key>TarvishReporterAcceptanceHost</key><string>" << secure.baseURL() << "</string>"
             << "<key>TarvishReporterProductionHost</key><string>https://tarvish.invalid</string></dict></plist>";
    }
    // The temporary bundle has to be the main one while the service is made, as its host comes
    // from there. The tests' own bundle is put back straight afterwards, and the service keeps the
    // address it has read.
    platform::Bundle::setMainPath(bundlePath);
    // Without this authority the TLS connection to the local server would not be accepted. The
    // setting is static, so it is cleared again further down and does not reach later tests.
    TarvishEventService::setCertificateAuthorityFile(secure.certificateAuthorityPath());
    auto builtIn = config();
    // Removing the custom host is what makes the service use the host from the bundle.
    builtIn->setCustomVIP(std::nullopt);
    auto service = makeService(std::nullopt, builtIn);
    platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/telemetry/reporter/data/bundle"));
    std::filesystem::remove_all(bundlePath);
    EXPECT_EQ(service->configVIP(), secure.baseURL() + "/api/v2/cid/config/TarvishReporterConfig");

    // The first fetch switches the path from the configuration and logs the update; the second
    // finds the same path and logs that it continues with it.
    for (int fetch = 0; fetch < 2; ++fetch) {
        std::atomic<bool> done{false};
        service->fetchConfigWithCompletionHandler([&](const auto& remote, const auto& error) {
            EXPECT_FALSE(error);
            EXPECT_TRUE(remote);
            done = true;
        });
        ASSERT_TRUE(waitFor([&] { return done.load(); }));
        EXPECT_EQ(service->eventVIP(), secure.baseURL() + "/api/v3/service") << "the same path again changes nothing";
    }
    ASSERT_EQ(secureEndpoint.requests(Kind::Config).size(), 2u);
    // This identifier-mode service reports version 2.0, while the app-ID service below reports
    // 1.1.5.
    EXPECT_EQ(secureEndpoint.requests(Kind::Config)[0].query, "platform=Movos&clientVersion=2.0");
    EXPECT_TRUE(delegate_->logged("Updated to new service path (api/v3/service)"));
    EXPECT_TRUE(delegate_->logged("Continuing with existing service path"));
    TarvishEventService::setCertificateAuthorityFile(std::nullopt);

    // A custom host keeps its addresses.
    endpoint().setConfiguration(R"({"serviceRelativeURI":"api/v3/service"})");
    auto custom = makeService(5);
    // The flag is shared with the completion, so it stays valid even if the completion runs after
    // the test has stopped waiting.
    auto done = std::make_shared<std::atomic<bool>>(false);
    delegate_->suppliesTokens = true;
    custom->fetchConfigWithCompletionHandler([done](const auto&, const auto&) { *done = true; });
    ASSERT_TRUE(waitFor([done] { return done->load(); }));
    // The configuration names api/v3/service here too, but the address stays as it was.
    EXPECT_EQ(custom->eventVIP(), host() + "/api/v1-1/service");
    EXPECT_EQ(endpoint().requests(Kind::Config)[0].query, "platform=Movos&clientVersion=1.1.5");
}

TEST_F(TarvishEventServiceTest, RepliesThatAreNotObjectsAndEnvironmentsWithoutAHostFail) {
    auto service = makeService();
    // Valid JSON with status 200, but an array. It counts as a failure, and the message quotes the
    // 200.
    endpoint().script(Kind::Throttle, BackendReply::json("[true]"));
    std::atomic<bool> done{false};
    std::optional<platform::Error> failure;
    service->checkThrottlingWithCompletionHandler([&](bool allowed, const std::optional<platform::Error>& error) {
        EXPECT_FALSE(allowed);
        failure = error;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->localizedDescription(), "Unexpected server error (200)");

    endpoint().setAllowEvents(std::nullopt);
    done = false;
    // Starts as true so that the false checked below must have come from the completion.
    bool allowed = true;
    service->checkThrottlingWithCompletionHandler([&](bool allow, const std::optional<platform::Error>&) {
        allowed = allow;
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    EXPECT_FALSE(allowed) << "a reply without allowEvents refuses";

    auto nowhere = config();
    nowhere->setCustomVIP(std::nullopt);
    // With the custom host removed, environment 7 leaves the service without an address, and the
    // upload ends with code -2 before any request.
    nowhere->setTarvishEnvironment(7);
    auto lost = makeService(std::nullopt, nowhere);
    // Drops the throttle requests made above, so the final check sees just what the service
    // without a host sent.
    endpoint().clear();
    Answer answer;
    lost->uploadTelemetryData(bytes("{}"), true, answer.completion());
    ASSERT_TRUE(answer.done) << "at once";
    EXPECT_EQ(answer.error->code, -2);
    EXPECT_EQ(answer.error->localizedDescription(), "No telemetry service host for environment 7");
    EXPECT_TRUE(endpoint().allRequests().empty());
}

// The answer depends on the scheme, and a scheme in capitals has to count as the same one.
TEST_F(TarvishEventServiceTest, NoReplyOverHTTPSIsCached) {
    struct Case {
        const char* url;
        bool cached;
    };
    for (const Case& c : {Case{"https://t.example/x", false}, Case{"HTTPS://t.example/x", false},
                          Case{"http://t.example/x", true}}) {
        EXPECT_EQ(TarvishEventService::shouldCacheResponseForURL(*platform::URL::parse(c.url)), c.cached) << c.url;
    }
}

}  // namespace
}  // namespace reporterservicetest
