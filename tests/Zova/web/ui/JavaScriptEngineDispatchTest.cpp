// The dispatcher: which row a call reaches, and the facts the rows receive for learn assets,
// communications and courses, with their fallbacks to the host's asset data.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::URL;
using platform::URLRequest;
using platform::Value;
using zova::NUVBridgeCall;
using Dispatcher = zova::NUVJavaScriptEngineRequestHandler;

// The text must parse as a URL, since the result is dereferenced unchecked.
URLRequest dispatchRequest(const std::string& text) { return URLRequest(*URL::parse(text)); }

// The text must be JSON with an object at the top. The dictionary is returned by value, so it
// outlives the parsed document.
platform::Dictionary dispatchDictionary(const char* json) { return *platform::JSON::parse(json)->dictionary(); }

// Payloads are percent-encoded twice: %257B decodes to %7B and then to {, so %257B%257D stands for
// an empty object. Several routes begin alike, such as rows 2 and 3 or 25 and 26, and the cases
// check that the longer name is not taken for the shorter one.
TEST(JavaScriptEngineRoutesTest, EachCallReachesItsRow) {
    struct Case {
        const char* url;
        // Empty when the call must reach no row.
        std::optional<std::size_t> row;
    };
    const std::vector<Case> cases = {
        {"file:///zova/init/slide/%257B%257D", 1},
        {"https://h.example/zova/submit/assessment/answer%257B%2522a%2522%253A1%257D", 2},
        {"https://h.example/zova/submit/assessment/%257B%257D", 3},
        {"file:///zova/isAssetCompleted/%257B%257D", 9},
        {"file:///zova/submit/completion/%257B%257D", 12},
        {"zova://launch/interactivity/chapter/index.html", 13},
        {"file:///zova/refreshchapters/x", 18},
        {"zova://asset/part/ZV-1", 19},
        {"https://h.example/zova/fetchLeaderboardDetailsWithRank/%257B%257D", 25},
        {"https://h.example/zova/fetchLeaderboardDetails/%257B%257D", 26},
        {"file:///zova/toggleChrome/x", 32},
        {"file:///zova/fetchVideoOffset/%257B%257D", 51},
        // Unknown routes, the hosts' own link route and a communication link reach no row.
        {"file:///zova/noSuchRoute/%257B%257D", std::nullopt},
        {"file:///zova/handleExternalLink/%257B%257D", std::nullopt},
        {"zova://communication/3", std::nullopt},
        {"https://h.example/other/zova/init/", std::nullopt},
    };
    for (const Case& c : cases) {
        // Puts the URL into the failure message, as the loop shares one expectation.
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Dispatcher::routeNumber(dispatchRequest(c.url)), c.row);
    }
    // Rows are numbered from 1, so with 51 rows the fetchVideoOffset case above is the last one.
    // Adding or moving a row means updating the numbers in the table as well.
    EXPECT_EQ(Dispatcher::routes().size(), 51u);
}

// Gives the tests real entities in a store of their own, plus a bare host controller. Tests either
// call prepare and inspect the facts it returns, or send a whole request and look at the scripts
// that reach the page.
class JavaScriptEngineDispatchTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        zovatest::WebTest::SetUp();
        // The entities have to be registered on the builder before the store is constructed from
        // it. If a registration fails, the test body is skipped and store stays null, which
        // TearDown tolerates.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
    }
    void TearDown() override {
        // The store goes before the base fixture is taken down. Entities held in a test's local
        // variables are already released by then.
        store.reset();
        zovatest::WebTest::TearDown();
    }
    // The reference comes from the store, so it must not be used after TearDown has reset it.
    const std::shared_ptr<platform::ManagedObjectContext>& context() { return store->mainObjectContext(); }

    // A completed asset with assessments. Its ID 2007 and principal ID 7002 differ, so mixing them
    // up shows in a test. Completion sits on the user data, while the part number, package path
    // and assessment flag sit on the linked metadata. Passing nullopt leaves the part number
    // unset, which opens the way to the fallback.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset(std::optional<std::string> partNumber) {
        auto metaData = context()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(2007);
        metaData->setPrincipalAssetID(7002);
        metaData->setPartNumber(std::move(partNumber));
        metaData->setHasAssessments(true);
        metaData->setAssetPackagePath("Packages/2007");
        auto userData = context()->insert<zova::NUVLearnAssetUserData>();
        userData->setAssetID(2007);
        userData->setIsCompleted(true);
        userData->setMetaData(metaData);
        return userData;
    }

    // Uses the same URL for every call, so differences in the result come from the entities, the
    // asset data, the type, the assessment ID and the qsp flag.
    NUVBridgeCall prepare(const std::shared_ptr<zova::NUVCommunicationAssetUserData>& communication,
                          const std::shared_ptr<zova::NUVLearnAssetUserData>& learn,
                          const std::shared_ptr<zova::NUVTrainingCourse>& course,
                          const std::optional<platform::Dictionary>& params, std::int64_t type,
                          std::optional<Value> assessmentID = std::nullopt, bool qsp = true) {
        return Dispatcher::prepare(dispatchRequest("file:///zova/getEventMetadata/%257B%257D"), communication, learn, course,
                                   params, web, type, assessmentID, qsp, host);
    }

    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::ViewController> host = std::make_shared<platform::ViewController>();
};

