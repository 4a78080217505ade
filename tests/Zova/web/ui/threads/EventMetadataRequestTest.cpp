// Event metadata for content: a stored course's session, event and assessment type reach the page
// through the dispatcher, content that is no course hears the failure callback, and every answer
// comes in a later main-queue turn.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/web/ui/NUVEventMetaDataHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/web/ui/threads/BridgeWorldTestSupport.hpp"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using Dispatcher = zova::NUVJavaScriptEngineRequestHandler;
using MetaDataHandler = zova::NUVEventMetaDataHandler;

// The fixture joins a record store to a web view on a scripted engine, so a test can hand a URL to
// the handlers and read the scripts that reach the page. answer() and none() turn the main loop
// before they look, while take() is used straight after a call to show that nothing has been run
// yet.
class EventMetadataRequestTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        // The Database folder was removed just above, so no records of an earlier test are opened.
        // Both entity sets are registered because the tests insert learn assets as well as
        // courses, sessions and events.
        EXPECT_TRUE(store.open({zova::registerLearnEntities, zova::registerEventEntities}));
        web = platform::WebView::make({{0, 0}, {375, 600}});
    }
    void TearDown() override {
        // The web view goes first and the main loop gets a short run, so that work still queued
        // there is done before the stores it may read are closed.
        web.reset();
        settle();
        store.closeEvents();
        store.close();
        ApiTest::TearDown();
    }

    // The condition is never true, so the loop runs for the whole time given and the result says
    // nothing worth keeping.
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    const std::shared_ptr<platform::ManagedObjectContext>& main() const { return store.get()->mainObjectContext(); }

    static platform::URL url(const std::string& payload) {
        return bridgeworldtest::encodedOnce(MetaDataHandler::RoutePrefix, payload);
    }
    // The course 55 of session "Morning" in event "Store Week", whose assessment 12 is pre-work.
    std::shared_ptr<zova::NUVTrainingCourse> course(std::optional<std::string> sessionTitle = "Morning") {
        // The event is inserted in either case, but the course reaches it only through a session.
        // Without a session title no session is made, so the course has no event title either,
        // although "Store Week" is in the store.
        auto event = main()->insert<zova::NUVTrainingEvent>();
        event->setEventID(900);
        event->setTitle(std::string("Store Week"));
        auto made = main()->insert<zova::NUVTrainingCourse>();
        made->setCourseID(55);
        if (sessionTitle) {
            auto session = main()->insert<zova::NUVTrainingSession>();
            session->setTitle(*sessionTitle);
            session->setEvent(event);
            made->setSession(session);
        }
        // The 12 is the assessment ID the tests pass to the dispatcher, so the two must change
        // together. The stored type is "PreWork", while the page is expected to get "prework" in
        // lower case. The parse result is dereferenced unchecked, so the literal must stay valid
        // JSON.
        made->setAssessments(*platform::JSON::parse(R"({"preWork":[{"principalAssessmentID":12,"type":"PreWork"}]})"));
        EXPECT_TRUE(main()->save());
        return made;
    }
    // The one answer's arguments under the name it called, after the main loop ran.
    Value answer(const std::string& name) {
        auto scripts = this->scripts.await(1, [] { settle(0.2); }, [] { settle(); });
        EXPECT_EQ(scripts.size(), 1u);
        // EXPECT_EQ does not end the function, so this return keeps scripts[0] from being read out
        // of an empty list. The empty Value equals none of the expected arrays, so the caller's
        // comparison fails too.
        if (scripts.size() != 1) return Value();
        auto arguments = bridgeworldtest::replyArguments(scripts[0], name);
        EXPECT_TRUE(arguments) << scripts[0];
        return arguments.value_or(Value());
    }
    std::vector<std::string> none() { return scripts.await(0, [] { settle(0.2); }, [] { settle(); }); }

    // Order matters here: scripts is declared after engine and web because its initializer names
    // both. web is still null when scripts is built and gets its view in SetUp, when the engine is
    // already installed.
    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::WebView> web;
    bridgeworldtest::EventStore store;
    bridgeworldtest::PageScripts scripts{engine, web};
    std::shared_ptr<platform::ViewController> host = std::make_shared<platform::ViewController>();
};

// The identifier comes back as the first argument of either callback, so answers to this payload
// start with 3.
constexpr const char* BothCallbacks = R"({"successCallback":"course.metadata","failureCallback":"course.noMetadata","identifier":3})";

TEST_F(EventMetadataRequestTest, AStoredCourseAnswersItsSessionEventAndAssessmentTypeInALaterTurn) {
    Dispatcher::handleJavaScriptEngineRequest(platform::URLRequest(url(BothCallbacks)), course(), std::nullopt, 12, web, true,
                                              host);
    // The main loop has not been turned since the call, so a script found here could only have
    // been run inside it. answer() turns the loop and then finds the reply.
    EXPECT_TRUE(scripts.take().empty()) << "never within the page's own call";
    // Exactly the three members: the dictionaries compare their keys too.
    EXPECT_EQ(answer("course.metadata"),
              Value(Array{3, Dictionary{{"sessionName", "Morning"}, {"eventTitle", "Store Week"}, {"assessmentType", "prework"}}}));
}

