/*
 * Runs real transfers through URLSession and checks both ends of them: what the server received,
 * and the data, response, error and number of completions the caller got. A test typically sets a
 * reply on the fixture's LocalBackend, adjusts the shared configuration, makes a session from it
 * and runs a task until its completion has been seen. OneReplyServer takes over where a reply's
 * raw bytes matter. Completions write into an Outcome or into locals captured by reference, so
 * results are read after the wait.
 */
#include "Platform/net/URLSession.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/net/URLSessionAccountContext.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "tests/Platform/net/NetTestSupport.hpp"
#include "tools/backend/core/LocalBackend.hpp"

// The using-directives stay in this file, also in a unity build.
namespace urlsessiontest {

using namespace platform;

using nettest::bytes;
using nettest::text;
using nettest::waitFor;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;

namespace {

// What one data task ended with, and how often its completion ran.
struct Outcome {
    // The completion writes all fields under this lock, and count() takes it too. Once count() has
    // returned more than 0, the data, response and error of that completion can be read without
    // locking.
    std::mutex mutex;
    int completions = 0;
    Data data;
    std::shared_ptr<const HTTPURLResponse> response;
    std::optional<Error> error;

    URLSessionDataTask::Completion recorder() {
        // Captures this, so the Outcome must stay at its address until the task has completed. A
        // second completion would overwrite the first one's results and show up in the counter
        // alone.
        return [this](const Data& d, const std::shared_ptr<const HTTPURLResponse>& r, const std::optional<Error>& e) {
            std::lock_guard lock(mutex);
            ++completions;
            data = d;
            response = r;
            error = e;
        };
    }
    int count() {
        std::lock_guard lock(mutex);
        return completions;
    }
};

// Answers one connection on a loopback port with the bytes it is given, whatever was asked.
class OneReplyServer {
public:
    // The socket is listening when the constructor returns, so url() can be used at once: a client
    // that connects before serve() accepts waits in the backlog.
    explicit OneReplyServer(std::string reply) : reply_(std::move(reply)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays 0 from the initialisation, which lets bind choose a free one; getsockname
        // then writes the chosen port back into address.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "no loopback port: " << std::strerror(errno);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~OneReplyServer() {
        // serve() uses the listener and reply_, so the thread has to end before the socket is
        // closed and the members go.
        thread_.join();
        ::close(listener_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    void serve() {
        pollfd waiting{listener_, POLLIN, 0};
        // The 10 s bound lets the thread end, and with it the join in the destructor, when no
        // client ever connects.
        if (::poll(&waiting, 1, 10000) != 1) return;
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        std::string request;
        char buffer[4096];
        // Reads up to the blank line that ends a request's header. Searching the whole text, not
        // just the latest piece, finds the line even when it is split between two reads.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const auto n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // The client may hang up part-way: that ends the reply.
        for (std::size_t sent = 0; sent < reply_.size();) {
            // One call may take just part of a long reply, so the loop goes on from sent.
            // MSG_NOSIGNAL makes a closed connection an error return here; without it SIGPIPE
            // could end the test process.
            const auto n = ::send(connection, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::close(connection);
    }

    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

class URLSessionTest : public ::testing::Test {
protected:
    URLSessionTest() {
        // A storage object of its own keeps a test's cookies apart from those of other tests.
        configuration.httpCookieStorage = std::make_shared<HTTPCookieStorage>(std::nullopt);
        // Shorter than waitFor's default of 10 s, so a silent server ends in a reported error
        // before the wait gives up.
        configuration.timeoutIntervalForRequest = 5;
    }

    // Makes a new session on each call, from the configuration as it is then. Tests change the
    // configuration first and call this afterwards; those that need several tasks in one session
    // keep the result.
    std::shared_ptr<URLSession> session() { return URLSession::sessionWithConfiguration(configuration); }
    URLRequest request(const std::string& path, const LocalBackend& server) {
        return URLRequest(*URL::parse(server.baseURL() + path));
    }
    // Runs one data task to its end.
    void run(const std::shared_ptr<URLSessionDataTask>& task, Outcome& outcome) {
        task->resume();
        // A failed ASSERT returns from run alone; the calling test carries on with its own checks.
        ASSERT_TRUE(waitFor([&] { return outcome.count() > 0; }));
    }

    // Declared first and so destroyed last, after the server and the configuration.
    TemporaryContainer container;
    LocalBackend server;
    URLSessionConfiguration configuration;
};

TEST_F(URLSessionTest, GetSendsHeadersInOrderAndReceivesStatusHeadersAndBody) {
    server.setReply("GET", "/items", BackendReply{200, {{"Content-Type", "text/plain"}, {"X-Reply", "yes"}}, "hello"});
    // App-Type is also set on the request below, while Accept comes from here alone, so both the
    // override and the plain default are covered.
    configuration.httpAdditionalHeaders = {{"App-Type", "Movos"}, {"Accept", "text/plain"}};
    URLRequest get = request("/items?page=2&q=a%20b", server);
    get.setValue("first", "X-One");
    get.setValue("second", "X-Two");
    get.setValue("override", "App-Type");  // the request's own value wins
    Outcome outcome;
    run(session()->dataTaskWithRequest(get, outcome.recorder()), outcome);

    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(text(outcome.data), "hello");
    ASSERT_TRUE(outcome.response);
    EXPECT_EQ(outcome.response->statusCode, 200);
    EXPECT_EQ(outcome.response->valueForHTTPHeaderField("x-reply"), "yes");
    EXPECT_EQ(outcome.response->mimeType(), "text/plain");

    auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].path, "/items");
    // The query arrives as it was written: %20 is neither decoded nor escaped a second time.
    EXPECT_EQ(received[0].query, "page=2&q=a%20b");
    std::vector<std::string> ours;
    // Other headers, such as Host, are filtered out, and what remains keeps the order in which the
    // server received it.
    for (const auto& [name, value] : received[0].headers)
        if (name.rfind("X-", 0) == 0 || name == "App-Type" || name == "Accept") ours.push_back(name + "=" + value);
    // The request's fields come first in the order they were set, then the session's fields that
    // the request did not name. App-Type therefore appears once, with the request's value.
    EXPECT_EQ(ours, (std::vector<std::string>{"X-One=first", "X-Two=second", "App-Type=override", "Accept=text/plain"}));
    EXPECT_FALSE(received[0].header("Expect"));
}

TEST_F(URLSessionTest, RedirectsAreFollowedAndTheFinalReplyIsTheResponse) {
    // Location is relative, so the final URL checked below also shows that it was resolved against
    // the server's address. The body "moved" must not end up in front of "here".
    server.setReply("GET", "/old", BackendReply{302, {{"Location", "/new"}, {"Set-Cookie", "hop=1"}}, "moved"});
    server.setReply("GET", "/new", BackendReply::text("here"));
    Outcome outcome;
    run(session()->dataTaskWithRequest(request("/old", server), outcome.recorder()), outcome);
    ASSERT_FALSE(outcome.error);
    EXPECT_EQ(outcome.response->statusCode, 200);
    EXPECT_EQ(outcome.response->url.absoluteString(), server.baseURL() + "/new");
    EXPECT_EQ(text(outcome.data), "here");
    // The cookie set on the way is kept.
    EXPECT_EQ(configuration.httpCookieStorage->cookies().size(), 1u);
}

TEST_F(URLSessionTest, OnlyHTTPAndHTTPSAreSpokenRedirectsIncluded) {
    auto port = std::to_string(server.port());
    // The network targets use the port of the running server, so that a refused scheme cannot be
    // confused with a refused connection.
    const std::string targets[] = {"ftp://127.0.0.1:" + port + "/file", "file:///etc/hostname",
                                   "gopher://127.0.0.1:" + port + "/", "dict://127.0.0.1:" + port + "/d"};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        server.setReply("GET", "/away", BackendReply{302, {{"Location", target}}, "moved"});
        Outcome redirected;
        run(session()->dataTaskWithRequest(request("/away", server), redirected.recorder()), redirected);
        ASSERT_TRUE(redirected.error);
        EXPECT_EQ(redirected.error->code, URLError::UnsupportedURL);
        // The redirect's own body, "moved", must not be handed over along with the error.
        EXPECT_TRUE(redirected.data.empty());

        // The same target without a redirect: the scheme has to be refused on a first request too.
        Outcome direct;
        run(session()->dataTaskWithRequest(URLRequest(*URL::parse(target)), direct.recorder()), direct);
        ASSERT_TRUE(direct.error);
        EXPECT_EQ(direct.error->code, URLError::UnsupportedURL);
    }
    EXPECT_EQ(server.requests().size(), 4u) << "only the redirecting requests reached a server";
}

TEST_F(URLSessionTest, LineBreaksInHeaderFieldsCannotAddHeaders) {
    server.setReply("GET", "/h", BackendReply::text("ok"));
    URLRequest get = request("/h", server);
    // CR and LF each turn into a space, hence the two spaces in the value expected below;
    // "Injected: 1" stays part of the value.
    get.setValue("learner\r\nInjected: 1", "X-Value");
    // Here the break is in the field's name. The test checks that no header called Name comes of
    // it and leaves open what becomes of the field itself.
    get.setValue("x", "Bad\r\nName");
    // An empty value must still arrive as a header. libcurl leaves out a header given as a name
    // with a bare colon, so this case does not follow from the others.
    get.setValue("", "X-Empty");
    Outcome outcome;
    run(session()->dataTaskWithRequest(get, outcome.recorder()), outcome);
    ASSERT_FALSE(outcome.error);
    auto sent = server.requests().at(0);
    EXPECT_EQ(sent.header("X-Value"), "learner  Injected: 1");
    EXPECT_FALSE(sent.header("Injected"));
    EXPECT_FALSE(sent.header("Name"));
    EXPECT_EQ(sent.header("X-Empty"), "");
}

TEST_F(URLSessionTest, MethodsWithBodiesSendThemExactly) {
    struct Case {
        std::string method;
        std::string body;
        std::optional<std::string> contentLength;
    };
    const Case cases[] = {
        {"POST", "{\"a\":1}", "7"},
        {"PUT", "put body", "8"},
        {"PATCH", "p", "1"},
        {"DELETE", "gone", "4"},
        {"POST", "", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method + " " + c.body);
        // Forgets the previous case's request, so the count of 1 below refers to this case.
        server.clearRequests();
        server.setReply(c.method, "/echo", BackendReply::json("{}"));
        URLRequest r = request("/echo", server);
        r.httpMethod = c.method;
        r.setValue("application/json", "Content-Type");
        // For the empty case httpBody stays unset, and the POST must still announce a
        // Content-Length of 0.
        if (!c.body.empty()) r.httpBody = bytes(c.body);
        Outcome outcome;
        run(session()->dataTaskWithRequest(r, outcome.recorder()), outcome);
        ASSERT_FALSE(outcome.error);
        auto received = server.requests();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].method, c.method);
        EXPECT_EQ(received[0].body, c.body);
        EXPECT_EQ(received[0].header("Content-Length"), c.contentLength);
    }
}

TEST_F(URLSessionTest, TransportFailuresEndWithTheirErrors) {
    struct Case {
        const char* name;
        BackendReply reply;
        std::int64_t code;
        double timeout;
    };
    BackendReply truncated = BackendReply::text("partial");
    truncated.ending = BackendReply::Ending::Truncated;
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    BackendReply endless = BackendReply::text("first chunk");
    endless.ending = BackendReply::Ending::NeverEnds;
    // The reply starts after 2 s, well beyond the 0.3 s time-out its case is given.
    BackendReply slow = BackendReply::text("late");
    slow.delaySeconds = 2;
    // The server's own endings get a time-out no loaded machine reaches; the silent replies a
    // short one.
    const Case cases[] = {
        {"truncated body", truncated, URLError::NetworkConnectionLost, 30},
        {"dropped connection", dropped, URLError::NetworkConnectionLost, 30},
        {"reply that never ends", endless, URLError::TimedOut, 0.3},
        {"reply that starts too late", slow, URLError::TimedOut, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 30 s of the first two cases is longer than run() waits, so a client that missed the
        // broken connection and sat out its time-out would fail in run().
        configuration.timeoutIntervalForRequest = c.timeout;
        server.setReply("GET", "/failing", c.reply);
        Outcome outcome;
        run(session()->dataTaskWithRequest(request("/failing", server), outcome.recorder()), outcome);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, URLError::Domain);
        EXPECT_EQ(outcome.error->code, c.code) << outcome.error->localizedDescription();
        EXPECT_EQ(outcome.error->userInfo[URLError::FailingURLKey], Value(server.baseURL() + "/failing"));
        // What did arrive, such as "partial" or "first chunk", is dropped and not passed on as if
        // it were the whole body.
        EXPECT_TRUE(outcome.data.empty());
    }
}

// Replies kept in memory stop at the session's limit; a download to a file does not.
TEST_F(URLSessionTest, RepliesInMemoryStopAtTheSizeLimit) {
    // The limit is 65536 bytes. A body of exactly that size passes and one byte more fails, which
    // pins down the comparison at the boundary.
    constexpr std::size_t Limit = 64 * 1024;
    configuration.maximumResponseBodySize = Limit;
    const std::string atLimit(Limit, 'a');
    const std::string pastLimit(Limit + 1, 'b');
    BackendReply endless = BackendReply::text(std::string(Limit + Limit / 2, 'c'));
    endless.ending = BackendReply::Ending::NeverEnds;  // without the limit: silence, then a time-out
    // Sends 262144 bytes in pieces of 16384: the first four add up to exactly the limit and the
    // fifth goes past it, so the limit has to be applied while data is coming in.
    BackendReply pieces = BackendReply::text(std::string(4 * Limit, 'd'));
    pieces.pieceSize = Limit / 4;
    pieces.pieceIntervalSeconds = 0.005;
    struct Case {
        const char* name;
        std::string method;
        BackendReply reply;
        std::optional<std::int64_t> code;
        std::size_t bytes;
    } cases[] = {
        {"at the limit", "GET", BackendReply::text(atLimit), std::nullopt, Limit},
        {"announced past it", "GET", BackendReply::text(pastLimit), URLError::DataLengthExceedsMaximum, 0},
        {"chunks past it", "GET", pieces, URLError::DataLengthExceedsMaximum, 0},
        {"never ends, past it", "GET", endless, URLError::DataLengthExceedsMaximum, 0},
        {"HEAD announcing more", "HEAD", BackendReply::text(pastLimit), std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply("GET", "/sized", c.reply);
        URLRequest sized = request("/sized", server);
        // A reply to HEAD may announce a length but carries no body. The announced 65537 bytes
        // must therefore not count as too large, and the result is 0 bytes without an error.
        sized.httpMethod = c.method;
        Outcome outcome;
        run(session()->dataTaskWithRequest(sized, outcome.recorder()), outcome);
        if (c.code) {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->domain, URLError::Domain);
            EXPECT_EQ(outcome.error->code, *c.code) << outcome.error->localizedDescription();
            // The message has to name the limit in force, here 65536.
            EXPECT_NE(outcome.error->localizedDescription().find(std::to_string(Limit)), std::string::npos);
        } else {
            EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription();
        }
        EXPECT_EQ(outcome.data.size(), c.bytes);
    }

    // Four times the limit, under the same configuration that made the data tasks above fail.
    server.setReply("GET", "/sized", BackendReply::text(std::string(4 * Limit, 'e')));
    // Set as the completion's last step, so fileSize, a plain variable, can be read once done is
    // seen.
    std::atomic<bool> done{false};
    // Stays at -1 if no file is handed over, which tells that apart from an empty file.
    std::int64_t fileSize = -1;
    session()->downloadTaskWithRequest(request("/sized", server), [&](const auto& where, const auto&, const auto& error) {
        EXPECT_FALSE(error);
        if (where) fileSize = static_cast<std::int64_t>(readFile(*where).value_or(Data{}).size());
        done = true;
    })->resume();
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    EXPECT_EQ(fileSize, static_cast<std::int64_t>(4 * Limit));
}

// A reply's header past the limit fails as too large, for one long line (which libcurl cannot
// hold) as for many lines; one below the limit is read.
TEST_F(URLSessionTest, RepliesWithHeadersPastTheLimitFailAsTooLarge) {
    constexpr auto Limit = URLSessionConfiguration::MaximumResponseHeaderSize;
    // Builds count header lines with values of size bytes each. The numbers in the names keep the
    // fields distinct, so that one of them can be looked up afterwards.
    const auto lines = [](std::size_t count, std::size_t size) {
        std::string fields;
        for (std::size_t i = 0; i < count; ++i) fields += "X-Field-" + std::to_string(i) + ": " + std::string(size, 'h') + "\r\n";
        return fields;
    };
    struct Case {
        const char* name;
        std::string fields;
        std::optional<std::int64_t> limit;  // passed, and named in the error
    };
    // A single line fails at 100 * 1024 = 102400 bytes, and the error names that figure in place
    // of Limit. Of the 8 KiB lines, forty come to a little over 320 KiB and fail, while twenty
    // come to a little over 160 KiB and pass: more than 100 KiB in sum is fine as long as no
    // single line is that long.
    const Case cases[] = {
        {"one 8 MiB line", lines(1, 8 << 20), 100 * 1024},
        {"one 150 KiB line", lines(1, 150 << 10), 100 * 1024},
        {"forty 8 KiB lines", lines(40, 8 << 10), Limit},
        {"twenty 8 KiB lines", lines(20, 8 << 10), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server answers one connection, so each case gets a new one. Content-Length matches the
        // two bytes of "ok" after the blank line.
        OneReplyServer replying("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n" + c.fields + "\r\nok");
        Outcome outcome;
        run(session()->dataTaskWithRequest(URLRequest(*URL::parse(replying.url())), outcome.recorder()), outcome);
        if (!c.limit) {
            EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription();
            EXPECT_EQ(text(outcome.data), "ok");
            ASSERT_TRUE(outcome.response);
            // X-Field-19 is the last of the twenty lines; finding it at full length shows that the
            // header was not cut short.
            EXPECT_EQ(outcome.response->valueForHTTPHeaderField("X-Field-19"), std::string(8 << 10, 'h'));
            continue;
        }
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, URLError::Domain);
        EXPECT_EQ(outcome.error->code, URLError::DataLengthExceedsMaximum) << outcome.error->localizedDescription();
        EXPECT_EQ(outcome.error->localizedDescription(),
                  "The reply's header is larger than the limit of " + std::to_string(*c.limit) + " bytes.");
        // The status line was fine, yet a reply whose header is refused yields no response object
        // at all.
        EXPECT_FALSE(outcome.response);
        EXPECT_TRUE(outcome.data.empty());
    }
}

TEST_F(URLSessionTest, InactivityTimeOutDoesNotCutALongTransferThatKeepsMoving) {
    // 8 pieces, 250 ms apart: 1.75 s in all, never near 1.2 s silent (a loaded machine stalls
    // the server's thread for tenths of a second).
    BackendReply trickle = BackendReply::text("abcdefgh");
    trickle.pieceSize = 1;
    trickle.pieceIntervalSeconds = 0.25;
    server.setReply("GET", "/trickle", trickle);
    // Must stay between the 0.25 s gaps and the 1.75 s total. Above the total, a time-out that
    // wrongly measured the whole transfer would pass this test as well.
    configuration.timeoutIntervalForRequest = 1.2;
    Outcome outcome;
    run(session()->dataTaskWithRequest(request("/trickle", server), outcome.recorder()), outcome);
    ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
    EXPECT_EQ(text(outcome.data), "abcdefgh");

    // The resource limit caps the whole transfer, however active.
    configuration.timeoutIntervalForResource = 0.25;
    Outcome capped;
    run(session()->dataTaskWithRequest(request("/trickle", server), capped.recorder()), capped);
    ASSERT_TRUE(capped.error);
    // The code is the same as for inactivity, but the pieces still come 0.25 s apart and the
    // request time-out is still 1.2 s, so it is the resource limit that ends this one.
    EXPECT_EQ(capped.error->code, URLError::TimedOut);
}

TEST_F(URLSessionTest, RefusedConnectionIsCannotConnect) {
    // Read while the server still runs. After stop() nothing should be listening on the port, so
    // the connection is refused instead of timing out.
    int port = server.port();
    server.stop();
    Outcome outcome;
    run(session()->dataTaskWithRequest(URLRequest(*URL::parse("http://127.0.0.1:" + std::to_string(port) + "/x")),
                                       outcome.recorder()),
        outcome);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, URLError::CannotConnectToHost);
}

TEST_F(URLSessionTest, CancelCompletesExactlyOnceWithCancellation) {
    BackendReply endless = BackendReply::text("x");
    endless.ending = BackendReply::Ending::NeverEnds;
    server.setReply("GET", "/endless", endless);
    auto s = session();

    Outcome running;
    auto task = s->dataTaskWithRequest(request("/endless", server), running.recorder());
    task->resume();
    // Cancelling waits until the request has reached the server, so this task is stopped in
    // mid-transfer and not before its start.
    ASSERT_TRUE(server.waitForRequests(1));
    task->cancel();
    // The repeated call must not lead to a second completion.
    task->cancel();
    ASSERT_TRUE(waitFor([&] { return running.count() > 0; }));
    Outcome neverStarted;
    auto suspended = s->dataTaskWithRequest(request("/endless", server), neverStarted.recorder());
    // Cancelled before it was started: the task must still complete, and the resume() that follows
    // must not send its request.
    suspended->cancel();
    suspended->resume();
    ASSERT_TRUE(waitFor([&] { return neverStarted.count() > 0; }));
    waitFor([] { return false; }, 0.2);  // a second completion would arrive meanwhile

    for (Outcome* o : {&running, &neverStarted}) {
        EXPECT_EQ(o->count(), 1);
        ASSERT_TRUE(o->error);
        EXPECT_EQ(o->error->code, URLError::Cancelled);
    }
    EXPECT_EQ(task->state(), URLSessionTask::State::Completed);
    // The one request is that of the running task; the one cancelled while suspended did not go
    // out.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(URLSessionTest, CompletionRunsOnTheGivenQueue) {
    server.setReply("GET", "/q", BackendReply::text("ok"));
    auto queue = DispatchQueue::serial("test.delegate");
    // Both flags are atomic because the completion sets them on the queue while this thread polls
    // done. onQueue is set first, so its value is final once done is seen.
    std::atomic<bool> onQueue{false};
    std::atomic<bool> done{false};
    auto task = URLSession::sessionWithConfiguration(configuration, queue)
                    ->dataTaskWithRequest(request("/q", server), [&](const Data&, const auto&, const auto&) {
                        // Asked inside the completion, as the answer depends on where the calling
                        // code is running.
                        onQueue = queue->isCurrent();
                        done = true;
                    });
    task->resume();
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    EXPECT_TRUE(onQueue);
}

TEST_F(URLSessionTest, HTTPSTrustsTheTestAuthorityOnly) {
    LocalBackend secure(LocalBackend::Mode::HTTPS);
    secure.setReply("GET", "/secure", BackendReply::text("over TLS"));

    Outcome untrusted;
    // No authority file is configured yet, so the server's certificate has nothing to vouch for
    // it.
    run(session()->dataTaskWithRequest(request("/secure", secure), untrusted.recorder()), untrusted);
    ASSERT_TRUE(untrusted.error);
    EXPECT_EQ(untrusted.error->code, URLError::ServerCertificateUntrusted);

    // Takes effect with the sessions made from here on, since session() builds a new one from the
    // configuration on each call.
    configuration.certificateAuthorityFile = secure.certificateAuthorityPath();
    Outcome trusted;
    run(session()->dataTaskWithRequest(request("/secure", secure), trusted.recorder()), trusted);
    ASSERT_FALSE(trusted.error) << trusted.error->localizedDescription();
    EXPECT_EQ(text(trusted.data), "over TLS");
    // Two attempts but one request: the untrusted one ended in the TLS handshake, before its
    // request was sent.
    ASSERT_EQ(secure.requests().size(), 1u);

    Outcome byName;
    // The same server under the name localhost: its certificate has to hold for this name too.
    run(session()->dataTaskWithRequest(
            URLRequest(*URL::parse("https://localhost:" + std::to_string(secure.port()) + "/secure")),
            byName.recorder()),
        byName);
    EXPECT_FALSE(byName.error);
}

TEST_F(URLSessionTest, UploadFromFileSendsTheFileAndReportsProgress) {
    server.setReply("POST", "/upload", BackendReply::json("{}"));
    std::string path = container.path() + "/upload.bin";
    std::string content(200000, 'z');
    // Five characters replace five, so the size stays 200000. The distinct start would show a body
    // that was sent from the wrong offset.
    content.replace(0, 5, "start");
    ASSERT_TRUE(writeFileAtomically(path, bytes(content)));

    URLRequest r = request("/upload", server);
    r.httpMethod = "POST";
    r.setValue("application/octet-stream", "Content-Type");
    Outcome outcome;
    auto task = session()->uploadTaskWithRequestFromFile(r, path, outcome.recorder());
    std::atomic<std::int64_t> lastSent{0}, total{0};
    // Set before run() resumes the task, so that no progress is missed.
    task->setUploadProgressHandler([&](std::int64_t done, std::int64_t all) {
        lastSent = done;
        total = all;
    });
    run(task, outcome);
    ASSERT_FALSE(outcome.error);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].body, content);
    // The last progress report may come later than the completion, so it gets up to 1 s more. The
    // result is ignored because the checks below state what is expected.
    waitFor([&] { return lastSent == 200000; }, 1);
    EXPECT_EQ(lastSent, 200000);
    EXPECT_EQ(total, 200000);
}

