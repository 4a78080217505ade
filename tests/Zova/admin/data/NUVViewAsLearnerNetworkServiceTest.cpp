/*
 * Runs the view-as network service against a scripted backend and checks both the requests it
 * sends and the answers it gives. Searches answer through notifications that a SearchRecorder
 * collects, so the recorder has to exist before the search starts; the list and mapping calls
 * answer through callbacks. Since answers arrive asynchronously, a test starts a call, waits on a
 * flag, a counter or the number of running services, and then looks at the results. Replies are
 * shaped through the fixture data, a fixed reply for a route, or a gate that holds requests open
 * while they are cancelled.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Zova/admin/data/NUVViewAsCountries.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVViewAsAudiences.hpp"
#include "tests/Zova/admin/data/AdminTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace viewasservicetest {

using admintest::SearchRecorder;
using zova::NUVViewAsLearnerNetworkService;
using zova::backend::BackendReply;
using zovatest::AdminRoutes;
using Service = zova::NUVViewAsLearnerNetworkService;

// Holds 151 learners split by country so that page boundaries fall where the tests need them: a US
// search is expected to match 100, a French one 51. Both end on a page shorter than 50, the first
// on an empty one, the second on a single learner.
class ViewAsSearchTest : public admintest::AdminTest {
protected:
    platform::Dictionary fixture() override {
        // 100 active learners, then a page's worth of inactive ones in their own country.
        platform::Array learners = AdminRoutes::learners(100);
        for (std::int64_t n = 0; n < 50; ++n)
            learners.push_back(AdminRoutes::learner(500 + n, "Idle" + std::to_string(n), "Away", "FR", false));
        // Zoe shares the country and last name of the 50 Idle learners and is expected after all
        // of them, alone on the second page.
        learners.push_back(AdminRoutes::learner(600, "Zoe", "Away", "FR", true, {12}));
        auto base = AdminTest::fixture();
        base.set("learners", std::move(learners));
        return base;
    }
    // Starts a search at offset 0 and blocks until the recorder has seen the chain end, by a last
    // page or by a failure. It returns nothing because a gtest ASSERT needs a void function;
    // results are read from the recorder.
    void search(std::optional<std::int64_t> audience, std::optional<std::string> country,
                std::optional<std::string> text, SearchRecorder& recorder) {
        Service::fetchViewAsLearnersWithAudienceID(audience, {0, Service::PageSize}, country, text);
        ASSERT_TRUE(apitest::waitFor([&] { return recorder.ended(); }));
    }
};

// The chain goes on as long as a page brings as many learners as the limit asks for, whether or
// not they are active. A shorter page, including an empty one, ends it.
TEST_F(ViewAsSearchTest, PagesOnUntilAShortPageCountingInactiveLearners) {
    {
        // Exactly 100 matches: offsets 0, 50 and 100, the last page empty.
        SearchRecorder recorder;
        // The second page is full too (50 + 50), so the service can't yet know that the matches
        // are used up and has to ask at offset 100.
        search(std::nullopt, "US", std::nullopt, recorder);
        auto pages = recorder.pages();
        ASSERT_EQ(pages.size(), 3u);
        auto sent = requestsTo(AdminRoutes::SearchPath);
        ASSERT_EQ(sent.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(queryValue(sent[i], "offset"), std::to_string(i * 50));
            EXPECT_EQ(queryValue(sent[i], "limit"), "50");
            EXPECT_EQ(pages[i].params["offset"].integerValue(), static_cast<std::int64_t>(i * 50));
            EXPECT_EQ(pages[i].end, i == 2);
        }
        EXPECT_EQ(pages[0].users->learners().size(), 50u);
        EXPECT_TRUE(pages[2].users->learners().empty());
        // Sorted by last name: "Test1", "Test10", "Test100", "Test11"...
        EXPECT_EQ(pages[0].users->learners()[1].lastName, "Test10");
        EXPECT_EQ(pages[0].users->learners()[0].email, "Learner1.Test1@zova.example");
    }
    backend().clearRequests();
    {
        // France: a full page of inactive learners shows nobody but still leads to the next page.
        SearchRecorder recorder;
        search(std::nullopt, "FR", std::nullopt, recorder);
        auto pages = recorder.pages();
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0].users->learners().size(), 50u);
        EXPECT_TRUE(pages[0].users->viewAsActiveUsers().empty());
        // Judged by active users, this page would count 0 of 50 and stop the chain, and learner
        // 600 would not be found.
        EXPECT_FALSE(pages[0].end);
        ASSERT_EQ(pages[1].users->viewAsActiveUsers().size(), 1u);
        EXPECT_EQ(pages[1].users->viewAsActiveUsers()[0].learnerID, 600);
        EXPECT_TRUE(pages[1].end);
    }
}

// An audience of 0 and empty strings mean the same as no filter: the parameter is left out of the
// query rather than sent empty.
TEST_F(ViewAsSearchTest, LeavesOutEmptyFilters) {
    struct Case {
        std::optional<std::int64_t> audience;
        std::optional<std::string> country;
        std::optional<std::string> text;
        std::optional<std::string> sentAudience, sentCountry, sentText;
    };
    const Case cases[] = {
        {0, "", "", std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {12, "FR", "Zoe", "12", "FR", "Zoe"},
    };
    for (const Case& c : cases) {
        backend().clearRequests();
        SearchRecorder recorder;
        search(c.audience, c.country, c.text, recorder);
        auto sent = requestsTo(AdminRoutes::SearchPath);
        ASSERT_FALSE(sent.empty());
        // One comparison covers both outcomes: nullopt expects no such parameter, a value expects
        // exactly that text, such as "12" for audience 12.
        EXPECT_EQ(queryValue(sent[0], "audienceID"), c.sentAudience);
        EXPECT_EQ(queryValue(sent[0], "country"), c.sentCountry);
        EXPECT_EQ(queryValue(sent[0], "text"), c.sentText);
        EXPECT_EQ(recorder.pages()[0].params.contains("audienceID"), c.sentAudience.has_value());
    }
}

// A failed status, a body that isn't JSON and JSON that isn't an object all count alike: one
// failure, no page and no further request.
TEST_F(ViewAsSearchTest, AFailedPageEndsTheChainWithItsNotification) {
    struct Case {
        const char* name;
        BackendReply reply;
    };
    const Case cases[] = {
        {"server error", BackendReply::json(R"({"errorCode":"DOWN"})", 500)},
        {"HTML", BackendReply::text("<html>maintenance</html>", "text/html")},
        {"a list", BackendReply::json("[1,2]")},
    };
    for (const Case& c : cases) {
        backend().clearRequests();
        // The fixed reply stays in place for the path, so a retry or a request for a further page
        // would be recorded too and raise the count above 1.
        routes_.reply("GET", AdminRoutes::SearchPath, c.reply);
        SearchRecorder recorder;
        search(std::nullopt, std::nullopt, std::nullopt, recorder);
        EXPECT_EQ(recorder.failures(), 1) << c.name;
        EXPECT_TRUE(recorder.pages().empty()) << c.name;
        EXPECT_EQ(requestsTo(AdminRoutes::SearchPath).size(), 1u) << c.name;
    }
    // A reply without "learners" is an empty last page.
    routes_.reply("GET", AdminRoutes::SearchPath, BackendReply::json("{}"));
    SearchRecorder recorder;
    search(std::nullopt, std::nullopt, std::nullopt, recorder);
    ASSERT_EQ(recorder.pages().size(), 1u);
    EXPECT_TRUE(recorder.pages()[0].end);
}

TEST_F(ViewAsSearchTest, ACancelledPageJustEndsTheChain) {
    // Holding the reply keeps the request in flight, so that the cancellation hits a running
    // service and not a finished one.
    zovatest::HoldGate gate;
    backend().setHandler("GET", AdminRoutes::SearchPath,
                         gate.holding([](const zova::backend::RecordedRequest&) { return BackendReply::json("{}"); }));
    SearchRecorder recorder;
    // Called directly because search() waits for the recorder to see an end, and a cancelled chain
    // reports none.
    Service::fetchViewAsLearnersWithAudienceID(std::nullopt, {0, Service::PageSize}, std::nullopt, std::nullopt);
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    gate.releaseAll();
    // With no notification to wait for, the count of running services is the sign that the chain
    // is over; the two checks below need it first.
    ASSERT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    EXPECT_EQ(recorder.failures(), 0);
    EXPECT_TRUE(recorder.pages().empty());
}

// Gives both lists in the reverse of title order ("United States" before "France", "Store Leaders"
// before "Retail Staff"), so a reply passed on unsorted would fail the checks.
class ViewAsListsTest : public admintest::AdminTest {
protected:
    platform::Dictionary fixture() override {
        auto base = AdminTest::fixture();
        base.set("countries", platform::Array{platform::Dictionary{{"code", "US"}, {"title", "United States"}},
                                              platform::Dictionary{{"code", "FR"}, {"title", "France"}},
                                              platform::Dictionary{{"title", "No code"}}});
        base.set("audiences",
                 platform::Array{platform::Dictionary{{"audienceID", 12}, {"audienceTitle", "Store Leaders"},
                                                      {"geo", "Americas"}, {"countries", platform::Array{"US"}}},
                                 platform::Dictionary{{"audienceID", 7}, {"audienceTitle", "Retail Staff"},
                                                      {"geo", "Europe"}, {"countries", platform::Array{"FR"}}}});
        return base;
    }
};

TEST_F(ViewAsListsTest, CountriesAndAudiencesAreSortedByTitle) {
    std::shared_ptr<zova::NUVViewAsCountries> countries;
    std::atomic<bool> done{false};
    // The result is stored before done is set, because the test reads it as soon as it sees the
    // flag. Failure sets done too, so that it shows up as a null list and not as a timeout.
    Service::fetchCountriesSuccess([&](auto list) { countries = list, done = true; }, [&](auto&) { done = true; });
    ASSERT_TRUE(apitest::waitFor([&] { return done.load(); }));
    ASSERT_TRUE(countries);
    ASSERT_EQ(countries->viewAsCountries().size(), 2u) << "an entry without a code is skipped";
    EXPECT_EQ(countries->viewAsCountries()[0].code, "FR");
    EXPECT_EQ(countries->viewAsCountries()[0].startingAlphabet, "F");

    std::shared_ptr<zova::NUVViewAsAudiences> audiences;
    done = false;
    Service::fetchAudiences("", [&](auto list) { audiences = list, done = true; }, [&](auto&) { done = true; });
    ASSERT_TRUE(apitest::waitFor([&] { return done.load(); }));
    ASSERT_TRUE(audiences);
    ASSERT_EQ(audiences->viewAudiences().size(), 2u);
    EXPECT_EQ(audiences->viewAudiences()[0].audienceTitle, "Retail Staff");
    EXPECT_FALSE(queryValue(requestsTo(AdminRoutes::AudiencesPath).back(), "country"));

    // The flag must be lowered before the next call starts. A failure here would leave the earlier
    // list of two in place, which the size check of 1 rejects.
    done = false;
    Service::fetchAudiences("US", [&](auto list) { audiences = list, done = true; }, [&](auto&) { done = true; });
    ASSERT_TRUE(apitest::waitFor([&] { return done.load(); }));
    ASSERT_EQ(audiences->viewAudiences().size(), 1u);
    EXPECT_EQ(queryValue(requestsTo(AdminRoutes::AudiencesPath).back(), "country"), "US");
}

// The error tells two situations apart for both list calls: JSON without the expected list becomes
// the service's own error 9000, while a request that failed by itself keeps its error.
TEST_F(ViewAsListsTest, UnreadableListsFailWithTheirErrorAndHTTPFailuresPassOn) {
    struct Case {
        const char* name;
        BackendReply reply;
        // A 0 asks merely that the code is not 9000.
        std::int64_t code;  // 9000, or the HTTP status in the error's response
    };
    const Case cases[] = {
        {"no list", BackendReply::json(R"({"other":[]})"), 9000},
        {"not an object", BackendReply::json("[]"), 9000},
        {"HTML", BackendReply::text("<html/>", "text/html"), 0},
        {"server error", BackendReply::json("{}", 500), 500},
        {"bad gateway", BackendReply::json("{}", 502), 502},
    };
    for (const Case& c : cases) {
        for (const char* path : {AdminRoutes::CountriesPath, AdminRoutes::AudiencesPath}) {
            routes_.reply("GET", path, c.reply);
            apitest::Outcome outcome;
            std::atomic<int> successes{0};
            auto failure = [&](const platform::Error& error) {
                {
                    std::lock_guard lock(outcome.mutex);
                    outcome.error = error;
                }
                // Counted once the lock is let go: the next case's outcome takes this one's place.
                ++outcome.failures;
            };
            if (std::string(path) == AdminRoutes::CountriesPath)
                Service::fetchCountriesSuccess([&](auto) { ++successes; }, failure);
            else
                Service::fetchAudiences(std::nullopt, [&](auto) { ++successes; }, failure);
            ASSERT_TRUE(apitest::waitFor([&] { return outcome.failures + successes > 0; })) << c.name;
            EXPECT_EQ(successes, 0) << c.name << " " << path;
            ASSERT_EQ(outcome.failures, 1) << c.name << " " << path;
            if (c.code == 9000) {
                EXPECT_EQ(outcome.error->code, 9000);
                EXPECT_EQ(outcome.error->localizedDescription(), Service::UnreadableListMessage);
            } else if (c.code > 0) {
                // The status is read from the response attached to the error, not from the error's
                // code: a 502 reply has to yield 502 here.
                auto response = platform::HTTPResponseSerializer::failingResponse(*outcome.error);
                ASSERT_TRUE(response) << c.name;
                EXPECT_EQ(response->statusCode, c.code);
            } else {
                EXPECT_NE(outcome.error->code, 9000) << "HTML is the request's own failure";
            }
        }
    }
}

// The mapping: only 200 starts view-as; the PUT takes any success.
TEST_F(ViewAsListsTest, TheMappingGETWantsStatus200AndThePUTAnySuccess) {
    // mapped expects a completion without an error; invalidResponse expects error 9000 with its
    // message. With both false, as for 404, it is enough that there is some error.
    struct Case {
        const char* name;
        BackendReply reply;
        bool mapped;
        bool invalidResponse;
    };
    BackendReply noContent = BackendReply::json("", 204);
    const Case cases[] = {
        {"ok", BackendReply::json("{}"), true, false},
        {"no content", noContent, false, true},
        {"accepted", BackendReply::json("{}", 202), false, true},
        {"not found", BackendReply::json("{}", 404), false, false},
    };
    for (const Case& c : cases) {
        routes_.reply("GET", AdminRoutes::MappingPath, c.reply);
        // Two layers: the outer one is empty until the completion has run, the inner one is empty
        // when it ran without an error.
        std::optional<std::optional<platform::Error>> answer;
        std::mutex mutex;
        std::atomic<int> calls{0};
        Service::secureViewAsForLearner(2, [&](const std::optional<platform::Error>& error) {
            // calls goes up while the mutex is held, so the lock taken after the wait can't be had
            // until the callback is through with answer.
            std::lock_guard lock(mutex);
            answer = error;
            ++calls;
        });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        std::lock_guard lock(mutex);
        EXPECT_EQ(!answer->has_value(), c.mapped) << c.name;
        if (c.invalidResponse) {
            EXPECT_EQ((*answer)->code, 9000) << c.name;
            EXPECT_EQ((*answer)->localizedDescription(), Service::InvalidResponseMessage);
        }
    }
    auto sent = requestsTo(AdminRoutes::MappingPath);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].query, "viewAsLearner=2");
    EXPECT_EQ(sent[0].method, "GET");

    for (int status : {200, 204, 201}) {
        // A 204 carries no body; the others get an empty object. Unlike in the GET, 204 has to
        // pass here.
        routes_.reply("PUT", AdminRoutes::MappingPath, BackendReply::json(status == 204 ? "" : "{}", status));
        std::atomic<int> calls{0};
        std::atomic<bool> failed{false};
        Service::deleteSecureMappingWithCompletion([&](const std::optional<platform::Error>& error) {
            failed = error.has_value();
            ++calls;
        });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        EXPECT_FALSE(failed) << status;
    }
    EXPECT_EQ(requestsTo(AdminRoutes::MappingPath).back().method, "PUT");
}

// Cancel-all (or a logout) ends the list and mapping calls once, with the cancellation.
TEST_F(ViewAsListsTest, CancelledCallsFailOnceWithTheCancellation) {
    zovatest::HoldGate gate;
    // One held handler serves four routes, three GETs and a PUT, which is why the gate waits for 4
    // arrivals.
    auto held = gate.holding([](const zova::backend::RecordedRequest&) { return BackendReply::json("{}"); });
    for (const char* path : {AdminRoutes::CountriesPath, AdminRoutes::AudiencesPath, AdminRoutes::MappingPath})
        backend().setHandler("GET", path, held);
    backend().setHandler("PUT", AdminRoutes::MappingPath, held);
    std::atomic<int> cancelled{0}, other{0};
    auto failure = [&](const platform::Error& error) { ++(zova::NUVNetworkService::isCancellation(error) ? cancelled : other); };
    auto completion = [&](const std::optional<platform::Error>& error) {
        ++(zova::NUVNetworkService::isCancellation(error) ? cancelled : other);
    };
    Service::fetchCountriesSuccess([&](auto) { ++other; }, failure);
    Service::fetchAudiences(std::nullopt, [&](auto) { ++other; }, failure);
    Service::secureViewAsForLearner(2, completion);
    Service::deleteSecureMappingWithCompletion(completion);
    ASSERT_TRUE(gate.waitForArrivals(4));
    zova::NUVNetworkService::cancelAllRunningServices();
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return cancelled + other >= 4; }));
    // The exact counts are read once no service is running, so a callback run twice has had the
    // chance to show as more than 4. The callbacks also write to locals of this test, which must
    // outlive them.
    ASSERT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    EXPECT_EQ(cancelled, 4);
    EXPECT_EQ(other, 0);
}

}  // namespace viewasservicetest
