// The PDF player on the real web engine, end to end: the local back end serves the demo tenant,
// the app's downloader fetches asset 2006's document, and the player shows it in the engine's own
// document viewer. The finished load completes the asset in the store, and nothing leaves the app
// on its own.
//
// The real engine needs a display: the case runs in a child process under scripts/with-display.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/net/URLRequest.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Zova/web/ui/NUVPDFPlayerViewController.hpp"
#include "Zova/web/ui/NUVPDFRequestHandler.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "tests/Zova/web/ui/InAppBrowserTestRecorder.hpp"
#include "tests/Zova/web/ui/RealEngineTestSupport.hpp"

extern char** environ;

namespace {

constexpr std::int64_t PDFPlayerWebKitAsset = 2006;

class PDFPlayerWebKitTest : public realenginetest::RealEngineTest {
protected:
    void SetUp() override {
        RealEngineTest::SetUp();
        if (HasFatalFailure()) return;
        platform::Application::externalOpenerHook().install([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
        browserRecorder = std::make_unique<zovatest::InAppBrowserTestRecorder>(browsed);
    }
    void TearDown() override {
        browserRecorder.reset();
        platform::Application::externalOpenerHook().reset();
        platform::Animation::setEndsImmediately(false);
        RealEngineTest::TearDown();
    }
    void prepareScreens() override {
        zova::registerWebScreens();
        platform::Animation::setEndsImmediately(true);
    }

    std::shared_ptr<zova::NUVLearnAssetUserData> documentRecord(bool refreshed = false) {
        auto& main = store->mainObjectContext();
        std::shared_ptr<zova::NUVLearnAssetUserData> found;
        main->performAndWait([&] {
            if (refreshed) main->refreshAllObjects(true);
            found = main->first(zova::NUVLearnAssetUserData::assetIDKey == PDFPlayerWebKitAsset &&
                                zova::NUVLearnAssetUserData::learnerIDKey == realenginetest::TourLearner)
                        .value_or(nullptr);
        });
        return found;
    }
    // The document through the app's own downloader, renamed into the package folder.
    std::string downloadDocument() {
        const std::string folder = zova::NUVPersistentService::learnAssetPackageFolderPath(PDFPlayerWebKitAsset).value_or("");
        const std::string document = folder + "/2006.pdf";
        EXPECT_TRUE(zova::NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(PDFPlayerWebKitAsset));
        EXPECT_TRUE(waitFor([&] {
            auto record = documentRecord();
            return record && record->isDownloaded().value_or(false) && std::filesystem::exists(document);
        })) << "the document did not arrive";
        return document;
    }
    std::shared_ptr<zova::NUVPDFPlayerViewController> player() const {
        auto stack = navigation ? std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController())
                                : nullptr;
        return stack ? std::dynamic_pointer_cast<zova::NUVPDFPlayerViewController>(stack->topViewController()) : nullptr;
    }
    std::vector<std::string> opened, browsed;
    std::unique_ptr<zovatest::InAppBrowserTestRecorder> browserRecorder;
};

TEST_F(PDFPlayerWebKitTest, DISABLED_TheDownloadedDocumentOpensAndCompletesTheAsset) {
    storeDemoAssets();
    const std::string document = downloadDocument();
    auto record = documentRecord();
    ASSERT_TRUE(record);
    host = std::make_shared<platform::ViewController>();
    navigation = platform::NavigationController::withRoot(host);
    window->setRootViewController(navigation);
    ASSERT_TRUE(waitFor([&] { return host->viewIfLoaded() && host->viewIfLoaded()->window(); }));

    zova::NUVPDFRequestHandler::handlePDFRequest(platform::URLRequest(platform::URL::fileURL(document)), nullptr, record,
                                                 host);
    ASSERT_TRUE(waitFor([&] {
        auto shown = player();
        auto view = shown ? shown->webView() : nullptr;
        return view && view->url() && !view->isLoading();
    })) << "the document did not open";
    auto shown = player();
    auto view = shown->webView();
    EXPECT_EQ(view->url()->path(), document);
    EXPECT_TRUE(waitFor([&] {
        auto stored = documentRecord(true);
        return stored && stored->isCompleted().value_or(false);
    })) << "the finished load completes the asset";

    // Its links are drawn by the engine's document viewer inside a frame of its own origin, which
    // neither the page's scripts nor our synthetic taps reach: the mail link and the web link are
    // followed on the scripted engine (PDFPlayerTest) through the same policy.
    EXPECT_EQ(player(), shown) << "the document stays on show";
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(browsed.empty());
}

// The case above in a child process with a private X server of its own.
TEST(PDFPlayerWebKitLauncherTest, RunsThePDFPlayerUnderADisplay) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string launcher = zovatest::sourcePath("scripts/with-display");
    std::string filter =
        "--gtest_filter=PDFPlayerWebKitTest.DISABLED_TheDownloadedDocumentOpensAndCompletesTheAsset";
    char* argv[] = {launcher.data(), self, filter.data(), const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    // The engine's own shared pointers pass through our instrumented release.
    std::vector<std::string> variables;
    std::string sanitizer = "UBSAN_OPTIONS=";
    for (char** variable = environ; *variable; ++variable) {
        std::string_view text(*variable);
        if (text.starts_with("UBSAN_OPTIONS="))
            sanitizer = std::string(text) + ":";
        else
            variables.emplace_back(text);
    }
    variables.push_back(sanitizer + "suppressions=" + zovatest::sourcePath("tests/support/ubsan-webengine.supp"));
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, launcher.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the PDF player's process ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the PDF player failed on the real engine (its output is above)";
}

}  // namespace