// A body is sent with the type its request names, or with none at all.
TEST_F(URLSessionTest, ABodyCarriesOnlyTheContentTypeItsRequestNames) {
    std::string path = container.path() + "/typed.bin";
    ASSERT_TRUE(writeFileAtomically(path, bytes("file body")));
    struct Case {
        const char* method;
        bool fromFile;
        std::optional<std::string> type;
    };
    const Case cases[] = {
        {"PUT", true, std::nullopt},  {"POST", true, std::nullopt},  {"PUT", false, std::nullopt},
        {"POST", false, std::nullopt}, {"PUT", true, "image/jpeg"},   {"POST", false, "application/json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.fromFile ? " file " : " data ") + c.type.value_or("none"));
        server.clearRequests();
        server.setReply(c.method, "/typed", BackendReply::json("{}"));
        URLRequest r = request("/typed", server);
        r.httpMethod = c.method;
        if (c.type) r.setValue(*c.type, "Content-Type");
        Outcome outcome;
        if (c.fromFile) {
            run(session()->uploadTaskWithRequestFromFile(r, path, outcome.recorder()), outcome);
        } else {
            r.httpBody = bytes("data body");
            run(session()->dataTaskWithRequest(r, outcome.recorder()), outcome);
        }
        ASSERT_FALSE(outcome.error);
        ASSERT_EQ(server.requests().size(), 1u);
        // The two texts differ, which shows whether the body came from the file or from httpBody.
        EXPECT_EQ(server.requests()[0].body, c.fromFile ? "file body" : "data body");
        // Compares optionals, so a case without a type demands that the header be absent. libcurl
        // adds application/x-www-form-urlencoded to a POST by itself unless it is told not to.
        EXPECT_EQ(server.requests()[0].header("Content-Type"), c.type);
    }
}

TEST_F(URLSessionTest, DownloadWritesATemporaryFileRemovedAfterTheCompletion) {
    server.setReply("GET", "/file", BackendReply::text("file content"));
    std::optional<std::string> location;
    std::string seenContent;
    mode_t seenMode = 0;
    std::atomic<bool> done{false};
    // A mask of 0 takes away no permission bits, so the 0600 checked below must come from the way
    // the file is created. The call returns the old mask, which is put back after the wait; the
    // local hides the function, hence ::umask.
    mode_t umask = ::umask(0);  // the file is the user's alone whatever the umask allows
    auto task = session()->downloadTaskWithRequest(request("/file", server),
                                                   [&](const auto& where, const auto& response, const auto& error) {
                                                       EXPECT_FALSE(error);
                                                       EXPECT_EQ(response->statusCode, 200);
                                                       location = where;
                                                       // Content and mode are read inside the completion,
                                                       // because the file may be gone once it has returned.
                                                       if (where) seenContent = text(readFile(*where).value_or(Data{}));
                                                       struct stat info {};
                                                       if (where && ::stat(where->c_str(), &info) == 0)
                                                           seenMode = info.st_mode & 0777;
                                                       done = true;
                                                   });
    task->resume();
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    ::umask(umask);
    ASSERT_TRUE(location);
    // rfind with start 0 can match at the very beginning alone, which makes this a test for the
    // prefix.
    EXPECT_EQ(location->rfind(AppContainer::temporaryPath(), 0), 0u);
    EXPECT_EQ(seenContent, "file content");
    EXPECT_EQ(seenMode, 0600u);
    // Removal follows the completion at some later moment, so it is waited for, up to 2 s, and not
    // checked once.
    EXPECT_TRUE(waitFor([&] { return !FileManager::defaultManager().fileExists(*location); }, 2));
}

// Serves /big honouring "Range: bytes=N-" and a matching If-Range.
BackendReply rangedReply(const std::string& content, const zova::backend::RecordedRequest& request) {
    BackendReply reply{200, {{"Content-Type", "application/octet-stream"}, {"ETag", "\"v1\""}}, content};
    auto range = request.header("Range");
    // Without a range, or with an If-Range that does not match the ETag, the whole content goes
    // out with status 200.
    if (range && request.header("If-Range") == "\"v1\"") {
        // Skips the six characters of "bytes=", and stoul stops at the dash: "bytes=120-" gives
        // 120.
        size_t from = std::stoul(range->substr(6));
        reply.status = 206;
        reply.body = content.substr(from);
        // First and last byte are both inclusive, followed by the full size: ten bytes resumed
        // from 4 give "bytes 4-9/10".
        reply.headers.emplace_back("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                        std::to_string(content.size() - 1) + "/" +
                                                        std::to_string(content.size()));
    }
    return reply;
}

TEST_F(URLSessionTest, DownloadResumesFromResumeDataWithARangeRequest) {
    std::string content;
    // Makes 23890 bytes, so half is 11945. Counting upwards keeps the text from repeating, so a
    // gap or an overlap where the two parts meet would show.
    for (int i = 0; i < 5000; ++i) content += std::to_string(i) + ",";
    const size_t half = content.size() / 2;
    // The handler keeps its own copy: the server outlives this test's locals.
    server.setHandler("GET", "/big", [content, half](const zova::backend::RecordedRequest& r) {
        BackendReply reply = rangedReply(content, r);
        // The first reply carries bytes 0 to 11944 and then breaks off. The second task asks for
        // "bytes=11945-" and gets the rest.
        if (!r.header("Range")) {  // the first try breaks off half-way
            reply.body = content.substr(0, half);
            reply.ending = BackendReply::Ending::Truncated;
        }
        return reply;
    });
    auto s = session();

    std::optional<Error> firstError;
    std::atomic<bool> firstDone{false};
    s->downloadTaskWithRequest(request("/big", server), [&](const auto&, const auto&, const auto& error) {
         firstError = error;
         firstDone = true;
     })->resume();
    ASSERT_TRUE(waitFor([&] { return firstDone.load(); }));
    ASSERT_TRUE(firstError);
    EXPECT_EQ(firstError->code, URLError::NetworkConnectionLost);
    // The resume data travels in the error of the failed download, so a caller has to take it from
    // there before the error is gone.
    const Value* resume = firstError->userInfo.find(URLError::ResumeDataKey);
    ASSERT_TRUE(resume && resume->data());

    std::string finalContent;
    std::atomic<bool> done{false};
    s->downloadTaskWithResumeData(*resume->data(), [&](const auto& where, const auto& response, const auto& error) {
         EXPECT_FALSE(error);
         // 206 shows that the server sent just the remainder; a 200 would mean that the download
         // had started over.
         EXPECT_EQ(response->statusCode, 206);
         if (where) finalContent = text(readFile(*where).value_or(Data{}));
         done = true;
     })->resume();
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    // Compared inside EXPECT_TRUE so that a failure prints the size and not both texts of 23890
    // bytes.
    EXPECT_TRUE(finalContent == content) << finalContent.size() << " bytes";
    auto received = server.requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].header("Range"), "bytes=" + std::to_string(half) + "-");
    EXPECT_EQ(received[1].header("If-Range"), "\"v1\"");
}

