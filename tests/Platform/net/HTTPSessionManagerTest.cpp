/*
 * Runs a session manager against a local server and compares what the server received with what
 * the callbacks were given. A call passes through the request serializer, the server and the
 * response serializer, and ends in a success or a failure callback that fills one Result. The test
 * waits for its done flag before it reads the rest. Other tests cover the completion broadcast,
 * multipart bodies, downloads and the completion queue. Towards the end a subclass records the
 * start and finish hooks, which also serves to show that a running task keeps its manager alive.
 */
#include "Platform/net/HTTPSessionManager.hpp"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "tests/Platform/net/NetTestSupport.hpp"
#include "tools/backend/core/LocalBackend.hpp"

// The using-directives stay in this file, also in a unity build.
namespace httpsessionmanagertest {

using namespace platform;

using nettest::bytes;
using nettest::text;
using nettest::waitFor;
using zova::backend::BackendReply;
using zova::backend::LocalBackend;

namespace {

// The end of one verb call as its callbacks saw it (they run on the main queue by default).
struct Result {
    bool done = false;
    bool succeeded = false;
    bool onMainThread = false;
    std::optional<Value> reply;
    std::optional<Error> error;
    // Kept so that a test can read the response afterwards, and can tell by address which
    // broadcast belongs to which call.
    HTTPSessionManager::TaskPointer task;
};

// Each test gets its own server and manager, so replies, recorded requests and serializer changes
// do not carry over.
class HTTPSessionManagerTest : public ::testing::Test {
protected:
    HTTPSessionManagerTest() {
        URLSessionConfiguration configuration;
        // Gives the manager a cookie storage of its own, without a file behind it.
        configuration.httpCookieStorage = std::make_shared<HTTPCookieStorage>(std::nullopt);
        configuration.timeoutIntervalForRequest = 5;
        // The server is a member and already built when this body runs, so its address is known
        // here.
        manager = HTTPSessionManager::initWithBaseURL(URL::parse(server.baseURL() + "/api"), configuration);
    }

    // The callback holds a reference to the Result, which must therefore outlive the call; the
    // tests wait before they return. The Result is replaced as a whole, so no value of an earlier
    // outcome remains in it.
    HTTPSessionManager::Success success(Result& r) {
        return [&r](const auto& task, const std::optional<Value>& reply) {
            r = Result{true, true, isMainThread(), reply, std::nullopt, task};
        };
    }
    // Leaves the reply empty and stores the error, the mirror image of the success callback.
    HTTPSessionManager::Failure failure(Result& r) {
        return [&r](const auto& task, const Error& error) {
            r = Result{true, false, isMainThread(), std::nullopt, error, task};
        };
    }
    // A time-out marks the test as failed but returns only from this helper, not from the test
    // that called it.
    void await(Result& r) { ASSERT_TRUE(waitFor([&] { return r.done; })); }

