// The question shown, the answers and the submission of an assessment, from the page's call through
// the dispatcher to the local back end and back: what each request carries, what the page is
// called back with, what a submission completes and announces, and what nothing reaches the
// server for.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/data/NUVAssessmentsNetworkService.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/AssessmentSubmissionTestSupport.hpp"

namespace assessmentroutetest {

namespace {

using zova::NUVAssessmentsNetworkService;
using zova::NUVAssessmentsRequestHandler;
using Handler = NUVAssessmentsRequestHandler;

// The two IDs are also written out as digits in the descriptor texts below, so a change here has
// to be made there too. The learn asset's principal ID is the asset ID plus 5000, giving 7007, and
// the course's is the course ID plus 100, giving 601.
constexpr std::int64_t Asset = 2007;
constexpr std::int64_t CourseID = 501;

// The content stands for the page's own asset and is handed to call() next to the payload. The
// payload never names it, so a descriptor in a request body can only have come from here.
const Content LearnAsset{zova::NUVBridgeCall::LearnAsset, Asset, Asset + 5000};
// The last two values give the course an assessment ID and the QSP flag. They come back in the
// descriptor as assessmentId 11007 and isQSPEnabled true, two members which the learn asset's
// descriptor does not have.
const Content Course{zova::NUVBridgeCall::Course, CourseID, CourseID + 100, 11007, true};

// Parses an expected or received text so that tests compare values and not spelling or white
// space. A text that does not parse fails the test with that text in the message but does not stop
// it: the helper then returns a default Value and the comparison that follows runs against that.
Value json(const std::string& text) {
    auto parsed = platform::JSON::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(Value());
}

// The reply a page callback gets, as the bridge's reply builder writes it.
std::string script(const char* name, std::optional<std::int64_t> identifier,
                   std::initializer_list<zova::NUVContentRequestHandler::ReplyValue> values) {
    // The name has to be one that checked() accepts, because EXPECT_TRUE only records a failure
    // and the next line dereferences the result regardless.
    auto checked = Handler::CallbackName::checked(name);
    EXPECT_TRUE(checked) << name;
    return Handler::reply(*checked, identifier, values);
}
// Expected messages are looked up by key through the shared localizer, so the tests hold in
// whichever language it has loaded and do not break when a wording changes.
std::string text(const std::string& key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Digits without quotes, since participatedTimeStamp is a number in the body. The comparison is
// exact, so a request has to be built while the test's clock stands at StartMilliseconds.
const std::string Stamp = std::to_string(StartMilliseconds);
// The members only, without the outer braces: a case puts "{" in front and appends its own
// members, beginning with a comma, and the closing brace. The result has to parse as one object.
const std::string AssetDescriptor = R"("zovaObjectType":"asset","contentId":2007,"contentType":"asset","assetID":2007,"principalAssetID":7007)";
// A course is described differently from a learn asset: its contentType is event, it has no
// contentId, and it adds assessmentId and isQSPEnabled.
const std::string CourseDescriptor =
    R"("zovaObjectType":"course","contentType":"event","assessmentId":11007,"isQSPEnabled":true,"assetID":501,"principalAssetID":601)";

}  // namespace

// Adds to the route fixture a successful default reply for each of the three assessment routes, so
// a test only has to set up the replies that differ.
class AssessmentSubmissionTest : public AssessmentRouteTest {
protected:
    // The base set-up runs first and these replies are laid on top of it. A test can replace one
    // by calling routes.reply again for the same route, as the award and failure tests do for each
    // case.
    void SetUp() override {
        AssessmentRouteTest::SetUp();
        // The body is empty, so there is nothing to pass on, and the page's callback gets null as
        // its second argument.
        routes.reply(Route::DisplayQuestion, BackendReply::json(""));
        // ThePageHearsTheAssessmentAndTheServersReply expects exactly this object back, so the two
        // have to change together.
        routes.replyJSON(Route::SubmitAnswer, R"({"correct":true,"score":1})");
        // There are no awardLogs in this reply, so a submission answered by it completes nothing.
        // Tests about completion set their own reply.
        routes.replyJSON(Route::Submit, R"({"score":2})");
    }
};

// Compares the whole body, so an extra member fails as well as a missing one. The page's
// assessmentID becomes auditId in answers and submissions but keeps its name for a question shown.
// Of the page's json only answers and auditId survive: {"answers":[...],"auditId":55,"time":9}
// loses time, and its 55 stays inside response while the outer auditId is 11007. A submission
// without json sends no response at all, whereas a json with neither member sends an empty one,
// and a null suppressCompletion is left out.
TEST_F(AssessmentSubmissionTest, EachRequestCarriesTheDescriptorAndWhatThePageSent) {
    struct Case {
        const char* what;
        const char* prefix;
        std::string payload;
        Content content;
        const char* method;
        const char* endpoint;
        std::string body;
        // Empty for the question shown and for submissions, where the flag and the header are not
        // checked. In an answer it is the yes or no read from showAnswers, while the body keeps
        // the value as sent: "NO" stays "NO" there and gives false here.
        std::optional<bool> showAnswers;  // the session's flag afterwards, when the route sets it
    } cases[] = {
        {"the question shown, its values as the page sent them", Handler::DisplayQuestionPrefix,
         R"({"assessmentID":11007,"questionID":"q-2","attempt":3,"successCallback":"quiz.shown"})", LearnAsset, "POST",
         NUVAssessmentsNetworkService::DisplayQuestionPath,
         "{" + AssetDescriptor + R"(,"assessmentID":11007,"questionID":"q-2","attempt":3})", std::nullopt},
        {"the question shown in a course", Handler::DisplayQuestionPrefix,
         R"({"assessmentID":"11007","questionID":9,"attempt":"1"})", Course, "POST",
         NUVAssessmentsNetworkService::DisplayQuestionPath,
         "{" + CourseDescriptor + R"(,"assessmentID":"11007","questionID":9,"attempt":"1"})", std::nullopt},
        {"an answer: the assessment as auditId, only the two response members, show-answers as a text", Handler::SubmitAnswerPrefix,
         R"({"type":"QUIZ","assessmentID":11007,"json":{"answers":[{"q":1,"a":"b"}],"auditId":55,"time":9},"showAnswers":"true"})",
         LearnAsset, "PUT", NUVAssessmentsNetworkService::SubmitAnswerPath,
         "{" + AssetDescriptor + R"(,"auditId":11007,"type":"QUIZ","showAnswers":"true","response":{"answers":[{"q":1,"a":"b"}],"auditId":55},"participatedTimeStamp":)" + Stamp + "}",
         true},
        {"an answer without show-answers: no key, the flag off; a json without either member", Handler::SubmitAnswerPrefix,
         R"({"type":"POLL","assessmentID":11007,"json":{"choice":2}})", LearnAsset, "PUT",
         NUVAssessmentsNetworkService::SubmitAnswerPath,
         "{" + AssetDescriptor + R"(,"auditId":11007,"type":"POLL","response":{},"participatedTimeStamp":)" + Stamp + "}", false},
        {"an answer whose show-answers text means no, and a json that is no object", Handler::SubmitAnswerPrefix,
         R"({"type":"QUIZ","assessmentID":11007,"json":[1,2],"showAnswers":"NO"})", LearnAsset, "PUT",
         NUVAssessmentsNetworkService::SubmitAnswerPath,
         "{" + AssetDescriptor + R"(,"auditId":11007,"type":"QUIZ","showAnswers":"NO","response":{},"participatedTimeStamp":)" + Stamp + "}",
         false},
        {"an answer in a course, show-answers a boolean", Handler::SubmitAnswerPrefix,
         R"({"type":"SURVEY","assessmentID":11007,"json":{"answers":[]},"showAnswers":true})", Course, "PUT",
         NUVAssessmentsNetworkService::SubmitAnswerPath,
         "{" + CourseDescriptor + R"(,"auditId":11007,"type":"SURVEY","showAnswers":true,"response":{"answers":[]},"participatedTimeStamp":)" + Stamp + "}",
         true},
        {"a submission without json has no response; suppression passed on", Handler::SubmitAssessmentPrefix,
         R"({"type":"QUIZ","assessmentID":11007,"suppressCompletion":"yes"})", LearnAsset, "POST",
         NUVAssessmentsNetworkService::SubmitPath,
         "{" + AssetDescriptor + R"(,"auditId":11007,"type":"QUIZ","suppressCompletion":"yes","participatedTimeStamp":)" + Stamp + "}",
         std::nullopt},
        {"a submission with a json of neither member: an empty response", Handler::SubmitAssessmentPrefix,
         R"({"type":"QUIZ","assessmentID":11007,"json":{"score":3},"suppressCompletion":null})", LearnAsset, "POST",
         NUVAssessmentsNetworkService::SubmitPath,
         "{" + AssetDescriptor + R"(,"auditId":11007,"type":"QUIZ","response":{},"participatedTimeStamp":)" + Stamp + "}",
         std::nullopt},
        {"a submission in a course", Handler::SubmitAssessmentPrefix,
         R"({"type":"QUIZ","assessmentID":11007,"json":{"auditId":"a-1"}})", Course, "POST",
         NUVAssessmentsNetworkService::SubmitPath,
         "{" + CourseDescriptor + R"(,"auditId":11007,"type":"QUIZ","response":{"auditId":"a-1"},"participatedTimeStamp":)" + Stamp + "}",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case counts its own requests, so those of the case before have to go first.
        backend().clearRequests();
        auto& session = zova::NUVAppSession::sharedSession();
        // Starts the flag at the opposite of what is expected, so that only the route can have put
        // it right. A case expecting true starts at false, and one expecting false starts at true,
        // which shows that an answer without showAnswers switches the flag off and does not just
        // leave it.
        session.setShouldShowAnswers(!c.showAnswers.value_or(false));
        call(c.prefix, c.payload, c.content);
        settle();
        auto requests = backend().requests();
        // ASSERT and not EXPECT, because the lines below index the first request. A failure here
        // ends the test, and the cases after it do not run.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, c.method);
        EXPECT_EQ(requests[0].path, path(c.endpoint));
        // Both sides are parsed values, so a number sent as a text would differ: the course case
        // sends assessmentID as "11007" and has to find it as a text.
        EXPECT_EQ(body(requests[0]), json(c.body));
        if (c.showAnswers) {
            EXPECT_EQ(session.shouldShowAnswers(), *c.showAnswers);
            // The answer that set the flag already carries it.
            EXPECT_EQ(requests[0].header("showAnswers"), std::optional<std::string>(*c.showAnswers ? "true" : "false"));
        }
        // The first case names a success callback, so a reply is waiting. It is taken and dropped
        // here because this test is about requests only.
        takeScripts();
    }
}

// The assessment comes back as a text argument whatever it was in the payload: the number 11007
// returns as "11007", and "it's" checks that a quote in it goes through the reply builder. The
// identifier is read as a number even from a text, so "2" returns as 2, and 0 is left out.
TEST_F(AssessmentSubmissionTest, ThePageHearsTheAssessmentAndTheServersReply) {
    struct Case {
        const char* what;
        const char* prefix;
        std::string payload;
        // The complete list expected, in order. An empty list means that the page must hear
        // nothing, which is why the loop settles before it looks.
        std::vector<std::string> scripts;
    } cases[] = {
        {"the question shown: the assessment and null", Handler::DisplayQuestionPrefix,
         R"({"assessmentID":11007,"questionID":1,"attempt":1,"successCallback":"quiz.shown","identifier":4})",
         {script("quiz.shown", 4, {Handler::ReplyValue::text("11007"), Handler::ReplyValue::script(std::nullopt)})}},
        {"an identifier below 1 is left out", Handler::DisplayQuestionPrefix,
         R"({"assessmentID":"it's","questionID":1,"attempt":1,"successCallback":"shown","identifier":0})",
         {script("shown", std::nullopt, {Handler::ReplyValue::text("it's"), Handler::ReplyValue::script(std::nullopt)})}},
        {"an answer: the server's whole reply", Handler::SubmitAnswerPrefix,
         R"({"type":"QUIZ","assessmentID":11007,"json":{},"successCallback":"quiz.answered","identifier":"2"})",
         {script("quiz.answered", 2,
                 {Handler::ReplyValue::text("11007"),
                  Handler::ReplyValue::script(Handler::replyJSON(json(R"({"correct":true,"score":1})")))})}},
        {"no success callback, no reply", Handler::SubmitAnswerPrefix,
         R"({"type":"QUIZ","assessmentID":11007,"json":{},"failureCallback":"quiz.failed"})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        call(c.prefix, c.payload, LearnAsset);
        settle();
        EXPECT_EQ(takeScripts(), c.scripts);
    }
}

// Completion and announcement are separate: a submission that succeeds is announced in every case
// here, but a record is marked only when an award in the reply names the page's own asset and that
// asset is not a course. The awards are removed from what the page receives, while the
// achievements engine still gets them.
TEST_F(AssessmentSubmissionTest, AnAwardOfTheContentCompletesItAndEverySubmissionIsAnnounced) {
    // Builds one entry for awardLogs. The key is derived from the ID, so awardFor(2101, ...)
    // carries "AL-2101", and the end of the test finds the award in the history by that key.
    auto awardFor = [](std::int64_t assetID, const std::string& type) {
        return R"({"awardMetaType":"EXPERIENCE_POINTS","assetID":)" + std::to_string(assetID) + R"(,"awardType":")" + type +
               R"(","key":"AL-)" + std::to_string(assetID) + R"("})";
    };
    using zova::NUVBridgeCall;
    struct Case {
        const char* what;
        // Decides which of the two records under the ID may be marked. A course has neither, so
        // both have to stay unmarked for it.
        std::int64_t assetType;
        std::int64_t id;
        std::string reply;
        // Whether the record of the content's own kind ends up completed. The course-completed
        // award marks a learn asset (2103) but not a course (2104), so the content's type matters
        // and not only the award's.
        bool marked;
        // The reply without its awardLogs: {"score":90,"awardLogs":[...]} reaches the page as
        // {"score":90}, and a reply holding nothing else becomes {}. An empty body also becomes
        // {}, not null as it does for the question shown.
        std::string shown;  // what the page's success callback receives
    } cases[] = {
        {"a learn asset viewed", NUVBridgeCall::LearnAsset, 2101,
         R"({"score":90,"awardLogs":[)" + awardFor(2101, "CONTENT_VIEWED_AWARD") + "]}", true, R"({"score":90})"},
        {"a communication viewed", NUVBridgeCall::Communication, 2102,
         R"({"awardLogs":[{"awardType":"BADGE"},)" + awardFor(2102, "COMMUNICATION_VIEWED_AWARD") + R"(],"passed":true})", true,
         R"({"passed":true})"},
        {"a learn asset with the course's award kind", NUVBridgeCall::LearnAsset, 2103,
         R"({"awardLogs":[)" + awardFor(2103, "COURSE_COMPLETED_AWARD") + "]}", true, "{}"},
        {"a course is never marked", NUVBridgeCall::Course, 2104,
         R"({"awardLogs":[)" + awardFor(2104, "COURSE_COMPLETED_AWARD") + "]}", false, "{}"},
        {"an award of another asset", NUVBridgeCall::LearnAsset, 2105,
         R"({"awardLogs":[)" + awardFor(2106, "CONTENT_VIEWED_AWARD") + "]}", false, "{}"},
        {"an empty reply: an object for the page", NUVBridgeCall::Communication, 2107, "", false, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both kinds of record under the ID: only the content's own kind may change.
        storeLearnAsset(c.id);
        storeCommunication(c.id);
        // Replaces the reply of the case before. It has to be in place before the call below,
        // which starts the request.
        routes.reply(Route::Submit, BackendReply::json(c.reply));
        // Created anew for each case and before the call, so that it catches this submission's
        // announcement and holds none from an earlier case.
        Announcements announced(Handler::AssessmentCompletedNotification);
        call(Handler::SubmitAssessmentPrefix, R"({"type":"QUIZ","assessmentID":11007,"successCallback":"quiz.submitted"})",
             Content{c.assetType, c.id, c.id + 5000, 11007, false});
        // The reply to the page is awaited first, and settle then lets the remaining work finish.
        // The checks below include things that must not happen, which can only be judged once
        // nothing is pending.
        auto scripts = awaitScripts(1);
        settle();
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0], script("quiz.submitted", std::nullopt,
                                     {Handler::ReplyValue::text("11007"),
                                      Handler::ReplyValue::script(Handler::replyJSON(json(c.shown)))}));
        // Exactly one announcement, carrying only the asset ID. It is expected in the unmarked
        // cases too, so a listener cannot take it as proof that the asset was completed.
        EXPECT_EQ(announced.infos(), std::vector<Value>{Value(Dictionary{{"assetID", c.id}})});
        // For a learn asset the communication under the same ID has to stay open, and the other
        // way round. This line and the next therefore check both records in every case, not just
        // the one expected to change.
        EXPECT_EQ(learnAssetCompleted(c.id), c.marked && c.assetType == NUVBridgeCall::LearnAsset);
        EXPECT_EQ(communicationCompleted(c.id), c.marked && c.assetType == NUVBridgeCall::Communication);
    }
    // Every reply's awards went to the achievements engine, whatever they completed.
    auto history = awardHistory();
    // The list has 2106 and not 2105, because the reply to asset 2105 carried the award of 2106.
    // That award completed nothing here but still had to reach the engine. Asset 2107 had an empty
    // reply and so has no key.
    for (const char* key : {"AL-2101", "AL-2102", "AL-2103", "AL-2104", "AL-2106"})
        EXPECT_NE(std::find(history.begin(), history.end(), key), history.end()) << key;
}

