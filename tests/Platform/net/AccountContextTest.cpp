/*
 * Sends a POST through a session with an account context to a local server that answers 401 until
 * the account's header is there. The session asks the context for headers, and then either sends
 * the request again with them or hands the 401 to the caller. Both outcomes run through one
 * session and one context, whose recorded values are reset for each case.
 */
#include <gtest/gtest.h>

#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionAccountContext.hpp"
#include "tests/Platform/net/NetTestSupport.hpp"
#include "tools/backend/core/LocalBackend.hpp"

// The using-directives stay in this file, also in a unity build.
namespace accountcontexttest {

using namespace platform;

using nettest::waitFor;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;

namespace {

// Answers 401 replies with the account's header, or with nothing when it has none.
class TestAccountContext : public URLSessionAccountContext {
public:
    // No value stands for a missing account. The test changes it only between tasks, so it needs
    // no lock.
    std::optional<HTTPHeaderFields> headers;
    // Atomic, since the session may ask on another thread than the one that checks the count.
    std::atomic<int> asked{0};
    // Who asked, last time.
    std::atomic<const URLSession*> askingSession{nullptr};
    std::atomic<const URLSessionTask*> askingTask{nullptr};

    // Only replies with these codes are brought to the context, so the 200 after a retry does not
    // ask again.
    std::set<int> relevantHTTPStatusCodes() const override { return {401}; }
    void getTrelbyIDHeadersForResponse(const std::shared_ptr<URLSession>& session,
                                       const std::shared_ptr<URLSessionTask>& task, const HTTPURLResponse& response,
                                       HeadersCompletion completion) override {
        EXPECT_EQ(response.statusCode, 401);
        askingSession = session.get();
        askingTask = task.get();
        ++asked;
        // Answers before returning, and reports success only when there are headers to add.
        completion(headers.has_value(), headers);
    }
};

TEST(AccountContextTest, RelevantRepliesAreRetriedOnceWithTheAccountHeaders) {
    LocalBackend server;
    // The reply depends on the header alone, so a 200 proves that the retry carried it.
    server.setHandler("POST", "/authentication", [](const zova::backend::RecordedRequest& r) {
        return r.header("X-Account") ? BackendReply::json(R"({"ok":true})")
                                     : BackendReply::json(R"({"error":"who"})", 401);
    });
    auto context = std::make_shared<TestAccountContext>();
    URLSessionConfiguration configuration;
    configuration.httpCookieStorage = std::make_shared<HTTPCookieStorage>(std::nullopt);
    configuration.accountContext = context;
    auto session = URLSession::sessionWithConfiguration(configuration);

    struct Case {
        std::optional<HTTPHeaderFields> headers;
        int status;
        std::size_t requests;
    };
    // With headers the server sees two requests, a 401 and then a 200. Without them it sees one,
    // and the 401 is the final reply.
    const Case cases[] = {
        {HTTPHeaderFields{{"X-Account", "acct-1"}, {"X-Kne-Device-Id", "dev"}}, 200, 2},
        {std::nullopt, 401, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Requests and counts are looked at per case, so what the case before left is cleared
        // first.
        server.clearRequests();
        context->headers = c.headers;
        context->asked = 0;
        URLRequest request(*URL::parse(server.baseURL() + "/authentication"));
        request.httpMethod = "POST";
        request.httpBody = nettest::bytes("{}");
        std::shared_ptr<const HTTPURLResponse> response;
        std::atomic<int> completions{0};
        auto task = session->dataTaskWithRequest(request, [&](const auto&, const auto& r, const auto& error) {
            // A 401 is a reply and not a transport error, so the error stays empty in both cases.
            EXPECT_FALSE(error);
            response = r;
            ++completions;
        });
        task->resume();
        ASSERT_TRUE(waitFor([&] { return completions > 0; }));
        // The first 401 of a retried request must not reach the caller, so two replies still give
        // one completion.
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(context->asked, 1);
        EXPECT_EQ(context->askingSession, session.get());
        EXPECT_EQ(context->askingTask, task.get());
        EXPECT_EQ(response->statusCode, c.status);
        auto received = server.requests();
        ASSERT_EQ(received.size(), c.requests);
        if (c.requests == 2) {
            EXPECT_EQ(received[1].header("X-Account"), "acct-1");
            EXPECT_EQ(received[1].header("X-Kne-Device-Id"), "dev");
            // The body has to be sent again with the retry, not just the headers.
            EXPECT_EQ(received[1].body, "{}");
            // The headers are added to the current request, while the original stays as the caller
            // made it.
            EXPECT_EQ(task->currentRequest().valueForHTTPHeaderField("X-Account"), "acct-1");
            EXPECT_FALSE(task->originalRequest().valueForHTTPHeaderField("X-Account"));
        }
    }
}

}  // namespace

}  // namespace accountcontexttest
