/*
 * Runs UploadManager against a local HTTP or HTTPS server and checks both sides: what the server
 * recorded and what the completion received. The fixture writes a small archive into a private
 * container and builds managers whose token provider returns a fixed token. Most tests set the
 * server's reply, upload, wait for the outcome and then look at the recorded requests. They also
 * check that a file's name leaves the in-progress set however its upload ended, and that the token
 * goes out only where the URL permits it.
 */
#include <gtest/gtest.h>

#include <future>

#include "Platform/foundation/URL.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Trackline/upload/UploadManager.hpp"
#include "tests/Trackline/facade/TestSupport.hpp"
#include "tests/Trackline/support/LogFilesSupport.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace trackline::test {
namespace {

using zova::backend::BackendReply;
using zova::backend::LocalBackend;

// One value serves as the provider's answer, the expected cookie, a form field and the text
// searched for in the console, so all these checks speak of the same token.
constexpr const char* Token = "token-7f3a";

class UploadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The explicit length keeps the zero byte in the middle, where a plain C string would
        // stop. It counts the 22 characters written here plus the literal's own terminator and
        // must not exceed 23. The line break and dashes at the end resemble the start of a
        // multipart separator, so the content also tests that the body is split only at the full
        // boundary.
        archive_ = container_.path() + "/01-02-2024T10-00-00-000.zip";
        writeText(archive_, std::string("PK\x03\x04 archive\0bytes\r\n--", 23));
    }
    // An absent path is passed on as it is, so tests can also build a manager that has nowhere to
    // upload to.
    std::shared_ptr<UploadManager> manager(std::optional<std::string> path,
                                           platform::URLSessionConfiguration session = {}) {
        return UploadManager::make(std::move(path), nullptr, std::move(session), [] { return std::string(Token); });
    }
    // Uploads the archive and waits for its outcome.
    UploadOutcome uploadAndWait(UploadManager& client, const MultipartRequest::Parameters& fields = {}) {
        Signal done;
        UploadOutcome outcome;
        // The outcome is stored before the signal is given, so the waiting thread reads a finished
        // value. Both locals are captured by reference and therefore have to outlive the callback.
        client.upload(archive_, fields, [&](UploadOutcome result) {
            outcome = std::move(result);
            done.notify();
        });
        // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one.
        EXPECT_TRUE(done.waitFor(1, std::chrono::milliseconds(10000)));
        return outcome;
    }

    // gtest builds a new fixture object for each test, so every test has its own folder and
    // console capture.
    platform::TemporaryContainer container_;
    ConsoleCapture console_;
    std::string archive_;
};

// Gives nothing both for decoded results and for errors of another domain. A caller that must tell
// these two apart has to look at the outcome itself as well.
std::optional<std::int64_t> uploadErrorCode(const UploadOutcome& outcome) {
    const auto* error = std::get_if<platform::Error>(&outcome);
    if (!error || error->domain != UploadError::Domain) return std::nullopt;
    return error->code;
}