// The completion and the announcement must not depend on the page. It is released while the
// request is under way, and both are still expected once the reply is in.
TEST_F(AssessmentSubmissionTest, APageClosedBeforeTheReplyIsNotKeptAliveAndItsSubmissionStillCounts) {
    storeLearnAsset(2201);
    BackendReply slow = BackendReply::json(R"({"awardLogs":[{"awardMetaType":"EXPERIENCE_POINTS","assetID":2201,"awardType":"CONTENT_VIEWED_AWARD"}]})");
    // The delay keeps the reply away long enough for the page to be released first. Without it the
    // reply could arrive while the page is still there, and the test would show nothing.
    slow.delaySeconds = 0.3;
    routes.reply(Route::Submit, slow);
    Announcements announced(Handler::AssessmentCompletedNotification);
    call(Handler::SubmitAssessmentPrefix, R"({"type":"QUIZ","assessmentID":11007,"successCallback":"quiz.submitted"})",
         Content{zova::NUVBridgeCall::LearnAsset, 2201, 7201});
    // A weak pointer watches the page without owning it, so after the reset it shows whether
    // anything else still does.
    std::weak_ptr<platform::WebView> page = web;
    web.reset();
    // Only the page's host held it: the request in flight does not.
    EXPECT_TRUE(page.expired());
    // There is no page left whose scripts could be awaited, so the announcement is the sign that
    // the reply was handled. The wait has a limit, and running into it fails the test.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !announced.infos().empty(); }, 10));
    settle();
    // Compared again after settling, so a second announcement for the same submission would be
    // noticed.
    EXPECT_EQ(announced.infos(), std::vector<Value>{Value(Dictionary{{"assetID", 2201}})});
    EXPECT_TRUE(learnAssetCompleted(2201));
}

