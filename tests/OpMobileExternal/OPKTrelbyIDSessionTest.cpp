/*
 * Checks the wrapper that answers an HTTP refusal with headers from an account session plus those
 * describing the device. Some tests call the wrapper directly and look at the completion's
 * arguments; one sends a real request to a local backend and watches it being refused and
 * repeated. The device values and the signed-in token are shared by the process, so the fixture
 * clears them after each test. Archiving and copying are checked through the wrapped session's
 * settings.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "OpMobileExternal/OPKTrelbyConnect.hpp"
#include "OpMobileExternal/OPKTrelbyIDSession.hpp"
#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/maker/KlDevice.hpp"
#include "Platform/maker/KlRequestAdditions.hpp"
#include "Platform/maker/KlTrelbyIDSession.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using opmobile::OPKTrelbyIDSession;
using platform::HTTPHeaderFields;
using platform::KlDevice;

// The called flag keeps "the completion did not run" apart from "it ran with no retry and no
// headers", which would otherwise look the same.
struct Answer {
    bool called = false;
    bool retry = false;
    std::optional<HTTPHeaderFields> headers;
};

// The completion writes to a local through a reference, so it has to run before the call returns;
// a later one would write to a dead object. Session and task are null, as these checks only need a
// 401 reply.
Answer ask(OPKTrelbyIDSession& session) {
    Answer answer;
    platform::HTTPURLResponse response;
    response.statusCode = 401;
    session.getTrelbyIDHeadersForResponse(nullptr, nullptr, response,
                                          [&](bool retry, std::optional<HTTPHeaderFields> headers) {
                                              answer.called = true;
                                              answer.retry = retry;
                                              answer.headers = std::move(headers);
                                          });
    return answer;
}

// The account session, telling what it was asked with.
class RecordingAccountSession : public platform::KlTrelbyIDSession {
public:
    // Mutable because the overridden method is const. These are plain addresses kept for comparing
    // identity; they own nothing and must not be followed later.
    mutable const platform::URLSession* session = nullptr;
    mutable const platform::URLSessionTask* task = nullptr;
    mutable const platform::HTTPURLResponse* response = nullptr;

    void getTrelbyIDHeadersForResponse(const std::shared_ptr<platform::URLSession>& asking,
                                       const std::shared_ptr<platform::URLSessionTask>& askingTask,
                                       const platform::HTTPURLResponse& reply, HeadersCompletion completion) const override {
        session = asking.get();
        task = askingTask.get();
        response = &reply;
        // After noting the arguments it hands over to the real implementation, which still has to
        // call the completion.
        KlTrelbyIDSession::getTrelbyIDHeadersForResponse(asking, askingTask, reply, std::move(completion));
    }
};

class OPKTrelbyIDSessionTest : public ::testing::Test {
protected:
    void SetUp() override { opmobile::OPKTrelbyIDSession::registerArchiveClasses(); }
    // Clearing the description does not remove its header: the backend test sets none and still
    // expects one to be sent.
    void TearDown() override {
        KlDevice::currentDevice().setUniqueDeviceIdentifier(std::nullopt);
        KlDevice::currentDevice().setServerFriendlyDescription(std::nullopt);
        platform::KlTrelbyIDSession::setSignedInAccountToken(std::nullopt);
    }
};

TEST_F(OPKTrelbyIDSessionTest, AccountHeadersGainTheDeviceHeadersTheDeviceHas) {
    // An empty identifier means a device that has none. Its header must then be missing
    // altogether, which the comparison of the whole header map below proves.
    KlDevice::currentDevice().setUniqueDeviceIdentifier(std::optional<std::string>());
    KlDevice::currentDevice().setServerFriendlyDescription(std::optional<std::string>("Phone; Linux 6; x86_64"));
    OPKTrelbyIDSession session;
    session.session()->setAccountHeaders(HTTPHeaderFields{{"X-Account", "a1"}});
    Answer answer = ask(session);
    ASSERT_TRUE(answer.called);
    EXPECT_TRUE(answer.retry);
    EXPECT_EQ(answer.headers, (HTTPHeaderFields{{"X-Account", "a1"}, {platform::KlClientInfoHeader, "Phone; Linux 6; x86_64"}}));
}

// The device has an identifier here, yet nothing is returned: device headers only accompany
// account headers and do not justify a retry alone.
TEST_F(OPKTrelbyIDSessionTest, NoAccountHeadersMeansNoHeadersAtAll) {
    KlDevice::currentDevice().setUniqueDeviceIdentifier(std::optional<std::string>("DEV-1"));
    OPKTrelbyIDSession session;
    Answer answer = ask(session);
    ASSERT_TRUE(answer.called);
    EXPECT_FALSE(answer.retry);
    EXPECT_FALSE(answer.headers);
}

TEST_F(OPKTrelbyIDSessionTest, ArchiveRestoresTheWrappedAccountSession) {
    OPKTrelbyIDSession original;
    original.session()->setAccountHeaders(HTTPHeaderFields{{"X-Account", "kept"}});
    // Set on the wrapped session but read back through the restored wrapper, so the test also
    // shows that the wrapper passes its codes on.
    original.session()->setRelevantHTTPStatusCodes({401, 403});
    auto restored = platform::KeyedArchive::unarchiveObjectOfClass<OPKTrelbyIDSession>(
        platform::KeyedArchive::archivedData(original));
    ASSERT_TRUE(restored);
    // The restored wrapper must own a new account session with equal contents. The copy below
    // follows the same rule, so the two do not share one object.
    EXPECT_NE(restored->session(), original.session());
    EXPECT_EQ(restored->relevantHTTPStatusCodes(), (std::set<int>{401, 403}));
    EXPECT_EQ(restored->session()->accountHeaders(), (HTTPHeaderFields{{"X-Account", "kept"}}));

    auto copy = original.copy();
    EXPECT_NE(copy->session(), original.session());
    EXPECT_EQ(copy->session()->accountHeaders(), original.session()->accountHeaders());
}

TEST_F(OPKTrelbyIDSessionTest, SessionsItMakesAnswerRefusalsWithTheAccountHeaders) {
    zova::backend::LocalBackend backend;
    // Refuses with 401 until the token header is there, so the status alone tells whether the
    // request was repeated with account headers.
    backend.setHandler("POST", "/authentication", [](const zova::backend::RecordedRequest& request) {
        return request.header("X-Trelby-Vx-Token") ? zova::backend::BackendReply::json(R"({"ok":true})")
                                                   : zova::backend::BackendReply::json("{}", 401);
    });
    platform::KlTrelbyIDSession::setSignedInAccountToken("account-token");
    KlDevice::currentDevice().setUniqueDeviceIdentifier(std::optional<std::string>("DEV-9"));
    auto session = opmobile::OPKTrelbyConnect::sharedInstance().createURLSessionWith(
        platform::URLSessionConfiguration::defaultSessionConfiguration());
    // The session made by the facade carries the wrapper as its account context, which is what
    // lets it answer the refusal.
    ASSERT_TRUE(std::dynamic_pointer_cast<OPKTrelbyIDSession>(session->configuration().accountContext));

    platform::URLRequest request(*platform::URL::parse(backend.baseURL() + "/authentication"));
    request.httpMethod = "POST";
    request.httpBody = platform::Data{'{', '}'};
    // Zero means no answer yet, and -1 that the task ended without a response, so a failed
    // connection ends the wait too. It is atomic because the completion may run on another thread.
    std::atomic<int> status{0};
    auto task = session->dataTaskWithRequest(request, [&](const auto&, const auto& response, const auto&) {
        status = response ? response->statusCode : -1;
    });
    task->resume();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return status != 0; }, 10));
    EXPECT_EQ(status, 200);
    auto requests = backend.requests();
    // Exactly two: the refused request and one repeat. The first must go out without the token,
    // and the second carries the token together with the device headers.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].header("X-Trelby-Vx-Token"));
    EXPECT_EQ(requests[1].header("X-Trelby-Vx-Token"), "account-token");
    EXPECT_EQ(requests[1].header(platform::KlDeviceIdHeader), "DEV-9");
    EXPECT_TRUE(requests[1].header(platform::KlClientInfoHeader));
}

TEST_F(OPKTrelbyIDSessionTest, TheAccountSessionIsAskedWithTheSameSessionTaskAndReply) {
    auto account = std::make_shared<RecordingAccountSession>();
    // Wraps the given session instead of one of its own, so the recorder sees the call.
    OPKTrelbyIDSession wrapper(account);
    auto session = platform::URLSession::sessionWithConfiguration(
        platform::URLSessionConfiguration::defaultSessionConfiguration());
    // Made, never sent.
    auto task = session->dataTaskWithRequest(platform::URLRequest(*platform::URL::parse("http://127.0.0.1:1/who")), nullptr);
    platform::HTTPURLResponse response;
    response.statusCode = 401;
    bool answered = false;
    wrapper.getTrelbyIDHeadersForResponse(session, task, response,
                                          [&](bool, std::optional<HTTPHeaderFields>) { answered = true; });
    EXPECT_TRUE(answered);
    // Addresses are compared, not contents: the same session, task and reply must come through,
    // and a copied reply would fail even with status 401.
    EXPECT_EQ(account->session, session.get());
    EXPECT_EQ(account->task, task.get());
    EXPECT_EQ(account->response, &response);
}

}  // namespace
