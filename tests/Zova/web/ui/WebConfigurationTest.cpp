/*
 * Checks the helpers that prepare a web view: the configurations, the injected scripts, the
 * layout, the rewriting of page text, the choice of links that leave the app and the script
 * message handlers. The web view tests run against a scripted engine: a test makes a view, calls a
 * helper, lets the driver run until idle and then reads what the engine recorded for that view.
 * The text tests call the helper directly and compare strings. The bundle path and the current
 * device are shared state that the helpers read at the time of the call, so tests set them first
 * and the fixture points the bundle at the source tree's resources before each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentLogScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentUIScriptMessageHandler.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/support/SourceTree.hpp"

namespace webconfigurationtest {
namespace {

using platform::UserScript;
using zova::NUVAdditions;

class WebConfigurationTest : public UITest {
protected:
    // The bundle path is global, so it is set for each test anew. Some tests point it at their own
    // container halfway through and rely on this to undo that for the next one.
    void SetUp() override {
        UITest::SetUp();
        platform::Bundle::setMainPath(zovatest::sourcePath("resources"));
    }
    // Runs even when an ASSERT ended the test early, so a redirected bundle path does not outlive
    // the test that set it.
    void TearDown() override {
        platform::Bundle::setMainPath("");
        UITest::TearDown();
    }
    platform::ScriptedWebEngine& engine() { return installation.engine(); }
    // The user scripts a page loaded now would get.
    std::vector<UserScript> loadedScripts(platform::WebView& view) {
        (void)view.loadHTML("<p>page</p>", platform::URL::fileURL(container.path() + "/pkg/", true));
        // The load has to reach the engine before its record is read, because back() on an empty
        // list is undefined. Taking the last entry gives the scripts of this load even if the view
        // has loaded before.
        driver->runUntilIdle();
        return engine().page(view)->loads.back().userScripts;
    }

    // Serves as the folder of the loaded pages and also as a bundle that holds none of the app's
    // resources.
    platform::TemporaryContainer container;
    // Declared after the container and so destroyed before it: the engine goes while the folder
    // its pages came from still exists.
    platform::ScriptedWebEngine::Installation installation;
};

TEST_F(WebConfigurationTest, TheConfigurationsSetMediaUserAgentAndScripts) {
    // The version in the expected user agent follows the device, so it is fixed before any
    // configuration is made.
    platform::Device::current().setSystemVersion("17.2");
    const std::string application = "Version/17.2 Mobile/15E148 Savoro/604.1 ZOVANativeApp";
    for (const auto& configuration : {NUVAdditions::defaultZOVAConfiguration(), NUVAdditions::contentZOVAConfiguration()}) {
        EXPECT_TRUE(configuration.inlineMediaPlayback);
        EXPECT_EQ(configuration.mediaNeedingUserAction, platform::MediaNeedingUserAction::None);
        EXPECT_TRUE(configuration.wirelessMediaPlayback);
        auto view = platform::WebView::make({0, 0, 320, 480}, configuration);
        const auto agent = view->userAgent();
        // Guards the subtraction below. The sizes are unsigned, so a shorter agent would wrap to a
        // huge start index and substr would throw.
        ASSERT_GE(agent.size(), application.size());
        // Compares the end alone, since the front of the agent is the engine's own. The
        // application part has 53 characters, so an agent of 60 would be compared from index 7.
        EXPECT_EQ(agent.substr(agent.size() - application.size()), application) << agent;
    }
    // The default configuration starts with no scripts, which is what lets the injection test
    // below count exactly the scripts that the injection adds.
    EXPECT_TRUE(NUVAdditions::defaultZOVAConfiguration().userContentController->userScripts().empty());
    // A content controller shared between calls would carry the scripts and handlers of one web
    // view into the next.
    EXPECT_NE(NUVAdditions::defaultZOVAConfiguration().userContentController,
              NUVAdditions::defaultZOVAConfiguration().userContentController) << "each call makes a new configuration";

    const auto content = NUVAdditions::contentZOVAConfiguration().userContentController->userScripts();
    // Stops the test here if the list is empty, as content[0] would then read past its end.
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].source,
              "var meta = document.createElement('meta'); meta.setAttribute('name', 'viewport'); "
              "meta.setAttribute('content', 'width=device-width, initial-scale=1'); "
              "document.getElementsByTagName('head')[0].appendChild(meta);");
    EXPECT_EQ(content[0].injectionTime, UserScript::InjectionTime::AtDocumentStart);
    EXPECT_TRUE(content[0].forMainFrameOnly);

    // The class name is page-bound text: a quote in it stays inside the string.
    auto bodyClass = NUVAdditions::configurationAddingClassToDocumentBody("dark'); alert('x");
    // This configuration does not build on the two above: it has neither the application name nor
    // inline playback, so a caller that needs those must set them.
    EXPECT_FALSE(bodyClass.userAgentApplicationName);
    EXPECT_FALSE(bodyClass.inlineMediaPlayback);
    const auto scripts = bodyClass.userContentController->userScripts();
    ASSERT_EQ(scripts.size(), 1u);
    // Each quote of the input comes out with a backslash: dark'); alert('x turns into dark\');
    // alert(\'x. The whole input stays one argument of add, and the alert is never a statement of
    // its own.
    EXPECT_EQ(scripts[0].source, "document.body.classList.add('dark\\'); alert(\\'x');");
    // The script reads document.body, which does not exist yet at document start, so it has to
    // wait for the end.
    EXPECT_EQ(scripts[0].injectionTime, UserScript::InjectionTime::AtDocumentEnd);
    EXPECT_TRUE(scripts[0].forMainFrameOnly);
}

TEST_F(WebConfigurationTest, TheEngineRunsBeforeTheCommonURLAndBothBeforeThePage) {
    // The expected text is read from the same file that the bundle serves, so editing the engine
    // script does not break this test.
    auto engineText = platform::readFile(zovatest::sourcePath("resources/ZovaJavaScriptEngine.js"));
    ASSERT_TRUE(engineText);
    // Built with the same quoting as page-bound text elsewhere. Without a shared content folder
    // the expected value is an empty quoted string, not a missing script.
    const std::string commonURL =
        "Zova.commonURL = " + platform::JavaScriptText::quoted(zova::NUVPersistentService::sharedContentFolderPath().value_or("")) + ";";

    auto view = platform::WebView::make({0, 0, 320, 480}, NUVAdditions::defaultZOVAConfiguration());
    NUVAdditions::injectZOVAJavaScripts(*view);
    auto scripts = loadedScripts(*view);
    // The list keeps the order in which the scripts were added, and scripts of the same injection
    // time run in that order. The second one assigns a property of Zova, which fails in JavaScript
    // unless that object exists by then.
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].source, std::string(engineText->begin(), engineText->end()));
    EXPECT_EQ(scripts[1].source, commonURL);
    for (const auto& script : scripts) {
        EXPECT_EQ(script.injectionTime, UserScript::InjectionTime::AtDocumentStart);
        EXPECT_TRUE(script.forMainFrameOnly);
    }

    // A bundle without the engine: the common URL is still set.
    platform::Bundle::setMainPath(container.path());
    // A new view with a new configuration is needed here: the first view's controller still holds
    // its two scripts, so the count of one would not hold for it.
    auto bare = platform::WebView::make({0, 0, 320, 480}, NUVAdditions::defaultZOVAConfiguration());
    NUVAdditions::injectZOVAJavaScripts(*bare);
    scripts = loadedScripts(*bare);
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].source, commonURL);
}

TEST_F(WebConfigurationTest, TheEngineGivesThePageWhatTheAppRelies) {
    auto engineText = platform::readFile(zovatest::sourcePath("resources/ZovaJavaScriptEngine.js"));
    ASSERT_TRUE(engineText);
    const std::string text(engineText->begin(), engineText->end());
    // A plain text search; the script is not run. Renaming a function or just changing its spacing
    // in the script fails here.
    for (const char* part : {"Zova.reportError = function (text)", "window.ZovaCallbacks", "Zova.send = function (route, payload)",
                             "Zova.post = function (channel, body)", "Zova.commonURL"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(WebConfigurationTest, TheViewportIsResetOnTabletsOnly) {
    // The fraction is deliberate: the script expected below holds 320, so the width is cut to a
    // whole number and not rounded to 321.
    auto view = platform::WebView::make({0, 0, 320.7, 480});
    NUVAdditions::resetViewPort(*view);
    // Work still queued is run first. Without this, a script sent late would be missed and the
    // list would look empty for the wrong reason.
    driver->runUntilIdle();
    EXPECT_TRUE(engine().page(*view)->evaluations.empty()) << "phone";

    platform::Device::current().setIdiom(platform::Device::Idiom::Tablet);
    NUVAdditions::resetViewPort(*view);
    driver->runUntilIdle();
    ASSERT_EQ(engine().page(*view)->evaluations.size(), 1u);
    // The pattern splits the tag's content into the width key, its value and the separator after
    // it, then swaps the value. There are three groups, so $1320 reads as group one followed by
    // 320: "width=device-width, initial-scale=1" becomes "width=320, initial-scale=1".
    EXPECT_EQ(engine().page(*view)->evaluations[0].script,
              "{var viewportTag = document.querySelector('meta[name=viewport]'); var newContentAttr = "
              "viewportTag.getAttribute('content').replace(/(width\\s?=\\s?)(.*?)([\\s,]|$)/, '$1320$3'); "
              "viewportTag.setAttribute('content', newContentAttr);}");
}

TEST_F(WebConfigurationTest, LayoutFillsTheContainerBetweenTheAnchors) {
    // The container is 600 high, the header ends at 44 and the footer starts at 500. A bottom
    // anchor puts the page's end at 501, one point past the footer's top: 501 - 44 = 457 with both
    // anchors, 501 with the bottom one alone. A missing anchor falls back to the container's edge,
    // as in 600 - 44 = 556.
    struct Case {
        const char* name;
        bool top;
        bool bottom;
        platform::Rect frame;
    } cases[] = {
        {"both anchors", true, true, {0, 44, 320, 457}},
        {"top anchor only", true, false, {0, 44, 320, 556}},
        {"bottom anchor only", false, true, {0, 0, 320, 501}},
        {"no anchor", false, false, {0, 0, 320, 600}},
    };
    for (const auto& c : cases) {
        // Hides the fixture's temporary container of the same name inside this loop.
        auto container = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 600});
        auto header = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 44});
        auto footer = std::make_shared<platform::View>(platform::Rect{0, 0, 320, 100});
        container->addSubview(header);
        container->addSubview(footer);
        // Otherwise the starting frames would become constraints of their own and compete with the
        // ones activated below.
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        footer->setTranslatesAutoresizingMaskIntoConstraints(false);
        platform::LayoutConstraint::activate({
            header->topAnchor().constraintEqualTo(container->topAnchor()),
            header->heightAnchor().constraintEqualToConstant(44),
            header->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
            header->widthAnchor().constraintEqualToConstant(320),
            footer->bottomAnchor().constraintEqualTo(container->bottomAnchor()),
            footer->heightAnchor().constraintEqualToConstant(100),
            footer->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
            footer->widthAnchor().constraintEqualToConstant(320),
        });
        auto view = platform::WebView::make({});
        // A rate unlike the expected one, so that the check below proves that layoutInView sets
        // it.
        view->scrollView()->setDecelerationRate(platform::ScrollView::DecelerationRateFast);
        NUVAdditions::layoutInView(*view, *container, c.top ? std::optional(header->bottomAnchor()) : std::nullopt,
                                   c.bottom ? std::optional(footer->topAnchor()) : std::nullopt);
        // Constraints change frames during a layout pass, so the frame is not meaningful before
        // this call.
        container->layoutIfNeeded();
        EXPECT_EQ(view->superview().get(), container.get()) << c.name;
        EXPECT_EQ(view->frame(), c.frame) << c.name;
        EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints()) << c.name;
        EXPECT_EQ(view->scrollView()->decelerationRate(), platform::ScrollView::DecelerationRateNormal) << c.name;
    }
}

TEST_F(WebConfigurationTest, TheCacheBusterStampsResourceLinesLineByLine) {
    const std::string stamp = "?CacheBuster=2000000000.500000";
    // Together the cases fix the matching rules. Lines are trimmed, tags match in either case, but
    // the extension must be lower case: a.PNG stays as it is. Each image on a line gets its stamp.
    // A photo link is stamped when the anchor opens the line and left alone behind a paragraph
    // tag, while a plist link is stamped there too. A file name outside a tag's attribute is not
    // touched.
    struct Case {
        std::string line;
        std::string expected;
    } cases[] = {
        {"   <img src=\"a.png\">  ", "<img src=\"a.png" + stamp + "\">"},
        {"<IMG SRC=\"a.png\">", "<IMG SRC=\"a.png" + stamp + "\">"},
        {"<img src=\"a.PNG\">", "<img src=\"a.PNG\">"},
        {"<img src=\"a.png\"><img src=\"b.png\">", "<img src=\"a.png" + stamp + "\"><img src=\"b.png" + stamp + "\">"},
        {"<a href=\"photo.jpg\">photo</a>", "<a href=\"photo.jpg" + stamp + "\">photo</a>"},
        {"<p><a href=\"photo.jpg\">photo</a></p>", "<p><a href=\"photo.jpg\">photo</a></p>"},
        {"<p><a href=\"app.plist\">install</a></p>", "<p><a href=\"app.plist" + stamp + "\">install</a></p>"},
        {"<link rel=\"stylesheet\" href=\"css/course.css\">", "<link rel=\"stylesheet\" href=\"css/course.css" + stamp + "\">"},
        {"<script src=\"js/course.js\"></script>", "<script src=\"js/course.js" + stamp + "\"></script>"},
        {"<script src=\"data.json\"></script>", "<script src=\"data.js" + stamp + "on\"></script>"},
        {"<p>a.png is a file name</p>", "<p>a.png is a file name</p>"},
        {"\t<p>plain</p>\r", "<p>plain</p>"},
    };
    for (const auto& c : cases) EXPECT_EQ(NUVAdditions::addTimestampsToHTMLString(c.line), c.expected) << c.line;
    // Trimming works on each line and the line breaks survive: the indent before the image goes,
    // while the empty lines at the end stay.
    EXPECT_EQ(NUVAdditions::addTimestampsToHTMLString("<p>one</p>\n  <img src=\"a.png\">\n\n"),
              "<p>one</p>\n<img src=\"a.png" + stamp + "\">\n\n");
    // No text in gives no text out, which a caller can tell apart from an empty page.
    EXPECT_FALSE(NUVAdditions::addTimestampsToHTMLString(std::nullopt));
}

TEST_F(WebConfigurationTest, ContentURLsBecomeRelativeOrPlaceholders) {
    const auto bases = zova::NUVCommon::contentURLListFromEnvironments();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(bases.empty());
    for (const auto& base : bases)
        EXPECT_EQ(NUVAdditions::modifiyResourceURLs("<img src=\"" + base + "/public/shared/a.png\">"), "<img src=\"./shared/a.png\">")
            << base;
    // The address has the same /public path but an unknown host, so it stays whole: the match
    // depends on the base address, not on the path.
    EXPECT_EQ(NUVAdditions::modifiyResourceURLs("<img src=\"https://elsewhere.invalid/public/a.png\">"),
              "<img src=\"https://elsewhere.invalid/public/a.png\">");

    const std::string plain = zova::NUVNetworkService::contentBaseURL();
    const std::string secure = zova::NUVNetworkService::contentSecureBaseURL();
    // An empty base would turn the cases below into bare paths that no longer test the host.
    ASSERT_FALSE(plain.empty());
    // The base address and its folder are replaced together, for the plain and the secure address
    // alike, and the rest of the path is kept. The second case has two addresses in one text, and
    // both are replaced. A folder under /public other than these two keeps its full address.
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {secure + "/public/shared/img/logo.png", "/$SharedFolderIdentifier$/img/logo.png"},
        {plain + "/public/shared/a.css " + plain + "/public/zova-dependencies/lib.js",
         "/$SharedFolderIdentifier$/a.css /$zova-dependencies$/lib.js"},
        {secure + "/public/zova-dependencies/x.js", "/$zova-dependencies$/x.js"},
        {plain + "/public/other/a.png", plain + "/public/other/a.png"},
    };
    for (const auto& c : cases) EXPECT_EQ(NUVAdditions::replaceAbsoulteURLs(c.text), c.expected) << c.text;
    EXPECT_FALSE(NUVAdditions::modifiyResourceURLs(std::nullopt));
    EXPECT_FALSE(NUVAdditions::replaceAbsoulteURLs(std::nullopt));
}

TEST_F(WebConfigurationTest, OutsideLinksAreFoundByTheInformationFilesMarkers) {
    // The comparison is case-sensitive, so the upper-case host does not match. For the news site
    // the www host counts when a path follows it, but neither the bare www address nor the host
    // without www does.
    struct Case {
        const char* url;
        bool outside;
    } cases[] = {
        {"https://apps.storvex.invalid/app/zova", true},
        {"https://media.quillon.invalid/album/1", true},
        {"storvex-enterprise-install://?action=download", true},
        {"https://meet.conference.invalid/j/123", true},
        {"https://link.dailynews.invalid/story", true},
        {"https://www.dailynews.invalid/a", true},
        {"https://dailynews.invalid/a", false},
        {"https://www.dailynews.invalid", false},
        {"https://APPS.STORVEX.INVALID/app", false},
        {"https://content.zova.invalid/page.html", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NUVAdditions::shouldOpenURLMovos(c.url), c.outside) << c.url;

    // The store page is matched as a whole address: a single slash at the end already makes it a
    // different one.
    struct PageCase {
        const char* url;
        bool storePage;
    } pages[] = {
        {"https://media.quillon.invalid", true},
        {"https://media.quillon.invalid/", false},
        {"https://media.quillon.invalid/album/1", false},
        {"https://other.invalid", false},
    };
    for (const auto& c : pages) EXPECT_EQ(NUVAdditions::shouldOpenQuillonApp(*platform::URL::parse(c.url)), c.storePage) << c.url;

    // The same address was an outside link a moment ago. Its answer changes with the bundle, so
    // the markers are looked up again on a call and not kept from the first one.
    platform::Bundle::setMainPath(container.path());
    EXPECT_FALSE(NUVAdditions::shouldOpenURLMovos("https://apps.storvex.invalid/app/zova")) << "no settings, no markers";
}

TEST_F(WebConfigurationTest, EachRegistrationMakesANewHandlerTheControllerKeeps) {
    auto view = platform::WebView::make({0, 0, 320, 480}, NUVAdditions::defaultZOVAConfiguration());
    // Held apart from the view, so the channels and handlers can still be examined after the view
    // is gone.
    auto controller = view->configuration().userContentController;

    NUVAdditions::addZOVAScriptMessageHandlers(*view);
    // Kept weakly on purpose: the returned pointer dies at the end of the statement, so the
    // handler stays alive only if the controller holds it.
    std::weak_ptr<zova::NUVContentUIScriptMessageHandler> firstUI = NUVAdditions::addContentUIScriptMessageHandler(*view);
    std::weak_ptr<zova::NUVContentLogScriptMessageHandler> log = NUVAdditions::addContentLogScriptMessageHandler(*view);
    std::weak_ptr<zova::NUVContentAPIScriptMessageHandler> api = NUVAdditions::addContentAPIScriptMessageHandler(*view);
    std::vector<std::string> names;
    for (const auto& channel : controller->channels()) names.push_back(channel.name);
    // The channels are listed in the order of registration; the first comes from
    // addZOVAScriptMessageHandlers.
    EXPECT_EQ(names, (std::vector<std::string>{"asset", "ui", "log", "api"}));
    EXPECT_FALSE(firstUI.expired()) << "kept by the controller";
    EXPECT_FALSE(log.expired());
    ASSERT_FALSE(api.expired());
    EXPECT_EQ(api.lock()->webView(), view);

    auto secondUI = NUVAdditions::addContentUIScriptMessageHandler(*view);
    EXPECT_NE(secondUI, firstUI.lock());
    EXPECT_TRUE(firstUI.expired()) << "registered again, the channel's handler is replaced";
    // Still four: registering a name again replaces its entry and does not add a fifth.
    EXPECT_EQ(controller->channels().size(), 4u);

    std::weak_ptr<platform::WebView> weakView = view;
    // Drops the test's strong reference. A handler holding its view strongly would close a ring of
    // view, configuration, controller and handler, and none of them would ever be freed.
    view.reset();
    EXPECT_TRUE(weakView.expired()) << "the channels hold their web view weakly";
    // The handler outlives its view here because the controller is still held, so code in a
    // handler has to expect a null web view.
    EXPECT_EQ(api.lock()->webView(), nullptr);
}

}  // namespace
}  // namespace webconfigurationtest
