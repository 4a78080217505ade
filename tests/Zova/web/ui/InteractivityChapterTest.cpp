// A chapter page as a host of the bridge, on the scripted engine: where its navigations go, the
// engine script after each finished load and beside the chapters, and the quiz refresh when the
// app comes back to the foreground.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/Bundle.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/web/WebDataStore.hpp"
#include "Platform/web/browser/InAppBrowserController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "tests/Zova/web/ui/InAppBrowserTestRecorder.hpp"
#include "tests/Zova/web/ui/InteractivityTestSupport.hpp"

namespace interactivitytest {

using platform::NavigationPolicy;
using platform::NavigationTarget;
using platform::NavigationType;
using zova::NUVCommunicationAssetUserData;
using zova::NUVLearnAssetUserData;

// The test plays the engine's part for a real chapter page. showPage makes the page the root of a
// navigation controller, then commits and finishes its load by hand; raise sends it a navigation
// from a chosen frame, and evaluations reads back the scripts the page has run. Asset records come
// from a store built for each test, 2007 for learn and 3007 for a communication. The later cases
// hide the page, use it without a load, or release it to see what it does then.
class InteractivityChapterTest : public InteractivityTest {
protected:
    void SetUp() override {
        InteractivityTest::SetUp();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
    }
    // The content screens and the opener hook are global and would leak into the next test. The
    // page goes before the base class takes its fixture down, and the store goes last because the
    // page holds records made in its context.
    void TearDown() override {
        zova::NUVWebContentScreens::resetForTesting();
        platform::Application::externalOpenerHook().reset();
        page.reset();
        InteractivityTest::TearDown();
        store.reset();
    }

    // Completion sits on the user record, the assessments flag on its metadata. The principal ID
    // 2700 differs from the asset ID 2007, so a mix-up of the two would show in the checks.
    std::shared_ptr<NUVLearnAssetUserData> learnAsset(bool completed, bool hasAssessments = false) {
        auto record = store->mainObjectContext()->insert<NUVLearnAssetUserData>();
        record->setAssetID(2007);
        record->setIsCompleted(completed);
        auto metaData = store->mainObjectContext()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(2007);
        metaData->setPrincipalAssetID(2700);
        metaData->setHasAssessments(hasAssessments);
        record->setMetaData(metaData);
        return record;
    }
    std::shared_ptr<NUVCommunicationAssetUserData> communication(bool completed) {
        auto record = store->mainObjectContext()->insert<NUVCommunicationAssetUserData>();
        record->setAssetID(3007);
        record->setIsCompleted(completed);
        auto metaData = store->mainObjectContext()->insert<zova::NUVCommunicationAssetMetaData>();
        metaData->setAssetID(3007);
        record->setMetaData(metaData);
        return record;
    }

