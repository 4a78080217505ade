/*
 * Runs the terms, reward code, content log and localization services against the test backend and
 * checks the answer to the caller, the requests that arrived and the files or log entries left
 * behind. A test installs its routes, starts a service with callbacks that record the outcome,
 * waits for exactly one answer and then looks at the results. Terms are unpacked into a folder per
 * locale code, and a failed download is fetched once more for en_US. Held routes keep a request
 * open so that a cancellation meets it under way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ApiTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/services/testing/SystemLogCapture.hpp"
#include "Platform/storage/FileManager.hpp"
#include "ServiceAnswer.hpp"
#include "Zova/api/NUVContentLogNetworkService.hpp"
#include "Zova/api/NUVLocalizationNetworkService.hpp"
#include "Zova/api/NUVRewardCodeNetworkService.hpp"
#include "Zova/api/NUVTOSNetworkService.hpp"
#include "Zova/api/internal/PackageDownload.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/archive/NUVTOSPersistentService.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/PackageRoutes.hpp"

namespace apitest {
namespace {

using zova::NUVTOSNetworkService;
using zova::NUVTOSPersistentService;
using zovatest::PackageRoutes;

// Path of the folder behind the file URL that the persistent service gives for the locale code;
// empty when there is none.
std::optional<std::string> termsFolder(const std::string& code) {
    return zova::detail::folderOfFileURL(NUVTOSPersistentService::tosFilePathUrlForLocaleWithLocaleCode(code));
}

// A missing folder, an unreadable one and an empty one all give an empty list, so an empty result
// only says that no terms are there. The names are sorted because a directory listing has no fixed
// order.
std::vector<std::string> termsEntries(const std::string& code) {
    auto folder = termsFolder(code);
    if (!folder) return {};
    auto entries = platform::FileManager::defaultManager().contentsOfDirectory(*folder).value_or(std::vector<std::string>{});
    std::sort(entries.begin(), entries.end());
    return entries;
}

class NUVTermsServicesTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // The folders are on disk and would carry over from one test to the next; en_US is cleared
        // too because the fallback writes there.
        for (const char* code : {"fr_FR", "en_US"}) NUVTOSPersistentService::deleteTOSForLocaleWithLocaleCode(code, nullptr);
    }

    // The callbacks point into the answer, so it must live until the service has called one of
    // them.
    void fetchTerms(ServiceAnswer& answer, const std::string& code, bool fallback) {
        NUVTOSNetworkService::fetchTOSForLocaleWithLocaleCode(code, fallback, answer.success(), answer.failure());
    }
    // Paths in the order the backend recorded them, which lets a test check the order of attempt
    // and retry.
    std::vector<std::string> requestedPaths() {
        std::vector<std::string> paths;
        for (const auto& request : backend().requests()) paths.push_back(request.path);
        return paths;
    }

    PackageRoutes routes{backend()};
};

TEST_F(NUVTermsServicesTest, TermsAreUnpackedIntoTheLocaleFolder) {
    routes.content(PackageRoutes::tosPath("fr_FR"), PackageRoutes::zip("TOS.zip"));
    ServiceAnswer answer;
    fetchTerms(answer, "fr_FR", false);
    ASSERT_TRUE(answer.waitForOne());
    EXPECT_EQ(answer.successes, 1) << answer.message();
    // The four entries are the archive's content; the downloaded zip itself is no longer in the
    // folder.
    EXPECT_EQ(termsEntries("fr_FR"), (std::vector<std::string>{"css", "index.html", "js", "manifest.json"}));
}

// A failed download is tried once more for "en_US" into the "en_US" folder, unless the call is
// the fallback itself; the last attempt's answer is the one the caller gets.
TEST_F(NUVTermsServicesTest, AFailedDownloadFallsBackToEnglishOnce) {
    struct Case {
        const char* name;
        const char* locale;
        bool fallback;
        bool englishServes;
        // Expected requests in order, so a missing, extra or swapped attempt fails the comparison.
        std::vector<std::string> paths;
        bool succeeds;
    };
    const Case cases[] = {
        {"retried into en_US", "fr_FR", false, true,
         {PackageRoutes::tosPath("fr_FR"), PackageRoutes::tosPath("en_US")}, true},
        {"both fail", "fr_FR", false, false,
         {PackageRoutes::tosPath("fr_FR"), PackageRoutes::tosPath("en_US")}, false},
        {"en_US retried as en_US", "en_US", false, false,
         {PackageRoutes::tosPath("en_US"), PackageRoutes::tosPath("en_US")}, false},
        {"already the fallback", "fr_FR", true, true, {PackageRoutes::tosPath("fr_FR")}, false},
    };
    // In the first case fr_FR answers 500, en_US is asked next and its zip leaves four entries in
    // the en_US folder and none in fr_FR. In the last case en_US would serve as well, but the call
    // is already the fallback, so it is not asked and both folders stay empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only en_US can be filled by an earlier case, as the fr_FR route fails in all of them.
        NUVTOSPersistentService::deleteTOSForLocaleWithLocaleCode("en_US", nullptr);
        // The paths are compared as a whole list, so requests of the case before must not remain.
        backend().clearRequests();
        routes.content(PackageRoutes::tosPath("fr_FR"), PackageRoutes::html500());
        routes.content(PackageRoutes::tosPath("en_US"),
                       c.englishServes ? PackageRoutes::zip("TOS.zip") : PackageRoutes::htmlPage(503));
        ServiceAnswer answer;
        fetchTerms(answer, c.locale, c.fallback);
        ASSERT_TRUE(answer.waitForOne());
        EXPECT_EQ(answer.successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(requestedPaths(), c.paths);
        // Four are the entries of the unpacked archive; after a failure nothing may be left, not
        // even the error page.
        EXPECT_EQ(termsEntries("en_US").size(), c.succeeds ? 4u : 0u);
        EXPECT_TRUE(termsEntries("fr_FR").empty());
    }
}

TEST_F(NUVTermsServicesTest, NoRetryAfterAnUnpackFailureOrACancellation) {
    // An HTML page at the terms address downloads well and fails to unpack: the page stays.
    routes.content(PackageRoutes::tosPath("fr_FR"), PackageRoutes::htmlPage());
    // English terms would unpack well, so a wrong retry would show up as a success and as a second
    // path.
    routes.content(PackageRoutes::tosPath("en_US"), PackageRoutes::zip("TOS.zip"));
    ServiceAnswer unpack;
    fetchTerms(unpack, "fr_FR", false);
    ASSERT_TRUE(unpack.waitForOne());
    ASSERT_EQ(unpack.failures, 1);
    EXPECT_EQ(unpack.takeError()->code, 9000);
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{PackageRoutes::tosPath("fr_FR")});
    EXPECT_EQ(termsEntries("fr_FR"), std::vector<std::string>{"index.html"});

    backend().clearRequests();
    // The gate keeps the backend from answering, so the cancellation meets a request that is still
    // running.
    zovatest::HoldGate gate;
    backend().setHandler("GET", PackageRoutes::tosPath("fr_FR"),
                         gate.holding([](const RecordedRequest&) { return PackageRoutes::zip("TOS.zip"); }));
    ServiceAnswer cancelled;
    fetchTerms(cancelled, "fr_FR", false);
    // Cancelling before the request has reached the backend could leave requestedPaths() empty and
    // the check below would fail.
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(cancelled.waitForOne());
    // Released only once the answer is in, so that the answer cannot stem from the zip.
    gate.releaseAll();
    ASSERT_EQ(cancelled.failures, 1);
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(cancelled.takeError()));
    EXPECT_EQ(requestedPaths(), std::vector<std::string>{PackageRoutes::tosPath("fr_FR")});
    // The en_US route still serves a good zip from the first half, so an empty folder shows that
    // no retry unpacked it.
    EXPECT_TRUE(termsEntries("en_US").empty());
}

// The name suggested for the download must be a plain file name. Both routes offer one that is
// not, so the outcome is a failure whether the first attempt or the English one decides it.
TEST_F(NUVTermsServicesTest, ASuggestedNameOfNoPlainComponentFailsAndWritesNothing) {
    routes.content(PackageRoutes::tosPath("fr_FR"), PackageRoutes::zip("../"));
    routes.content(PackageRoutes::tosPath("en_US"), PackageRoutes::zip(".."));
    ServiceAnswer answer;
    fetchTerms(answer, "fr_FR", false);
    ASSERT_TRUE(answer.waitForOne());
    ASSERT_EQ(answer.failures, 1);
    EXPECT_EQ(answer.takeError()->code, 9000);
    EXPECT_TRUE(termsEntries("fr_FR").empty());
    EXPECT_TRUE(termsEntries("en_US").empty());
}

// The locale code picks the folder, and "../x" would lead out of the place where the terms folders
// lie. The call allows the fallback, yet no request may go out, not even one for en_US.
TEST_F(NUVTermsServicesTest, ALocaleCodeThatIsNoPlainNameIsRefusedBeforeAnyRequest) {
    ServiceAnswer answer;
    fetchTerms(answer, "../x", false);
    ASSERT_TRUE(answer.waitForOne());
    ASSERT_EQ(answer.failures, 1);
    EXPECT_EQ(answer.takeError()->code, 9000);
    EXPECT_TRUE(backend().requests().empty());
}

// What cannot even become a request still answers once, on the completion queue.
TEST_F(NUVTermsServicesTest, AURLThatFormsNoRequestFailsOnce) {
    auto folder = termsFolder("fr_FR");
    ASSERT_TRUE(folder);
    // The callback may run on another thread: the lock guards the error, and the atomic counter
    // lets the test wait without the lock.
    std::mutex mutex;
    std::optional<platform::Error> failure;
    std::atomic<int> calls{0};
    // The space in the host keeps the text from becoming a request, so the failure has to come
    // before the network is used.
    zova::detail::downloadPackageIntoFolder(
        "http://bad host/x.zip", *folder,
        [&](const std::optional<std::string>& file, const std::optional<platform::Error>& error) {
            {
                std::lock_guard lock(mutex);
                failure = error;
                EXPECT_FALSE(file);
            }
            // Counted after the error is stored, so that a waiter who sees the count also finds
            // the error.
            ++calls;
        });
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    // Gives a second call time to arrive; without the pause the count of 1 would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(calls, 1);
    std::lock_guard lock(mutex);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->domain, platform::URLError::Domain);
    EXPECT_EQ(failure->code, static_cast<std::int64_t>(platform::URLError::BadURL)) << "the request builder's own error";
    EXPECT_TRUE(backend().requests().empty());
}

// A page already downloaded: success only after it unpacked; a failure is logged and reaches
// no callback (the operation has none for it).
TEST_F(NUVTermsServicesTest, UnpackingADownloadedPageReportsOnlySuccess) {
    auto folder = termsFolder("fr_FR");
    ASSERT_TRUE(folder);
    // The archive is read from the source tree and written straight into the folder, so this test
    // needs no download.
    auto bytes = platform::readFile(zovatest::sourcePath(zovatest::LearnRoutes::PackageFixture));
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::writeFileAtomically(*folder + "/TOS.zip", *bytes));
    // Three characters of HTML under a zip name, which cannot be unpacked.
    ASSERT_TRUE(platform::writeFileAtomically(*folder + "/page.zip", platform::Data{'<', 'p', '>'}));
    // A plain int is enough because the count is read right after the call without waiting: the
    // success block must run before the function returns.
    int successes = 0;
    NUVTOSNetworkService::unzipTOSWithFilePath(platform::URL::fileURL(*folder + "/TOS.zip").absoluteString(),
                                               [&] { ++successes; });
    EXPECT_EQ(successes, 1);
    // The unpacked archive is gone after its success, while page.zip, not yet touched, is still
    // listed.
    EXPECT_EQ(termsEntries("fr_FR"), (std::vector<std::string>{"css", "index.html", "js", "manifest.json", "page.zip"}));
    NUVTOSNetworkService::unzipTOSWithFilePath(platform::URL::fileURL(*folder + "/page.zip").absoluteString(),
                                               [&] { ++successes; });
    // Still the one success from before, so the failed unpack did not call the block.
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(console.countContaining("page.zip", "terms"), 1u);
}

TEST_F(NUVTermsServicesTest, AcceptancePostsTheFlagAsTheQueryWithoutABody) {
    routes.tosAcceptance();
    // Terms succeed and privacy gets a 500, so both the success and the failure path are covered
    // by one pair of calls.
    routes.privacyAcceptance(500);
    ServiceAnswer tos, privacy;
    NUVTOSNetworkService::updateTOSAcceptedStatusWithIsAccepted(false, tos.success(), tos.failure());
    NUVTOSNetworkService::updatePrivacyAcceptedStatusWithIsPrivacyAccepted(true, privacy.success(), privacy.failure());
    ASSERT_TRUE(tos.waitForOne());
    ASSERT_TRUE(privacy.waitForOne());
    EXPECT_EQ(tos.successes, 1);
    EXPECT_EQ(privacy.failures, 1);
    // Without callbacks the request still goes.
    NUVTOSNetworkService::updateTOSAcceptedStatusWithIsAccepted(true, nullptr, nullptr);
    // With no callback to wait for, the arrival of the third request at the backend is the only
    // sign that it was sent.
    ASSERT_TRUE(backend().waitForRequests(3));
    auto requests = backend().requests();
    // The requests may arrive in either order, so they are sorted by path and query: privacy comes
    // before tos, and for tos "accepted=false" comes before "accepted=true".
    std::sort(requests.begin(), requests.end(),
              [](const auto& a, const auto& b) { return a.path + a.query < b.path + b.query; });
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/NUVService/learner/privacy");
    EXPECT_EQ(requests[0].query, "accepted=true");
    EXPECT_EQ(requests[1].path, "/NUVService/learner/tos");
    EXPECT_EQ(requests[1].query, "accepted=false");
    EXPECT_EQ(requests[2].query, "accepted=true");
    for (const auto& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, "");
    }
}

// Like ServiceAnswer, but for a completion that hands over a dictionary as well as an error, and
// it keeps both. The completion holds a pointer to this object, which must therefore stay in place
// until the answer has come.
struct RewardReply {
    std::optional<platform::Dictionary> reply;
    std::optional<platform::Error> error;
    std::atomic<int> calls{0};
    std::mutex mutex;

    zova::NUVRewardCodeNetworkService::Completion completion() {
        return [this](const std::optional<platform::Dictionary>& value, const std::optional<platform::Error>& failure) {
            {
                std::lock_guard lock(mutex);
                reply = value;
                error = failure;
            }
            // Raised last, so that reply and error are complete once waitForOne() sees the count.
            ++calls;
        };
    }
    bool waitForOne() {
        if (!waitFor([this] { return calls > 0; })) return false;
        // A pause for a second call, which would make the count 2 and the result false.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return calls == 1;
    }
};

// An object passes whatever keys it holds. An array or an empty body arrives well but is turned
// into the service's own error, while broken JSON, a 500 and a dropped connection give an error
// whose text is left open here.
TEST_F(NUVTermsServicesTest, RewardCodeRepliesPassOnlyAsObjects) {
    struct Case {
        const char* name;
        zova::backend::BackendReply reply;
        bool passes;
        const char* message;  // of the failure, when the service makes it
    };
    const Case cases[] = {
        {"object", zova::backend::BackendReply::json(R"({"code":"X1","other":[1]})"), true, nullptr},
        {"object without isCodeAllocated", zova::backend::BackendReply::json(R"({"unrelated":true})"), true, nullptr},
        {"array", zova::backend::BackendReply::json(R"([{"code":"X1"}])"), false, "Invalid response object"},
        {"no body", zova::backend::BackendReply::json(""), false, "Invalid response object"},
        {"not JSON", PackageRoutes::notJSON(), false, nullptr},
        {"HTML 500", PackageRoutes::html500(), false, nullptr},
        {"dropped", PackageRoutes::dropped(), false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.rewardCode(c.reply);
        routes.redemptionStatus(c.reply);
        RewardReply code, status;
        // Both calls run at the same time, and each has its own reply object so that their answers
        // cannot mix.
        zova::NUVRewardCodeNetworkService::fetchTrelbyServicesCodeWithAssetId(42, "group", code.completion());
        zova::NUVRewardCodeNetworkService::fetchTrelbyServicesCodeAllocationStatusWithCampaignGroupUUID(
            "group", status.completion());
        for (RewardReply* answer : {&code, &status}) {
            ASSERT_TRUE(answer->waitForOne());
            std::lock_guard lock(answer->mutex);
            EXPECT_EQ(answer->reply.has_value(), c.passes);
            // Together with the line above this demands exactly one of the two: a reply without an
            // error, or an error without a reply.
            EXPECT_EQ(answer->error.has_value(), !c.passes);
            if (c.passes) {
                // Parsed from the very body that was served, so the whole object must come through
                // unchanged, unknown keys included.
                auto expected = platform::JSON::parse(c.reply.body);
                EXPECT_EQ(platform::Value(*answer->reply), *expected);
            }
            if (c.message) {
                EXPECT_EQ(answer->error->localizedDescription(), c.message);
            }
        }
    }
}

// Sent unescaped, "a&b=c" would split into campaignGroupUUID "a" and a further item b with "c".
// The code request would then have three values instead of two, and the status request two instead
// of one.
TEST_F(NUVTermsServicesTest, RewardCodeQueryKeepsACampaignIDWithSeparatorsAsOneValue) {
    routes.rewardCode(zova::backend::BackendReply::json("{}"));
    routes.redemptionStatus(zova::backend::BackendReply::json("{}"));
    RewardReply code, status;
    zova::NUVRewardCodeNetworkService::fetchTrelbyServicesCodeWithAssetId(42, "a&b=c", code.completion());
    zova::NUVRewardCodeNetworkService::fetchTrelbyServicesCodeAllocationStatusWithCampaignGroupUUID("a&b=c",
                                                                                                    status.completion());
    ASSERT_TRUE(code.waitForOne());
    ASSERT_TRUE(status.waitForOne());
    for (const auto& request : backend().requests()) {
        SCOPED_TRACE(request.path);
        // The recorded query is put behind a made-up host so that the URL parser splits and
        // decodes it.
        auto url = platform::URL::parse("http://h/?" + request.query);
        ASSERT_TRUE(url);
        auto items = url->queryItems().value_or(std::vector<platform::URLQueryItem>{});
        std::map<std::string, std::string> values;
        for (const auto& item : items) values[item.name] = item.value.value_or("");
        EXPECT_EQ(values["campaignGroupUUID"], "a&b=c");
        // The path tells the two requests apart, since the order in which they arrive is not
        // fixed.
        if (request.path == "/NUVService/trelby-services/code") {
            EXPECT_EQ(values["assetId"], "42");
            EXPECT_EQ(values.size(), 2u);
        } else {
            EXPECT_EQ(request.path, "/NUVService/trelby-services/code/redemption-status");
            EXPECT_EQ(values.size(), 1u);
        }
    }
}

TEST_F(NUVTermsServicesTest, ContentLogSendsTheMessageAsJSONAndWritesTheOutcomeToItsChannel) {
    // Must exist before the first message is sent, or its log entry would be missed.
    platform::SystemLogCapture systemLog;
    // Quotes and a line break need escaping in JSON, and %s would show if the text were used as a
    // format string.
    const std::string message = "He said \"hi\"\nthen %s left";
    routes.contentLog();
    ServiceAnswer sent;
    zova::NUVContentLogNetworkService::sendContentLogMessageWithMessage(
        message, [&sent](const std::optional<platform::Error>& error) { sent.answer(error); });
    ASSERT_TRUE(sent.waitForOne());
    EXPECT_EQ(sent.successes, 1);
    ASSERT_EQ(backend().requests().size(), 1u);
    // Compared as a parsed value, so the check does not depend on how the JSON is spaced or
    // escaped.
    auto body = platform::JSON::parse(backend().requests()[0].body);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, platform::Value(platform::Dictionary{{"log", message}}));

    // From here on the backend refuses, which makes both "x" and "y" end as errors.
    routes.contentLog(500);
    ServiceAnswer refused;
    zova::NUVContentLogNetworkService::sendContentLogMessageWithMessage(
        "x", [&refused](const std::optional<platform::Error>& error) { refused.answer(error); });
    ASSERT_TRUE(refused.waitForOne());
    EXPECT_EQ(refused.failures, 1);
    // Without a completion it still goes and is logged.
    zova::NUVContentLogNetworkService::sendContentLogMessageWithMessage("y", nullptr);
    // "y" has no completion, so its log entry is what the test waits for: one success and two
    // failures make three.
    ASSERT_TRUE(waitFor([&] { return systemLog.entries().size() == 3; }));

    auto entries = systemLog.entries();
    // The log shows the body as sent, not the bare message, so quotes and line break appear in
    // their escaped form.
    const std::string bodyText = *platform::JSON::write(platform::Dictionary{{"log", message}});
    EXPECT_EQ(entries[0].subsystem, "com.qum.trelby.zova");
    EXPECT_EQ(entries[0].category, "NUVContentLogNetworkService");
    EXPECT_EQ(entries[0].level, platform::SystemLog::Level::Info);
    EXPECT_EQ(entries[0].text, "Content log success: \"" + bodyText + "\"");
    EXPECT_EQ(entries[1].level, platform::SystemLog::Level::Error);
    // For "x" the body is {"log":"x"}, set in quotes of its own and followed by the description of
    // the same error that the completion received.
    EXPECT_EQ(entries[1].text, "Content log failure for: \"{\"log\":\"x\"}\", Error: " +
                                   zova::NUVContentLogNetworkService::debugDescription(*refused.takeError()));
    EXPECT_EQ(entries[2].level, platform::SystemLog::Level::Error);
    // One channel for the process.
    EXPECT_EQ(&zova::NUVContentLogNetworkService::contentLogChannel(),
              &zova::NUVContentLogNetworkService::contentLogChannel());
}

// A cancel-all while each request waits for its answer: every service calls its one callback with
// the cancellation outcome, and a late answer changes nothing.
TEST_F(NUVTermsServicesTest, EveryServiceAnswersACancelAllOnceWithTheCancellation) {
    zovatest::HoldGate gate;
    // The held reply is a valid set of texts, so a service that still took it after the
    // cancellation would have something to store.
    auto held = gate.holding([](const RecordedRequest&) { return BackendReply::json(R"({"ZOVA":{"A":"a"}})"); });
    // One route for each of the seven calls below, so that every request is caught by the gate.
    for (auto [method, route] : {std::pair{"GET", "/NUVService/localizations/it_IT"},
                                 std::pair{"GET", "/NUVService/localizations/prelogin"},
                                 std::pair{"POST", "/NUVService/learner/tos"},
                                 std::pair{"POST", "/NUVService/learner/privacy"},
                                 std::pair{"GET", "/NUVService/trelby-services/code"},
                                 std::pair{"GET", "/NUVService/trelby-services/code/redemption-status"},
                                 std::pair{"POST", "/NUVService/log/info"}})
        backend().setHandler(method, route, held);
    // (Exact routes: an exact one of an earlier case would win over a prefix.)
    auto prelogin = zova::NUVLocalizationPersistentService::localizationFilePathForLocale("it_IT");
    // The file is removed first, so that finding it at the end could only mean that the late reply
    // was written.
    ASSERT_TRUE(prelogin);
    (void)platform::FileManager::defaultManager().removeItem(*prelogin);

    struct Call {
        const char* name;
        // Starts one service call and leads its outcome into the given answer, which lets one loop
        // check services with different callbacks.
        std::function<void(ServiceAnswer&)> start;
    };
    // The dictionary is dropped, as only the presence of an error matters here: none counts as
    // success, one as failure.
    auto rewardCompletion = [](ServiceAnswer& answer) {
        return [&answer](const std::optional<platform::Dictionary>&, const std::optional<platform::Error>& error) {
            answer.answer(error);
        };
    };
    const std::vector<Call> calls{
        {"display texts",
         [](ServiceAnswer& a) {
             // The success block of this service takes a dictionary, so the plain counter is
             // wrapped; the wrapper keeps its own copy of it.
             zova::NUVLocalizationNetworkService::fetchLocalizationForLocales(
                 {"it_IT"}, [success = a.success()](const platform::Dictionary&) { success(); }, a.failure());
         }},
        {"prelogin texts",
         [](ServiceAnswer& a) {
             zova::NUVLocalizationNetworkService::fetchLocalizationForPrelogin("it_IT", a.success(), a.failure());
         }},
        {"terms acceptance",
         [](ServiceAnswer& a) { NUVTOSNetworkService::updateTOSAcceptedStatusWithIsAccepted(true, a.success(), a.failure()); }},
        {"privacy acceptance",
         [](ServiceAnswer& a) {
             NUVTOSNetworkService::updatePrivacyAcceptedStatusWithIsPrivacyAccepted(true, a.success(), a.failure());
         }},
        {"reward code",
         [rewardCompletion](ServiceAnswer& a) {
             zova::NUVRewardCodeNetworkService::fetchTrelbyServicesCodeWithAssetId(4, "g", rewardCompletion(a));
         }},
        {"redemption status",
         [rewardCompletion](ServiceAnswer& a) {
             zova::NUVRewardCodeNetworkService::fetchTrelbyServicesCodeAllocationStatusWithCampaignGroupUUID(
                 "g", rewardCompletion(a));
         }},
        {"content log",
         [](ServiceAnswer& a) {
             zova::NUVContentLogNetworkService::sendContentLogMessageWithMessage(
                 "m", [&a](const std::optional<platform::Error>& error) { a.answer(error); });
         }},
    };
    // Held by pointer because the callbacks keep the address of their answer, which must not move
    // when the vector grows.
    std::vector<std::unique_ptr<ServiceAnswer>> answers;
    for (const auto& call : calls) {
        answers.push_back(std::make_unique<ServiceAnswer>());
        call.start(*answers.back());
    }
    // Cancelled also when some did not arrive, so that no answer outlives the test.
    EXPECT_TRUE(gate.waitForArrivals(calls.size()));
    zova::NUVNetworkService::cancelAllRunningServices();
    // The gate is still closed here, so the answers can only come from the cancellation.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(calls[i].name);
        ASSERT_TRUE(answers[i]->waitForOne());
        EXPECT_EQ(answers[i]->failures, 1);
        EXPECT_TRUE(zova::NUVNetworkService::isCancellation(answers[i]->takeError()));
    }
    // Now the late replies go out, and the short wait gives them time to do harm before the counts
    // are taken again.
    gate.releaseAll();
    (void)waitFor([] { return false; }, 0.05);
    for (const auto& answer : answers) EXPECT_EQ(answer->successes + answer->failures, 1);
    // The late texts were not stored either: the prelogin file removed at the start has not come
    // back.
    EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(*prelogin));
}

}  // namespace
}  // namespace apitest