    TemporaryContainer container;
    LocalBackend server;
    std::shared_ptr<HTTPSessionManager> manager;
};

TEST_F(HTTPSessionManagerTest, DefaultsAreTheFormRequestSerializerJSONRepliesAndTheMainQueue) {
    EXPECT_EQ(manager->completionQueue(), DispatchQueue::main());
    // The form serializer is recognised by what it is not: the cast to the JSON one must yield
    // null.
    EXPECT_FALSE(std::dynamic_pointer_cast<JSONRequestSerializer>(manager->requestSerializer()));
    EXPECT_TRUE(std::dynamic_pointer_cast<JSONResponseSerializer>(manager->responseSerializer()));
    // The manager adds the final slash. Relative paths such as "form" are then resolved below
    // /api/ instead of replacing its last segment.
    EXPECT_EQ(manager->baseURL()->absoluteString(), server.baseURL() + "/api/");

    server.setReply("POST", "/api/form", BackendReply::json("{\"ok\":true}"));
    Result r;
    manager->POST("form", Dictionary{{"b", "x y"}, {"a", 1}}, success(r), failure(r));
    await(r);
    ASSERT_TRUE(r.succeeded);
    EXPECT_TRUE(r.onMainThread);
    EXPECT_EQ(*r.reply, Value(Dictionary{{"ok", true}}));
    auto sent = server.requests().at(0);
    // The form encoding sorts by key, so b and a, given in that order, come out as a then b. The
    // space becomes %20, not a plus sign.
    EXPECT_EQ(sent.body, "a=1&b=x%20y");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HTTPSessionManagerTest, JSONRequestSerializerPutsParametersInTheBodyOrTheQuery) {
    manager->setRequestSerializer(JSONRequestSerializer::serializer());
    // The headers live on the serializer object, so they must be set after it has been installed;
    // replacing it later would lose them.
    manager->requestSerializer()->setValue("application/json", "Accept");
    manager->requestSerializer()->setValue("Movos", "App-Type");
    // One value of each awkward kind: non-ASCII text, a number, a list, a nested dictionary with a
    // boolean, and a null.
    const Value parameters = Dictionary{{"name", "Zoë"}, {"count", 2}, {"tags", Array{"a", "b"}},
                                        {"nested", Dictionary{{"k", true}}}, {"empty", nullptr}};
    struct Case {
        std::string method;
        std::string body;
        std::string query;
    };
    // The body verbs keep the keys in the order given, while the query verbs sort them. In the
    // query a list repeats tags[] for each item, a nested key becomes nested[k], true becomes 1
    // and null leaves the bare key without an equals sign. Brackets and the two UTF-8 bytes of ë
    // are percent-encoded.
    const Case cases[] = {
        {"POST", R"({"name":"Zoë","count":2,"tags":["a","b"],"nested":{"k":true},"empty":null})", ""},
        {"PUT", R"({"name":"Zoë","count":2,"tags":["a","b"],"nested":{"k":true},"empty":null})", ""},
        {"PATCH", R"({"name":"Zoë","count":2,"tags":["a","b"],"nested":{"k":true},"empty":null})", ""},
        {"GET", "", "count=2&empty&name=Zo%C3%AB&nested%5Bk%5D=1&tags%5B%5D=a&tags%5B%5D=b"},
        {"DELETE", "", "count=2&empty&name=Zo%C3%AB&nested%5Bk%5D=1&tags%5B%5D=a&tags%5B%5D=b"},
        {"HEAD", "", "count=2&empty&name=Zo%C3%AB&nested%5Bk%5D=1&tags%5B%5D=a&tags%5B%5D=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Requests of the previous verb would otherwise stay at index 0.
        server.clearRequests();
        // The server answers HEAD from the reply set for GET, so there is none to register under
        // HEAD itself.
        server.setReply(c.method == "HEAD" ? "GET" : c.method, "/api/thing", BackendReply::json("{}"));
        Result r;
        // The leading slash makes the path start at the host. Without it the path would go below
        // the base URL and become /api/api/thing.
        if (c.method == "POST") manager->POST("/api/thing?x=1", parameters, success(r), failure(r));
        if (c.method == "PUT") manager->PUT("/api/thing?x=1", parameters, success(r), failure(r));
        if (c.method == "PATCH") manager->PATCH("/api/thing?x=1", parameters, success(r), failure(r));
        if (c.method == "GET") manager->GET("/api/thing?x=1", parameters, success(r), failure(r));
        if (c.method == "DELETE") manager->DELETE("/api/thing?x=1", parameters, success(r), failure(r));
        // Success of HEAD receives the task alone, since there is no body to pass on. The Result
        // is filled by hand, and its onMainThread is a fixed true, not a measurement.
        if (c.method == "HEAD")
            manager->HEAD("/api/thing?x=1", parameters, [&](const auto& task) { r = Result{true, true, true, {}, {}, task}; },
                          failure(r));
        await(r);
        ASSERT_TRUE(r.succeeded) << r.error->localizedDescription();
        auto sent = server.requests().at(0);
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.body, c.body);
        // The x=1 already in the URL is kept and the parameters follow it: GET sends x=1&count=2
        // and so on, POST only x=1.
        EXPECT_EQ(sent.query, c.query.empty() ? "x=1" : "x=1&" + c.query);
        // A request without a body must carry no Content-Type at all, rather than an empty one.
        EXPECT_EQ(sent.header("Content-Type"), c.body.empty() ? std::nullopt : std::optional<std::string>("application/json"));
        EXPECT_EQ(sent.header("App-Type"), "Movos");
    }
}

TEST_F(HTTPSessionManagerTest, ReplyHandlingOfTheJSONResponseSerializer) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool succeeds;
        std::optional<Value> object;
        // Compared only for rows that fail; the successful ones hold 0.
        std::int64_t code;
    };
    // The status is judged before the content: an HTML page with 500 is reported for its status,
    // not as undecodable, and a 401 fails although its JSON would parse. An empty body is a
    // success without an object, for 204 and 200 alike. A charset after the media type does no
    // harm.
    const Case cases[] = {
        {"JSON object", BackendReply::json(R"({"a":[1,2.5,"x"]})"), true, Value(Dictionary{{"a", Array{1, 2.5, "x"}}}), 0},
        {"JSON with charset", BackendReply::text("[true]", "application/json; charset=utf-8"), true, Value(Array{true}), 0},
        {"no content", BackendReply{204, {}, ""}, true, std::nullopt, 0},
        {"empty 200 JSON", BackendReply::json(""), true, std::nullopt, 0},
        {"not JSON though JSON type", BackendReply::json("<html>oops</html>"), false, std::nullopt,
         HTTPResponseSerializer::CannotDecodeContentData},
        {"HTML 200", BackendReply::text("<html>hi</html>", "text/html"), false, std::nullopt,
         HTTPResponseSerializer::CannotDecodeContentData},
        {"server error", BackendReply::text("<html>boom</html>", "text/html", 500), false, std::nullopt,
         HTTPResponseSerializer::UnacceptableStatusCode},
        {"unauthorized JSON", BackendReply::json(R"({"error":"expired"})", 401), false, std::nullopt,
         HTTPResponseSerializer::UnacceptableStatusCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.setReply("GET", "/api/reply", c.reply);
        Result r;
        manager->GET("reply", nullptr, success(r), failure(r));
        await(r);
        ASSERT_EQ(r.succeeded, c.succeeds);
        if (c.succeeds) {
            // Both sides are optionals, so an empty reply must arrive as nullopt and not as some
            // null value.
            EXPECT_EQ(r.reply, c.object);
            continue;
        }
        EXPECT_EQ(r.error->domain, HTTPResponseSerializer::ErrorDomain);
        EXPECT_EQ(r.error->code, c.code);
        // The error carries the response with it, so code that receives only the error can still
        // read the status and the URL.
        auto failing = HTTPResponseSerializer::failingResponse(*r.error);
        ASSERT_TRUE(failing);
        EXPECT_EQ(failing->statusCode, c.reply.status);
        EXPECT_EQ(failing->url.absoluteString(), server.baseURL() + "/api/reply");
        // The body is kept as raw bytes, even where it could not be decoded, so the server's own
        // message is not lost.
        EXPECT_EQ(r.error->userInfo[HTTPResponseSerializer::FailingResponseDataKey], Value(bytes(c.reply.body)));
        ASSERT_TRUE(r.task && r.task->response());
        EXPECT_EQ(r.task->response()->statusCode, c.reply.status);
    }
}

TEST_F(HTTPSessionManagerTest, RawDataSerializerAndBuildFailures) {
    // This serializer hands the body on as bytes, so a reply that is no JSON succeeds.
    manager->setResponseSerializer(HTTPResponseSerializer::serializer());
    server.setReply("GET", "/api/raw", BackendReply::text("\x01\x02 not json", "application/octet-stream"));
    Result r;
    manager->GET("raw", nullptr, success(r), failure(r));
    await(r);
    ASSERT_TRUE(r.succeeded);
    EXPECT_EQ(*r.reply, Value(bytes("\x01\x02 not json")));

    Result bad;
    // No task is returned because the URL cannot be built, yet the failure callback still runs. A
    // caller can thus rely on the callback alone.
    EXPECT_FALSE(manager->GET("http://[broken", nullptr, success(bad), failure(bad)));
    await(bad);
    EXPECT_FALSE(bad.succeeded);
    EXPECT_EQ(bad.error->code, URLError::BadURL);
}

TEST_F(HTTPSessionManagerTest, CompletionBroadcastCarriesTheErrorAndTheFailingResponse) {
    std::vector<Notification> seen;
    // A null object means tasks of any sender are observed, which is why two entries are expected
    // below.
    auto observation = NotificationCenter::defaultCenter().observe(
        HTTPSessionManager::TaskDidCompleteNotification, nullptr, DispatchQueue::main(),
        [&](const Notification& n) { seen.push_back(n); });
    server.setReply("GET", "/api/secret", BackendReply::json(R"({"reason":"expired"})", 401));
    server.setReply("GET", "/api/fine", BackendReply::json("{}"));
    Result failed, fine;
    manager->GET("secret", nullptr, success(failed), failure(failed));
    manager->GET("fine", nullptr, success(fine), failure(fine));
    // Waits for both callbacks and both broadcasts, so the test assumes no order between them.
    ASSERT_TRUE(waitFor([&] { return failed.done && fine.done && seen.size() == 2; }));
    // Ends the observation before the list is read, so that no later broadcast can change it.
    observation.reset();

    const Notification* unauthorized = nullptr;
    // The two requests run side by side and may finish in either order, so the entry is found by
    // its task. The Results still hold both tasks, which keeps the addresses distinct.
    for (const auto& n : seen)
        if (n.object == failed.task.get()) unauthorized = &n;
    ASSERT_TRUE(unauthorized);
    // The broadcast carries plain values; fromValue turns them back into the error and, below, the
    // response.
    auto error = URLError::fromValue(unauthorized->userInfo[HTTPSessionManager::TaskDidCompleteErrorKey]);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, HTTPResponseSerializer::UnacceptableStatusCode);
    auto response = HTTPURLResponse::fromValue(unauthorized->userInfo[HTTPSessionManager::TaskDidCompleteResponseKey]);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 401);
    EXPECT_EQ(HTTPResponseSerializer::failingResponse(*error)->statusCode, 401);
    EXPECT_EQ(unauthorized->userInfo[HTTPSessionManager::TaskDidCompleteResponseDataKey],
              Value(bytes(R"({"reason":"expired"})")));

    // There are exactly two entries, so if the first is not for this task the second is.
    const Notification& ok = seen[0].object == fine.task.get() ? seen[0] : seen[1];
    // On success the error key is missing altogether, not present with a null.
    EXPECT_FALSE(ok.userInfo.find(HTTPSessionManager::TaskDidCompleteErrorKey));
    EXPECT_EQ(HTTPURLResponse::fromValue(ok.userInfo[HTTPSessionManager::TaskDidCompleteResponseKey])->statusCode, 200);
}

