// The tour's interactivity on the real web engine, end to end: the local back end serves the demo
// tenant, the app's downloader unpacks asset 2007's package, and a host screen shows its index page
// in a bridged web view. The page's own link launches the player through the bridge, zoomed in
// from the host; each chapter is a bridge host of its own: chapter 1 reports its completion into
// the metrics store, chapter 2 wants a confirmation before closing, chapter 3 runs its quiz over
// the local back end's assessment and completes the asset. Closing shrinks the host back.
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

#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterViewController.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterWebView.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"
#include "Zova/web/ui/NUVInteractivityRequestHandler.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/Zova/web/ui/RealEngineTestSupport.hpp"

extern char** environ;

namespace {

constexpr std::int64_t InteractivityEndToEndAsset = realenginetest::TourAsset;

class InteractivityEndToEndTest : public realenginetest::RealEngineTest {
protected:
    void SetUp() override {
        RealEngineTest::SetUp();
        if (HasFatalFailure()) return;
        driver = std::make_unique<platform::TestDriver>(app);
    }
    void TearDown() override {
        platform::Animation::setEndsImmediately(false);
        driver.reset();
        RealEngineTest::TearDown();
    }
    bool registerMoreEntities(platform::ManagedObjectModelBuilder& builder) override {
        return zova::registerAchievementEntities(builder);
    }
    // The submission's awards are saved beside the completion.
    void shareStore(zova::NUVPersistentStore* shared) override { zova::NUVAchievementPersistentService::setStore(shared); }
    void prepareScreens() override {
        zova::registerWebScreens();
        // Nobody watches the screens move: each animation ends at once, as in the demo.
        platform::Animation::setEndsImmediately(true);
    }

    void downloadTour() { downloadPackage("chapter3.html"); }
    // The host showing the tour's index page.
    void showHost() {
        loadInHost(platform::URL::fileURL(package + "/index.html"));
        if (HasFatalFailure()) return;
        ASSERT_TRUE(waitFor([&] { return text(*web, "document.body && document.body.dataset.ready") == "1"; }))
            << "the tour did not load";
    }

    std::shared_ptr<zova::NUVHTMLInteractivityViewController> player() const {
        return std::dynamic_pointer_cast<zova::NUVHTMLInteractivityViewController>(navigation->presentedViewController());
    }
    // The web view of the chapter on show, once its page is the chapter's.
    std::shared_ptr<platform::WebView> chapterWeb(std::size_t index) {
        std::shared_ptr<platform::WebView> found;
        const std::string expected = package + "/chapter" + std::to_string(index + 1) + ".html";
        waitFor([&] {
            auto shown = player();
            auto pages = shown ? shown->viewControllers() : std::vector<std::shared_ptr<platform::ViewController>>{};
            auto page = pages.empty() ? nullptr
                                      : std::dynamic_pointer_cast<zova::NUVHTMLInteractivityChapterViewController>(pages.front());
            if (!page || page->chapterPath() != expected || !page->webView()) return false;
            found = page->webView();
            return found->url() && found->url()->path() == expected && !found->isLoading();
        });
        return found;
    }
    std::string backendPaths() {
        std::string paths;
        for (auto& request : backend().requests()) paths += request.method + " " + request.path + "; ";
        return paths;
    }