// One session in page order: two answers, the submission, then a state saved and fetched. The
// steps build on each other, since the score of 2 out of 2 rests on both answers having been given
// and the fetched state on the one saved before it. A step cannot be moved or dropped alone.
TEST_F(AssessmentSubmissionTest, TheDemoQuizRunsFromAnswersToCompletionAndRestoresItsState) {
    // Has to come before the first call: the fixed replies from SetUp contain neither a correct
    // answer nor a maximum score, and the checks below look for both.
    routes.useDemo();
    // The record that the submission is to mark. Its completion is checked after the submission
    // has settled.
    storeLearnAsset(Asset);
    // The first answer asks for the answers: the demo shows the correct one only to a request
    // whose header says so.
    call(Handler::SubmitAnswerPrefix,
         R"({"type":"QUIZ","assessmentID":11007,"json":{"answers":[{"questionID":110071,"answer":"a"}]},"showAnswers":true,"successCallback":"quiz.answered"})",
         LearnAsset);
    // Each reply is awaited before the next call, because the show-answers flag belongs to the
    // session and not to one request. The second answer switches it off again.
    auto first = awaitScripts(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_NE(first[0].find("correctAnswer"), std::string::npos) << first[0];
    call(Handler::SubmitAnswerPrefix,
         R"({"type":"QUIZ","assessmentID":11007,"json":{"answers":[{"questionID":110072,"answer":"b"}]},"successCallback":"quiz.answered"})",
         LearnAsset);
    auto second = awaitScripts(1);
    ASSERT_EQ(second.size(), 1u);
    // The second payload has no showAnswers, which turns the flag off and does not keep the first
    // answer's yes. The demo therefore has to leave the correct answer out.
    EXPECT_EQ(second[0].find("correctAnswer"), std::string::npos) << second[0];

    // Listens from here on, just before the submission, and expects a single announcement from it.
    Announcements announced(Handler::AssessmentCompletedNotification);
    call(Handler::SubmitAssessmentPrefix, R"({"type":"QUIZ","assessmentID":11007,"successCallback":"quiz.submitted"})",
         LearnAsset);
    auto submitted = awaitScripts(1);
    ASSERT_EQ(submitted.size(), 1u);
    // The whole script is compared, so it also shows that no awards reach the page, although the
    // asset is completed by this same reply.
    EXPECT_EQ(submitted[0], script("quiz.submitted", std::nullopt,
                                   {Handler::ReplyValue::text("11007"),
                                    Handler::ReplyValue::script(Handler::replyJSON(json(R"({"auditId":11007,"score":2,"maxScore":2})")))}));
    settle();
    EXPECT_TRUE(learnAssetCompleted(Asset));
    EXPECT_EQ(announced.infos(), std::vector<Value>{Value(Dictionary{{"assetID", Asset}})});

    // A saved state is confirmed with its ID as a text and null, because there is no content to
    // return.
    call(Handler::SaveStatePrefix, R"({"stateType":"assessment","stateID":11007,"json":{"question":2,"answers":["a","b"]},"successCallback":"saved"})",
         LearnAsset);
    EXPECT_EQ(awaitScripts(1), std::vector<std::string>{script("saved", std::nullopt, {Handler::ReplyValue::text("11007"),
                                                                                       Handler::ReplyValue::script(std::nullopt)})});
    // Uses the same stateType and stateID as the save, and expects the json back with the same
    // content. The identifier 6 belongs to this call only and was not part of what was saved.
    call(Handler::FetchStatePrefix, R"({"stateType":"assessment","stateID":11007,"successCallback":"restored","identifier":6})",
         LearnAsset);
    EXPECT_EQ(awaitScripts(1),
              std::vector<std::string>{script("restored", 6, {Handler::ReplyValue::text("11007"),
                                                              Handler::ReplyValue::script(Handler::replyJSON(
                                                                  json(R"({"question":2,"answers":["a","b"]})")))})});
    // Another assessment has nothing kept.
    call(Handler::FetchStatePrefix, R"({"stateType":"assessment","stateID":11008,"failureCallback":"lost"})", LearnAsset);
    // Only a failure callback is named, so the one script can only be the failure. Its first
    // argument is '(null)' and not the ID asked for.
    auto lost = awaitScripts(1);
    ASSERT_EQ(lost.size(), 1u);
    // rfind with position 0 matches only at the very start, so this is a starts-with test. The
    // message after '444' is left open.
    EXPECT_EQ(lost[0].rfind("lost('(null)', '444', '", 0), 0u) << lost[0];
}

// Calls the check directly with asset 7, so it needs neither fixture nor back end. An award counts
// only if meta type, asset and award type all fit, and the false cases break one condition at a
// time. The ID is compared as a number: 7.0 counts as 7, but the text "7" does not. Shapes that do
// not fit, such as logs that are an object or a reply that is a list, give false and no error.
TEST(AssessmentCompletionCheckTest, OnlyAnExperiencePointsAwardOfTheAssetForViewingOrCompletingCounts) {
    struct Case {
        const char* what;
        // Empty stands for no reply at all, which is different from a reply whose awardLogs are
        // null. Both have to give false.
        std::optional<std::string> reply;
        bool completes;
    } cases[] = {
        {"content viewed", R"({"awardLogs":[{"awardMetaType":"EXPERIENCE_POINTS","assetID":7,"awardType":"CONTENT_VIEWED_AWARD"}]})", true},
        {"communication viewed, among others",
         R"({"awardLogs":[{"awardMetaType":"BADGE"},{"awardMetaType":"EXPERIENCE_POINTS","assetID":7.0,"awardType":"COMMUNICATION_VIEWED_AWARD"}]})",
         true},
        {"course completed", R"({"awardLogs":[{"awardMetaType":"EXPERIENCE_POINTS","assetID":7,"awardType":"COURSE_COMPLETED_AWARD"}]})", true},
        {"another award type", R"({"awardLogs":[{"awardMetaType":"EXPERIENCE_POINTS","assetID":7,"awardType":"QUIZ_PASSED"}]})", false},
        {"another meta type", R"({"awardLogs":[{"awardMetaType":"BADGE","assetID":7,"awardType":"CONTENT_VIEWED_AWARD"}]})", false},
        {"another asset", R"({"awardLogs":[{"awardMetaType":"EXPERIENCE_POINTS","assetID":8,"awardType":"CONTENT_VIEWED_AWARD"}]})", false},
        {"the asset as a text is no number",
         R"({"awardLogs":[{"awardMetaType":"EXPERIENCE_POINTS","assetID":"7","awardType":"CONTENT_VIEWED_AWARD"}]})", false},
        {"no asset", R"({"awardLogs":[{"awardMetaType":"EXPERIENCE_POINTS","awardType":"CONTENT_VIEWED_AWARD"}]})", false},
        {"an empty list", R"({"awardLogs":[]})", false},
        {"null logs", R"({"awardLogs":null})", false},
        {"logs that are no list", R"({"awardLogs":{"awardMetaType":"EXPERIENCE_POINTS","assetID":7,"awardType":"CONTENT_VIEWED_AWARD"}})", false},
        {"elements that are no objects", R"({"awardLogs":[7,"CONTENT_VIEWED_AWARD",null]})", false},
        {"no logs", R"({"score":1})", false},
        {"a reply that is a list", R"([{"awardMetaType":"EXPERIENCE_POINTS","assetID":7,"awardType":"CONTENT_VIEWED_AWARD"}])", false},
        {"no reply", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Value> reply;
        // Parsed only when the case has a text. Otherwise the optional stays empty and is passed
        // on like that.
        if (c.reply) reply = json(*c.reply);
        EXPECT_EQ(Handler::checkAssetCompletion(7, reply), c.completes);
    }
}

// The routes differ when no failure callback is named: the question shown falls through to its
// success callback with null, whereas an answer or a submission stays silent. With a failure
// callback the page gets the assessment, a code as text and a message: 403 brings the not-allowed
// text, 422 the timed-out one, and a dropped connection has the code 444 in place of a status.
TEST_F(AssessmentSubmissionTest, AFailureReachesTheFailureCallbackOrFallsThroughWhereTheRouteSaysSo) {
    struct Case {
        const char* what;
        const char* prefix;
        // Used twice: to give the route its failing reply, and afterwards to check that the
        // request really went there.
        Route route;
        std::string payload;
        BackendReply reply;
        std::vector<std::string> scripts;  // each compared up to its length
    } cases[] = {
        {"the question shown, refused", Handler::DisplayQuestionPrefix, Route::DisplayQuestion,
         R"({"assessmentID":11007,"questionID":1,"attempt":1,"successCallback":"ok","failureCallback":"failed","identifier":3})",
         BackendReply::json("{}", 403),
         {script("failed", 3, {Handler::ReplyValue::text("11007"), Handler::ReplyValue::text("403"),
                               Handler::ReplyValue::text(text(Handler::NotAllowedKey))})}},
        {"the question shown, failing with only a success callback: the success callback", Handler::DisplayQuestionPrefix, Route::DisplayQuestion, R"({"assessmentID":11007,"questionID":1,"attempt":1,"successCallback":"ok"})",
         BackendReply::json("{}", 500),
         {script("ok", std::nullopt, {Handler::ReplyValue::text("11007"), Handler::ReplyValue::script(std::nullopt)})}},
        {"an answer timed out", Handler::SubmitAnswerPrefix, Route::SubmitAnswer,
         R"({"type":"QUIZ","assessmentID":11007,"json":{},"successCallback":"ok","failureCallback":"failed"})",
         BackendReply::json("{}", 422),
         {script("failed", std::nullopt, {Handler::ReplyValue::text("11007"), Handler::ReplyValue::text("422"),
                                          Handler::ReplyValue::text(text(Handler::TimedOutKey))})}},
        {"an answer failing without a failure callback: no reply", Handler::SubmitAnswerPrefix, Route::SubmitAnswer, R"({"type":"QUIZ","assessmentID":11007,"json":{},"successCallback":"ok"})",
         BackendReply::json("{}", 500), {}},
        {"a submission whose connection drops", Handler::SubmitAssessmentPrefix, Route::Submit,
         R"({"type":"QUIZ","assessmentID":11007,"failureCallback":"failed"})",
         [] {
             // No status or body is set, only the ending, so the client gets no reply to take a
             // code from.
             BackendReply dropped;
             dropped.ending = BackendReply::Ending::Drop;
             return dropped;
         }(),
         {"failed('11007', '444', '"}},
        {"a submission failing without a failure callback: no reply", Handler::SubmitAssessmentPrefix, Route::Submit, R"({"type":"QUIZ","assessmentID":11007,"successCallback":"ok"})",
         BackendReply::json("{}", 503), {}},
    };
    // Its own asset: the store outlives the test.
    const Content failing{zova::NUVBridgeCall::LearnAsset, 2301, 7301};
    // The record has to exist and be open, or the last check of the test would say nothing about
    // the failed submissions.
    storeLearnAsset(failing.assetID);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, requests left from an earlier case on the same route would satisfy the
        // check below that this case sent something.
        backend().clearRequests();
        routes.reply(c.route, c.reply);
        Announcements announced(Handler::AssessmentCompletedNotification);
        call(c.prefix, c.payload, failing);
        settle();
        // The HTTP layer may try a dropped connection again.
        EXPECT_FALSE(routes.requests(c.route).empty());
        auto scripts = takeScripts();
        // The sizes have to agree before the loop below indexes both lists. For the cases that
        // expect silence, this is the whole check.
        ASSERT_EQ(scripts.size(), c.scripts.size());
        // Cuts the script to the length of the expected text. The dropped connection expects only
        // "failed('11007', '444', '", as the message behind it is not fixed here.
        for (std::size_t i = 0; i < scripts.size(); ++i) EXPECT_EQ(scripts[i].substr(0, c.scripts[i].size()), c.scripts[i]);
        // A failed submission neither completes nor announces anything.
        EXPECT_TRUE(announced.infos().empty());
    }
    // Checked once after all cases, as they share one asset: a single failed submission that
    // marked it would show here.
    EXPECT_FALSE(learnAssetCompleted(failing.assetID));
}

// The requests still go out and are answered, but the replies are not passed on to either
// callback, and the submission is not announced. The first case matters most, because the question
// shown would otherwise reach its success callback even on a failure.
TEST_F(AssessmentSubmissionTest, DuringASignOutThePageHearsNothing) {
    struct Case {
        const char* what;
        const char* prefix;
        std::string payload;
    } cases[] = {
        {"the question shown, which would fall through to its success callback", Handler::DisplayQuestionPrefix,
         R"({"assessmentID":11007,"questionID":1,"attempt":1,"successCallback":"ok"})"},
        {"an answer", Handler::SubmitAnswerPrefix, R"({"type":"QUIZ","assessmentID":11007,"json":{},"successCallback":"ok","failureCallback":"failed"})"},
        {"a submission", Handler::SubmitAssessmentPrefix, R"({"type":"QUIZ","assessmentID":11007,"successCallback":"ok","failureCallback":"failed"})"},
        {"a saved state", Handler::SaveStatePrefix, R"({"stateType":"asset","json":{},"successCallback":"ok"})"},
        {"a fetched state", Handler::FetchStatePrefix, R"({"stateType":"asset","successCallback":"ok","failureCallback":"failed"})"},
    };
    // SetUp gives no reply for the two state routes, so they get successful ones here. The silence
    // is then due to the sign-out and not to a failing request.
    routes.reply(Route::SaveState, BackendReply::json(""));
    routes.replyJSON(Route::FetchState, R"({"page":1})");
    Announcements announced(Handler::AssessmentCompletedNotification);
    // Set before the first call and left on for the whole loop, so both the sending and the reply
    // of every case fall within the sign-out.
    zova::NUVAppSession::sharedSession().setUserLogOutInProgress(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend().clearRequests();
        call(c.prefix, c.payload, LearnAsset);
        settle();
        // Shows that the call was carried out and only its result held back. Without it, a call
        // that did nothing at all would pass as well.
        EXPECT_EQ(backend().requests().size(), 1u);
        EXPECT_EQ(takeScripts(), std::vector<std::string>{});
    }
    EXPECT_TRUE(announced.infos().empty());
}

// Sends the same submission twice, first with a reply of status 500 and then with a dropped
// connection. The first has to leave one error event, and the second must not add another.
TEST_F(AssessmentSubmissionTest, AFailedSubmissionIsRecordedOnlyWhenTheServerReplied) {
    // The store outlives the test: this test's events are those naming its assessment.
    const std::string submission = R"({"type":"QUIZ","assessmentID":"recorded-90417"})";
    // Picks out the GenericErrorEvent entries whose error text contains this test's assessment ID.
    // That works only because the recorded text includes the submission, so the ID in the payload
    // and the one searched for have to stay the same.
    auto recorded = [&](int stored) {
        std::vector<std::string> texts;
        for (auto& event : storedEvents(stored)) {
            // An event without a textual error attribute gives an empty text here, which then
            // fails the search below and is skipped.
            std::string text = event.attributes["error"].textValue().value_or("");
            if (event.name == std::optional<std::string>("GenericErrorEvent") && text.find("recorded-90417") != std::string::npos)
                texts.push_back(text);
        }
        return texts;
    };
    routes.reply(Route::Submit, BackendReply::json(R"({"errorCode":"LOCKED"})", 500));
    call(Handler::SubmitAssessmentPrefix, submission, LearnAsset);
    auto texts = recorded(1);
    ASSERT_EQ(texts.size(), 1u);
    // The event has to name both the status and the path, so that a reader of the log can tell
    // which request failed and how.
    EXPECT_NE(texts[0].find("status code - 500"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(path(NUVAssessmentsNetworkService::SubmitPath)), std::string::npos) << texts[0];

    routes.drop(Route::Submit);
    // Clears the request of the first submission, so that the check below proves that the second
    // one reached the back end before its connection was dropped.
    backend().clearRequests();
    call(Handler::SubmitAssessmentPrefix, submission, LearnAsset);
    settle();
    EXPECT_FALSE(routes.requests(Route::Submit).empty());
    // Pending work is finished before counting, because the point is that nothing was added.
    // Counting too early would pass even if an event were still on its way.
    drain();
    EXPECT_EQ(storedCount(), 1) << "a request without a reply records nothing";
    EXPECT_EQ(recorded(1).size(), 1u);
}

// Without a network the failure is given by the handler itself: the code 501 and the no-network
// text come without any request. The question shown does not fall through to its success callback
// here, unlike when the server refuses it.
TEST_F(AssessmentSubmissionTest, OfflineEachRouteAnswersAtOnceAndSendsNothing) {
    struct Case {
        const char* what;
        const char* prefix;
        std::string payload;
        std::vector<std::string> scripts;
    } cases[] = {
        {"the question shown", Handler::DisplayQuestionPrefix,
         R"({"assessmentID":11007,"questionID":1,"attempt":1,"failureCallback":"failed","identifier":5})",
         {script("failed", 5, {Handler::ReplyValue::text("11007"), Handler::ReplyValue::text("501"),
                               Handler::ReplyValue::text(text(Handler::NoNetworkKey))})}},
        {"an answer", Handler::SubmitAnswerPrefix, R"({"type":"QUIZ","assessmentID":"A-1","json":{},"failureCallback":"failed"})",
         {script("failed", std::nullopt, {Handler::ReplyValue::text("A-1"), Handler::ReplyValue::text("501"),
                                          Handler::ReplyValue::text(text(Handler::NoNetworkKey))})}},
        {"a submission", Handler::SubmitAssessmentPrefix, R"({"type":"QUIZ","assessmentID":11007,"failureCallback":"failed"})",
         {script("failed", std::nullopt, {Handler::ReplyValue::text("11007"), Handler::ReplyValue::text("501"),
                                          Handler::ReplyValue::text(text(Handler::NoNetworkKey))})}},
        {"without a failure callback nothing, not even the success callback", Handler::DisplayQuestionPrefix,
         R"({"assessmentID":11007,"questionID":1,"attempt":1,"successCallback":"ok"})", {}},
    };
    // Goes offline before clearing, so the list checked at the end covers only what the offline
    // calls may have sent.
    online(false);
    backend().clearRequests();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        call(c.prefix, c.payload, LearnAsset);
        // At once: before the main loop runs again.
        EXPECT_EQ(takeScripts(), c.scripts);
    }
    // Offline the answer still sets the show-answers flag it names.
    zova::NUVAppSession::sharedSession().setShouldShowAnswers(false);
    // The flag is set by a call that cannot be sent, with the number 1 read as yes. It was put to
    // false just before, so a true can only come from this call. No callback is named, which is
    // why no script may appear at the end.
    call(Handler::SubmitAnswerPrefix, R"({"type":"QUIZ","assessmentID":1,"json":{},"showAnswers":1})", LearnAsset);
    EXPECT_TRUE(zova::NUVAppSession::sharedSession().shouldShowAnswers());
    // Lets the main loop run once for all calls above, so that a request or reply merely put off
    // would be seen by the two checks that follow.
    settle();
    EXPECT_TRUE(backend().requests().empty());
    EXPECT_TRUE(takeScripts().empty());
}

// Required members are checked in a fixed order and only the first one missing is reported:
// {"json":{}} lacks both type and assessment and reports the type. A null questionID counts as
// missing, and a payload that is a list is treated as having no members, so its type is the one
// reported.
TEST_F(AssessmentSubmissionTest, AMalformedCallIsReportedAndSendsNothing) {
    struct Case {
        const char* what;
        const char* prefix;
        // The last payload is written with the delimiter j because it contains a closing bracket
        // followed by a quote, which would end a plain raw string early.
        std::string payload;
        // Most cases give the whole report. The parse error and the refused callback name give
        // only its beginning, because the rest is not fixed by this test.
        std::string report;  // compared up to its length
    } cases[] = {
        {"the question shown without an assessment", Handler::DisplayQuestionPrefix,
         R"({"questionID":1,"attempt":1,"failureCallback":"failed"})", "Zova.reportError('Required assessment id is missing');"},
        {"the question shown with a null question", Handler::DisplayQuestionPrefix,
         R"({"assessmentID":1,"questionID":null,"attempt":1})", "Zova.reportError('Required displayQuestionID id is missing');"},
        {"the question shown without an attempt", Handler::DisplayQuestionPrefix, R"({"assessmentID":1,"questionID":1})",
         "Zova.reportError('Required attempt is missing');"},
        {"an answer: the type is checked first", Handler::SubmitAnswerPrefix, R"({"json":{}})",
         "Zova.reportError('Required assessment type is missing');"},
        {"an answer without an assessment", Handler::SubmitAnswerPrefix, R"({"type":"QUIZ","json":{}})",
         "Zova.reportError('Required assessment id is missing');"},
        {"an answer without json", Handler::SubmitAnswerPrefix, R"({"type":"QUIZ","assessmentID":1})",
         "Zova.reportError('Required assessment json data is missing');"},
        {"a submission without a type", Handler::SubmitAssessmentPrefix, R"({"assessmentID":1})",
         "Zova.reportError('Required assessment type is missing');"},
        {"a submission without an assessment", Handler::SubmitAssessmentPrefix, R"({"type":"QUIZ","json":{}})",
         "Zova.reportError('Required assessment id is missing');"},
        {"a submission whose payload is a list", Handler::SubmitAssessmentPrefix, R"([{"type":"QUIZ","assessmentID":1}])",
         "Zova.reportError('Required assessment type is missing');"},
        {"a payload that does not parse", Handler::SubmitAssessmentPrefix, R"({"type":)",
         "Zova.reportError('Error parsing assessment: "},
        {"a callback that is no function name", Handler::SubmitAnswerPrefix,
         R"j({"type":"QUIZ","assessmentID":1,"json":{},"failureCallback":"alert(1)"})j", "Zova.reportError('"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        call(c.prefix, c.payload, LearnAsset);
        // Taken directly after the call without settling, so the report has to be made during the
        // call itself.
        auto scripts = takeScripts();
        // Exactly one script: the first case names a failure callback, and that one must not be
        // called in addition to the report.
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0].substr(0, c.report.size()), c.report);
    }
    // Settles once after all cases and then looks for requests and late scripts, so that a
    // malformed call that was reported but sent later all the same would still fail the test.
    settle();
    EXPECT_TRUE(backend().requests().empty());
    EXPECT_TRUE(takeScripts().empty());
}

}  // namespace assessmentroutetest