TEST_F(HTTPSessionManagerTest, MultipartUploadIsByteExact) {
    server.setReply("POST", "/api/upload", BackendReply::json(R"({"stored":1})"));
    std::string filePath = container.path() + "/photo.jpg";
    // The length 9 is given because the text contains a zero byte; without it the string would end
    // after the first two bytes. The same bytes are expected again in the body.
    ASSERT_TRUE(writeFileAtomically(filePath, bytes(std::string("\xFF\xD8\x00\x01 jpeg", 9))));
    // The boundary is known only once the form exists, so it is copied out inside the block and
    // used to build the expected body.
    std::string boundary;
    std::atomic<std::int64_t> uploaded{0};
    Result r;
    // The dictionary's entries become the first parts of the body, followed by those that the
    // block appends, in the order of the calls.
    manager->POST(
        "upload", Dictionary{{"learnerId", 42}, {"note", "hi"}},
        [&](MultipartFormData& form) {
            boundary = form.boundary();
            form.appendPartWithFormData(bytes("plain"), "field");
            ASSERT_TRUE(form.appendPartWithFileURL(filePath, "file", "photo.jpg", "image/jpeg"));
        },
        [&](std::int64_t done, std::int64_t) { uploaded = done; }, success(r), failure(r));
    await(r);
    ASSERT_TRUE(r.succeeded);
    // Each part is a boundary line, its headers, an empty line and the content, with CRLF
    // throughout. Only the file part has a file name and a content type, and the last boundary
    // ends in two more hyphens.
    std::string expected = "--" + boundary + "\r\n"
                           "Content-Disposition: form-data; name=\"learnerId\"\r\n\r\n42\r\n"
                           "--" + boundary + "\r\n"
                           "Content-Disposition: form-data; name=\"note\"\r\n\r\nhi\r\n"
                           "--" + boundary + "\r\n"
                           "Content-Disposition: form-data; name=\"field\"\r\n\r\nplain\r\n"
                           "--" + boundary + "\r\n"
                           "Content-Disposition: form-data; name=\"file\"; filename=\"photo.jpg\"\r\n"
                           "Content-Type: image/jpeg\r\n\r\n" + std::string("\xFF\xD8\x00\x01 jpeg", 9) + "\r\n"
                           "--" + boundary + "--\r\n";
    auto sent = server.requests().at(0);
    EXPECT_EQ(sent.body, expected);
    EXPECT_EQ(sent.header("Content-Type"), "multipart/form-data; boundary=" + boundary);
    // The length covers the whole body, boundaries and part headers included, not just the
    // contents.
    EXPECT_EQ(sent.header("Content-Length"), std::to_string(expected.size()));
    // The final progress call is waited for separately, so it need not have come before the
    // success callback. It must reach the full body size.
    EXPECT_TRUE(waitFor([&] { return uploaded == static_cast<std::int64_t>(expected.size()); }, 1));
}