    std::unique_ptr<platform::TestDriver> driver;
};

TEST_F(InteractivityEndToEndTest, DISABLED_TheTourPlaysItsChaptersThroughTheBridge) {
    storeDemoAssets();
    downloadTour();
    showHost();
    const auto hostSubviews = host->view()->subviews().size();

    // The page's own link, through the bridge: the player comes zoomed in from the host, measured
    // at the link, with the package's three chapters.
    ASSERT_TRUE(evaluate(*web, "document.getElementById('interactivity-link').click(); true"));
    ASSERT_TRUE(waitFor([&] { return player() && player()->viewHasAppeared(); })) << log(*web);
    auto shown = player();
    EXPECT_EQ(shown->chapterPaths(),
              (std::vector<std::string>{package + "/chapter1.html", package + "/chapter2.html", package + "/chapter3.html"}));
    EXPECT_TRUE(shown->shouldZoom());
    EXPECT_FALSE(shown->wasInteractivityLaunchedDirectly());
    EXPECT_GT(shown->tappedRect().size.width, 0);
    EXPECT_GT(shown->tappedRect().size.height, 0);
    ASSERT_EQ(host->view()->subviews().size(), hostSubviews + 1);
    auto snapshot = host->view()->subviews().back();
    EXPECT_DOUBLE_EQ(snapshot->transform().a, zova::NUVInteractivityRequestHandler::ZoomScale);
    EXPECT_DOUBLE_EQ(snapshot->transform().d, zova::NUVInteractivityRequestHandler::ZoomScale);
    // The package has no engine of its own: the app's is beside the chapters now.
    EXPECT_TRUE(std::filesystem::exists(package + "/ZovaJavaScriptEngine.js"));

    // Chapter 1: the engine reached it after the page, the chapter reported itself into the
    // metrics store through its own bridge.
    auto first = chapterWeb(0);
    ASSERT_TRUE(first);
    EXPECT_TRUE(shows(*first, "document.body.dataset.engine", "ready")) << log(*first);
    EXPECT_EQ(text(*first, "document.head.firstChild.getAttribute('src')"), "ZovaJavaScriptEngine.js");
    EXPECT_TRUE(shows(*first, "document.body.dataset.chapterReported", "closing-counter")) << log(*first);
    EXPECT_TRUE(waitFor([&] {
        for (const auto& event : storedeventstest::storedEventsIn(events))
            if (event.name == "CompletedChapterInContentEvent" &&
                event.attributes["assetID"].integerValue() == InteractivityEndToEndAsset &&
                event.attributes["chapterName"].textValue() == "closing-counter")
                return true;
        return false;
    })) << "no chapter event stored";

    // Chapter 2 wants a confirmation: the action sheet asks the default text; Cancel keeps it.
    ASSERT_TRUE(shown->turnPage(platform::PageViewController::Direction::Forward));
    auto second = chapterWeb(1);
    ASSERT_TRUE(second);
    EXPECT_TRUE(waitFor([&] { return shown->currentPage() == 1; }));
    ASSERT_TRUE(driver->tap(shown->closeButton()));
    ASSERT_TRUE(waitFor([&] { return driver->alert().dialog != nullptr; })) << log(*second);
    auto alert = driver->alert().dialog;
    EXPECT_EQ(alert->message(), zova::NUVLocalization::sharedLocalizer().localizedValueForKey(
                                    zova::NUVInteractivityRequestHandler::CloseMessageKey));
    EXPECT_EQ(text(*second, "document.body.dataset.confirmAsked"), "yes");
    ASSERT_EQ(alert->actions().size(), 2u);
    ASSERT_TRUE(driver->tapAlertAction(alert->actions()[1]->title()));
    EXPECT_TRUE(waitFor([&] { return !driver->alert().dialog; }));
    EXPECT_EQ(player(), shown);

    // Chapter 3 (its quiz is the case below).
    ASSERT_TRUE(shown->turnPage(platform::PageViewController::Direction::Forward));
    ASSERT_TRUE(chapterWeb(2));
    EXPECT_TRUE(waitFor([&] { return shown->currentPage() == 2; }));

    // Closing: chapter 3 needs no confirmation; the player goes and the host's snapshot shrinks
    // back and leaves.
    ASSERT_TRUE(driver->tap(shown->closeButton()));
    EXPECT_TRUE(waitFor([&] { return !navigation->presentedViewController(); }));
    EXPECT_TRUE(waitFor([&] { return host->view()->subviews().size() == hostSubviews; }));
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_TRUE(policy->refused.empty()) << policy->refused.front();
    EXPECT_EQ(text(*web, "document.body.dataset.ready"), "1");
}

// Chapter 3's quiz against the local back end: the accepted submission carries the asset's award,
// so the learner's record is completed in the store and the page hears so when it asks.
TEST_F(InteractivityEndToEndTest, DISABLED_TheQuizOfTheThirdChapterCompletesTheAsset) {
    storeDemoAssets();
    downloadTour();
    showHost();
    ASSERT_TRUE(evaluate(*web, "document.getElementById('interactivity-link').click(); true"));
    ASSERT_TRUE(waitFor([&] { return player() && player()->viewHasAppeared(); })) << log(*web);
    auto shown = player();
    ASSERT_TRUE(shown->turnPage(platform::PageViewController::Direction::Forward));
    ASSERT_TRUE(waitFor([&] { return shown->currentPage() == 1; }));
    ASSERT_TRUE(shown->turnPage(platform::PageViewController::Direction::Forward));
    auto third = chapterWeb(2);
    ASSERT_TRUE(third);
    ASSERT_TRUE(shows(*third, "document.body.dataset.quizStarted", "yes", 30))
        << log(*third) << " engine=" << text(*third, "document.body.dataset.engine")
        << " state=" << text(*third, "document.getElementById('quiz-state').textContent")
        << " sent=" << text(*third, "JSON.stringify(Object.keys(chapter.sent))")
        << " requests=" << backendPaths();
    const int questions = std::stoi(text(*third, "quiz.questions.length"));
    EXPECT_EQ(questions, 2) << log(*third);
    ASSERT_TRUE(evaluate(*third,
                         "document.querySelectorAll('fieldset').forEach(function (f) {"
                         "  f.querySelector('input').click(); });"
                         "true"));
    EXPECT_TRUE(shows(*third, "document.body.dataset.answered", std::to_string(questions))) << log(*third);
    EXPECT_TRUE(shows(*third, "document.body.dataset.saved", std::to_string(InteractivityEndToEndAsset))) << log(*third);
    ASSERT_TRUE(evaluate(*third, "document.getElementById('submit-quiz').click(); true"));
    EXPECT_TRUE(waitFor([&] { return text(*third, "document.getElementById('result').textContent").starts_with("Score "); }))
        << log(*third);
    // The record is completed in the store, and the page asking afterwards hears so.
    ASSERT_TRUE(waitFor([&] { return completedInTheStore(); })) << "the learner's record is not completed";
    ASSERT_TRUE(evaluate(*third, "document.getElementById('ask-done').click(); true"));
    EXPECT_TRUE(shows(*third, "document.getElementById('done').textContent", "Completed")) << log(*third);
    EXPECT_FALSE(requestsTo(path("/assessments/start")).empty());
    EXPECT_EQ(requestsTo(path("/assessments/display/question")).size(), static_cast<std::size_t>(questions));
    EXPECT_GE(requestsTo(path("/assessments/submit/answer")).size(), static_cast<std::size_t>(questions));
    EXPECT_EQ(requestsTo(path("/assessments/submit")).size(), 1u);
    EXPECT_FALSE(requestsTo(path("/assets/state/2007/asset")).empty());

}

// The case above in a child process with a private X server of its own.
TEST(InteractivityEndToEndLauncherTest, RunsTheInteractivityUnderADisplay) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string launcher = zovatest::sourcePath("scripts/with-display");
    std::string filter = "--gtest_filter=InteractivityEndToEndTest.DISABLED_TheTourPlaysItsChaptersThroughTheBridge:"
                         "InteractivityEndToEndTest.DISABLED_TheQuizOfTheThirdChapterCompletesTheAsset";
    char* argv[] = {launcher.data(), self, filter.data(), const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    // The engine's own shared pointers pass through our instrumented release (see the file).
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
    ASSERT_TRUE(WIFEXITED(status)) << "the interactivity's process ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the interactivity failed on the real engine (its output is above)";
}

}  // namespace
