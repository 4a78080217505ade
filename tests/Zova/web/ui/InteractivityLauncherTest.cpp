// The interactivity routes as a host reaches them: which chapter files a launch names (and the
// names that must never become a path), the link rectangle's answer, and the close route of the
// content viewer (a test double of the viewer's role), on the phone and the tablet.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"
#include "Zova/web/ui/NUVContentViewerRole.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"
#include "Zova/web/ui/NUVInteractivityRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using zova::NUVInteractivityRequestHandler;

// Stands for the app's content viewer: it counts the times it recorded its time on content.
class InteractivityLauncherViewer : public platform::ViewController, public zova::NUVContentViewerRole {
public:
    std::string_view className() const override { return "InteractivityLauncherViewer"; }
    void captureSpentTimeOnContentEvent() override { ++timesRecorded; }
    bool isInteractivityLaunched() const override { return false; }
    void downloadFileLinkWithUrl(const platform::URL&) override {}
    int timesRecorded = 0;
};

// The package folders lie under the signed-in learner's locale.
class InteractivityLauncherLearnerTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        zovatest::WebTest::SetUp();
        auto learner = std::make_shared<zova::NUVLearnerDetails>();
        learner->learnerID = 1001;
        learner->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
    }
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zovatest::WebTest::TearDown();
    }
};

class InteractivityLauncherTest : public InteractivityLauncherLearnerTest {
protected:
    void TearDown() override {
        navigation.reset();
        viewer.reset();
        InteractivityLauncherLearnerTest::TearDown();
    }

    static std::string learnFolder(std::int64_t assetID) {
        return zova::NUVPersistentService::learnAssetPackageFolderPath(assetID).value_or("?");
    }
    static std::string communicationFolder(std::int64_t assetID) {
        return zova::NUVPersistentService::communicationAssetPackageFolderPath(assetID).value_or("?");
    }

    // The viewer pushed on a navigation controller over a root screen, or presented in one.
    void showViewer(bool presented) {
        viewer = std::make_shared<InteractivityLauncherViewer>();
        if (presented) {
            auto root = std::make_shared<platform::ViewController>();
            window->setRootViewController(root);
            driver->runUntilIdle();
            navigation = platform::NavigationController::withRoot(viewer);
            root->present(navigation, false);
        } else {
            navigation = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
            window->setRootViewController(navigation);
            driver->runUntilIdle();
            navigation->pushViewController(viewer, false);
        }
        advance(1);
        ASSERT_EQ(navigation->topViewController(), viewer);
    }
    static platform::URLRequest closeRequest(const std::string& payload) {
        using platform::URLCharacterSet;
        using platform::percentEncode;
        return platform::URLRequest(*platform::URL::parse(
            "file:///zova/closeInteractivity/" +
            percentEncode(percentEncode(payload, URLCharacterSet::PathSegment), URLCharacterSet::PathSegment)));
    }
    bool viewerGone() const { return navigation->topViewController() != viewer || !navigation->view()->window(); }

    std::shared_ptr<InteractivityLauncherViewer> viewer;
    std::shared_ptr<platform::NavigationController> navigation;
};