TEST_F(HTTPSessionManagerTest, DownloadIsMovedToTheDestination) {
    server.setReply("GET", "/api/asset.zip", BackendReply::text("zip bytes", "application/zip"));
    std::string destination = AppContainer::documentsPath() + "/asset.zip";
    std::string temporary;
    std::optional<std::string> movedTo;
    std::optional<Error> error;
    bool done = false;
    // A request made by hand does not go through the verb methods, so the relative path is
    // resolved against the base URL first.
    URLRequest request(*manager->resolve("asset.zip"));
    // The first block gets the temporary path and the response and returns where the file is to
    // go. The second one reports the final path or an error.
    auto task = manager->downloadTaskWithRequest(
        request, nullptr,
        [&](const std::string& temp, const auto& response) {
            temporary = temp;
            EXPECT_EQ(response->statusCode, 200);
            return destination;
        },
        [&](const auto&, const std::optional<std::string>& path, const std::optional<Error>& e) {
            movedTo = path;
            error = e;
            done = true;
        });
    // Unlike the verb methods, which start their tasks themselves, this one leaves the start to
    // the caller.
    EXPECT_EQ(task->state(), URLSessionTask::State::Suspended);
    task->resume();
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_FALSE(error);
    EXPECT_EQ(movedTo, destination);
    EXPECT_EQ(text(*readFile(destination)), "zip bytes");
    // The file was moved, not copied, so nothing is left at the temporary path.
    EXPECT_FALSE(FileManager::defaultManager().fileExists(temporary));

    // A second download to the same place does not replace the file.
    done = false;
    manager->downloadTaskWithRequest(
        request, nullptr, [&](const std::string&, const auto&) { return destination; },
        [&](const auto&, const std::optional<std::string>& path, const std::optional<Error>& e) {
            movedTo = path;
            error = e;
            done = true;
        })->resume();
    ASSERT_TRUE(waitFor([&] { return done; }));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, URLError::CannotMoveFile);
    // The variable still held the path of the first download, so an empty value shows that this
    // callback passed none.
    EXPECT_FALSE(movedTo);
}