TEST_F(URLSessionTest, CancelByProducingResumeDataAndUnusableResumeData) {
    BackendReply endless{200, {{"Content-Type", "application/octet-stream"}, {"ETag", "\"v1\""}}, "0123456789"};
    endless.ending = BackendReply::Ending::NeverEnds;
    server.setReply("GET", "/endless", endless);
    auto s = session();
    std::optional<Data> resume;
    std::atomic<int> handlers{0}, completions{0};
    auto task = s->downloadTaskWithRequest(request("/endless", server), [&](const auto&, const auto&, const auto& error) {
        EXPECT_EQ(error->code, URLError::Cancelled);
        ++completions;
    });
    task->resume();
    // Waits for the ten bytes of the body, so that there is something to resume from when the task
    // is cancelled.
    ASSERT_TRUE(waitFor([&] { return task->countOfBytesReceived() == 10; }));
    task->cancelByProducingResumeData([&](const std::optional<Data>& data) {
        resume = data;
        ++handlers;
    });
    ASSERT_TRUE(waitFor([&] { return completions == 1; }));
    // Checked as soon as the completion has been seen, with no further wait: the handler must have
    // run by then, and once.
    EXPECT_EQ(handlers, 1);
    ASSERT_TRUE(resume);

    std::optional<Error> error;
    std::atomic<bool> done{false};
    // Bytes that are not resume data still give a task, which has to be resumed and then fails
    // through its completion.
    s->downloadTaskWithResumeData(bytes("not resume data"), [&](const auto& where, const auto&, const auto& e) {
         EXPECT_FALSE(where);
         error = e;
         done = true;
     })->resume();
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, URLError::CannotOpenFile);
}