TEST_F(UploadManagerTest, TheRequestCarriesFieldsFileAndTokenAsSent) {
    LocalBackend server;
    server.setReply("POST", "/collect", BackendReply::json(R"({"datas":[{"response":[{"statusCode":"1"}]}]})"));
    auto client = manager(server.baseURL() + "/collect");
    const MultipartRequest::Parameters fields{{"appName", "Shop"}, {"authtoken", Token}, {"delimeter", "jsonsplit"}};
    const auto outcome = uploadAndWait(*client, fields);
    ASSERT_TRUE(std::holds_alternative<std::vector<UploadResult>>(outcome));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/collect");
    EXPECT_EQ(request.header("cookie"), Token);
    EXPECT_EQ(request.header("Content-Type"), "multipart/form-data; boundary=" + MultipartRequest::boundary());
    // The manager uses the per-process boundary, so the body can be taken apart with the same
    // string that the Content-Type header has to name.
    const auto parts = parseMultipart(request.body, MultipartRequest::boundary());
    ASSERT_TRUE(parts);
    std::map<std::string, std::string> received;
    // The map compares names and contents without regard to order; that the file comes last is
    // checked through parts->back() below.
    for (const auto& part : *parts) received[part.name()] = part.body;
    EXPECT_EQ(received, (std::map<std::string, std::string>{{"appName", "Shop"},
                                                            {"authtoken", Token},
                                                            {"delimeter", "jsonsplit"},
                                                            {"files", readText(archive_)}}));
    // The file name sent is the last component of the archive's path, without the container's
    // folder.
    EXPECT_EQ(parts->back().header("Content-Disposition"),
              "form-data; name=\"files\"; filename=\"01-02-2024T10-00-00-000.zip\"");
    EXPECT_EQ(parts->back().header("Content-Type"), "application/octet-stream");
    // Read right after the completion has signalled, so the name has to be removed before the
    // completion is called, not after it.
    EXPECT_TRUE(client->uploadsInProgress().empty());
    // The credentials show in no console line or dump.
    for (const auto& line : console_.lines()) {
        EXPECT_EQ(line.find(Token), std::string::npos) << line;
        EXPECT_EQ(line.find("cookie"), std::string::npos) << line;
    }
}

TEST_F(UploadManagerTest, EveryKindOfAnswer) {
    struct Case {
        const char* what;
        BackendReply reply;
        std::optional<std::int64_t> error;  // an upload error's code; nothing: decoded results
        std::vector<UploadResult> results;
    };
    // The failure list is present but empty here, whereas bare has no lists at all; the comparison
    // keeps the two apart.
    UploadResult full{"10000000", std::string("ok"), std::string("a.zip"), std::vector<std::string>{"1.log"},
                      std::vector<std::string>{}};
    UploadResult bare{"10000008", {}, {}, {}, {}};
    // Kept out of the table because its error belongs to another domain, and the table's error
    // column holds only upload error codes.
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    // The expected code depends on how far the answer can be followed. An empty body is
    // invalidData. Without an object holding a non-empty datas array whose first entry has a
    // response key, it is invalidResponse. Once the key is there but its value does not decode, it
    // is error: {"datas":[{}]} gives invalidResponse, {"datas":[{"response":null}]} gives error.
    // The HTTP status plays no part, as the 503 with a good body shows.
    const Case cases[] = {
        {"accepted with every field",
         BackendReply::json(R"({"datas":[{"response":[{"statusCode":"10000000","statusCodeInfo":"ok",)"
                            R"("filename":"a.zip","success":["1.log"],"failure":[],"extra":1}]},{"ignored":1}]})"),
         {}, {full}},
        {"only a status code, nulls are none",
         BackendReply::json(R"({"datas":[{"response":[{"statusCode":"10000008","statusCodeInfo":null}]}]})"), {},
         {bare}},
        {"an empty response list", BackendReply::json(R"({"datas":[{"response":[]}]})"), {}, {}},
        {"datas empty", BackendReply::json(R"({"datas":[]})"), UploadError::invalidResponse, {}},
        {"datas an object", BackendReply::json(R"({"datas":{"response":[]}})"), UploadError::invalidResponse, {}},
        {"a top-level array", BackendReply::json(R"([{"response":[]}])"), UploadError::invalidResponse, {}},
        {"no response key", BackendReply::json(R"({"datas":[{}]})"), UploadError::invalidResponse, {}},
        {"an HTML error page", BackendReply::text("<html>down</html>", "text/html", 500), UploadError::invalidResponse,
         {}},
        {"an error status with a good body is read",
         BackendReply::json(R"({"datas":[{"response":[{"statusCode":"10000008"}]}]})", 503), {}, {bare}},
        {"response one object", BackendReply::json(R"({"datas":[{"response":{"statusCode":"1"}}]})"),
         UploadError::error, {}},
        {"response a text", BackendReply::json(R"({"datas":[{"response":"fine"}]})"), UploadError::error, {}},
        {"response null", BackendReply::json(R"({"datas":[{"response":null}]})"), UploadError::error, {}},
        {"an entry without a status code", BackendReply::json(R"({"datas":[{"response":[{"success":[]}]}]})"),
         UploadError::error, {}},
        {"a number as status code", BackendReply::json(R"({"datas":[{"response":[{"statusCode":1}]}]})"),
         UploadError::error, {}},
        {"a text as success list", BackendReply::json(R"({"datas":[{"response":[{"statusCode":"1","success":"a"}]}]})"),
         UploadError::error, {}},
        {"no body", BackendReply::text("", "text/plain"), UploadError::invalidData, {}},
    };
    LocalBackend server;
    // One manager sends the same archive for every case, so each round also shows that the
    // previous one left nothing behind that blocks a repeat.
    auto client = manager(server.baseURL() + "/collect");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.setReply("POST", "/collect", c.reply);
        const auto outcome = uploadAndWait(*client);
        EXPECT_EQ(uploadErrorCode(outcome), c.error);
        // A missing code alone would also fit an error of another domain, so the outcome must be
        // seen to hold results before they are compared.
        if (!c.error) {
            const auto* results = std::get_if<std::vector<UploadResult>>(&outcome);
            ASSERT_TRUE(results);
            EXPECT_EQ(*results, c.results);
        }
        EXPECT_TRUE(client->uploadsInProgress().empty());
    }

    // A dropped connection hands on the transport's error.
    server.setReply("POST", "/collect", dropped);
    const auto outcome = uploadAndWait(*client);
    const auto* error = std::get_if<platform::Error>(&outcome);
    ASSERT_TRUE(error);
    // The transport's error keeps its own domain and is not wrapped into an upload error.
    EXPECT_NE(error->domain, UploadError::Domain);
    EXPECT_TRUE(client->uploadsInProgress().empty());
}