TEST_F(HTTPSessionManagerTest, CallbacksRunOnTheGivenCompletionQueue) {
    auto queue = DispatchQueue::concurrent("com.nuv.networking.completion.queue");
    manager->setCompletionQueue(queue);
    server.setReply("GET", "/api/q", BackendReply::json("{}"));
    std::atomic<bool> done{false}, onQueue{false};
    // onQueue is written before done, because the test reads it as soon as done is true. The
    // failure callback may be left out by passing null.
    manager->GET("q", nullptr, [&](const auto&, const auto&) { onQueue = queue->isCurrent(); done = true; }, nullptr);
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    EXPECT_TRUE(onQueue);
}

// A subclass on the one path: it sees every task start and finish, whatever type holds it, and
// may change what the callback receives.
struct Journal {
    // Guards the events, which the hooks write and the test reads, possibly on different threads.
    std::mutex mutex;
    std::vector<std::string> events;
    void add(std::string event) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(event));
    }
    // Returns a copy made under the lock, so the caller can compare it while further events may
    // arrive.
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return events;
    }
};

// Records both hooks in a shared journal that the test keeps, so the entries can be read even
// after the manager is gone.
class JournalingManager : public HTTPSessionManager {
public:
    JournalingManager(std::optional<URL> baseURL, std::shared_ptr<Journal> journal)
        : HTTPSessionManager(std::move(baseURL), std::nullopt), journal_(std::move(journal)) {}

protected:
    void taskWillStart(const TaskPointer& task) override {
        journal_->add(std::string("start ") + (task->state() == URLSessionTask::State::Suspended ? "suspended" : "running"));
    }
    // The callback gets nothing until deliver is called. The event is therefore recorded first,
    // and a test that has seen its callback also finds the entry.
    void taskDidFinish(FinishedTask finished, Delivery deliver) override {
        // Indexed by the numeric value of the kind, so the order here must follow that of the
        // enumeration: 0 is data, 1 head, 2 download.
        const char* kinds[] = {"data", "head", "download"};
        std::string event = std::string("finish ") + kinds[static_cast<int>(finished.kind)];
        // The request may be absent, as it is for the download from unusable resume data; its
        // entry then has no path.
        if (finished.request) event += " from " + finished.request->url.path();
        if (finished.error) event += " error " + std::to_string(finished.error->code);
        journal_->add(event);
        // Replies of this path reach the callback as a failure.
        if (finished.task && finished.task->originalRequest().url.path() == "/api/refused")
            finished.error = Error("test.refused", 7);
        // The finished task was taken by value, so the error set above reaches the callback only
        // because this changed copy is passed on.
        deliver(finished);
    }

private:
    std::shared_ptr<Journal> journal_;
};