TEST_F(EventMetadataRequestTest, ContentThatIsNoCourseHearsTheFailureCallback) {
    auto metaData = main()->insert<zova::NUVLearnAssetMetaData>();
    metaData->setAssetID(2008);
    auto asset = main()->insert<zova::NUVLearnAssetUserData>();
    asset->setAssetID(2008);
    asset->setMetaData(metaData);
    ASSERT_TRUE(main()->save());
    Dispatcher::handleJavaScriptEngineRequest(platform::URLRequest(url(BothCallbacks)), asset, std::nullopt, web, host);
    EXPECT_EQ(answer("course.noMetadata"), Value(Array{3}));

    // A course without a session has neither title.
    Dispatcher::handleJavaScriptEngineRequest(platform::URLRequest(url(BothCallbacks)), course(std::nullopt), std::nullopt, 12,
                                              web, true, host);
    EXPECT_EQ(answer("course.noMetadata"), Value(Array{3}));
}

TEST_F(EventMetadataRequestTest, AnyMissingTextFailsAndAnEmptyOneCounts) {
    using Text = std::optional<std::string>;
    // Each row sets exactly one of success and failure; the loop dereferences failure whenever
    // success is unset, so a row with neither would read an empty optional. A nullopt text makes
    // the request fail, while an empty string counts as a text. A missing identifier and the text
    // "7" are both answered as 0.
    struct Case {
        const char* what;
        Text session, event, type;
        const char* payload;
        std::optional<Value> success;  // the success answer's arguments, else the failure's
        std::optional<Value> failure;
    } cases[] = {
        {"all three", "Morning", "Store Week", "post", BothCallbacks,
         Value(Array{3, Dictionary{{"sessionName", "Morning"}, {"eventTitle", "Store Week"}, {"assessmentType", "post"}}}),
         std::nullopt},
        {"empty texts", "", "", "", BothCallbacks,
         Value(Array{3, Dictionary{{"sessionName", ""}, {"eventTitle", ""}, {"assessmentType", ""}}}), std::nullopt},
        {"no assessment type", "Morning", "Store Week", std::nullopt, BothCallbacks, std::nullopt, Value(Array{3})},
        {"no session", std::nullopt, "Store Week", "post", BothCallbacks, std::nullopt, Value(Array{3})},
        {"no event", "Morning", std::nullopt, "post", BothCallbacks, std::nullopt, Value(Array{3})},
        {"no identifier", "Morning", "Store Week", std::nullopt, R"({"failureCallback":"course.noMetadata"})", std::nullopt,
         Value(Array{0})},
        {"an identifier as text", "Morning", "Store Week", "post", R"({"successCallback":"course.metadata","identifier":"7"})",
         Value(Array{0, Dictionary{{"sessionName", "Morning"}, {"eventTitle", "Store Week"}, {"assessmentType", "post"}}}),
         std::nullopt},
        // Texts from the store stay data in the script.
        {"texts that close the call", "x'); hacked('", "\"}); hacked({\"", "</script>", BothCallbacks,
         Value(Array{3, Dictionary{{"sessionName", "x'); hacked('"}, {"eventTitle", "\"}); hacked({\""}, {"assessmentType", "</script>"}}}),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calling the handler without the dispatcher lets a row combine texts a stored course
        // could not give, such as an event title without a session.
        MetaDataHandler::handleEventMetaDataWithUrl(url(c.payload), web, c.session, c.event, c.type);
        EXPECT_TRUE(scripts.take().empty());
        if (c.success) {
            EXPECT_EQ(answer("course.metadata"), *c.success);
        } else {
            EXPECT_EQ(answer("course.noMetadata"), *c.failure);
        }
    }
}

TEST_F(EventMetadataRequestTest, WithoutTheOutcomesCallbackOrAnObjectNothingIsAnswered) {
    // The type decides the outcome: "post" completes the three texts and means success, nullopt
    // means failure. The first two rows name only the callback of the other outcome, which must
    // not be called in its place.
    struct Case {
        const char* what;
        std::optional<std::string> type;
        // The cookie row needs the raw-string delimiter j because its text contains a closing
        // parenthesis followed by a quote, which would end a plain raw string early.
        std::string payload;
    } cases[] = {
        {"success without its callback", "post", R"({"failureCallback":"course.noMetadata","identifier":3})"},
        {"failure without its callback", std::nullopt, R"({"successCallback":"course.metadata","identifier":3})"},
        {"a callback that is no function name", "post", R"j({"successCallback":"alert(document.cookie)"})j"},
        {"a callback that is no text", std::nullopt, R"({"failureCallback":["course.noMetadata"]})"},
        {"a list", std::nullopt, R"(["course.noMetadata"])"},
        {"a text", std::nullopt, R"("course.noMetadata")"},
        {"no JSON", std::nullopt, R"({"failureCallback":)"},
        {"nothing after the prefix", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetaDataHandler::handleEventMetaDataWithUrl(url(c.payload), web, "Morning", "Store Week", c.type);
    }
    // One check after the loop covers all rows. The SCOPED_TRACE of the loop is gone by then, so a
    // failure here does not name its row.
    EXPECT_TRUE(none().empty());
}

}  // namespace
