// The about screen and the viewer under it, on the scripted engine: the page comes from the app's
// own strings table and the environment's secure content host, is loaded once when the screen is
// about to appear, and a missing or unusable address leaves the screen empty and untitled.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/web/ui/AboutViewController.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebScreensGallery.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace webui_aboutscreentest {
namespace {

using platform::NavigationController;
using platform::ScriptedWebEngine;
using platform::URL;

class AboutScreenTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The learner reads content in another language than the app's.
        auto learner = std::make_shared<zova::NUVLearnerDetails>();
        learner->learnerID = 1001;
        learner->preferredLocaleCode = "de_DE";
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
    }
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        platform::Bundle::setMainPath("");
        UITest::TearDown();
    }

    // A bundle of its own per case (shipped tables are read once per path): the app's strings in
    // French Canadian, and an environment whose secure content host is `host` (none: no key).
    void useBundle(const std::optional<std::string>& host) {
        const std::string bundle = container.path() + "/Bundle" + std::to_string(++bundles);
        std::string environment =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            "<key>Environment</key><string>QA</string><key>Environments</key><dict><key>QA</key><dict>"
            "<key>contentHost</key><string>https://content.about.test</string>";
        if (host) environment += "<key>contentHostSecure</key><string>" + *host + "</string>";
        environment += "</dict></dict></dict></plist>\n";
        write(bundle + "/NUV-Environments.plist", environment);
        write(bundle + "/en.lproj/Localizable.strings",
              "\"NUV.PACKAGE.LOCALECODE\" = \"fr_CA\";\n\"VST.ABOUT.TITLE\" = \"About Zova\";\n");
        platform::Bundle::setMainPath(bundle);
    }
    static void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(platform::writeFileAtomically(path, platform::Data(text.begin(), text.end())));
    }

    // Shown as the sign-in screen shows it: the root of a stack of its own.
    std::shared_ptr<NavigationController> show(const std::shared_ptr<zova::WebViewViewController>& screen) {
        auto stack = NavigationController::withRoot(screen);
        window->setRootViewController(stack);
        driver->settle();
        return stack;
    }
    const ScriptedWebEngine::Page* page(const zova::WebViewViewController& screen) {
        return screen.webView() ? engine().page(*screen.webView()) : nullptr;
    }
    ScriptedWebEngine& engine() { return installation.engine(); }

    platform::TemporaryContainer container;
    ScriptedWebEngine::Installation installation;
    int bundles = 0;
};

TEST_F(AboutScreenTest, TheWelcomePageOfTheAppsLanguageOrNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> host;
        std::optional<std::string> page;  // none: empty and untitled
    };
    const Case cases[] = {
        {"secure host", "https://content.about.test",
         "https://content.about.test/public/zova_about/1.0/fr_CA/index.html"},
        {"no secure host", std::nullopt, std::nullopt},
        {"a host no URL may hold", "https://content about.test", std::nullopt},
        {"a host without a scheme", "content.about.test", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useBundle(c.host);
        auto about = std::make_shared<zova::AboutViewController>();
        show(about);
        auto* shown = page(*about);
        ASSERT_TRUE(shown) << "the viewer's web view was not made";
        if (!c.page) {
            EXPECT_FALSE(about->url());
            EXPECT_EQ(about->title(), "");
            EXPECT_EQ(about->navigationItem()->title(), std::nullopt);
            EXPECT_TRUE(shown->loads.empty());
            continue;
        }
        ASSERT_TRUE(about->url());
        EXPECT_EQ(about->url()->absoluteString(), *c.page);
        EXPECT_EQ(about->navigationItem()->title(), "About Zova");
        ASSERT_EQ(shown->loads.size(), 1u);
        EXPECT_EQ(shown->loads[0].kind, ScriptedWebEngine::Load::Kind::Request);
        EXPECT_EQ(shown->loads[0].request.url.absoluteString(), *c.page);
    }
}

TEST_F(AboutScreenTest, TheViewerLoadsItsPageOnceWhenAboutToAppear) {
    useBundle("https://content.about.test");
    const std::string folder = container.path() + "/Package";
    write(folder + "/index.html", "<p>index</p>");
    auto viewer = zova::WebViewViewController::initWithUrl(URL::fileURL(folder + "/index.html"));
    (void)viewer->view();
    ASSERT_TRUE(viewer->webView());
    EXPECT_TRUE(page(*viewer)->loads.empty()) << "nothing loads before the screen is about to appear";

    auto stack = show(viewer);
    auto* shown = page(*viewer);
    ASSERT_EQ(shown->loads.size(), 1u);
    // A package page reads its own folder.
    EXPECT_EQ(shown->loads[0].kind, ScriptedWebEngine::Load::Kind::File);
    EXPECT_EQ(shown->loads[0].file, URL::fileURL(folder + "/index.html"));
    EXPECT_EQ(shown->loads[0].readAccessFolder, URL::fileURL(folder + "/index.html").deletingLastPathComponent());
    // The default configuration's user agent, a view a page's number finds, below the bar.
    EXPECT_NE(viewer->webView()->userAgent().find("ZOVANativeApp"), std::string::npos);
    EXPECT_EQ(zova::NUVBridgedWebView::bridgedWebViewFromAddress(viewer->webView()->identity()), viewer->webView());
    const auto frame = viewer->webView()->frame();
    EXPECT_DOUBLE_EQ(frame.origin.y, viewer->view()->safeAreaInsets().top);
    EXPECT_DOUBLE_EQ(frame.size.width, viewer->view()->bounds().size.width);
    EXPECT_GT(frame.size.height, 0);

    // Back from a screen on top: the page stays as it was.
    stack->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver->settle();
    stack->popViewController(false);
    driver->settle();
    EXPECT_EQ(page(*viewer)->loads.size(), 1u);

    // The page loads once per viewer, even when the address changes after.
    viewer->setUrl(URL::parse("https://content.about.test/other.html"));
    stack->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver->settle();
    stack->popViewController(false);
    driver->settle();
    EXPECT_EQ(page(*viewer)->loads.size(), 1u);
}

TEST_F(AboutScreenTest, TheCatalogueDrawsItTitled) {
    useBundle("https://content.about.test");
    auto& catalogue = platform::ScreenCatalogue::shared();
    zova::registerWebScreensGallery(catalogue);
    ASSERT_TRUE(catalogue.contains("About"));
    platform::Error error;
    auto text = catalogue.write("About", {}, container.path() + "/About.png", &error);
    ASSERT_TRUE(text) << error.localizedDescription();
    EXPECT_NE(text->find("NavigationBar \"About Zova\""), std::string::npos) << *text;
    EXPECT_NE(text->find("NUVBridgedWebView"), std::string::npos) << *text;
}

}  // namespace
}  // namespace webui_aboutscreentest