// Each element of the comma list gives its last path component, in the package folder of the
// asset (the learn asset's, else the communication's) or a file URL's own folder. A name that is
// no file of that folder once decoded, or a list past the limit, plays nothing at all: a chapter
// is a trusted bridge host, so "..", an encoded separator or an empty name must not reach a path.
TEST_F(InteractivityLauncherTest, ChapterPathsComeFromTheLastComponentsInThePackageFolder) {
    struct Case {
        const char* url;
        bool isLearnAsset;
        std::optional<std::vector<std::string>> names;  // none: nothing is played
        const char* folder;                              // "learn", "communication" or a path
    };
    using Names = std::vector<std::string>;
    const std::vector<Case> cases{
        {"zova://launch/interactivity/a.html,sub/b.html", true, Names{"a.html", "b.html"}, "learn"},
        {"zova://launch/interactivity/a.html,sub/b.html", false, Names{"a.html", "b.html"}, "communication"},
        {"zova://launch/interactivity/chapter1.html", true, Names{"chapter1.html"}, "learn"},
        {"zova://launch/interactivity/chapter%201.html,x/y/z/two.html", true, Names{"chapter 1.html", "two.html"}, "learn"},
        {"zova://launch/interactivity/one.html,two.html#start", true, Names{"one.html", "two.html"}, "learn"},
        {"zova://launch/interactivity/one.html?from=page", true, Names{"one.html"}, "learn"},
        {"file:///data/pkg/one.html,two.html", true, Names{"one.html", "two.html"}, "/data/pkg"},
        // Names that are not files of the folder.
        {"zova://launch/interactivity/a.html,..", true, std::nullopt, "learn"},
        {"zova://launch/interactivity/a.html,sub/.", true, std::nullopt, "learn"},
        {"zova://launch/interactivity/%2E%2E", true, std::nullopt, "learn"},
        {"zova://launch/interactivity/..%2F..%2Fother%2Findex.html", true, std::nullopt, "learn"},
        {"zova://launch/interactivity/a.html,..%5Cindex.html", true, std::nullopt, "learn"},
        {"zova://launch/interactivity/a.html,", true, std::nullopt, "learn"},
        {"zova://launch/interactivity/a.html,,b.html", true, std::nullopt, "learn"},
        {"zova://launch/interactivity/a%00.html", true, std::nullopt, "learn"},
        {"zova://launch/interactivity/a%0A.html", true, std::nullopt, "learn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto url = platform::URL::parse(c.url);
        ASSERT_TRUE(url);
        auto paths = NUVInteractivityRequestHandler::chapterPaths(*url, 2007, c.isLearnAsset);
        if (!c.names) {
            EXPECT_FALSE(paths) << (paths && !paths->empty() ? paths->front() : "");
            continue;
        }
        const std::string folder = std::string(c.folder) == "learn"           ? learnFolder(2007)
                                   : std::string(c.folder) == "communication" ? communicationFolder(2007)
                                                                              : c.folder;
        std::vector<std::string> expected;
        for (const auto& name : *c.names) expected.push_back(folder + "/" + name);
        ASSERT_TRUE(paths);
        EXPECT_EQ(*paths, expected);
    }
    EXPECT_NE(learnFolder(2007), communicationFolder(2007));
}

TEST_F(InteractivityLauncherTest, AListPastTheLimitPlaysNothing) {
    auto list = [](std::size_t count) {
        std::string text = "zova://launch/interactivity/";
        for (std::size_t i = 0; i < count; ++i) text += (i ? ",c" : "c") + std::to_string(i) + ".html";
        return *platform::URL::parse(text);
    };
    auto most = NUVInteractivityRequestHandler::chapterPaths(list(NUVInteractivityRequestHandler::MaximumChapters), 7, true);
    ASSERT_TRUE(most);
    EXPECT_EQ(most->size(), NUVInteractivityRequestHandler::MaximumChapters);
    EXPECT_EQ(most->back(), learnFolder(7) + "/c99.html");
    EXPECT_FALSE(NUVInteractivityRequestHandler::chapterPaths(list(NUVInteractivityRequestHandler::MaximumChapters + 1), 7, true));
    EXPECT_FALSE(NUVInteractivityRequestHandler::chapterPaths(
        *platform::URL::parse("zova://launch/interactivity/" + std::string(256, 'a')), 7, true));
    EXPECT_TRUE(NUVInteractivityRequestHandler::chapterPaths(
        *platform::URL::parse("zova://launch/interactivity/" + std::string(255, 'a')), 7, true));
}

// The link rectangle script answers the platform's rectangle text; anything else is the zero
// rectangle, never a part of one.
TEST_F(InteractivityLauncherTest, TheRectangleTextReadsOnlyInItsForm) {
    struct Case {
        const char* text;
        platform::Rect expected;
    };
    const std::vector<Case> cases{
        {"{{10,20},{300,40}}", {10, 20, 300, 40}},
        {"{{12.5, -3.25}, {100.000000, 0.5}}", {12.5, -3.25, 100, 0.5}},
        {"{{0,0},{0,0}}", {}},
        {"", {}},
        {"null", {}},
        {"{{1,2},{3}}", {}},
        {"{{1,2},{3,4}}x", {}},
        {"{{1,2}{3,4}}", {}},
        {"{{a,2},{3,4}}", {}},
        {"{{1,2,3},{4,5}}", {}},
        {"{1,2},{3,4}", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = NUVInteractivityRequestHandler::rectangleFromText(c.text);
        EXPECT_EQ(read.origin.x, c.expected.origin.x);
        EXPECT_EQ(read.origin.y, c.expected.origin.y);
        EXPECT_EQ(read.size.width, c.expected.size.width);
        EXPECT_EQ(read.size.height, c.expected.size.height);
    }
}

// The close route's payload decides: no confirmation closes at once (pop when pushed, dismissal
// when presented), after recording the time; a confirmation asks the given or the default text,
// OK first and Cancel second; what does not read as an object asks with the default text.
TEST_F(InteractivityLauncherTest, TheCloseRouteClosesTheViewerAtOnceOrAfterOK) {
    const std::string defaultText =
        zova::NUVLocalization::sharedLocalizer().localizedValueForKey(NUVInteractivityRequestHandler::CloseMessageKey);
    struct Case {
        const char* payload;
        bool presented;
        std::optional<std::string> asks;  // none: closes at once
    };
    const std::vector<Case> cases{
        {R"({"showConfirmation":false})", false, std::nullopt},
        {R"({"showConfirmation":false})", true, std::nullopt},
        {R"({})", false, std::nullopt},
        {R"({"showConfirmation":null,"confirmationMessage":"Unused"})", true, std::nullopt},
        {R"({"showConfirmation":true})", false, defaultText},
        {R"({"showConfirmation":true,"confirmationMessage":null})", true, defaultText},
        {R"({"showConfirmation":true,"confirmationMessage":"Leave the walk-through?"})", true,
         std::string("Leave the walk-through?")},
        {"not json", false, defaultText},
        {"[true]", true, defaultText},
        {"true", false, defaultText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.payload) + (c.presented ? " (presented)" : " (pushed)"));
        showViewer(c.presented);
        NUVInteractivityRequestHandler::closeInteractivityRequest(closeRequest(c.payload), web, viewer);
        advance(1);
        if (!c.asks) {
            EXPECT_EQ(viewer->timesRecorded, 1);
            EXPECT_TRUE(viewerGone());
            if (c.presented) {
                EXPECT_FALSE(navigation->presentingViewController());
            }
            continue;
        }
        auto alert = driver->alert();
        ASSERT_TRUE(alert.dialog);
        EXPECT_EQ(alert.dialog->message(), *c.asks);
        EXPECT_EQ(alert.dialog->alertTitle().value_or(""), "");
        EXPECT_EQ(alert.dialog->preferredStyle(), platform::AlertDialog::Style::ActionSheet);
        ASSERT_EQ(alert.dialog->actions().size(), 2u);
        EXPECT_EQ(alert.dialog->actions()[0]->style(), platform::AlertDialogAction::Style::Default);
        EXPECT_EQ(alert.dialog->actions()[1]->style(), platform::AlertDialogAction::Style::Cancel);
        EXPECT_EQ(viewer->timesRecorded, 0);
        EXPECT_FALSE(viewerGone());
        ASSERT_TRUE(driver->tapAlertAction(alert.dialog->actions()[0]->title()));
        // The alert leaves, then the viewer.
        advance(1);
        advance(1);
        EXPECT_EQ(viewer->timesRecorded, 1);
        EXPECT_TRUE(viewerGone());
    }
}

TEST_F(InteractivityLauncherTest, CancelKeepsTheViewerAndATabletAsksInAnAlert) {
    app->applyProfile(platform::DeviceProfile::tablet());
    showViewer(false);
    NUVInteractivityRequestHandler::closeInteractivityRequest(closeRequest(R"({"showConfirmation":true})"), web, viewer);
    advance(1);
    auto alert = driver->alert();
    ASSERT_TRUE(alert.dialog);
    EXPECT_EQ(alert.dialog->preferredStyle(), platform::AlertDialog::Style::Alert);
    ASSERT_EQ(alert.dialog->actions().size(), 2u);
    ASSERT_TRUE(driver->tapAlertAction(alert.dialog->actions()[1]->title()));
    advance(1);
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_EQ(viewer->timesRecorded, 0);
    EXPECT_EQ(navigation->topViewController(), viewer);
}

// A page in any other host (a plain screen, an interactivity chapter) closes nothing and is not
// asked.
TEST_F(InteractivityLauncherTest, AHostThatIsNoContentViewerClosesNothing) {
    auto other = std::make_shared<platform::ViewController>();
    navigation = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
    window->setRootViewController(navigation);
    driver->runUntilIdle();
    navigation->pushViewController(other, false);
    advance(1);
    for (const char* payload : {R"({"showConfirmation":false})", R"({"showConfirmation":true})"}) {
        SCOPED_TRACE(payload);
        NUVInteractivityRequestHandler::closeInteractivityRequest(closeRequest(payload), web, other);
        advance(1);
        EXPECT_FALSE(driver->alert().dialog);
        EXPECT_EQ(navigation->topViewController(), other);
    }
}

// The launch as a host's page reaches it through the route table, on the scripted engine: the
// page is asked for its HTML and the link's rectangle, the host's snapshot grows, and the player
// comes 0.3 s after the zoom began.
class InteractivityLaunchTest : public InteractivityLauncherLearnerTest {
protected:
    struct Presented {
        std::string presenter;
        std::shared_ptr<platform::ViewController> presented;
        bool animated = false;
        double at = 0;
    };

    void SetUp() override {
        InteractivityLauncherLearnerTest::SetUp();
        zova::registerWebScreens();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        learn = store->mainObjectContext()->insert<zova::NUVLearnAssetUserData>();
        learn->setAssetID(2007);
        auto metaData = store->mainObjectContext()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(2007);
        metaData->setPrincipalAssetID(2000);
        learn->setMetaData(metaData);
        platform::ViewController::presentCapture().observe("", [this](platform::Object& presenter,
                                                                      platform::ViewController& shown, bool animated) {
            auto* controller = dynamic_cast<platform::ViewController*>(&presenter);
            presentations.push_back({controller ? std::string(controller->className()) : std::string("?"),
                                     std::static_pointer_cast<platform::ViewController>(shown.shared_from_this()), animated, elapsedSeconds()});
        });
    }
    void TearDown() override {
        presentations.clear();
        navigation.reset();
        host.reset();
        learn.reset();
        store.reset();
        InteractivityLauncherLearnerTest::TearDown();
    }

    // The host shows the page's web view; in a navigation controller unless told otherwise.
    void showHost(bool inNavigation = true) {
        host = std::make_shared<platform::ViewController>();
        if (inNavigation) {
            navigation = platform::NavigationController::withRoot(host);
            window->setRootViewController(navigation);
        } else {
            window->setRootViewController(host);
        }
        driver->runUntilIdle();
        host->view()->addSubview(web);
        driver->runUntilIdle();
    }
    // The page's answers: its HTML, and the rectangle script's result or error.
    void answerRectangle(std::optional<platform::Value> rectangle, std::optional<platform::Error> error = std::nullopt) {
        engine().setResponder([rectangle, error](const std::string& script) {
            platform::ScriptedWebEngine::Answer answer;
            if (script.starts_with("document.documentElement.outerHTML")) {
                answer.result = platform::Value("<html><body></body></html>");
            } else {
                answer.result = rectangle;
                answer.error = error;
            }
            return answer;
        });
    }
    // The page's link, as the host's policy hands it to the learn-asset entry.
    void launchFromThePage(const std::string& address) {
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
            platform::URLRequest(*platform::URL::parse(address)), learn, std::nullopt, web, host);
    }
    std::shared_ptr<platform::View> lastSubview(const std::shared_ptr<platform::View>& view) const {
        return view->subviews().empty() ? nullptr : view->subviews().back();
    }
    static double shownScale(const std::shared_ptr<platform::View>& view) {
        return view->layer()->presentation()->transform().m11;
    }
    static std::string learnFolder() { return zova::NUVPersistentService::learnAssetPackageFolderPath(2007).value_or("?"); }
    std::shared_ptr<zova::NUVHTMLInteractivityViewController> player(std::size_t index = 0) const {
        return index < presentations.size()
                   ? std::dynamic_pointer_cast<zova::NUVHTMLInteractivityViewController>(presentations[index].presented)
                   : nullptr;
    }

    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<zova::NUVLearnAssetUserData> learn;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> navigation;
    std::vector<Presented> presentations;
};