// Callers on many threads start and cancel at once, while the network thread runs the others:
// every task completes exactly once, with its own reply or with the cancellation.
TEST_F(URLSessionTest, TransfersStartedAndCancelledFromManyThreadsEachCompleteOnce) {
    // Each reply is its own path, so a reply handed to the wrong task would be noticed.
    server.setHandler("GET", "/echo/*", [](const zova::backend::RecordedRequest& r) { return BackendReply::text(r.path); });
    auto s = session();
    constexpr int Threads = 8, PerThread = 24;
    // An Outcome holds a mutex and cannot be moved, and its recorder keeps its address, hence the
    // pointers. The vector is filled before the threads start and not changed afterwards, so they
    // can index it without a lock.
    std::vector<std::unique_ptr<Outcome>> outcomes;
    for (int i = 0; i < Threads * PerThread; ++i) outcomes.push_back(std::make_unique<Outcome>());
    std::vector<std::thread> callers;
    for (int t = 0; t < Threads; ++t)
        callers.emplace_back([&, t] {
            for (int k = 0; k < PerThread; ++k) {
                // Gives each task its own number from 0 to 191: thread 3 at k = 5 gets 3 * 24 + 5
                // = 77.
                int n = t * PerThread + k;
                auto task = s->dataTaskWithRequest(request("/echo/" + std::to_string(n), server), outcomes[n]->recorder());
                task->resume();
                // Cancels 48 of the 192 tasks right after their start, while the network thread
                // may be at any stage with them.
                if (n % 4 == 0) task->cancel();
                // One at a time per caller: the test server keeps 32 connections at once.
                for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                     outcomes[n]->count() == 0 && std::chrono::steady_clock::now() < until;)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    // The main loop does not run while this thread is blocked in join, so the callers' waits rely
    // on completions that arrive on another thread.
    for (auto& caller : callers) caller.join();
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o->count() > 0; });
    }));
    waitFor([] { return false; }, 0.2);  // a second completion would arrive meanwhile

    for (int n = 0; n < Threads * PerThread; ++n) {
        SCOPED_TRACE(n);
        Outcome& o = *outcomes[n];
        EXPECT_EQ(o.count(), 1);
        // A cancel can lose the race against the reply, so a task with n % 4 == 0 may end either
        // way. For the other tasks an error is a failure.
        if (o.error) {
            EXPECT_EQ(n % 4, 0) << o.error->localizedDescription();
            EXPECT_EQ(o.error->code, URLError::Cancelled);
        } else {
            EXPECT_EQ(text(o.data), "/echo/" + std::to_string(n));
        }
    }
}