TEST_F(HTTPSessionManagerTest, EveryTaskPassesTheSubclassHooksWhateverHoldsIt) {
    auto journal = std::make_shared<Journal>();
    // Held as the base type on purpose: the hooks must be reached by virtual dispatch and not
    // depend on the type that the caller sees.
    std::shared_ptr<HTTPSessionManager> base =
        std::make_shared<JournalingManager>(URL::parse(server.baseURL() + "/api"), journal);
    server.setReply("GET", "/api/fine", BackendReply::json(R"({"a":1})"));
    server.setReply("GET", "/api/refused", BackendReply::json("{}"));
    server.setReply("GET", "/api/file", BackendReply::text("bytes", "application/octet-stream"));

    // Each call is awaited before the next begins, which fixes the order of the journal entries
    // compared at the end.
    Result fine, refused, head;
    base->GET("fine", nullptr, success(fine), failure(fine));
    await(fine);
    base->GET("refused", nullptr, success(refused), failure(refused));
    await(refused);
    base->HEAD("fine", nullptr, [&](const auto& task) { head = Result{true, true, true, {}, {}, task}; }, failure(head));
    await(head);
    ASSERT_TRUE(fine.succeeded);
    EXPECT_EQ(fine.reply, Value(Dictionary{{"a", 1}}));
    // The server's reply was a valid 200; the subclass alone turned it into a failure.
    ASSERT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.error->domain, "test.refused");
    ASSERT_TRUE(head.succeeded);

    bool downloaded = false, resumed = false;
    auto download = base->downloadTaskWithRequest(*base->requestWithMethod("GET", "file", nullptr), nullptr, nullptr,
                                                  [&](const auto&, const auto&, const auto&) { downloaded = true; });
    // Unusable resume data still yields a task. The error comes through its completion, so callers
    // need no separate check here.
    auto fromResumeData = base->downloadTaskWithResumeData(bytes("not resume data"), nullptr, nullptr,
                                                           [&](const auto&, const auto&, const auto&) { resumed = true; });
    download->resume();
    ASSERT_TRUE(waitFor([&] { return downloaded; }));
    // Resumed only after the first download has finished, so the two finish entries cannot change
    // places.
    fromResumeData->resume();
    ASSERT_TRUE(waitFor([&] { return resumed; }));

    // Both downloads record their start when they are made, not when they are resumed: the second
    // is resumed after the first has finished, yet its start stands before that finish. The last
    // entry names no path because that task never had a request.
    EXPECT_EQ(journal->all(), (std::vector<std::string>{
                                  "start suspended", "finish data",                    //
                                  "start suspended", "finish data",                    //
                                  "start suspended", "finish head",                    //
                                  "start suspended", "start suspended", "finish download from /api/file",  //
                                  "finish download error " + std::to_string(URLError::CannotOpenFile)}));
}

