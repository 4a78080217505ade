/*
 * Checks the assessment calls of the learning pages against scripted routes and the demo back end.
 * Each case hands a ServiceReply to the service as its completion, waits for it, and then compares
 * the result, the error and the request that went out. Later cases follow the effects beyond the
 * reply: metadata kept in the local store, error events, scores built up over several calls and a
 * question image saved to disk. Requests and events pile up in shared lists, so the loops clear
 * them or count on from case to case.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Zova/learn/data/NUVAssessmentsPersistentService.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/learn/data/NUVCommonLearn.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tests/Zova/web/data/AssessmentsServiceTestSupport.hpp"

namespace assessmentsservicetest {
namespace {

using zovatest::AssessmentRoutes;

// The condition never comes true, so this lets the full 0.3 seconds pass. It is used before
// checking that no request was sent at all.
void serviceSettle() { apitest::waitFor([] { return false; }, 0.3); }

TEST_F(AssessmentsServiceTest, AssessmentsOfAnAssetAreTheRepliesMemberAndACourseGetsItsOneAssessmentMarked) {
    // One row of the table: what is asked for and which form the answer should take, where "as-is"
    // means untouched and "true" or "false" is the flag a course gets.
    struct Case {
        const char* name;
        std::int64_t assetType;
        Array identifiers;
        Dictionary parameters;
        // The expected result, as JSON; empty for none.
        std::string expected;
    };
    const std::vector<Case> cases{
        {"learn asset: as it came", Service::LearnAsset, {Value(11007)}, {{"zovaObjectType", "asset"}}, "as-is"},
        {"communication: as it came", Service::Communication, {Value(11007)}, {{"zovaObjectType", "asset"}}, "as-is"},
        {"course, flag on", Service::Course, {Value(11007)}, {{"zovaObjectType", "course"}, {"isQSPEnabled", true}}, "true"},
        {"course, no flag", Service::Course, {Value(11007)}, {{"zovaObjectType", "course"}}, "false"},
        {"course, identifier as text", Service::Course, {Value("11007")}, {{"isQSPEnabled", true}}, "true"},
        {"course, unknown assessment", Service::Course, {Value(99999)}, {{"isQSPEnabled", true}}, ""},
        {"course, no identifier", Service::Course, {}, {{"isQSPEnabled", true}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the last request found below could be the one of the row before.
        backend().clearRequests();
        ServiceReply reply;
        Service::fetchAssessmentsForAsset(2007, c.identifiers, c.assetType, c.parameters, reply.completion());
        ASSERT_TRUE(reply.wait());
        EXPECT_FALSE(reply.error);
        EXPECT_TRUE(reply.onCompletionQueue);
        auto request = routes.last(Route::Assessments);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->path, "/NUVService/assessments/2007");
        // The parameters go out as the query.
        if (c.parameters.contains("zovaObjectType")) {
            EXPECT_NE(request->query.find("zovaObjectType="), std::string::npos) << request->query;
        }
        // A course whose assessment is unknown or not named gets neither a result nor an error, so
        // a caller cannot take a missing error for a hit.
        if (c.expected.empty()) {
            EXPECT_FALSE(reply.result);
            continue;
        }
        ASSERT_TRUE(reply.result && reply.result->dictionary());
        // The key is text even where the identifier was given as a number: 11007 comes back as
        // "11007".
        EXPECT_EQ(reply.result->dictionary()->keys(), std::vector<std::string>{"11007"});
        const Value& assessment = (*reply.result)["11007"]["assessment"];
        EXPECT_EQ(assessment["assessmentID"], Value(11007));
        // For assets other than courses the flag must be absent, not merely false.
        if (c.expected == "as-is") {
            EXPECT_FALSE(assessment.find("isQSPEnabled"));
        } else {
            // A course gets the flag in either case; when the parameters do not carry it, it is
            // written as false.
            EXPECT_EQ(assessment["isQSPEnabled"], Value(c.expected == std::string("true")));
        }
        // The questions come along untouched.
        EXPECT_EQ(assessment["questions"].array()->size(), 1u);
    }
}

TEST_F(AssessmentsServiceTest, AFailedFetchGivesTheErrorAndNoResult) {
    ServiceReply reply;
    Service::fetchAssessmentsForAsset(4040, {Value(1)}, Service::LearnAsset, {}, reply.completion());
    ASSERT_TRUE(reply.wait());
    EXPECT_FALSE(reply.result);
    // The HTTP status is read from the error, so the caller can tell a missing asset from other
    // failures.
    EXPECT_EQ(reply.status(), 404);
}

TEST_F(AssessmentsServiceTest, MetadataIsStoredBeforeItsListIsHandedBack) {
    // Shows that nothing is stored for this asset yet; otherwise the same check at the end would
    // prove nothing about the fetch.
    ASSERT_FALSE(zova::NUVCommonLearn::isTimedAssessments({11008}, 2008, true));
    ServiceReply reply;
    Service::getAssessmentMetadata(2008, 99, true, reply.completion());
    ASSERT_TRUE(reply.wait());
    EXPECT_FALSE(reply.error);
    ASSERT_TRUE(reply.result && reply.result->array());
    ASSERT_EQ(reply.result->array()->size(), 1u);
    // The list passed to the completion has the same flag that the stored copy is asked for below.
    EXPECT_EQ((*reply.result->array())[0]["isTimedQuiz"], Value(true));
    // Asked without parameters.
    EXPECT_EQ(routes.last(Route::Assessments)->query, "");
    // What was stored is what the timed-quiz check reads.
    EXPECT_TRUE(zova::NUVCommonLearn::isTimedAssessments({11008}, 2008, true));
}

// Two ways to end up without metadata: a good reply that lacks it, which is no error, and a failed
// reply, which is one.
TEST_F(AssessmentsServiceTest, MetadataMissingOrFailingStoresNothing) {
    struct Case {
        const char* name;
        std::int64_t assetID;
        zova::backend::BackendReply answer;
        bool failed;
    };
    // The failing reply has complete metadata in its body on purpose. A service that read the body
    // before the status would store it.
    const std::vector<Case> cases{
        {"reply without metadata", 3101, zova::backend::BackendReply::json(R"({"assessments":{}})"), false},
        {"server failure", 3102,
         zova::backend::BackendReply::json(R"({"metadata":{"assessmentMetadata":[{"assessmentID":31,"isTimedQuiz":true}]}})", 500),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes.reply(Route::Assessments, c.answer);
        ServiceReply reply;
        Service::getAssessmentMetadata(c.assetID, std::nullopt, true, reply.completion());
        ASSERT_TRUE(reply.wait());
        EXPECT_FALSE(reply.result);
        EXPECT_EQ(reply.error.has_value(), c.failed);
        // Asks the local store directly, as an empty result alone would not show that nothing was
        // written.
        EXPECT_FALSE(zova::NUVAssessmentsPersistentService::getAssessmentsMetadata(c.assetID, {31}, true));
    }
}

TEST_F(AssessmentsServiceTest, EachOperationSendsItsParametersAsTheBodyOfItsRoute) {
    // One dictionary serves all four calls. It is nested, so the comparison also covers lists and
    // inner dictionaries.
    const Dictionary parameters{{"assetID", 2007}, {"assessmentID", 11007}, {"auditId", 11007}, {"startTime", 5},
                                {"response", Dictionary{{"answers", Array{Dictionary{{"questionID", 110071}, {"answer", "a"}}}}}}};
    struct Case {
        const char* name;
        Route route;
        // Hides the different signatures: three operations complete with a result and an error,
        // the display question with an error alone.
        std::function<void(ServiceReply&)> call;
        // A member the demo's reply holds; empty when the operation passes nothing on.
        std::string replyMember;
    };
    const std::vector<Case> cases{
        {"start", Route::Start, [&](ServiceReply& r) { Service::startAssessmentWithParams(parameters, r.completion()); }, "metadata"},
        {"display question", Route::DisplayQuestion,
         [&](ServiceReply& r) { Service::setCurrentDisplayQuestionWithParams(parameters, r.errorCompletion()); }, ""},
        {"answer", Route::SubmitAnswer,
         [&](ServiceReply& r) { Service::submitAnswerForAssessmentWithParams(parameters, r.completion()); }, "answers"},
        {"submission", Route::Submit, [&](ServiceReply& r) { Service::submitAssessmentWithParams(parameters, r.completion()); },
         "awardLogs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        ServiceReply reply;
        c.call(reply);
        ASSERT_TRUE(reply.wait());
        EXPECT_FALSE(reply.error);
        EXPECT_TRUE(reply.onCompletionQueue);
        auto request = routes.last(c.route);
        ASSERT_TRUE(request);
        // Compared as a whole, so a member that was added, dropped or changed on the way would
        // show.
        EXPECT_EQ(AssessmentRoutes::body(*request), Value(parameters));
        // Each of the four routes has to be called with the learner's token.
        EXPECT_EQ(request->header("Auth-Token"), Token);
        if (c.replyMember.empty()) {
            EXPECT_FALSE(reply.result);
        } else {
            EXPECT_TRUE(reply.result && reply.result->find(c.replyMember)) << c.replyMember;
        }
    }
}

// A failed submission is recorded with its status, URL and parameters. Without a reply there is no
// status to tell of, and a refused start is no submission, so neither adds an event.
TEST_F(AssessmentsServiceTest, OnlyFailedSubmissionsThatGotAReplyAreRecorded) {
    struct Case {
        const char* name;
        Route route;
        int status;  // 0: the connection is dropped
        bool recorded;
    };
    const std::vector<Case> cases{
        {"submission refused", Route::Submit, 500, true},
        {"answer refused", Route::SubmitAnswer, 422, true},
        {"submission without a reply", Route::Submit, 0, false},
        {"start refused: not a submission", Route::Start, 500, false},
    };
    const Dictionary parameters{{"auditId", 11007}, {"type", "QUIZ"}};
    // A running total, because events of earlier rows stay: after the four rows it has gone 1, 2,
    // 2, 2.
    int recorded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the routes that the row before had refused or dropped.
        routes.useDemo();
        if (c.status)
            routes.refuse(c.route, c.status);
        else
            routes.drop(c.route);
        ServiceReply reply;
        if (c.route == Route::Submit)
            Service::submitAssessmentWithParams(parameters, reply.completion());
        else if (c.route == Route::SubmitAnswer)
            Service::submitAnswerForAssessmentWithParams(parameters, reply.completion());
        else
            Service::startAssessmentWithParams(parameters, reply.completion());
        ASSERT_TRUE(reply.wait());
        ASSERT_TRUE(reply.error);
        EXPECT_FALSE(reply.result);
        if (c.recorded) ++recorded;
        auto events = genericErrors(recorded);
        // Also guards the rows that must not record, where a surplus event would push the count
        // above the total.
        ASSERT_EQ(events.size(), static_cast<std::size_t>(recorded));
        // From here on the newest event is read, which belongs to this row only if the row added
        // one.
        if (!c.recorded) continue;
        std::string text = events.back().attributes["error"].textValue().value_or("");
        // The text has to name the status of this very row, for example 422 for the refused
        // answer.
        EXPECT_NE(text.find("status code - " + std::to_string(c.status)), std::string::npos) << text;
        EXPECT_NE(text.find("response URL -" + backend().baseURL()), std::string::npos) << text;
        // The parameters as pretty JSON text at the end.
        EXPECT_NE(text.find("params - {\n  \"auditId\": 11007"), std::string::npos) << text;
    }
}

TEST_F(AssessmentsServiceTest, StateRoundTripsPerLearnerAndAMissingTypeSendsNothing) {
    {
        ServiceReply saved;
        Service::saveStateForID("1234", "asset", Value(Dictionary{{"step", 2}}), saved.errorCompletion());
        ASSERT_TRUE(saved.wait());
        EXPECT_FALSE(saved.error);
        // Identifier first and type second, each a segment of the path and not part of the query.
        EXPECT_EQ(routes.last(Route::SaveState)->path, "/NUVService/assets/state/1234/asset");
        ServiceReply fetched;
        Service::getStateForID("1234", "asset", fetched.completion());
        ASSERT_TRUE(fetched.wait());
        EXPECT_FALSE(fetched.error);
        // The state comes back as the value that was saved, without a wrapper around it.
        EXPECT_EQ(fetched.result, Value(Dictionary{{"step", 2}}));
    }
    {
        ServiceReply unknown;
        Service::getStateForID("777", "assessment", unknown.completion());
        ASSERT_TRUE(unknown.wait());
        // An identifier that was never saved is an error for the caller, not an empty state.
        EXPECT_EQ(unknown.status(), 404);
        EXPECT_FALSE(unknown.result);
    }
    // Cleared so that the empty list at the end speaks for the two calls without a type only.
    backend().clearRequests();
    ServiceReply saveWithoutType, getWithoutType;
    Service::saveStateForID("1", std::nullopt, Value(Dictionary{}), saveWithoutType.errorCompletion());
    Service::getStateForID("1", std::nullopt, getWithoutType.completion());
    for (ServiceReply* reply : {&saveWithoutType, &getWithoutType}) {
        // At once, on the caller's thread.
        ASSERT_EQ(reply->calls, 1);
        ASSERT_TRUE(reply->error);
        EXPECT_EQ(reply->error->code, Service::MissingTypeErrorCode);
        EXPECT_EQ(reply->error->localizedDescription(), Service::MissingTypeMessage);
    }
    // A request sent by mistake would go out later than the completion, so some time passes before
    // the list is read.
    serviceSettle();
    EXPECT_TRUE(backend().requests().empty());
}

// Identifier and type come from the page and could hold characters with a meaning in a URL. Each
// must end up as one segment, so that it cannot lead to another route.
TEST_F(AssessmentsServiceTest, StatePathSegmentsFromThePageStayOneSegmentEach) {
    struct Case {
        std::optional<std::string> identifier;
        std::string type;
        std::string path;
    };
    // A slash becomes %2F, which keeps "1/../../assessments/start" in one piece. Dots are encoded
    // only where they are the whole segment, since a bare ".." would step up one level; a missing
    // identifier is sent as the text "(null)".
    const std::vector<Case> cases{
        {std::nullopt, "asset", "/NUVService/assets/state/(null)/asset"},
        {"1/../../assessments/start", "asset", "/NUVService/assets/state/1%2F..%2F..%2Fassessments%2Fstart/asset"},
        {"..", "x?y#z", "/NUVService/assets/state/%2E%2E/x%3Fy%23z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        backend().clearRequests();
        ServiceReply saved;
        Service::saveStateForID(c.identifier, c.type, Value(Dictionary{{"a", 1}}), saved.errorCompletion());
        ASSERT_TRUE(saved.wait());
        auto request = routes.last(Route::SaveState);
        ASSERT_TRUE(request);
        EXPECT_EQ(request->path, c.path);
        // Without the encoding, the "?" in "x?y#z" would begin a query and the "#" would cut off
        // the rest.
        EXPECT_EQ(request->query, "");
    }
}

TEST(AssessmentsLocalMedia, TheStoredPathBecomesTheLocalMediaAddress) {
    struct Case {
        std::string stored;
        std::string address;
    };
    // What follows the Media folder is kept and the path before it dropped, whether it is absolute
    // or not. With a second Media folder only the part between the two remains, here "en_US/QSP",
    // and a path without one gives no address.
    const std::vector<Case> cases{
        {"/home/u/Documents/Media/quiz/a.png", "/$Media$/quiz/a.png"},
        {"Media/quiz/a.png", "/$Media$/quiz/a.png"},
        {"/d/Media/en_US/QSP/Media/b.png", "/$Media$/en_US/QSP"},
        {"/d/images/a.png", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Service::localMediaAddress(c.stored), c.address) << c.stored;
}

}  // namespace
}  // namespace assessmentsservicetest

namespace assessmentsservicetest {
namespace {

TEST_F(AssessmentsServiceTest, TheDemoQuizKeepsAnswersScoresThemAndAwardsTheAsset) {
    // Submits one answer and returns the reply. The demo server keeps the answers between calls,
    // so the order of the calls below matters.
    auto answer = [&](const char* questionAnswer, std::int64_t question) {
        ServiceReply reply;
        Service::submitAnswerForAssessmentWithParams(
            Dictionary{{"auditId", 11007},
                       {"response", Dictionary{{"answers", Array{Dictionary{{"questionID", question}, {"answer", questionAnswer}}}}}}},
            reply.completion());
        EXPECT_TRUE(reply.wait());
        EXPECT_FALSE(reply.error);
        // A missing result becomes an empty value, which the checks on its members then report.
        return reply.result.value_or(Value());
    };
    // The setting is read for each submission, so it can be switched between two answers of one
    // quiz.
    zova::NUVAppSession::sharedSession().setShouldShowAnswers(false);
    Value first = answer("a", 110071);
    ASSERT_TRUE(first["answers"].array());
    EXPECT_FALSE((*first["answers"].array())[0].find("correctAnswer"));
    // With show-answers on the server tells the right answers.
    zova::NUVAppSession::sharedSession().setShouldShowAnswers(true);
    Value second = answer("a", 110072);
    // The reply lists the earlier answer too, so the new one is at index 1.
    ASSERT_EQ(second["answers"].array()->size(), 2u);
    EXPECT_EQ((*second["answers"].array())[1]["correctAnswer"], Value("b"));

    ServiceReply submitted;
    Service::submitAssessmentWithParams(Dictionary{{"auditId", 11007}, {"assetID", 2007}, {"type", "QUIZ"}}, submitted.completion());
    ASSERT_TRUE(submitted.wait());
    ASSERT_TRUE(submitted.result);
    // Question 110071 was answered "a", which is right, and 110072 also "a", where "b" is right:
    // one point of two.
    EXPECT_EQ((*submitted.result)["score"], Value(1));
    EXPECT_EQ((*submitted.result)["maxScore"], Value(2));
    const Array* awards = (*submitted.result)["awardLogs"].array();
    // The award goes with the asset named in the parameters and not with the assessment.
    ASSERT_TRUE(awards && awards->size() == 1);
    EXPECT_EQ((*awards)[0]["awardMetaType"], Value("EXPERIENCE_POINTS"));
    EXPECT_EQ((*awards)[0]["assetID"], Value(2007));
    EXPECT_EQ((*awards)[0]["awardType"], Value("CONTENT_VIEWED_AWARD"));

    // The kept answers went with the submission; answers in the body count instead.
    ServiceReply again;
    // Both answers are right this time, so the score is 2. Had the answers kept from before still
    // counted, it would not be the full two.
    Service::submitAssessmentWithParams(
        Dictionary{{"auditId", 11007},
                   {"assetID", 2007},
                   {"response", Dictionary{{"answers", Array{Dictionary{{"questionID", 110071}, {"answer", "a"}},
                                                             Dictionary{{"questionID", 110072}, {"answer", "b"}}}}}}},
        again.completion());
    ASSERT_TRUE(again.wait());
    EXPECT_EQ((*again.result)["score"], Value(2));
}

}  // namespace
}  // namespace assessmentsservicetest

namespace assessmentsservicetest {
namespace {

// The demo tenant serves the assessments to its signed-in learner only, with the question image on
// its own "/images/" route.
TEST_F(AssessmentsServiceTest, TheDemoTenantServesItsAssessmentsToItsLearner) {
    // Takes over the back end from the fixture's routes, so from here on the token is really
    // checked.
    zova::backend::DemoTenant tenant;
    tenant.install(backend());
    ServiceReply refused;
    // The learner signed in by the fixture does not have this tenant's token, hence the 401.
    Service::fetchAssessmentsForAsset(2007, {Value(11007)}, Service::LearnAsset, {}, refused.completion());
    ASSERT_TRUE(refused.wait());
    EXPECT_EQ(refused.status(), 401);

    // The same request passes once the session holds the tenant's own token.
    auto details = apitest::learner(Learner, tenant.authToken());
    details->preferredLocaleCode = "en_US";
    zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    ServiceReply reply;
    Service::fetchAssessmentsForAsset(2007, {Value(11007)}, Service::LearnAsset, {}, reply.completion());
    ASSERT_TRUE(reply.wait());
    ASSERT_FALSE(reply.error);
    const Array* sections = (*reply.result)["11007"]["assessment"]["questions"].array();
    ASSERT_TRUE(sections && !sections->empty());
    const Array* beans = sections->front()["questionBeanList"].array();
    ASSERT_TRUE(beans && beans->size() == 2);
    std::string image = (*beans)[0]["imageURL"].textValue().value_or("");
    // The address is absolute and on the test back end, so the download below stays on this
    // machine.
    EXPECT_EQ(image, backend().baseURL() + "/images/quiz/11007-1.png");

    // The folder lies under Media, as the local address is derived from what follows that part of
    // the path.
    const std::string folder = apitest::world().container.path() + "/Documents/Media/demo-quiz";
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
    // Raised after the question is stored, so once the count is seen the dictionary can be read on
    // this thread.
    std::atomic<int> calls{0};
    Dictionary stored;
    // Saves the image in the folder and hands back the question with its address replaced:
    // "/images/quiz/11007-1.png" on the server becomes "/$Media$/demo-quiz/11007-1.png", which has
    // the local folder and the old file name.
    Service::downloadImage(*(*beans)[0].dictionary(), folder, [&](const std::optional<platform::Error>& error, const Dictionary& q) {
        EXPECT_FALSE(error);
        stored = q;
        ++calls;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
    EXPECT_EQ(stored["imageURL"], Value("/$Media$/demo-quiz/11007-1.png"));
}

}  // namespace
}  // namespace assessmentsservicetest
