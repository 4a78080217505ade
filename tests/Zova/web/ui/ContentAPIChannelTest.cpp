// The "api" channel: which bridge entry a page's call reaches (and with what), the privacy policy
// request, the shapes that are dropped, and pages that may not call at all.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace contentapichanneltest {
namespace {

using platform::Dictionary;
using platform::Value;
using zova::NUVContentAPIScriptMessageHandler;
using Entry = NUVContentAPIScriptMessageHandler::Dispatch::Entry;

// "isAssetCompleted" answers cb(true) or cb(false) from the entry's item: which entry ran shows
// in the page.
const std::string CompletedCall = "file:///zova/isAssetCompleted/%257B%2522successCallback%2522%253A%2522cb%2522%257D";

// Drives the "api" script channel end to end: a body is posted as if from the page, the handler
// picks a target, and the test reads what came out. Three records show the outcome: the dispatches
// seen by an observer, the scripts evaluated in the page, and the policy screens asked of a hook.
// The fixture builds an in-app style store for the target records, loads a package page and
// installs a fresh handler before each test. Observer and hook belong to the handler class rather
// than to one handler, so they must be installed and removed around each test. The empty screen
// type exists so that a cast can recognise it once presented.
class PolicyScreen : public platform::ViewController {};

class ContentAPIChannelTest : public zovatest::WebTest {
protected:
    // The store needs the entities of each kind of target before a record can be inserted, so the
    // model is registered first. The ASSERTs leave SetUp at the first failure, before a store is
    // built from an incomplete model.
    void SetUp() override {
        zovatest::WebTest::SetUp();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        window->setRootViewController(host);
        // The page comes from the app's package folder because the channel refuses outside pages;
        // with an https page here, the calls in the tests would get no answer.
        show(platform::URL::fileURL(platform::AppContainer::root() + "/Library/Packages/2008/index.html").absoluteString());
        handler = zova::NUVAdditions::addContentAPIScriptMessageHandler(*web);
        NUVContentAPIScriptMessageHandler::observeDispatchesForTesting(
            [this](const NUVContentAPIScriptMessageHandler::Dispatch& call) { dispatches.push_back(call); });
        // The flag passed to the factory is recorded before a screen is returned, so a test can
        // tell "never asked" from "asked, but nothing presented".
        NUVContentAPIScriptMessageHandler::privacyPolicyScreenHook().install([this](bool showBottomButtons) {
            policyRequests.push_back(showBottomButtons);
            return std::static_pointer_cast<platform::ViewController>(std::make_shared<PolicyScreen>());
        });
    }
    // The observer and the factory both capture this fixture, so they are taken out before it
    // goes; left in place, a later test's call would run into a destroyed object. The handler is
    // released before the store, since it was configured with that store's records.
    void TearDown() override {
        NUVContentAPIScriptMessageHandler::observeDispatchesForTesting(nullptr);
        NUVContentAPIScriptMessageHandler::privacyPolicyScreenHook().reset();
        handler.reset();
        store.reset();
        zovatest::WebTest::TearDown();
    }
    const std::shared_ptr<platform::ManagedObjectContext>& context() { return store->mainObjectContext(); }

    // Loads a page and brings it to the finished state. The scripted engine moves only when told
    // to, so the load is first delivered, then committed and finished by hand, and the driver runs
    // again for the callbacks. A failed ASSERT here leaves only this helper, not the calling test.
    void show(const std::string& page) {
        auto url = *platform::URL::parse(page);
        // A file page is given read access to its own folder, which the plain request form has no
        // way to state.
        if (url.isFileURL())
            web->loadFile(url, url.deletingLastPathComponent());
        else
            web->load(platform::URLRequest(url));
        driver->runUntilIdle();
        ASSERT_TRUE(engine().commit(*web));
        ASSERT_TRUE(engine().finish(*web));
        driver->runUntilIdle();
    }