TEST_F(JavaScriptEngineDispatchTest, LearnAssetFactsFallBackToTheAssetData) {
    // Both sources name a part number here, and the entity's must win over the one in the asset
    // data.
    auto withPart = prepare(nullptr, learnAsset("ZV-2007"), nullptr,
                            dispatchDictionary(R"({"metaData":[{"partNumber":"FROM-DATA"}]})"), NUVBridgeCall::LearnAsset);
    EXPECT_EQ(withPart.assetID, Value(2007));
    EXPECT_EQ(withPart.assetIDInteger(), 2007);
    EXPECT_EQ(withPart.principalIDInteger(), 7002);
    EXPECT_EQ(withPart.partNumber, "ZV-2007");
    EXPECT_TRUE(withPart.isLearnAsset);
    EXPECT_TRUE(withPart.hasAssessments());
    EXPECT_TRUE(withPart.isCompleted());
    EXPECT_EQ(withPart.packagePath(), "Packages/2007");
    // qsp is true by default in prepare, yet the descriptor has no isQSPEnabled key; the course
    // descriptor further down does carry it.
    EXPECT_EQ(Value(withPart.descriptor),
              Value(dispatchDictionary(R"({"zovaObjectType":"asset","contentId":2007,"contentType":"asset"})")));

    // With no part number on the entity, the first metaData record supplies it and the second,
    // "NOT", is ignored. The assessment IDs come from that first record too.
    auto fromData = prepare(nullptr, learnAsset(std::nullopt), nullptr,
                            dispatchDictionary(R"({"metaData":[{"partNumber":"FROM-DATA","assessmentIDs":[4,5]},{"partNumber":"NOT"}]})"),
                            NUVBridgeCall::LearnAsset);
    EXPECT_EQ(fromData.partNumber, "FROM-DATA");
    EXPECT_EQ(fromData.assessmentIDs, Value(platform::Array{4, 5}));

    // A JSON null counts as missing, not as some text for null.
    auto nullInData = prepare(nullptr, learnAsset(std::nullopt), nullptr,
                              dispatchDictionary(R"({"metaData":[{"partNumber":null}]})"), NUVBridgeCall::LearnAsset);
    EXPECT_FALSE(nullInData.partNumber);

    // Without an entity every fact comes from the asset data, or stays missing (integers 0).
    auto dataOnly = prepare(nullptr, nullptr, nullptr,
                            dispatchDictionary(R"({"assetID":"88","metaData":[{"principalAssetID":null}]})"),
                            NUVBridgeCall::LearnAsset);
    // The value keeps the type it had in the data, here the text "88"; only assetIDInteger turns
    // it into the number 88.
    EXPECT_EQ(dataOnly.assetID, Value("88"));
    EXPECT_EQ(dataOnly.assetIDInteger(), 88);
    EXPECT_FALSE(dataOnly.principalID);
    EXPECT_EQ(dataOnly.principalIDInteger(), 0);
    EXPECT_FALSE(dataOnly.isCompleted());
}