TEST_F(HTTPSessionManagerTest, ATaskKeepsItsManagerUntilItHasFinished) {
    auto journal = std::make_shared<Journal>();
    BackendReply later = BackendReply::json("{}");
    // The delay keeps the request running while the only outside pointer to the manager is given
    // up.
    later.delaySeconds = 0.1;
    server.setReply("GET", "/api/later", later);
    Result r;
    std::weak_ptr<HTTPSessionManager> released;
    {
        auto made = std::make_shared<JournalingManager>(URL::parse(server.baseURL() + "/api"), journal);
        released = made;
        made->GET("later", nullptr, success(r), failure(r));
    }
    // The scope has ended, so only the unfinished task can still be keeping the manager alive.
    EXPECT_FALSE(released.expired());
    await(r);
    EXPECT_TRUE(r.succeeded);
    EXPECT_EQ(journal->all(), (std::vector<std::string>{"start suspended", "finish data"}));
    // The release is waited for, since the callback runs while the manager is still finishing the
    // task.
    EXPECT_TRUE(waitFor([&] { return released.expired(); }));
}

TEST_F(HTTPSessionManagerTest, ARequestThatCannotBeEncodedFailsWithTheEncodingError) {
    manager->setRequestSerializer(JSONRequestSerializer::serializer());
    Error error;
    // Raw data has no JSON form, so no request is built and the reason is written to the error
    // passed in.
    EXPECT_FALSE(manager->requestWithMethod("POST", "thing", Dictionary{{"photo", Data{1}}}, &error));
    EXPECT_EQ(error.domain, JSON::ErrorDomain);
    Result r;
    // The same failure through a verb method: no task comes back, but the failure callback
    // receives the encoding error unchanged.
    EXPECT_FALSE(manager->POST("thing", Dictionary{{"photo", Data{1}}}, success(r), failure(r)));
    await(r);
    ASSERT_FALSE(r.succeeded);
    EXPECT_EQ(r.error->domain, JSON::ErrorDomain);
    EXPECT_EQ(r.error->code, JSON::UnsupportedValue);
    // Both attempts stopped before anything was sent.
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace

}  // namespace httpsessionmanagertest