    // The asset is completed, so a call that reaches it answers cb(true), unlike the two other
    // kinds of target. The metadata is linked as a single object, which the record handed to the
    // dispatcher later shows as a list of one.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset() {
        auto metaData = context()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(2008);
        metaData->setTitle(std::string("Inventory Counts Simulation"));
        auto userData = context()->insert<zova::NUVLearnAssetUserData>();
        userData->setAssetID(2008);
        userData->setIsCompleted(true);
        userData->setMetaData(metaData);
        return userData;
    }
    std::shared_ptr<zova::NUVCommunicationAssetUserData> communication() {
        auto made = context()->insert<zova::NUVCommunicationAssetUserData>();
        made->setAssetID(31);
        made->setIsCompleted(false);
        return made;
    }
    // The course is marked completed, yet the table below expects cb(false) for it, the same
    // answer as for the communication. The script therefore cannot tell these two apart; only the
    // recorded entry does.
    std::shared_ptr<zova::NUVTrainingCourse> course() {
        auto made = context()->insert<zova::NUVTrainingCourse>();
        made->setCourseID(55);
        made->setIsCompleted(true);
        return made;
    }

    // Sends the body from the main frame and runs the driver until nothing is pending, so
    // dispatches, scripts and presented screens can be checked as soon as this returns.
    void post(Value body) {
        engine().postMessage(*web, "api", std::move(body), engine().mainFrame(*web));
        driver->runUntilIdle();
    }
    // Takes the evaluations from a position noted before the post. The page's list keeps growing
    // through a test, so comparing the whole list would mix in earlier answers.
    std::vector<std::string> scriptsSince(std::size_t from) {
        std::vector<std::string> scripts;
        const auto& evaluations = page().evaluations;
        for (std::size_t at = from; at < evaluations.size(); ++at) scripts.push_back(evaluations[at].script);
        return scripts;
    }
    // Gives the policy screen only if it is the sole controller of a presented navigation
    // controller. Nothing presented, another kind of container or a second controller in the stack
    // all give null.
    std::shared_ptr<PolicyScreen> presentedPolicy() {
        auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(host->presentedViewController());
        if (!navigation || navigation->viewControllers().size() != 1) return nullptr;
        return std::dynamic_pointer_cast<PolicyScreen>(navigation->topViewController());
    }

    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::ViewController> host = std::make_shared<platform::ViewController>();
    std::shared_ptr<NUVContentAPIScriptMessageHandler> handler;
    std::vector<NUVContentAPIScriptMessageHandler::Dispatch> dispatches;
    std::vector<bool> policyRequests;
};