TEST_F(JavaScriptEngineDispatchTest, CommunicationsAreDescribedAsAssets) {
    auto metaData = context()->insert<zova::NUVCommunicationAssetMetaData>();
    metaData->setAssetID(31);
    metaData->setPrincipalAssetID(131);
    metaData->setAssetPackagePath("Communications/31");
    auto communication = context()->insert<zova::NUVCommunicationAssetUserData>();
    communication->setAssetID(31);
    communication->setIsCompleted(true);
    communication->setMetaData(metaData);
    // No asset data is passed, so these facts can come from the communication and its metadata
    // only.
    auto call = prepare(communication, nullptr, nullptr, std::nullopt, NUVBridgeCall::Communication, std::nullopt, false);
    EXPECT_EQ(call.assetIDInteger(), 31);
    EXPECT_EQ(call.principalIDInteger(), 131);
    EXPECT_FALSE(call.isLearnAsset);
    EXPECT_TRUE(call.isCompleted());
    // The communication's metadata was never given an assessment flag, and the answer has to be
    // false.
    EXPECT_FALSE(call.hasAssessments());
    EXPECT_EQ(call.packagePath(), "Communications/31");
    // Same shape as for a learn asset: nothing in the descriptor tells the two apart.
    EXPECT_EQ(Value(call.descriptor),
              Value(dispatchDictionary(R"({"zovaObjectType":"asset","contentId":31,"contentType":"asset"})")));
}