// Sockets come and go between requests (name lookups, refused connections, connections the
// server closes, kept-alive ones): however their numbers are reused, every request is watched
// and ends.
TEST_F(URLSessionTest, RequestsEndWhileSocketsComeAndGoAroundThem) {
    BackendReply closing = BackendReply::text("closing");
    closing.headers.emplace_back("Connection", "close");
    server.setReply("GET", "/kept", BackendReply::text("kept"));
    server.setReply("GET", "/closing", closing);
    LocalBackend stopped;
    // The address is taken before the stop, which leaves a port that refuses connections.
    std::string refused = stopped.baseURL() + "/x";
    stopped.stop();
    // One session serves all 30 requests, six rounds of five steps, so connections and sockets
    // left by one step are still around for the next.
    auto s = session();
    enum class Ends { WithTheLastPathPart, CannotConnect, InAFailedLookup };
    struct Step {
        std::string url;
        Ends ends;
    };
    // The order alternates replies with failures: a kept connection, a failed lookup, a closed
    // one, a refused one, then the first server again by name. Names under .invalid are reserved
    // and do not resolve.
    const Step steps[] = {
        {server.baseURL() + "/kept", Ends::WithTheLastPathPart},
        {"http://no-such-host.invalid/x", Ends::InAFailedLookup},
        {server.baseURL() + "/closing", Ends::WithTheLastPathPart},
        {refused, Ends::CannotConnect},
        {"http://localhost:" + std::to_string(server.port()) + "/kept", Ends::WithTheLastPathPart},
    };
    for (int round = 0; round < 6; ++round)
        for (const auto& step : steps) {
            SCOPED_TRACE(step.url + " in round " + std::to_string(round));
            Outcome outcome;
            // Each request is timed because one that ended through the fixture's 5 s time-out
            // would still complete; the 2 s bound below catches it.
            auto started = std::chrono::steady_clock::now();
            run(s->dataTaskWithRequest(URLRequest(*URL::parse(step.url)), outcome.recorder()), outcome);
            switch (step.ends) {
            case Ends::InAFailedLookup:
                // How long the system's resolver takes and how it fails are its own.
                EXPECT_TRUE(outcome.error);
                // Moves on to the next step and so skips the time check below, as the resolver may
                // take longer.
                continue;
            case Ends::CannotConnect:
                ASSERT_TRUE(outcome.error);
                EXPECT_EQ(outcome.error->code, URLError::CannotConnectToHost) << outcome.error->localizedDescription();
                break;
            case Ends::WithTheLastPathPart:
                ASSERT_FALSE(outcome.error) << outcome.error->localizedDescription();
                // The server's replies repeat the last part of their path: a URL ending in /kept
                // must bring "kept".
                EXPECT_EQ(text(outcome.data), step.url.substr(step.url.rfind('/') + 1));
                break;
            }
            // A request the loop lost sight of would only end on some later timer.
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        }
}

}  // namespace

}  // namespace urlsessiontest