TEST_F(ContentAPIChannelTest, EachBodyReachesTheFirstConfiguredEntryOrNothing) {
    // The values are bits, so a row can configure several targets at once: Learn |
    // CourseConfigured is 1 + 8 = 9, and both configuring calls run for it.
    enum Targets { None = 0, Learn = 1, Communication = 2, CourseByProperty = 4, CourseConfigured = 8 };
    struct Case {
        const char* name;
        int targets;
        Value body;
        std::optional<Entry> entry;
        std::vector<std::string> page;
    };
    // The rows fix two rules. Among the targets, the learn asset comes before the course, and the
    // communication before the course. A body must be a dictionary holding only texts, and one
    // wrong member drops the whole message: {"count", 3} beside a valid call yields nothing. When
    // "api" is present the policy key is ignored, even if the "api" text is not a URL.
    const std::vector<Case> cases = {
        {"a learn asset", Learn, Dictionary{{"api", CompletedCall}}, Entry::LearnAsset, {"cb(true);"}},
        {"both keys: the bridge only", Learn, Dictionary{{"api", CompletedCall}, {"privacyPolicy", "yes"}}, Entry::LearnAsset, {"cb(true);"}},
        {"asset and course: the asset", Learn | CourseConfigured, Dictionary{{"api", CompletedCall}}, Entry::LearnAsset, {"cb(true);"}},
        {"communication before course", Communication | CourseByProperty, Dictionary{{"api", CompletedCall}}, Entry::Communication, {"cb(false);"}},
        {"a course alone", CourseByProperty, Dictionary{{"api", CompletedCall}}, Entry::Course, {"cb(false);"}},
        {"not a URL", Learn, Dictionary{{"api", "not a url"}}, std::nullopt, {}},
        {"not a URL, with the policy", Learn, Dictionary{{"api", "not a url"}, {"privacyPolicy", ""}}, std::nullopt, {}},
        {"one member not text", Learn, Dictionary{{"api", CompletedCall}, {"count", 3}}, std::nullopt, {}},
        {"a plain string", Learn, Value(CompletedCall), std::nullopt, {}},
        {"an empty dictionary", Learn, Dictionary{}, std::nullopt, {}},
        {"a list", Learn, Value(platform::Array{Value(CompletedCall)}), std::nullopt, {}},
        {"nothing configured", None, Dictionary{{"api", CompletedCall}}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with a new handler, as targets set for one row would otherwise still
        // count in the next. The single dispatch expected below also shows that handlers of
        // earlier rows no longer answer.
        handler = zova::NUVAdditions::addContentAPIScriptMessageHandler(*web);
        if (c.targets & Learn) handler->configureWithContainingViewController(host, learnAsset());
        if (c.targets & Communication) handler->configureWithContainingViewController(host, communication());
        // The course is set after the other targets, so the rows with two targets show that
        // precedence does not follow the order of configuration.
        if (c.targets & CourseByProperty) handler->setCourse(course());
        if (c.targets & CourseConfigured) handler->configureWithContainingViewController(host, course(), false, 12);
        dispatches.clear();
        const std::size_t before = page().evaluations.size();
        post(c.body);
        // An ASSERT, because the next check reads dispatches[0] and must not run on an empty list.
        ASSERT_EQ(dispatches.size(), c.entry ? 1u : 0u);
        if (c.entry) {
            EXPECT_EQ(dispatches[0].entry, *c.entry);
        }
        EXPECT_EQ(scriptsSince(before), c.page);
        // Checked for each row, which matters for the two that carry a policy key beside "api": no
        // policy may appear there.
        EXPECT_FALSE(host->presentedViewController());
    }
}

// Posts the same call three times through one handler while its configuration changes, so each
// dispatch shows what the configuration was at that moment. The record list is not cleared, which
// is why its expected size goes 1, 2, 3.
TEST_F(ContentAPIChannelTest, TheDispatcherGetsTheRequestAndTheConfiguration) {
    // A course by its property alone: assessment 0 and QSP on.
    handler->setCourse(course());
    post(Dictionary{{"api", CompletedCall}});
    ASSERT_EQ(dispatches.size(), 1u);
    EXPECT_EQ(dispatches[0].request.url.absoluteString(), CompletedCall);
    EXPECT_EQ(dispatches[0].request.timeoutInterval, 60.0);
    EXPECT_EQ(dispatches[0].request.cachePolicy, platform::URLRequestCachePolicy::UseProtocolCachePolicy);
    EXPECT_EQ(dispatches[0].assessmentID, 0);
    EXPECT_TRUE(dispatches[0].enableQSP);
    // Setting only the property supplies no parameters, whereas the configuring call below passes
    // the course's record along.
    EXPECT_FALSE(dispatches[0].params);
    EXPECT_EQ(dispatches[0].webView, web);

    // The course configuration's values, and the course's record as the parameters.
    handler->configureWithContainingViewController(host, course(), false, 12);
    EXPECT_EQ(handler->assessmentId(), 12);
    EXPECT_EQ(handler->courseQSPEnabled(), false);
    post(Dictionary{{"api", CompletedCall}});
    ASSERT_EQ(dispatches.size(), 2u);
    EXPECT_EQ(dispatches[1].assessmentID, 12);
    EXPECT_FALSE(dispatches[1].enableQSP);
    ASSERT_TRUE(dispatches[1].params);
    EXPECT_EQ((*dispatches[1].params)["courseID"], Value(55));
    EXPECT_EQ(dispatches[1].containingViewController, host);

    // A learn asset's record with its relationships.
    handler->configureWithContainingViewController(host, learnAsset());
    post(Dictionary{{"api", CompletedCall}});
    ASSERT_EQ(dispatches.size(), 3u);
    ASSERT_TRUE(dispatches[2].params);
    EXPECT_EQ((*dispatches[2].params)["assetID"], Value(2008));
    // The to-one link arrives as an array, so the title is read from element 0; the size is
    // asserted first to keep that read in bounds.
    const platform::Array* metaData = (*dispatches[2].params)["metaData"].array();
    ASSERT_TRUE(metaData);
    ASSERT_EQ(metaData->size(), 1u);
    EXPECT_EQ((*metaData)[0]["title"], Value("Inventory Counts Simulation"));
}

TEST_F(ContentAPIChannelTest, TheWeakReferencesAreReadAtTheCall) {
    auto screen = std::make_shared<platform::ViewController>();
    handler->configureWithContainingViewController(screen, learnAsset());
    post(Dictionary{{"api", CompletedCall}});
    ASSERT_EQ(dispatches.size(), 1u);
    EXPECT_EQ(dispatches[0].containingViewController, screen);
    // A recorded dispatch carries the screen too, so the record is emptied first; otherwise it
    // would keep the screen alive and the expiry check below would fail for the wrong reason.
    dispatches.clear();

    // The screen has gone: the dispatcher hears of none, and the page is still answered.
    std::weak_ptr<platform::ViewController> gone = screen;
    screen.reset();
    ASSERT_TRUE(gone.expired()) << "the handler must not keep its screen alive";
    const std::size_t before = page().evaluations.size();
    post(Dictionary{{"api", CompletedCall}});
    ASSERT_EQ(dispatches.size(), 1u);
    EXPECT_FALSE(dispatches[0].containingViewController);
    EXPECT_EQ(scriptsSince(before), std::vector<std::string>{"cb(true);"});

    // Its web view has gone: nobody to answer.
    auto other = platform::WebView::make({{0, 0}, {10, 10}});
    // The handler is pointed at a second view that is then released, while the message still
    // arrives through the first page. The dispatch is made with no web view, and the count stays
    // at before + 1, the one script from the previous step.
    handler->setWebView(other);
    other.reset();
    post(Dictionary{{"api", CompletedCall}});
    ASSERT_EQ(dispatches.size(), 2u);
    EXPECT_FALSE(dispatches[1].webView);
    EXPECT_EQ(page().evaluations.size(), before + 1);
}

TEST_F(ContentAPIChannelTest, ThePrivacyPolicyOpensForReadingOnly) {
    // No target at all, as for a viewer of a plain address: the bridge is not answered, the
    // policy still opens, even for an empty text.
    handler->setContainingViewController(host);
    post(Dictionary{{"api", CompletedCall}});
    EXPECT_TRUE(dispatches.empty());
    EXPECT_FALSE(host->presentedViewController());

    // The presence of the key is what counts, not its text. The recorded false is the flag for
    // bottom buttons, so the screen opens without them.
    post(Dictionary{{"privacyPolicy", ""}});
    ASSERT_TRUE(presentedPolicy());
    EXPECT_EQ(policyRequests, std::vector<bool>{false});
}

TEST_F(ContentAPIChannelTest, WithoutAScreenOrAPolicyNothingIsShown) {
    // No containing screen: the factory is not even asked.
    post(Dictionary{{"privacyPolicy", "open"}});
    EXPECT_TRUE(policyRequests.empty());
    EXPECT_FALSE(host->presentedViewController());

    // No factory installed: one line under "web".
    NUVContentAPIScriptMessageHandler::privacyPolicyScreenHook().reset();
    handler->setContainingViewController(host);
    // Capturing starts after the setup, so the expected single line can only come from this post.
    platform::LogCapture log;
    post(Dictionary{{"privacyPolicy", "open"}});
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_EQ(log.countContaining("privacy policy", "web"), 1u);
}

// The origin is judged by the frame that sends, then by the page itself. In the first part the
// main page is a permitted package file, yet both kinds of message from the outside frame are
// refused.
TEST_F(ContentAPIChannelTest, OutsidePagesAndFramesAreRefused) {
    handler->configureWithContainingViewController(host, learnAsset());
    // An outside frame inside the package page.
    {
        platform::LogCapture log;
        engine().postMessage(*web, "api", Dictionary{{"api", CompletedCall}},
                             platform::PageFrame::sub(*platform::URL::parse("https://outside.example/ad.html")));
        engine().postMessage(*web, "api", Dictionary{{"privacyPolicy", ""}},
                             platform::PageFrame::sub(*platform::URL::parse("https://outside.example/ad.html")));
        driver->runUntilIdle();
        EXPECT_EQ(log.countContaining("refused", "web"), 2u);
        // The refusal is logged without the text the page sent.
        EXPECT_EQ(log.countContaining("isAssetCompleted"), 0u);
    }
    // An outside page.
    show("https://outside.example/page.html");
    // Noted after the outside page has loaded, so only scripts caused by the post could change the
    // count.
    const std::size_t before = page().evaluations.size();
    platform::LogCapture log;
    post(Dictionary{{"api", CompletedCall}});
    EXPECT_EQ(log.countContaining("refused", "web"), 1u);
    EXPECT_TRUE(dispatches.empty());
    EXPECT_EQ(page().evaluations.size(), before);
    EXPECT_FALSE(host->presentedViewController());
}

}  // namespace
}  // namespace contentapichanneltest