// The names come through a chain: the course leads to its session for sessionName, and the session
// to its event for eventTitle and the descriptor's contentId.
TEST_F(JavaScriptEngineDispatchTest, CourseFactsAndAssessmentType) {
    auto event = context()->insert<zova::NUVTrainingEvent>();
    event->setEventID(900);
    event->setTitle("Store Week");
    auto session = context()->insert<zova::NUVTrainingSession>();
    session->setTitle("Morning");
    session->setEvent(event);
    auto course = context()->insert<zova::NUVTrainingCourse>();
    course->setCourseID(55);
    course->setPrincipalCourseID(155);
    course->setIsCompleted(true);
    course->setSession(session);
    // Assessment 12 is in both lists with different types, so the result shows which list decides.
    // The 12.0 checks that numbers match by value, and the bare string that an entry which is no
    // dictionary does not upset the search.
    course->setAssessments(Value(dispatchDictionary(R"({
        "postWork": [{"principalAssessmentID": 12, "type": "POST"}, {"principalAssessmentID": 13, "type": "Other"}],
        "preWork": [{"principalAssessmentID": 12.0, "type": "PreWork"}, "not a record"]})")));

    auto call = prepare(nullptr, nullptr, course, dispatchDictionary(R"({"partNumber":"C-55"})"), NUVBridgeCall::Course,
                        Value(12), true);
    EXPECT_EQ(call.assetIDInteger(), 55);
    EXPECT_EQ(call.principalIDInteger(), 155);
    // For a course the part number is read from the top level of the asset data, not from a
    // metaData record.
    EXPECT_EQ(call.partNumber, "C-55");
    // The assessment ID passed to prepare becomes a list of one.
    EXPECT_EQ(call.assessmentIDs, Value(platform::Array{12}));
    EXPECT_EQ(call.sessionName, "Morning");
    EXPECT_EQ(call.eventTitle, "Store Week");
    // The preWork entry decides although postWork also has a 12, and its type "PreWork" arrives in
    // lower case.
    EXPECT_EQ(call.assessmentType, "prework");
    EXPECT_FALSE(call.isLearnAsset);
    // False even though the course record was marked completed above.
    EXPECT_FALSE(call.isCompleted());
    EXPECT_FALSE(call.hasAssessments());
    // contentId is the event's 900, not the course's 55, and contentType is "event" to match.
    EXPECT_EQ(Value(call.descriptor),
              Value(dispatchDictionary(R"({"zovaObjectType":"course","contentId":900,"contentType":"event",
                                   "assessmentId":12,"isQSPEnabled":true})")));

    // No match, or assessments that are no dictionary: empty text.
    EXPECT_EQ(prepare(nullptr, nullptr, course, std::nullopt, NUVBridgeCall::Course, Value(99)).assessmentType, "");
    // Assessment 12 was found a moment ago, so the empty text below is due to the array.
    course->setAssessments(Value(platform::Array{1}));
    EXPECT_EQ(prepare(nullptr, nullptr, course, std::nullopt, NUVBridgeCall::Course, Value(12)).assessmentType, "");

    // An unknown type has no facts.
    auto unknown = prepare(nullptr, learnAsset("ZV-1"), nullptr, std::nullopt, 7);
    // A filled learn asset is passed, but type 7 selects no source, so it is not read. The
    // descriptor then leaves contentId out instead of holding a null.
    EXPECT_FALSE(unknown.assetID);
    EXPECT_FALSE(unknown.partNumber);
    EXPECT_FALSE(unknown.isLearnAsset);
    EXPECT_EQ(Value(unknown.descriptor), Value(dispatchDictionary(R"({"zovaObjectType":"asset","contentType":"asset"})")));
}

// prepare is given only the host; the navigation controller has to be found through it, which
// works because the host is its root.
TEST_F(JavaScriptEngineDispatchTest, RowsGetTheHostsNavigationController) {
    auto navigation = platform::NavigationController::withRoot(host);
    auto call = prepare(nullptr, nullptr, nullptr, std::nullopt, NUVBridgeCall::LearnAsset);
    EXPECT_EQ(call.navigationController(), navigation);
    EXPECT_EQ(call.controller, host);
}

TEST_F(JavaScriptEngineDispatchTest, UnknownRoutesDoNothingAtAll) {
    auto learn = learnAsset("ZV-2007");
    // Created after the asset is inserted, so only the dispatching is captured. It is not emptied
    // between the two requests, so the second check covers both.
    platform::LogCapture log;
    Dispatcher::handleJavaScriptEngineRequest(dispatchRequest("file:///zova/noSuchRoute/%257B%257D"), learn, std::nullopt, web,
                                              host);
    EXPECT_TRUE(log.entries().empty());
    // A filled row whose payload does not read (encoded twice where the row decodes once) is as quiet.
    Dispatcher::handleJavaScriptEngineRequest(dispatchRequest("file:///zova/fetchVideoOffset/%257B%257D"), learn,
                                              std::nullopt, web, host);
    EXPECT_TRUE(log.entries().empty());
    // Lets queued work run first; otherwise a script still waiting to be evaluated would go
    // unnoticed.
    driver->runUntilIdle();
    EXPECT_TRUE(page().evaluations.empty());
}

// Sends one query through the three overloads, for a learn asset, a communication and a course.
// Their answers come back as calls to the callback named in the payload.
TEST_F(JavaScriptEngineDispatchTest, EachEntryDescribesItsContent) {
    auto learn = learnAsset("ZV-2007");
    auto communication = context()->insert<zova::NUVCommunicationAssetUserData>();
    communication->setAssetID(31);
    communication->setIsCompleted(false);
    auto course = context()->insert<zova::NUVTrainingCourse>();
    course->setCourseID(55);
    course->setIsCompleted(true);
    // Decoded twice, the payload is {"successCallback":"cb"}, so a completed asset must answer
    // with cb(true);.
    auto query = dispatchRequest("file:///zova/isAssetCompleted/%257B%2522successCallback%2522%253A%2522cb%2522%257D");

    Dispatcher::handleJavaScriptEngineRequest(query, learn, std::nullopt, web, host);
    Dispatcher::handleJavaScriptEngineRequest(query, communication, std::nullopt, web, host);
    // A course never counts as completed here, whatever its record says.
    Dispatcher::handleJavaScriptEngineRequest(query, course, std::nullopt, 12, web, true, host);
    // The evaluations are read only after the driver is idle, when all three answers have reached
    // the page.
    driver->runUntilIdle();
    std::vector<std::string> scripts;
    for (const auto& evaluation : page().evaluations) scripts.push_back(evaluation.script);
    // Compares order as well as content: one script for each request, in the order sent. The first
    // two differ because the learn asset is completed and the communication is not.
    EXPECT_EQ(scripts, (std::vector<std::string>{"cb(true);", "cb(false);", "cb(false);"}));
}

}  // namespace