    // A page from the scene in a navigation controller, its chapter loaded and finished.
    void showPage(std::shared_ptr<NUVLearnAssetUserData> learn, std::shared_ptr<NUVCommunicationAssetUserData> message) {
        // The scene's factory is used so that the page is set up as in the app; the cast gives
        // null if the scene yields another class.
        page = std::dynamic_pointer_cast<NUVHTMLInteractivityChapterViewController>(
            zova::NUVStoryboardAdditions::instantiateContentPlayersHTMLInteractivityChapterVC());
        ASSERT_TRUE(page);
        // The path and both assets are set before the page enters the window, since showing it is
        // what creates the web view and starts the load.
        page->setChapterPath(chapterFile("chapter1.html", "<html><head></head></html>"));
        page->setLearnAsset(std::move(learn));
        page->setCommunicationAsset(std::move(message));
        navigation = platform::NavigationController::withRoot(page);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        ASSERT_TRUE(page->webView());
        // The scripted engine does not complete a load by itself: commit and finish are given in
        // that order, and the last idle run lets the page react to the finish.
        ASSERT_TRUE(engine().commit(*page->webView()));
        ASSERT_TRUE(engine().finish(*page->webView()));
        driver->runUntilIdle();
    }
    // The list covers the web view's whole life, over reloads too, so callers take a count
    // beforehand or look for one script in it.
    std::vector<std::string> evaluations() {
        std::vector<std::string> scripts;
        for (const auto& evaluation : engine().page(*page->webView())->evaluations) scripts.push_back(evaluation.script);
        return scripts;
    }
    // The source frame is set to the given address because the page judges a bridge call by where
    // it comes from. An empty result equals no policy, so a navigation left undecided fails the
    // comparison.
    std::optional<NavigationPolicy> raise(const std::string& address, const std::string& from) {
        auto made = action(address, NavigationType::Link, NavigationTarget::Subframe);
        made.source = platform::PageFrame::sub(*platform::URL::parse(from));
        return engine().raiseNavigation(*page->webView(), made);
    }
    // The bridge's parameters travel in the path encoded two times: an opening brace becomes %7B
    // and then %257B.
    static std::string twice(const std::string& json) {
        using platform::percentEncode;
        using platform::URLCharacterSet;
        return percentEncode(percentEncode(json, URLCharacterSet::PathSegment), URLCharacterSet::PathSegment);
    }

    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<NUVHTMLInteractivityChapterViewController> page;
};

// The learn asset is completed and the communication is not, so the completion answer tells
// which entry served a call.
TEST_F(InteractivityChapterTest, BridgeCallsReachTheirEntryAndLinksGoInsideOrOutside) {
    std::vector<std::string> outside;
    // The hook refers to this case's local list, so it must not stay installed after the test;
    // TearDown resets it.
    platform::Application::externalOpenerHook().install([&](const std::string& address) {
        outside.push_back(address);
        return true;
    });
    std::vector<std::string> browsed;
    // Declared after the list it writes to, so it is destroyed first and can no longer add to a
    // list that is gone.
    zovatest::InAppBrowserTestRecorder browserRecorder(browsed);
    const std::string chapter = platform::URL::fileURL(folder + "/chapter1.html").absoluteString();
    const std::string completedCall = "file:///zova/isAssetCompleted/" + twice(R"({"successCallback":"done"})");
    // These parameters name no successCallback, which is why the external link case expects no
    // script back.
    const std::string externalCall =
        "file:///zova/handleExternalLink/" + twice(R"({"url":"https://help.example/page"})");
    struct Case {
        const char* what;
        bool learn, message;
        std::string address, from;
        NavigationPolicy policy;
        std::optional<std::string> answer;  // the one script the page got back
        std::vector<std::string> browsed, outside;
    } cases[] = {
        {"the learn asset's entry first", true, true, completedCall, chapter, NavigationPolicy::Allow, "done(true);", {}, {}},
        {"else the communication's", false, true, completedCall, chapter, NavigationPolicy::Allow, "done(false);", {}, {}},
        {"else nowhere, still allowed", false, false, completedCall, chapter, NavigationPolicy::Allow, std::nullopt, {}, {}},
        {"an outside page's call is refused", true, true, completedCall, "https://outside.example/x",
         NavigationPolicy::Cancel, std::nullopt, {}, {}},
        {"an external link goes to the browser even with a learn asset", true, false, externalCall, chapter,
         NavigationPolicy::Allow, std::nullopt, {"https://help.example/page"}, {}},
        {"a mail link opens outside", true, false, "mailto:team@example.com?subject=Hi", chapter, NavigationPolicy::Cancel,
         std::nullopt, {}, {"mailto:team@example.com?subject=Hi"}},
        {"a web link navigates inside", true, false, "https://help.example/other", chapter, NavigationPolicy::Allow,
         std::nullopt, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        showPage(c.learn ? learnAsset(true) : nullptr, c.message ? communication(false) : nullptr);
        // The lists outlive one round, so they are emptied after the page is shown; what is left
        // in them then comes from the raised navigation alone.
        browsed.clear();
        outside.clear();
        // Showing the page has already run the engine script. With that 1 counted here and a list
        // of 2 after the call, erasing the first 1 leaves just the answer.
        auto before = evaluations().size();
        EXPECT_EQ(raise(c.address, c.from), c.policy);
        // The policy is returned at once, but the answer script and a presented browser may come
        // later, so the queue is drained before they are read.
        driver->runUntilIdle();
        auto scripts = evaluations();
        scripts.erase(scripts.begin(), scripts.begin() + std::ptrdiff_t(before));
        if (c.answer) {
            ASSERT_EQ(scripts.size(), 1u);
            EXPECT_EQ(scripts[0], *c.answer);
        } else {
            // The message is built just when the check fails, so front() is reached only with a
            // script in the list.
            EXPECT_TRUE(scripts.empty()) << scripts.front();
        }
        EXPECT_EQ(browsed, c.browsed);
        EXPECT_EQ(outside, c.outside);
        // A browser left on show would still be up when the next round replaces the root, so it is
        // dismissed first.
        if (navigation->presentedViewController()) {
            navigation->presentedViewController()->dismiss(false);
            advance(1);
        }
    }
}

TEST_F(InteractivityChapterTest, TheEngineScriptBecomesTheHeadsFirstChildAfterEveryLoad) {
    showPage(learnAsset(false), nullptr);
    const std::string injection =
        "var nuvAssessmentEngine = document.createElement('script');nuvAssessmentEngine.setAttribute('charset', "
        "'utf-8');nuvAssessmentEngine.setAttribute('src', 'ZovaJavaScriptEngine.js');nuvAssessmentEngine.setAttribute("
        "'type', 'text/javascript');document.getElementsByTagName('head')[0].insertBefore(nuvAssessmentEngine, "
        "document.getElementsByTagName('head')[0].firstChild);";
    EXPECT_EQ(evaluations(), std::vector<std::string>{injection});
    // The ID must be the asset's own 2007, not the principal's 2700.
    EXPECT_EQ(page->assetData()["assetID"], platform::Value(2007)) << "the asset's record as the bridge's params";
    page->webView()->reload();
    driver->runUntilIdle();
    // A reload is a new load that needs its own commit and finish. The new document has lost the
    // added script element, so the page must insert it again, and the list then holds both
    // insertions.
    ASSERT_TRUE(engine().commit(*page->webView()));
    ASSERT_TRUE(engine().finish(*page->webView()));
    driver->runUntilIdle();
    EXPECT_EQ(evaluations(), (std::vector<std::string>{injection, injection}));
}

TEST_F(InteractivityChapterTest, ThePlayerPutsTheEngineBesideTheChaptersNeverOverThePackagesOwn) {
    auto bundled = platform::Bundle::main()->pathForResource("ZovaJavaScriptEngine", "js");
    ASSERT_TRUE(bundled);
    auto engineBytes = platform::readFile(*bundled);
    ASSERT_TRUE(engineBytes);
    const std::string engineFile = folder + "/ZovaJavaScriptEngine.js";

    present(makePlayer(chapterFiles(2)));
    auto copied = platform::readFile(engineFile);
    ASSERT_TRUE(copied) << "copied before the first chapter shows";
    EXPECT_EQ(*copied, *engineBytes);
    auto attributes = platform::FileManager::defaultManager().attributesOfItem(engineFile);
    ASSERT_TRUE(attributes);
    // The mask keeps the permission bits alone; 0600 lets the owner read and write and gives the
    // group and others nothing.
    EXPECT_EQ(attributes->permissions & 0777, 0600u);
    player->presentingViewController()->dismiss(false);
    advance(1);

    const std::string own = "window.Zova = {own: true};";
    // The first player's copy is removed, so the file the second player finds is the package's
    // own.
    ASSERT_TRUE(platform::FileManager::defaultManager().removeItem(engineFile));
    ASSERT_TRUE(platform::writeFileAtomically(engineFile, platform::Data(own.begin(), own.end())));
    present(makePlayer(chapterFiles(2)));
    auto kept = platform::readFile(engineFile);
    ASSERT_TRUE(kept);
    // The whole content is compared, so the file must be neither replaced nor added to.
    EXPECT_EQ(std::string(kept->begin(), kept->end()), own);
    // The folder does not exist, so there is nowhere to copy to and the method answers false.
    EXPECT_FALSE(NUVHTMLInteractivityViewController::installJavaScriptEngineInFolder(folder + "/missing"));
}

// Only while the page shows, and only for content with assessments.
TEST_F(InteractivityChapterTest, ForegroundEntryAsksQuizContentToRefresh) {
    const std::string updateQuiz = "document.dispatchEvent(new CustomEvent('updateQuiz'))";
    struct Case {
        const char* what;
        bool hasLearnAsset, hasAssessments;
        int refreshes;
    } cases[] = {
        {"assessments", true, true, 1},
        {"no assessments", true, false, 0},
        {"a communication", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A round has either a learn asset or a communication, never both; the assessments flag
        // matters just for the first.
        showPage(c.hasLearnAsset ? learnAsset(false, c.hasAssessments) : nullptr, c.hasLearnAsset ? nullptr : communication(false));
        platform::NotificationCenter::defaultCenter().post(platform::Application::WillEnterForegroundNotification);
        driver->runUntilIdle();
        auto scripts = evaluations();
        // The engine script is in the list as well, so the refresh is counted by its exact text
        // and the list's size is not used.
        EXPECT_EQ(std::count(scripts.begin(), scripts.end(), updateQuiz), c.refreshes);
    }
    // Hidden under another screen, it stops listening.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver->runUntilIdle();
    // This is the content that gets one refresh while visible, so a count of zero below can only
    // come from the page being hidden.
    showPage(learnAsset(false, true), nullptr);
    auto shown = page;
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    // The push must be complete before the notification is posted, or the page might still be
    // listening.
    driver->runUntilIdle();
    platform::NotificationCenter::defaultCenter().post(platform::Application::WillEnterForegroundNotification);
    driver->runUntilIdle();
    // The covered page stays in the navigation stack with its web view, so its scripts can still
    // be read.
    auto scripts = evaluations();
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), updateQuiz), 0);
}

// Shown on its own, a page plays in landscape: left only on a phone, either on a tablet, where it
// prefers the scene's orientation.
TEST_F(InteractivityChapterTest, APageOnItsOwnPlaysInLandscape) {
    namespace Mask = platform::InterfaceOrientationMask;
    using platform::InterfaceOrientation;
    // Made directly and never shown: these answers need no chapter, asset or load.
    auto alone = std::make_shared<NUVHTMLInteractivityChapterViewController>();
    EXPECT_EQ(alone->supportedInterfaceOrientations(), Mask::LandscapeLeft);
    EXPECT_EQ(alone->preferredInterfaceOrientationForPresentation(), InterfaceOrientation::LandscapeLeft);
    useTablet();
    // The same page now answers otherwise, so the device is looked at on each call and not
    // remembered from construction.
    EXPECT_EQ(alone->supportedInterfaceOrientations(), Mask::Landscape);
    // Right comes first because the phone's fixed answer was left; a page that ignored the scene
    // would fail at once.
    for (auto scene : {InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft}) {
        app->setInterfaceOrientation(scene);
        EXPECT_EQ(alone->preferredInterfaceOrientationForPresentation(), scene);
    }
}

TEST_F(InteractivityChapterTest, TheChapterWebViewKeepsNoBottomInset) {
    showPage(nullptr, nullptr);
    // Every side of the window gets an inset, so a zero bottom in the web view is the page's doing
    // and not the window's.
    window->setSafeAreaInsets(platform::EdgeInsets{20, 10, 34, 10});
    driver->runUntilIdle();
    auto insets = page->webView()->safeAreaInsets();
    EXPECT_EQ(insets.bottom, 0);
    // The web view must still fill the page's view; making it shorter to avoid the inset would
    // fail here.
    EXPECT_EQ(page->webView()->frame(), page->view()->bounds());
}

// The chapter's cached responses are not wanted after it: the web views' shared cache empties
// when its web view goes, not while it plays.
TEST_F(InteractivityChapterTest, ADestroyedChapterWebViewEmptiesTheSharedCache) {
    showPage(nullptr, nullptr);
    // The store is kept in a local because it is asked again after the web view it came from has
    // gone.
    auto dataStore = page->webView()->configuration().websiteDataStore;
    ASSERT_TRUE(dataStore);
    EXPECT_EQ(dataStore, platform::WebDataStore::persistent()) << "the store every web view shares";
    // Held weakly, so the test itself does not keep the web view alive.
    std::weak_ptr<platform::WebView> gone = page->webView();
    driver->runUntilIdle();
    // The count is taken while the chapter still plays, so the 1 at the end belongs to the web
    // view's end.
    EXPECT_EQ(engine().cacheRemovals(*dataStore), 0);
    // The window, the navigation controller and the fixture's page member each keep the page
    // alive, directly or through another. All three must let go, or the web view stays and the
    // expiry check fails.
    window->setRootViewController(std::make_shared<platform::ViewController>());
    navigation.reset();
    page.reset();
    driver->runUntilIdle();
    ASSERT_TRUE(gone.expired());
    // Exactly one removal: the cache is emptied once for the web view, not at several steps of its
    // end.
    EXPECT_EQ(engine().cacheRemovals(*dataStore), 1);
}

}  // namespace interactivitytest