TEST_F(UploadManagerTest, NothingIsSentWhenNoRequestMayBeMade) {
    LocalBackend server;
    struct Case {
        const char* what;
        std::optional<std::string> path;
        bool missingFile;
        bool uploadError;  // else the reader's error
    };
    const Case cases[] = {
        {"no upload path", std::nullopt, false, true},
        {"an empty upload path", std::string(), false, true},
        {"plain http to another host would show the token", std::string("http://collect.example/upload"), false, true},
        {"a file that cannot be read", server.baseURL() + "/collect", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = manager(c.path);
        // A plain bool is enough, since the completion is expected on this same thread.
        bool called = false;
        UploadOutcome outcome;
        client->upload(c.missingFile ? archive_ + ".gone" : archive_, {}, [&](UploadOutcome result) {
            called = true;
            outcome = std::move(result);
        });
        // On the calling thread, before upload returns.
        ASSERT_TRUE(called);
        // The unreadable file must still give an error, only not one from the upload domain:
        // uploadErrorCode returns nothing for it while the outcome holds a platform::Error.
        if (c.uploadError)
            EXPECT_EQ(uploadErrorCode(outcome), UploadError::invalidUploadPath);
        else
            EXPECT_TRUE(std::holds_alternative<platform::Error>(outcome) && !uploadErrorCode(outcome));
        // A later pass may send it again.
        EXPECT_TRUE(client->uploadsInProgress().empty());
    }
    // The case with the missing file is the one whose path leads to this server, so an empty
    // record shows that the file is read before anything is sent.
    EXPECT_TRUE(server.requests().empty());
}

TEST(UploadPathTest, TheTokenGoesOnlyOverHttpsOrToLoopback) {
    const std::pair<const char*, bool> cases[] = {
        {"https://collect.example/upload", true},  {"HTTPS://collect.example/upload", true},
        {"http://127.0.0.1:8080/upload", true},    {"http://127.9.9.9/upload", true},
        {"http://localhost/upload", true},         {"http://[::1]:99/upload", true},
        {"http://collect.example/upload", false},  {"http://128.0.0.1/upload", false},
        {"http://localhost.example/upload", false}, {"ftp://127.0.0.1/upload", false},
        {"upload/here", false},                    {"file:///tmp/upload", false},
    };
    for (const auto& [text, allowed] : cases) {
        const auto url = platform::URL::parse(text);
        // Even the relative "upload/here" parses, so its refusal comes from mayCarryToken and not
        // from the parser.
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(UploadManager::mayCarryToken(*url), allowed) << text;
    }
}

TEST_F(UploadManagerTest, HttpsWithATrustedAuthority) {
    LocalBackend server(LocalBackend::Mode::HTTPS);
    server.setReply("POST", "/collect", BackendReply::json(R"({"datas":[{"response":[]}]})"));
    platform::URLSessionConfiguration session;
    // The server's certificate is issued by its own authority, which the session has to be told
    // about for the TLS handshake to succeed.
    session.certificateAuthorityFile = server.certificateAuthorityPath();
    auto client = manager(server.baseURL() + "/collect", session);
    const auto outcome = uploadAndWait(*client);
    EXPECT_TRUE(std::holds_alternative<std::vector<UploadResult>>(outcome));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("cookie"), Token);
}