TEST_F(InteractivityLaunchTest, APageLinkZoomsTheHostAndThePlayerComesWithoutAnimationAfterTheDelay) {
    showHost();
    answerRectangle(platform::Value("{{10,20},{300,40}}"));
    const auto hostSubviews = host->view()->subviews().size();
    launchFromThePage("zova://launch/interactivity/a.html,sub/b.html");
    driver->runUntilIdle();

    // The page was asked for its HTML, then for the link's rectangle at the viewport's scale.
    const auto& asked = page().evaluations;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].script, "document.documentElement.outerHTML.toString()");
    EXPECT_NE(asked[1].script.find("lastTappedInteractivityLink"), std::string::npos);
    EXPECT_NE(asked[1].script.find("1.000000"), std::string::npos);

    // The zoom began: the host's snapshot is its last subview, growing over 0.4 s.
    const double zoomBegan = elapsedSeconds();
    ASSERT_EQ(host->view()->subviews().size(), hostSubviews + 1);
    auto snapshot = lastSubview(host->view());
    EXPECT_NE(snapshot, web);
    EXPECT_EQ(snapshot->bounds().size.width, host->view()->bounds().size.width);
    EXPECT_EQ(snapshot->bounds().size.height, host->view()->bounds().size.height);
    advance(0.2);
    EXPECT_GT(shownScale(snapshot), 1.05);
    EXPECT_LT(shownScale(snapshot), NUVInteractivityRequestHandler::ZoomScale - 0.05);
    advance(0.09);
    EXPECT_TRUE(presentations.empty()) << "presented before the delay";
    advance(0.02);
    ASSERT_EQ(presentations.size(), 1u);
    EXPECT_NEAR(presentations[0].at - zoomBegan, NUVInteractivityRequestHandler::PresentationDelay, 0.02);
    EXPECT_EQ(presentations[0].presenter, navigation->className());
    EXPECT_FALSE(presentations[0].animated);
    advance(0.2);
    EXPECT_DOUBLE_EQ(shownScale(snapshot), NUVInteractivityRequestHandler::ZoomScale);
    EXPECT_DOUBLE_EQ(snapshot->layer()->presentation()->transform().m22, NUVInteractivityRequestHandler::ZoomScale);

    auto shown = player();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->chapterPaths(), (std::vector<std::string>{learnFolder() + "/a.html", learnFolder() + "/b.html"}));
    EXPECT_EQ(shown->tappedRect().origin.x, 10);
    EXPECT_EQ(shown->tappedRect().origin.y, 20);
    EXPECT_EQ(shown->tappedRect().size.width, 300);
    EXPECT_EQ(shown->tappedRect().size.height, 40);
    EXPECT_TRUE(shown->shouldZoom());
    EXPECT_FALSE(shown->wasInteractivityLaunchedDirectly());
    EXPECT_TRUE(shown->showCloseButton());
    EXPECT_EQ(shown->containingController(), host);
    EXPECT_EQ(shown->learnAsset(), learn);
    EXPECT_EQ(shown->assetID(), 2007);
    EXPECT_EQ(shown->principalAssetID(), 2000);
    EXPECT_EQ(navigation->presentedViewController(), shown);
}

