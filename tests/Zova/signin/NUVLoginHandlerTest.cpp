/*
 * Drives the shared sign-in handler and the registration-failure service against a scripted back
 * end, and checks the requests sent, the outcome reported and what the handler still holds
 * afterwards. A sign-in test sets the replies, loads token and user name with initToken and then
 * starts performLoginWithAttempts. The answer arrives later, so a Reported waits for it before the
 * checks run. Handler and session are shared between tests, which is why a test loads its own
 * token instead of relying on what an earlier one left.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "Platform/foundation/JSON.hpp"
#include "Zova/signin/NUVLoginHandler.hpp"
#include "Zova/signin/NUVRegistrationFailedService.hpp"
#include "tests/Zova/tasks/ErrorStatus.hpp"
#include "tests/Zova/tasks/TasksTestSupport.hpp"

namespace taskstest {
namespace {

using zova::NUVLoginHandler;

constexpr const char* SignInReply = R"({"learnerID":1001,"authToken":"auth-1001","isFirstTimeLogin":false})";
// Carries a learner and a token like a finished sign-in, but stands at stage 1 of 3; the handler
// must report it as error 8000 and not as a success.
constexpr const char* StagedReply = R"({"learnerID":5,"authToken":"a","currentStage":1,"totalStages":3})";

class NUVLoginHandlerTest : public TasksTest {
protected:
    void SetUp() override {
        TasksTest::SetUp();
        backend().setReply("GET", path("/learner"), BackendReply::json(R"({"profile":{"firstName":"Dana"}})"));
    }
    // Recorded requests carry the full path, so the endpoint gets the same base name here before
    // it is set or compared.
    static std::string path(const std::string& endpoint) { return zova::NUVNetworkService::appendBaseName(endpoint); }
    std::size_t signInRequests() {
        std::size_t count = 0;
        // The comparison adds 1 or 0. The count covers all requests recorded since the last
        // clearRequests().
        for (const auto& request : backend().requests()) count += request.path == path("/authentication");
        return count;
    }
    // The sign-in replies in turn, the last one repeated.
    void replies(std::vector<BackendReply> answers) {
        // Held by shared pointer so that the count outlives this call and stays common to all
        // copies of the handler.
        auto next = std::make_shared<std::atomic<std::size_t>>(0);
        backend().setHandler("POST", path("/authentication"), [answers, next](const zova::backend::RecordedRequest&) {
            // With three answers the requests get index 0, 1, 2, 2 and so on. The list must not be
            // empty, since size() - 1 would then wrap around and the index would miss the list.
            std::size_t index = (*next)++;
            return answers[std::min(index, answers.size() - 1)];
        });
    }
};

TEST_F(NUVLoginHandlerTest, AttemptsAndTheErrorThatReachesTheCompletion) {
    struct Case {
        const char* name;
        std::int64_t attempts;
        std::vector<BackendReply> replies;
        // Sign-in requests expected, which can be fewer than the attempts allowed: a success or a
        // staged answer ends the series early.
        std::size_t requests;
        std::optional<std::int64_t> code;  // none: success
    } cases[] = {
        {"one attempt, one failure", 1, {BackendReply::json("{}", 500)}, 1, 500},
        {"three attempts, three failures: the third error", 3,
         {BackendReply::json("{}", 500), BackendReply::json("{}", 502), BackendReply::json("{}", 503)}, 3, 503},
        {"staged on the first: no second request", 3, {BackendReply::json(StagedReply)}, 1, 8000},
        {"a failure, then success", 3, {BackendReply::json("{}", 500), BackendReply::json(SignInReply)}, 2, std::nullopt},
    };
    for (auto& c : cases) {
        // Without this the count would include the requests of the earlier cases. The call to
        // replies() likewise starts a new counter, so the case begins at its first answer.
        backend().clearRequests();
        replies(c.replies);
        NUVLoginHandler::handlerInstance().initToken("pd-token", "dana");
        Reported reported;
        NUVLoginHandler::handlerInstance().performLoginWithAttempts(c.attempts, false, reported.completion());
        ASSERT_TRUE(reported.wait()) << c.name;
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
        // The extra 0.1 seconds on the run loop give a second call of the completion time to show
        // up; wait() alone would return at the first.
        EXPECT_EQ(reported.calls, 1) << c.name;
        EXPECT_EQ(signInRequests(), c.requests) << c.name;
        if (c.code) {
            ASSERT_TRUE(reported.lastError()) << c.name;
            // With replies 500, 502 and 503 the expected code is 503: the errors of the earlier
            // attempts are dropped and the last one is reported.
            EXPECT_EQ(zovatest::codeOrStatus(*reported.lastError()), *c.code) << c.name;
            // Kept for the maintenance and polling screens' next try.
            EXPECT_EQ(NUVLoginHandler::handlerInstance().token(), "pd-token") << c.name;
            EXPECT_EQ(NUVLoginHandler::handlerInstance().userName(), "dana") << c.name;
        } else {
            EXPECT_FALSE(reported.lastError()) << c.name;
            // Success uses the credentials up, so a later sign-in needs a new initToken().
            EXPECT_FALSE(NUVLoginHandler::handlerInstance().token()) << c.name;
            EXPECT_FALSE(NUVLoginHandler::handlerInstance().userName()) << c.name;
        }
    }
}

TEST_F(NUVLoginHandlerTest, NoAttemptsAsksNothingAndCallsNothing) {
    NUVLoginHandler::handlerInstance().initToken("pd-token", "dana");
    Reported reported;
    // With zero attempts the completion is not called even to report a failure, so there is
    // nothing to wait for; the test lets the run loop turn for 0.2 seconds and then looks at the
    // counts.
    NUVLoginHandler::handlerInstance().performLoginWithAttempts(0, false, reported.completion());
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(reported.calls, 0);
    EXPECT_EQ(signInRequests(), 0u);
    // An absent completion is never called.
    replies({BackendReply::json("{}", 500)});
    NUVLoginHandler::handlerInstance().performLoginWithAttempts(1, false, nullptr);
    // Seeing the request arrive proves that the attempt was really made without a completion.
    EXPECT_TRUE(backend().waitForRequests(1));
}

TEST_F(NUVLoginHandlerTest, AFailureWithoutAnErrorObjectEndsTheSignInOnce) {
    // The account path refuses a status outside 200-299 without an error of its own.
    for (std::int64_t attempts : {1, 2}) {
        // Both rounds share one back end, and the second expects exactly two requests of its own.
        backend().clearRequests();
        replies({BackendReply::json("{}", 401)});
        NUVLoginHandler::handlerInstance().initToken("vx", "dana");
        Reported reported;
        // Passing true selects the account path. The single 401 reply is repeated, so two attempts
        // meet the same refusal twice and still report once.
        NUVLoginHandler::handlerInstance().performLoginWithAttempts(attempts, true, reported.completion());
        ASSERT_TRUE(reported.wait()) << attempts;
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
        EXPECT_EQ(reported.calls, 1);
        EXPECT_EQ(signInRequests(), static_cast<std::size_t>(attempts));
        ASSERT_TRUE(reported.lastError());
        // The handler fills in this general error itself, because the refusal brought none along.
        EXPECT_EQ(reported.lastError()->domain, "NUVDomain");
        EXPECT_EQ(reported.lastError()->code, -1);
        EXPECT_EQ(reported.lastError()->localizedDescription(), "Unknown error");
    }
}

TEST_F(NUVLoginHandlerTest, SuccessCapturesTheSignInEvent) {
    replies({BackendReply::json(SignInReply)});
    NUVLoginHandler::handlerInstance().initToken("pd-token", "dana");
    Reported reported;
    NUVLoginHandler::handlerInstance().performLoginWithAttempts(1, false, reported.completion());
    ASSERT_TRUE(reported.wait());
    EXPECT_FALSE(reported.lastError());
    // The event may be captured after the completion has run, so it is awaited and not just
    // counted.
    EXPECT_TRUE(waitForEvents("LoggedInEvent", 1));

    replies({BackendReply::json("{}", 500)});
    NUVLoginHandler::handlerInstance().initToken("pd-token", "dana");
    Reported failed;
    NUVLoginHandler::handlerInstance().performLoginWithAttempts(1, false, failed.completion());
    ASSERT_TRUE(failed.wait());
    // Still the one event of the first sign-in: the failed one added none.
    EXPECT_EQ(eventsNamed("LoggedInEvent"), 1u);
}

TEST_F(NUVLoginHandlerTest, RegistrationFailureIsReportedWithTheSignOnToken) {
    backend().setReply("POST", path("/log/registrationfailed"), BackendReply::json("{}"));
    // The quotation marks would break the request body if the token were pasted in unescaped;
    // parsing the body below must give the same text back.
    zova::NUVAppSession::sharedSession().setPdToken("pd-\"quoted\"");
    std::atomic<int> successes{0};
    zova::NUVRegistrationFailedService::submitRegistrationFailedStatus([&] { ++successes; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return successes > 0; }));
    auto requests = backend().requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, path("/log/registrationfailed"));
    auto body = platform::JSON::parse(requests.back().body);
    ASSERT_TRUE(body);
    EXPECT_EQ((*body)["pdAuthToken"].textValue(), "pd-\"quoted\"");

    backend().setReply("POST", path("/log/registrationfailed"), BackendReply::json("{}", 500));
    // The second half takes the other branch: a 500 must reach the failure callback, with the
    // success callback left out.
    Reported failure;
    zova::NUVRegistrationFailedService::submitRegistrationFailedStatus(
        nullptr, [&failure](const platform::Error& error) { failure.completion()(error); });
    ASSERT_TRUE(failure.wait());
    EXPECT_TRUE(failure.lastError());
    // The session is shared, so the token is taken out again for the tests that follow.
    zova::NUVAppSession::sharedSession().setPdToken(std::nullopt);
}

}  // namespace
}  // namespace taskstest