TEST_F(UploadManagerTest, AnUploadIsInProgressUntilItsAnswer) {
    LocalBackend server;
    // The first answer waits until the test lets it go.
    std::promise<void> release;
    // A shared future can be copied into the handler. The promise is declared after the server and
    // so is destroyed before it; should an assertion end the test early, the broken promise also
    // ends the handler's wait.
    auto released = release.get_future().share();
    server.setHandler("POST", "/slow", [released](const zova::backend::RecordedRequest&) {
        released.wait();
        return BackendReply::json(R"({"datas":[{"response":[{"statusCode":"slow"}]}]})");
    });
    server.setReply("POST", "/fast", BackendReply::json(R"({"datas":[{"response":[{"statusCode":"fast"}]}]})"));
    const auto other = container_.path() + "/02-02-2024T10-00-00-000.zip";
    writeText(other, "second");
    auto client = manager(server.baseURL() + "/slow");
    auto fastClient = manager(server.baseURL() + "/fast");
    Signal done;
    std::mutex mutex;
    std::vector<std::string> answers;
    const auto completion = [&](const char* file) {
        // The file label is captured by value because it is a parameter of the outer lambda, which
        // has returned by the time the answer arrives. The lock is needed as the two managers may
        // call back on different threads.
        return [&, file](UploadOutcome outcome) {
            const auto* results = std::get_if<std::vector<UploadResult>>(&outcome);
            std::lock_guard lock(mutex);
            answers.push_back(std::string(file) + ":" + (results && !results->empty() ? results->front().statusCode : "?"));
            done.notify();
        };
    };
    // The held upload starts first, so the second one's answer arriving alone shows that a waiting
    // upload does not hold up another manager's.
    client->upload(archive_, {}, completion("first"));
    fastClient->upload(other, {}, completion("second"));
    ASSERT_TRUE(done.waitFor(1, std::chrono::milliseconds(10000)));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(answers, std::vector<std::string>{"second:fast"});
    }
    // The set holds bare file names, not paths, and still lists the first upload because its
    // handler is waiting.
    EXPECT_EQ(client->uploadsInProgress(), std::set<std::string>{"01-02-2024T10-00-00-000.zip"});
    release.set_value();
    // The count is the total since the start, so 2 means that both completions have stored their
    // answer. Nothing writes to the list after that, and it can be read without the lock.
    ASSERT_TRUE(done.waitFor(2, std::chrono::milliseconds(10000)));
    EXPECT_EQ(answers.back(), "first:slow");
    EXPECT_TRUE(client->uploadsInProgress().empty());
}

}  // namespace
}  // namespace trackline::test