// What the rectangle script answers that is not the rectangle's text, or its error, gives the
// zero rectangle; the player comes all the same.
TEST_F(InteractivityLaunchTest, AnUnreadableRectangleGivesTheZeroRectangle) {
    struct Case {
        const char* name;
        std::optional<platform::Value> result;
        std::optional<platform::Error> error;
    };
    const std::vector<Case> cases{
        {"error", platform::Value("{{10,20},{300,40}}"), platform::Error("WebKitErrorDomain", 4)},
        {"no result", std::nullopt, std::nullopt},
        {"a number", platform::Value(12), std::nullopt},
        {"other text", platform::Value("{10,20,300,40}"), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presentations.clear();
        showHost();
        answerRectangle(c.result, c.error);
        launchFromThePage("zova://launch/interactivity/a.html");
        driver->runUntilIdle();
        advance(1);
        ASSERT_EQ(presentations.size(), 1u);
        auto shown = player();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->tappedRect().origin.x == 0 && shown->tappedRect().origin.y == 0 &&
                    shown->tappedRect().size.width == 0 && shown->tappedRect().size.height == 0);
        shown->dismiss();
        advance(2);
    }
}

// A tablet presents from the host itself; a phone host without a navigation controller shows no
// snapshot and presents nothing.
TEST_F(InteractivityLaunchTest, TheTabletPresentsFromTheHostAndAPhoneNeedsANavigationController) {
    app->applyProfile(platform::DeviceProfile::tablet());
    showHost();
    answerRectangle(platform::Value("{{0,0},{0,0}}"));
    launchFromThePage("zova://launch/interactivity/a.html");
    driver->runUntilIdle();
    advance(1);
    ASSERT_EQ(presentations.size(), 1u);
    EXPECT_EQ(presentations[0].presenter, host->className());
    EXPECT_EQ(host->presentedViewController(), player());
    player()->dismiss();
    advance(2);

    presentations.clear();
    app->applyProfile(platform::DeviceProfile::phone());
    showHost(false);
    const auto hostSubviews = host->view()->subviews().size();
    launchFromThePage("zova://launch/interactivity/a.html");
    driver->runUntilIdle();
    advance(1);
    EXPECT_TRUE(presentations.empty());
    EXPECT_EQ(host->view()->subviews().size(), hostSubviews);
}

