/*
 * Drives the network service end to end against a local back end and checks what goes over the
 * wire and what comes back to the callbacks. The usual path is to script a reply, change the
 * session singleton, send through a shared or a new service, wait for the Outcome, then read the
 * recorded requests, the callback counts or the console. The session, the shared services, the
 * registry of running tasks and the cookie storage outlive a single request, so the order of steps
 * inside a case matters. Cases that depend on the first use in a process have a fixture of their
 * own at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <latch>
#include <thread>
#include <vector>

#include "ApiTestSupport.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/net/HTTPCookieStorage.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/net/MultipartFormData.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/api/NUVNetworking.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/session/NUVAudience.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace apitest {
namespace {

using zova::NUVNetworkService;

// Adds one helper for the cases in which the outgoing headers are the point.
class NUVNetworkServiceTest : public ApiTest {
protected:
    // One GET through the shared service; the request as the server read it.
    RecordedRequest sharedRequest(const std::string& endpoint = "/probe") {
        // The route has to exist before the request goes out, and requests recorded earlier are
        // dropped so that the count of one below can hold.
        backend().setReply("GET", path(endpoint), BackendReply::json("{}"));
        backend().clearRequests();
        Outcome outcome;
        // The service is fetched anew here, and each hand-out refreshes the headers from the
        // session. A session change made just before the helper is called therefore shows in the
        // request it returns.
        NUVNetworkService::sharedService()->GET(path(endpoint), platform::Value(), outcome.success(), outcome.failure());
        // EXPECT, not ASSERT: the ASSERT macros return without a value, which does not compile in
        // a function that returns something. So the helper goes on after a failed wait.
        EXPECT_TRUE(waitFor([&] { return outcome.arrived(); }));
        EXPECT_EQ(outcome.successes, 1);
        auto requests = backend().requests();
        EXPECT_EQ(requests.size(), 1u);
        // After a failed wait nothing may have been recorded, and back() on an empty vector is
        // undefined. An empty request lets the caller's own checks fail instead.
        return requests.empty() ? RecordedRequest{} : requests.back();
    }
};

// Leading slashes collapse into the one separator, so "//learner" becomes "/NUVService/learner".
// An empty path adds no trailing slash, and a query that ends in "=" passes through unchanged.
TEST_F(NUVNetworkServiceTest, AppendBaseNameJoinsAsOnePathComponent) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"learner", "/NUVService/learner"},
        {"/learner", "/NUVService/learner"},
        {"//learner", "/NUVService/learner"},
        {"selfservice/search/locations?hqTrelbyId=", "/NUVService/selfservice/search/locations?hqTrelbyId="},
        {"", "/NUVService"},
    };
    for (const auto& c : cases) EXPECT_EQ(NUVNetworkService::appendBaseName(c.path), c.expected) << c.path;
}

// With no learner and no staging choice in the session, the headers drawn from them must be left
// out altogether, not sent empty.
TEST_F(NUVNetworkServiceTest, SignedOutRequestCarriesStaticAndSessionFreeHeaders) {
    auto request = sharedRequest();
    EXPECT_EQ(request.header("User-Agent"), zova::NUVSystem::sharedSystem().userAgent());
    EXPECT_EQ(request.header("App-Version"), "4.2.1");
    EXPECT_EQ(request.header("Device-ID"), platform::Device::current().vendorIdentifier());
    EXPECT_EQ(request.header("App-Type"), "Movos");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_FALSE(request.header("Learner-ID"));
    EXPECT_FALSE(request.header("Auth-Token"));
    EXPECT_FALSE(request.header("Admin-ID"));
    EXPECT_FALSE(request.header("Stage"));
    // Only presence is checked in this loop, because values such as the time and the tracking
    // session differ from run to run. The fixed ones are compared below.
    for (const char* name : {"tenant", "Tracking-Session", "Timestamp", "TimeZone", "showAnswers", "Service-Version",
                             "Training-Mode", "useTrelbyConnect", "validateVxToken"})
        EXPECT_TRUE(request.header(name)) << name;
    EXPECT_EQ(request.header("tenant"), "ZOVA");
    EXPECT_EQ(request.header("Service-Version"), "2.0");
    EXPECT_EQ(request.header("validateVxToken"), "false");
    EXPECT_EQ(request.header("useTrelbyConnect"), "false");
    // Milliseconds, not seconds and not a date text.
    std::string timestamp = request.header("Timestamp").value_or("");
    // A present-day time takes 13 digits in milliseconds and 10 in seconds: 1700000000000 against
    // 1700000000. A missing header was turned into "" above and fails here with size 0.
    EXPECT_EQ(timestamp.size(), 13u);
    EXPECT_EQ(timestamp.find_first_not_of("0123456789"), std::string::npos);
}

// Learner, view-as and staging are put on the same session one after the other, with a request
// after each step. The shared service keeps its headers between requests, so a mode that is
// switched off has to take its own headers away again.
TEST_F(NUVNetworkServiceTest, SessionModesAddAndRemoveTheirHeaders) {
    auto& session = zova::NUVAppSession::sharedSession();
    session.setLearnerDetails(learner(77, "auth-77"));
    session.setShouldShowAnswers(true);

    auto plain = sharedRequest();
    EXPECT_EQ(plain.header("Learner-ID"), "77");
    EXPECT_EQ(plain.header("Auth-Token"), "auth-77");
    EXPECT_EQ(plain.header("showAnswers"), "true");
    EXPECT_FALSE(plain.header("Admin-ID"));

    auto viewAs = std::make_shared<zova::NUVProfileViewAsSelection>();
    viewAs->viewAsOn = true;
    viewAs->learnerID = 900;
    session.setViewAsSelection(viewAs);
    auto viewing = sharedRequest();
    // The administrator's own ID, while the viewed learner is the learner.
    EXPECT_EQ(viewing.header("Admin-ID"), "77");
    EXPECT_EQ(viewing.header("Learner-ID"), "900");

    auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    staging->isStagingOn = true;
    staging->scope = "Published";
    staging->locale = platform::Dictionary{{"localeCode", "de_DE"}};
    // The IDs are deliberately out of numerical order: the header must read "31,7,12", which shows
    // that the order of selection is kept and nothing sorts them.
    for (std::int64_t id : {31, 7, 12}) {
        auto audience = std::make_shared<zova::NUVAudience>();
        audience->audienceID = id;
        staging->selectedAudiences.push_back(audience);
    }
    session.setUserSelectedAudiences(staging);
    auto staged = sharedRequest();
    EXPECT_EQ(staged.header("Stage"), "true");
    EXPECT_EQ(staged.header("Audience-ID"), "31,7,12");
    EXPECT_EQ(staged.header("Audience-Locale"), "de_DE");
    // The scope was set as "Published" and goes out in capitals.
    EXPECT_EQ(staged.header("Scope"), "PUBLISHED");

    // Staging stays on without a locale and without audiences: the locale is left, the IDs go.
    auto noLocale = std::make_shared<zova::NUVProfileStagingAudienceSelection>(*staging);
    // These edits are made on a copy, so the selection the session already holds does not change
    // under it. Clearing the list drops the copy's pointers; the audiences themselves still belong
    // to the first selection as well.
    noLocale->locale.reset();
    noLocale->selectedAudiences.clear();
    session.setUserSelectedAudiences(noLocale);
    auto kept = sharedRequest();
    EXPECT_EQ(kept.header("Audience-Locale"), "de_DE");
    EXPECT_FALSE(kept.header("Audience-ID"));

    // Both modes end together, and the next request must have lost all their headers, including
    // the locale that was left over from the earlier selection.
    session.setUserSelectedAudiences(nullptr);
    session.setViewAsSelection(nullptr);
    auto off = sharedRequest();
    for (const char* name : {"Stage", "Audience-ID", "Audience-Locale", "Scope", "Admin-ID"})
        EXPECT_FALSE(off.header(name)) << name;
}

TEST_F(NUVNetworkServiceTest, NewServiceKeepsItsCreationTimeHeaders) {
    backend().setReply("GET", path("/probe"), BackendReply::json("{}"));
    auto service = NUVNetworkService::createNewService();
    // The pauses are longer than the timestamp's step of one millisecond. If the headers were
    // refreshed for each request, the two GETs below would carry different times.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Outcome first, second;
    service->GET(path("/probe"), platform::Value(), first.success(), first.failure());
    ASSERT_TRUE(waitFor([&] { return first.arrived(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    service->GET(path("/probe"), platform::Value(), second.success(), second.failure());
    ASSERT_TRUE(waitFor([&] { return second.arrived(); }));
    auto requests = backend().requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Timestamp"), requests[1].header("Timestamp"));

    // The shared service refreshes at every hand-out.
    auto a = sharedRequest();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto b = sharedRequest();
    EXPECT_NE(a.header("Timestamp"), b.header("Timestamp"));
}

TEST_F(NUVNetworkServiceTest, LearnerKindsAndStagingChooseTheirHosts) {
    auto& session = zova::NUVAppSession::sharedSession();
    std::string port = std::to_string(backend().port());
    auto plainService = NUVNetworkService::sharedService();
    EXPECT_EQ(NUVNetworkService::domain(), "127.0.0.1:" + port);
    EXPECT_EQ(sharedRequest().header("Host"), "127.0.0.1:" + port);

    session.setCorpUser(true);
    auto corpService = NUVNetworkService::sharedService();
    // Each learner kind has a shared service of its own. Switching back must return the very same
    // object as before, not a new one for the old host.
    EXPECT_NE(corpService, plainService);
    EXPECT_EQ(NUVNetworkService::domain(), "localhost:" + port);
    EXPECT_EQ(sharedRequest().header("Host"), "localhost:" + port);
    EXPECT_EQ(sharedRequest().header("useTrelbyConnect"), "true");
    session.setCorpUser(false);
    EXPECT_EQ(NUVNetworkService::sharedService(), plainService);

    // Staging: the shared service keeps the API host, a new service takes the staging host.
    auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    staging->isStagingOn = true;
    session.setUserSelectedAudiences(staging);
    EXPECT_EQ(sharedRequest().header("Host"), "127.0.0.1:" + port);
    // The helper above has left its own request in the record, which would spoil the count of one
    // below.
    backend().clearRequests();
    Outcome outcome;
    NUVNetworkService::createNewService()->GET(path("/probe"), platform::Value(), outcome.success(), outcome.failure());
    ASSERT_TRUE(waitFor([&] { return outcome.arrived(); }));
    ASSERT_EQ(backend().requests().size(), 1u);
    EXPECT_EQ(backend().requests()[0].header("Host"), "localhost:" + port);
}

TEST_F(NUVNetworkServiceTest, FailuresCarryTheReplyBodyOnlyWhereTheAppSerializersRun) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool newService;
        // No value means that the error's userInfo has no text under ResponseDataKey. That is
        // expected for an empty body, for bytes that are not UTF-8, and for a new service, which
        // runs the library's serializer: the same 400 body gives its text in the first row and
        // nothing in the last.
        std::optional<std::string> responseData;
    } cases[] = {
        {"json error", BackendReply::json(R"({"errorCode":"BAD"})", 400), false, R"({"errorCode":"BAD"})"},
        {"empty body", BackendReply::json("", 500), false, std::nullopt},
        {"not utf-8", BackendReply::text("\xff\xfe\xfd", "application/json", 500), false, std::nullopt},
        {"html 500", BackendReply::text("<html>down</html>", "text/html", 500), false, "<html>down</html>"},
        {"library serializer", BackendReply::json(R"({"errorCode":"BAD"})", 400), true, std::nullopt},
    };
    for (auto& c : cases) {
        backend().setReply("GET", path("/failing"), c.reply);
        Outcome outcome;
        auto service = c.newService ? NUVNetworkService::createNewService() : NUVNetworkService::sharedService();
        service->GET(path("/failing"), platform::Value(), outcome.success(), outcome.failure());
        ASSERT_TRUE(waitFor([&] { return outcome.arrived(); })) << c.name;
        ASSERT_EQ(outcome.failures, 1) << c.name;
        EXPECT_EQ(outcome.error->userInfo[zova::NUVNetworking::ResponseDataKey].textValue(), c.responseData) << c.name;
        // Zero stands for a failure without any response, so that case shows up as a wrong status
        // instead of a null dereference.
        EXPECT_EQ(outcome.response ? outcome.response->statusCode : 0, c.reply.status) << c.name;
    }
}

TEST_F(NUVNetworkServiceTest, BadRepliesFailOnceAndNeverCrash) {
    std::string base = path("/bad");
    BackendReply truncated = BackendReply::json(R"({"a":"bcdefgh"})");
    truncated.ending = BackendReply::Ending::Truncated;
    BackendReply endless = BackendReply::json(R"({"a":)");
    endless.ending = BackendReply::Ending::NeverEnds;
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    struct Case {
        const char* name;
        BackendReply reply;
        // The first row arrives whole and fails only when its body is parsed, so the error comes
        // from the response serializer. The other three break during the transfer and carry the
        // URL error domain.
        std::string domain;
    } cases[] = {
        {"non-JSON 200", BackendReply::text("hello", "application/json"), platform::HTTPResponseSerializer::ErrorDomain},
        {"truncated", truncated, platform::URLError::Domain},
        {"never ends", endless, platform::URLError::Domain},
        {"dropped", dropped, platform::URLError::Domain},
    };
    for (auto& c : cases) {
        backend().setReply("GET", base, c.reply);
        auto service = NUVNetworkService::sharedService();
        // The reply that never ends is ended by this one-second timeout, well inside the 15
        // allowed for the wait below. The setting is made on the shared service and would hold for
        // later requests, so the end of each round clears it again.
        service->requestSerializer()->setTimeoutInterval(1);
        Outcome outcome;
        service->GET(base, platform::Value(), outcome.success(), outcome.failure());
        ASSERT_TRUE(waitFor([&] { return outcome.arrived(); }, 15)) << c.name;
        // Gives a mistaken second callback time to arrive; without the pause, the counts would
        // only show that there had been a first one.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(outcome.failures, 1) << c.name;
        EXPECT_EQ(outcome.successes, 0) << c.name;
        EXPECT_EQ(outcome.error->domain, c.domain) << c.name;
        service->requestSerializer()->setTimeoutInterval(std::nullopt);
    }
    // A refused connection.
    auto refused = NUVNetworkService::serviceWithBaseURL(platform::URL::parse("http://127.0.0.1:1"));
    Outcome outcome;
    refused->GET(base, platform::Value(), outcome.success(), outcome.failure());
    ASSERT_TRUE(waitFor([&] { return outcome.arrived(); }));
    EXPECT_EQ(outcome.failures, 1);
    // The code is compared and not just the domain, because timeouts and broken transfers report
    // the same domain as a refused connection.
    EXPECT_EQ(outcome.error->code, platform::URLError::CannotConnectToHost);
}

// An empty body is not valid JSON, yet with status 200 it must not turn into a parse error. A
// success callback therefore has to cope with having no object.
TEST_F(NUVNetworkServiceTest, EmptyAcceptableReplyIsSuccessWithoutObject) {
    backend().setReply("GET", path("/empty"), BackendReply::json("", 200));
    Outcome outcome;
    NUVNetworkService::sharedService()->GET(path("/empty"), platform::Value(), outcome.success(), outcome.failure());
    ASSERT_TRUE(waitFor([&] { return outcome.arrived(); }));
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_FALSE(outcome.reply);
}

TEST_F(NUVNetworkServiceTest, CancelAllDeliversOneCancellationAndTheNextRequestClearsIt) {
    BackendReply slow = BackendReply::json(R"({"late":true})");
    // The delay keeps this request in flight until cancel-all comes, so it is the one that is
    // really cancelled.
    slow.delaySeconds = 2;
    backend().setReply("GET", path("/slow"), slow);
    backend().setReply("GET", path("/quick"), BackendReply::json("{}"));

    // Its reply is in, but its callback waits behind a held completion queue when cancel-all
    // comes: it finished on its own, so nothing cancels it, and still its result is withheld.
    auto held = NUVNetworkService::createNewService();
    // A serial queue runs one block at a time. The block that waits on the gate thus holds back
    // each callback queued after it until the gate is signalled.
    held->setCompletionQueue(platform::DispatchQueue::serial("test.held.completion"));
    // The block holds its own reference to the gate, so the semaphore outlives the test body if an
    // assertion leaves it early. It starts at zero, which makes the wait block.
    auto gate = std::make_shared<platform::DispatchSemaphore>(0);
    held->completionQueue()->async([gate] { gate->wait(); });
    Outcome finishedMeanwhile;
    auto heldTask = held->GET(path("/quick"), platform::Value(), finishedMeanwhile.success(), finishedMeanwhile.failure());
    // The task must have completed before cancel-all is called. Otherwise it could still be
    // running and be cancelled like the slow one, and the case of a finished but undelivered reply
    // would go untested.
    ASSERT_TRUE(waitFor([&] { return heldTask->state() == platform::URLSessionTask::State::Completed; }));

    Outcome cancelled;
    NUVNetworkService::sharedService()->GET(path("/slow"), platform::Value(), cancelled.success(), cancelled.failure());
    ASSERT_TRUE(backend().waitForRequests(2));
    // The finished task still counts here, since it stays registered while its callback waits.
    // That makes two: the held one and the slow one.
    EXPECT_EQ(NUVNetworkService::runningServicesCount(), 2u);
    NUVNetworkService::cancelAllRunningServices();
    // The gate opens only after cancel-all. Opened earlier, it could let the success callback
    // through before there was anything to withhold it.
    gate->signal();
    ASSERT_TRUE(waitFor([&] { return cancelled.arrived() && finishedMeanwhile.arrived(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(cancelled.failures, 1);
    EXPECT_EQ(cancelled.successes, 0);
    EXPECT_TRUE(NUVNetworkService::isCancellation(cancelled.error));
    // Suppressed, but its caller still hears once.
    EXPECT_EQ(finishedMeanwhile.failures, 1);
    EXPECT_EQ(finishedMeanwhile.successes, 0);
    EXPECT_TRUE(NUVNetworkService::isCancellation(finishedMeanwhile.error));
    EXPECT_EQ(NUVNetworkService::runningServicesCount(), 0u);

    // Withholding applies to requests that were under way at cancel-all. One sent afterwards must
    // be delivered as usual.
    Outcome next;
    NUVNetworkService::sharedService()->GET(path("/quick"), platform::Value(), next.success(), next.failure());
    ASSERT_TRUE(waitFor([&] { return next.arrived(); }));
    EXPECT_EQ(next.successes, 1);
}

// A service made for one request is released as soon as it is sent; its task stays registered
// until it ends, so cancel-all reaches it. The replies never end: only a cancel ends them.
TEST_F(NUVNetworkServiceTest, TasksOfReleasedServicesAreCancelledByCancelAll) {
    BackendReply endless = BackendReply::json(R"({"a":)");
    endless.ending = BackendReply::Ending::NeverEnds;
    backend().setReply("GET", path("/endless"), endless);
    Outcome shared, own;
    NUVNetworkService::sharedService()->GET(path("/endless"), platform::Value(), shared.success(), shared.failure());
    // A weak pointer watches the service without keeping it alive.
    std::weak_ptr<NUVNetworkService> released;
    {
        // The test's only strong reference ends with this block, right after the request is sent.
        // From then on the service lives only as long as its unfinished task needs it.
        auto service = NUVNetworkService::createNewService();
        released = service;
        service->GET(path("/endless"), platform::Value(), own.success(), own.failure());
    }
    ASSERT_TRUE(backend().waitForRequests(2));
    EXPECT_EQ(NUVNetworkService::runningServicesCount(), 2u);
    NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(waitFor([&] { return shared.arrived() && own.arrived(); }));
    EXPECT_TRUE(NUVNetworkService::isCancellation(shared.error));
    EXPECT_TRUE(NUVNetworkService::isCancellation(own.error));
    // The total covers successes and failures together, so a cancellation followed by a late
    // success would be caught as well.
    EXPECT_EQ(own.total(), 1);
    // Once its task has ended, nothing holds the released service any more.
    EXPECT_TRUE(waitFor([&] { return released.expired(); }));
}

TEST_F(NUVNetworkServiceTest, CancelAllThenCancelsTheImageFetchersDownloads) {
    BackendReply endless = BackendReply::json(R"({"a":)");
    endless.ending = BackendReply::Ending::NeverEnds;
    backend().setReply("GET", path("/endless"), endless);
    Outcome outcome;
    NUVNetworkService::sharedService()->GET(path("/endless"), platform::Value(), outcome.success(), outcome.failure());
    ASSERT_TRUE(backend().waitForRequests(1));
    std::atomic<int> calls{0};
    // 99 is a count this case cannot reach, so the 0 expected below can only have been written by
    // the hook.
    std::atomic<std::size_t> registeredAtCall{99};
    // The hook refers to local variables, so it is taken out again right after cancel-all, before
    // they go out of scope.
    NUVNetworkService::imageFetcherCancelHook().install([&] {
        registeredAtCall = NUVNetworkService::runningServicesCount();
        ++calls;
    });
    NUVNetworkService::cancelAllRunningServices();
    NUVNetworkService::imageFetcherCancelHook().reset();
    // Checked without waiting: the hook has to run inside the cancel-all call itself, not later on
    // some queue.
    EXPECT_EQ(calls, 1);
    // After the registry's own tasks.
    EXPECT_EQ(registeredAtCall, 0u);
    ASSERT_TRUE(waitFor([&] { return outcome.arrived(); }));
}

TEST_F(NUVNetworkServiceTest, DuringLogoutResultsAreWithheldButRequestsArePrinted) {
    backend().setReply("GET", path("/during-logout"), BackendReply::json(R"({"ok":true})"));
    // The flag is set before the request is sent. The back end still answers 200 with a body, yet
    // the caller gets a single cancellation in place of the object, so a failure callback during
    // logout says nothing about the server.
    zova::NUVAppSession::sharedSession().setUserLogOutInProgress(true);
    Outcome outcome;
    NUVNetworkService::sharedService()->GET(path("/during-logout"), platform::Value(), outcome.success(),
                                            outcome.failure());
    ASSERT_TRUE(waitFor([&] { return outcome.arrived(); }));
    EXPECT_EQ(outcome.successes, 0);
    EXPECT_TRUE(NUVNetworkService::isCancellation(outcome.error));
    EXPECT_EQ(console.countContaining("/NUVService/during-logout", ConsoleCategory), 1u);
}

TEST_F(NUVNetworkServiceTest, DownloadCompletesThenPrintsAndIsWithheldDuringLogout) {
    backend().setReply("GET", "/files/a.bin", BackendReply::text("payload", "application/octet-stream"));
    auto folder = platform::AppContainer::temporaryPath();
    EXPECT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
    // The order of the rounds matters, because console output adds up across them. The normal
    // download prints once; after the round during logout the count must still be 1.
    for (bool logout : {false, true}) {
        zova::NUVAppSession::sharedSession().setUserLogOutInProgress(logout);
        // The flag becomes a digit, giving "download-0" and "download-1". A file left by an
        // earlier run is removed first, and the result is ignored because there may be none.
        std::string target = folder + "/download-" + std::to_string(logout);
        (void)platform::FileManager::defaultManager().removeItem(target);
        auto service = NUVNetworkService::contentDownloadService();
        // Holds the number of prints seen from inside the completion handler. It is 0 there and
        // becomes 1 later, which proves that the handler runs before the download is printed.
        auto printedBefore = std::make_shared<std::atomic<std::size_t>>(0);
        std::atomic<int> calls{0};
        std::optional<platform::Error> error;
        std::optional<std::string> file;
        auto request = *service->requestWithMethod("GET", "/files/a.bin", platform::Value());
        auto task = service->downloadTaskWithRequest(
            request, nullptr, [target](const std::string&, const auto&) { return target; },
            [&, printedBefore](const auto&, const std::optional<std::string>& path, const std::optional<platform::Error>& e) {
                *printedBefore = console.countContaining("/files/a.bin", ConsoleCategory);
                file = path;
                error = e;
                ++calls;
            });
        // A download task is created suspended and starts only here, unlike the GET calls, which
        // send by themselves.
        task->resume();
        ASSERT_TRUE(waitFor([&] { return calls > 0; })) << logout;
        // Leaves time for a second callback and, in the logout round, for a print that must not
        // come.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(calls, 1);
        if (logout) {
            EXPECT_TRUE(NUVNetworkService::isCancellation(error));
            // Only the first round's print.
            EXPECT_EQ(console.countContaining("/files/a.bin", ConsoleCategory), 1u);
        } else {
            EXPECT_FALSE(error);
            EXPECT_EQ(file, target);
            EXPECT_EQ(*printedBefore, 0u);
            ASSERT_TRUE(waitFor([&] { return console.countContaining("/files/a.bin", ConsoleCategory) == 1; }));
            // Content downloads carry neither header set.
            auto downloads = requestsTo("/files/a.bin");
            ASSERT_EQ(downloads.size(), 1u);
            EXPECT_FALSE(downloads[0].header("App-Type"));
            EXPECT_FALSE(downloads[0].header("tenant"));
        }
    }
}

TEST_F(NUVNetworkServiceTest, HeadPrintsNothingAndMultipartCarriesTheHeaderSet) {
    // The back end answers HEAD from the GET route.
    backend().setReply("GET", path("/head"), BackendReply::json(R"({"a":1})"));
    // HEAD has no body to hand over, so its success handler takes just the task and a plain
    // counter is enough in place of an Outcome.
    std::atomic<int> heads{0};
    NUVNetworkService::sharedService()->HEAD(path("/head"), platform::Value(), [&](const auto&) { ++heads; },
                                             [&](const auto&, const auto&) { ADD_FAILURE(); });
    ASSERT_TRUE(waitFor([&] { return heads > 0; }));
    EXPECT_EQ(console.countContaining("/NUVService/head", ConsoleCategory), 0u);

    backend().setReply("POST", path("/upload"), BackendReply::json(R"({"stored":true})"));
    Outcome outcome;
    NUVNetworkService::sharedService()->POST(
        path("/upload"), platform::Dictionary{{"kind", "photo"}},
        [](platform::MultipartFormData& form) {
            // Three raw bytes are enough, since the checks look at the part's file name and the
            // request's headers, not at the content.
            form.appendPartWithFileData(platform::Data{1, 2, 3}, "file", "a.png", "image/png");
        },
        nullptr, outcome.success(), outcome.failure());
    ASSERT_TRUE(waitFor([&] { return outcome.arrived(); }));
    EXPECT_EQ(outcome.successes, 1);
    auto uploads = requestsTo("/NUVService/upload");
    ASSERT_EQ(uploads.size(), 1u);
    // rfind with position 0 looks only at the start of the text, so a result of 0 means "starts
    // with". The boundary after the prefix is not fixed and is left out of the comparison.
    EXPECT_EQ(uploads[0].header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
    EXPECT_EQ(uploads[0].header("App-Type"), "Movos");
    EXPECT_NE(uploads[0].body.find("filename=\"a.png\""), std::string::npos);
}

TEST_F(NUVNetworkServiceTest, BackgroundServicesGetANewIdentifierEachTime) {
    auto service = NUVNetworkService::createNewBackgroundService();
    auto identifier = service->session()->configuration().identifier.value_or("");
    ASSERT_EQ(identifier.rfind("com.trelby.ZOVA.", 0), 0u);
    // The prefix has 16 characters, so the whole identifier has 29. Only the length of the last 13
    // is checked.
    EXPECT_EQ(identifier.size(), std::string("com.trelby.ZOVA.").size() + 13);
    EXPECT_EQ(NUVNetworkService::createNewService()->session()->configuration().timeoutIntervalForRequest, 300);
}

TEST_F(NUVNetworkServiceTest, SignOnCookieIsSecureAndSessionOnly) {
    auto details = learner(8, "auth-8");
    details->pdToken = "sso-secret";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    auto request = sharedRequest();
    // The plain-HTTP back end never sees the secure cookie.
    EXPECT_FALSE(request.header("Cookie"));

    auto storage = platform::HTTPCookieStorage::sharedHTTPCookieStorage();
    std::optional<platform::HTTPCookie> cookie;
    // The storage is shared by the whole process and may hold other cookies, so the right one is
    // picked by name.
    for (const auto& stored : storage->cookies())
        if (stored.name == zova::NUVCommon::cookieName()) cookie = stored;
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->value, "sso-secret");
    EXPECT_EQ(cookie->domain, "127.0.0.1");
    EXPECT_EQ(cookie->path, "/");
    EXPECT_TRUE(cookie->secure);
    // discard marks a session cookie, which is not kept beyond the session, while secure limits it
    // to HTTPS.
    EXPECT_TRUE(cookie->discard);

    // Over HTTPS to the same host it goes along.
    LocalBackend secure(LocalBackend::Mode::HTTPS);
    secure.setReply("GET", "/probe", BackendReply::json("{}"));
    auto configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    // This back end's certificate comes from an authority of its own, which the system does not
    // know. The configuration has to name it before the session is made, or the TLS handshake
    // fails.
    configuration.certificateAuthorityFile = secure.certificateAuthorityPath();
    auto session = platform::URLSession::sessionWithConfiguration(configuration);
    // The handler shares ownership of the flag, so it can still write to it if the test has
    // already returned.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The request goes through a bare session with the default configuration, so the cookie can
    // only come from the shared storage. Cookies are matched by host and not by port, which is why
    // one set for the plain back end also reaches this one.
    auto task = session->dataTaskWithRequest(platform::URLRequest(*platform::URL::parse(secure.baseURL() + "/probe")),
                                             [done](const auto&, const auto&, const auto&) { *done = true; });
    task->resume();
    ASSERT_TRUE(waitFor([done] { return done->load(); }));
    ASSERT_EQ(secure.requests().size(), 1u);
    // Exactly one cookie is expected in the header, as name and value joined by "=".
    EXPECT_EQ(secure.requests()[0].header("Cookie"), *zova::NUVCommon::cookieName() + "=sso-secret");
}

TEST_F(NUVNetworkServiceTest, TrainingModeTimeZoneAndTrackingSessionHeaders) {
    auto& session = zova::NUVAppSession::sharedSession();
    // The default time zone belongs to the whole process. It is put back as soon as both requests
    // are in, before any check, so a failed check cannot leave Berlin behind.
    platform::TimeZone::setDefault(platform::TimeZone::named("Europe/Berlin"));
    auto first = sharedRequest();
    auto second = sharedRequest();
    platform::TimeZone::setDefault(std::nullopt);
    EXPECT_EQ(first.header("TimeZone"), "Europe/Berlin");
    EXPECT_EQ(first.header("Training-Mode"), "false");
    // One tracking session for the whole session: an upper-case UUID text.
    std::string tracking = first.header("Tracking-Session").value_or("");
    EXPECT_EQ(second.header("Tracking-Session"), tracking);
    // A UUID text has 32 hexadecimal digits and 4 hyphens, 36 characters in all. A missing header
    // gives size 0 and fails here.
    EXPECT_EQ(tracking.size(), 36u);
    EXPECT_EQ(tracking.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << tracking;

    session.setTrainingMode(true);
    auto training = sharedRequest();
    EXPECT_EQ(training.header("Training-Mode"), "true");
    // A change of mode and a new sign-in each start a new tracking session.
    EXPECT_NE(training.header("Tracking-Session"), tracking);
    // initSession stands for a real sign-in, whereas other cases merely swap the learner with
    // setLearnerDetails. The result is compared with the training request, not the first one, so
    // it must bring a change of its own.
    session.initSession(learner(5, "auth-5"));
    auto signedIn = sharedRequest();
    EXPECT_NE(signedIn.header("Tracking-Session"), training.header("Tracking-Session"));
    EXPECT_EQ(signedIn.header("Learner-ID"), "5");
}

TEST_F(NUVNetworkServiceTest, AServiceHeldAsTheSessionManagerStillRegistersAndPrints) {
    BackendReply endless = BackendReply::json(R"({"a":)");
    endless.ending = BackendReply::Ending::NeverEnds;
    backend().setReply("GET", path("/through-base"), endless);
    // Code that knows only the base class must get the same treatment: the calls below go through
    // the base pointer and still have to reach the service's own registering and printing. A
    // method that merely hid the base's would be skipped here.
    std::shared_ptr<platform::HTTPSessionManager> manager = NUVNetworkService::sharedService();
    Outcome outcome;
    manager->GET(path("/through-base"), platform::Value(), outcome.success(), outcome.failure());
    ASSERT_TRUE(backend().waitForRequests(1));
    EXPECT_EQ(NUVNetworkService::runningServicesCount(), 1u);
    NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(waitFor([&] { return outcome.arrived(); }));
    EXPECT_TRUE(NUVNetworkService::isCancellation(outcome.error));
    EXPECT_EQ(console.countContaining("/NUVService/through-base", ConsoleCategory), 1u);

    // A download made through the base is registered as well.
    auto request = manager->requestWithMethod("GET", path("/through-base"), platform::Value());
    ASSERT_TRUE(request);
    // The task is not resumed, so the count of one below shows that a download is registered when
    // it is made, not when it starts.
    auto download = manager->downloadTaskWithRequest(*request, nullptr, nullptr, nullptr);
    EXPECT_EQ(NUVNetworkService::runningServicesCount(), 1u);
    download->cancel();
    // Cancelling a task that was never started must still take it off the registry, or it would be
    // counted for good. The removal need not have happened when cancel() returns, hence the wait.
    EXPECT_TRUE(waitFor([] { return NUVNetworkService::runningServicesCount() == 0; }));
}

TEST_F(NUVNetworkServiceTest, ARequestThatCannotBeEncodedFailsWithItsOwnError) {
    struct Case {
        const char* name;
        std::string path;
        platform::Value parameters;
        std::string domain;
        std::int64_t code;
    } cases[] = {
        {"data in a JSON body", path("/upload"), platform::Dictionary{{"photo", platform::Data{1, 2, 3}}},
         platform::JSON::ErrorDomain, platform::JSON::UnsupportedValue},
        {"no URL", "http://[::1", platform::Dictionary{{"a", 1}}, platform::URLError::Domain, platform::URLError::BadURL},
    };
    for (auto& c : cases) {
        Outcome outcome;
        auto task = NUVNetworkService::sharedService()->POST(c.path, c.parameters, outcome.success(), outcome.failure());
        // No task comes back, but the failure callback still runs once. Callers must therefore
        // allow for a null task and should look for the reason in the callback.
        EXPECT_FALSE(task) << c.name;
        ASSERT_TRUE(waitFor([&] { return outcome.arrived(); })) << c.name;
        EXPECT_EQ(outcome.failures, 1) << c.name;
        EXPECT_EQ(outcome.error->domain, c.domain) << c.name;
        EXPECT_EQ(outcome.error->code, c.code) << c.name;
    }
    // Both requests failed before anything was sent.
    EXPECT_TRUE(backend().requests().empty());
}

// Hand-outs of the shared service on many threads at once, each refreshing the headers from the
// session while others build requests with them.
TEST_F(NUVNetworkServiceTest, SharedServiceHandedOutOnManyThreadsAtOnce) {
    // Set once before the threads start and not changed afterwards, so each request must carry
    // exactly these values whichever thread refreshed the headers last.
    zova::NUVAppSession::sharedSession().setLearnerDetails(learner(31, "auth-31"));
    backend().setReply("GET", path("/probe"), BackendReply::json("{}"));
    constexpr int Threads = 8;
    constexpr int Requests = 4;
    // Lets the threads go together once the eighth has arrived. Otherwise the first could be done
    // before the last has started, and the hand-outs would hardly overlap.
    std::latch start(Threads);
    std::vector<std::shared_ptr<NUVNetworkService>> services(Threads);
    // Each Outcome has its own allocation, so its address stays the same while the vector grows,
    // and the callbacks can refer to it. The vector is full before the first thread starts.
    std::vector<std::unique_ptr<Outcome>> outcomes;
    for (int i = 0; i < Threads * Requests; ++i) outcomes.push_back(std::make_unique<Outcome>());
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int r = 0; r < Requests; ++r) {
                services[t] = NUVNetworkService::sharedService();
                // Every thread has its own slots, so the test needs no lock: thread 2 with request
                // 3 takes outcome 2 * 4 + 3 = 11, and no other pair gives 11. The service slot
                // belongs to the thread in the same way.
                Outcome& outcome = *outcomes[t * Requests + r];
                services[t]->GET(path("/probe"), platform::Value(), outcome.success(), outcome.failure());
            }
        });
    for (auto& thread : threads) thread.join();
    // Reading the slots is free of races only after the joins. All eight must hold the same
    // object.
    for (const auto& service : services) EXPECT_EQ(service, services[0]);
    ASSERT_TRUE(waitFor([&] {
        for (const auto& outcome : outcomes)
            if (!outcome->arrived()) return false;
        return true;
    }));
    for (const auto& outcome : outcomes) EXPECT_EQ(outcome->successes, 1);
    auto requests = backend().requests();
    ASSERT_EQ(requests.size(), static_cast<std::size_t>(Threads * Requests));
    for (const auto& request : requests) {
        EXPECT_EQ(request.header("Learner-ID"), "31");
        EXPECT_EQ(request.header("Auth-Token"), "auth-31");
        EXPECT_EQ(request.header("tenant"), "ZOVA");
    }
}

// What is made once per process, tried in a process of its own: CTest runs each case alone with
// FreshProcessSetting set (tests/Zova/api/CMakeLists.txt); the ordinary run skips them.
constexpr const char* FreshProcessSetting = "ZOVA_API_FRESH_PROCESS";

// An earlier case in the same process would already have settled the values tested here, so a case
// of this kind has to set up the session before it first asks for a service.
class NUVNetworkServiceFirstUseTest : public NUVNetworkServiceTest {
protected:
    void SetUp() override {
        // Only the presence of the variable counts, not its value. The skip returns from SetUp at
        // once, so the base set-up does not run and neither does the test body, but GoogleTest
        // still calls TearDown.
        if (!std::getenv(FreshProcessSetting)) GTEST_SKIP() << "runs in a process of its own (" << FreshProcessSetting << ")";
        NUVNetworkServiceTest::SetUp();
    }
    // One GET through a service made now; the Host it went to.
    std::string newServiceHost() {
        backend().setReply("GET", path("/probe"), BackendReply::json("{}"));
        backend().clearRequests();
        Outcome outcome;
        NUVNetworkService::createNewService()->GET(path("/probe"), platform::Value(), outcome.success(), outcome.failure());
        EXPECT_TRUE(waitFor([&] { return outcome.arrived(); }));
        auto requests = backend().requests();
        // Empty stands both for no request and for a missing Host header; neither can equal an
        // expected host.
        return requests.empty() ? "" : requests.back().header("Host").value_or("");
    }
};

TEST_F(NUVNetworkServiceFirstUseTest, StagingHostIsTheOneOfTheFirstStagingUse) {
    auto& session = zova::NUVAppSession::sharedSession();
    std::string port = std::to_string(backend().port());
    auto staging = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    staging->isStagingOn = true;
    session.setUserSelectedAudiences(staging);
    // First staging use by a corporate learner: "hostStaging-corp", from then on.
    session.setCorpUser(true);
    EXPECT_EQ(newServiceHost(), "127.0.0.1:" + port);
    session.setCorpUser(false);
    EXPECT_EQ(NUVNetworkService::baseStagingURL(), "http://127.0.0.1:" + port);
    EXPECT_EQ(newServiceHost(), "127.0.0.1:" + port);
    // The API host still follows the learner kind.
    EXPECT_EQ(NUVNetworkService::baseURL(), "http://127.0.0.1:" + port);
    session.setCorpUser(true);
    EXPECT_EQ(NUVNetworkService::baseURL(), "http://localhost:" + port);
}

TEST_F(NUVNetworkServiceFirstUseTest, SharedServicesAreMadeOnceWhenFirstAskedOnManyThreads) {
    auto& session = zova::NUVAppSession::sharedSession();
    constexpr int Threads = 8;
    std::shared_ptr<NUVNetworkService> kinds[2];
    // Both kinds are asked for the first time in this loop, so the eight threads race to create
    // the service in each round. The flag also serves as the index, 0 for ordinary and 1 for
    // corporate learners.
    for (bool corp : {false, true}) {
        session.setCorpUser(corp);
        // A latch can be used only once, so each round needs a new one.
        std::latch start(Threads);
        std::vector<std::shared_ptr<NUVNetworkService>> services(Threads);
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                services[t] = NUVNetworkService::sharedService();
            });
        for (auto& thread : threads) thread.join();
        // Creation without a guard could give two threads different objects; a single odd one out
        // among the eight fails here.
        for (const auto& service : services) EXPECT_EQ(service, services[0]) << corp;
        kinds[corp] = services[0];
    }
    EXPECT_NE(kinds[0], kinds[1]);
    std::string port = std::to_string(backend().port());
    // The qualified name is needed because the service has a static baseURL() of its own, which
    // hides the base's. That one returns the address without a trailing slash, while the URL the
    // manager holds ends in one.
    EXPECT_EQ(kinds[0]->HTTPSessionManager::baseURL()->absoluteString(), "http://127.0.0.1:" + port + "/");
    EXPECT_EQ(kinds[1]->HTTPSessionManager::baseURL()->absoluteString(), "http://localhost:" + port + "/");
}

}  // namespace
}  // namespace apitest