// The app's own launch (the asset detail): no page to ask, no zoom, the player animated in after
// the delay.
TEST_F(InteractivityLaunchTest, ALaunchedDirectlyPlayerComesAnimatedWithoutAPage) {
    showHost();
    const auto hostSubviews = host->view()->subviews().size();
    NUVInteractivityRequestHandler::handleInteractivityRequest(
        platform::URLRequest(platform::URL::fileURL(learnFolder() + "/chapter1.html,chapter2.html")), 2007, 2000, nullptr,
        learn, nullptr, host, false, true);
    advance(NUVInteractivityRequestHandler::PresentationDelay + 0.01);
    ASSERT_EQ(presentations.size(), 1u);
    EXPECT_TRUE(presentations[0].animated);
    EXPECT_EQ(presentations[0].presenter, navigation->className());
    auto shown = player();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->chapterPaths(),
              (std::vector<std::string>{learnFolder() + "/chapter1.html", learnFolder() + "/chapter2.html"}));
    EXPECT_TRUE(shown->wasInteractivityLaunchedDirectly());
    EXPECT_FALSE(shown->shouldZoom());
    EXPECT_TRUE(shown->showCloseButton());
    EXPECT_TRUE(page().evaluations.empty());
    EXPECT_EQ(host->view()->subviews().size(), hostSubviews);
}

// A chapter name that is no file of the package never reaches a player: the page is not even
// asked, and one line says why.
TEST_F(InteractivityLaunchTest, AChapterNameOutsideThePackagePlaysNothing) {
    showHost();
    answerRectangle(platform::Value("{{0,0},{0,0}}"));
    platform::LogCapture log;
    for (const char* address : {"zova://launch/interactivity/a.html,..", "zova://launch/interactivity/..%2F2008%2Findex.html"}) {
        SCOPED_TRACE(address);
        launchFromThePage(address);
        driver->runUntilIdle();
        advance(1);
        EXPECT_TRUE(presentations.empty());
        EXPECT_TRUE(page().evaluations.empty());
    }
    EXPECT_EQ(log.countContaining("no file of its folder", "web"), 2u);
}

}  // namespace
