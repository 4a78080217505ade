// The content viewer's downloads from the local back end: the progress card over the viewer while
// the file comes (with the alert presentation), the file kept in the temporary folder under the
// server's name, then the open-in menu or the preview presented only once the card has gone; the
// error alert for a failure or a time-out, nothing for a cancel. The download ends on the URL
// session's queue.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/documents/DocumentInteractionController.hpp"
#include "Platform/documents/DocumentPreviewController.hpp"
#include "Platform/foundation/ByteCountFormatter.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/kit/AlertModalPresentationController.hpp"
#include "Zova/kit/ModalProgressViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/ViewerDownloadRoutes.hpp"

namespace {

namespace fs = std::filesystem;
using zova::ModalProgressViewController;
using zova::WebViewViewController;

constexpr const char* checklistPath = "/content/files/store-checklist.pdf";
constexpr const char* checklistName = "store-checklist.pdf";

// A file that cannot be opened reads as an empty string, so a missing file fails the comparisons
// with expected bytes instead of throwing. Binary mode keeps the bytes as they are on disk.
std::string webViewDownloadRead(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test starts a download on the viewer, drives the run loop with pumpUntil() and then looks
// at what the viewer presents. The files routes decide how the back end replies, and the gate
// keeps a reply back for as long as a test needs the card on screen.
class WebViewDownloadTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // Starts from a configuration without the time-out key, so a value written by an earlier
        // test has no effect.
        configure(std::nullopt);
        zova::NUVStoryboardAdditions::resetForTesting();
        ASSERT_TRUE(ModalProgressViewController::registerScreen());
        // The hook ignores its argument and reports one application for whatever file it is asked
        // about, so the open-in menu has an entry that does not depend on what the machine has
        // installed.
        platform::DocumentInteractionController::applicationsHook().install(
            [](const std::string&) { return std::vector<platform::DesktopApplication>{{"Reader", "/bin/true", "reader"}}; });
        // The shared clock stays on manual time for the whole test and is set back in TearDown,
        // since later tests in the same process use it too.
        platform::Clock::shared().useManualTime(platform::Date{2'000'000'000});
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        viewer = WebViewViewController::initWithUrl(*platform::URL::parse(backend().baseURL() + "/content/2008/index.html"));
        navigation = platform::NavigationController::withRoot(viewer);
        window->setRootViewController(navigation);
        driver->settle();
        // Which right button the bar shows is each case's own.
        viewer->navigationItem()->setRightBarButtonItems({});
        driver->settle();
    }
    void TearDown() override {
        // Comes first, because a test that stopped at a failed assertion may have left a reply
        // waiting at the gate, and the wait for running services below would then use up its five
        // seconds.
        gate.releaseAll();
        if (viewer->presentedViewController()) viewer->dismiss(false);
        driver->settle();
        (void)apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        settle();
        // The window's root is the navigation controller, which in turn holds the viewer, so the
        // viewer can go only once navigation, viewer and window have all been reset.
        navigation.reset();
        viewer.reset();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        settle();
        // The clock, the applications hook, the storyboard table and the configuration are shared
        // by the process, so each is put back for the tests that follow.
        platform::Clock::shared().useSystemTime();
        platform::DocumentInteractionController::applicationsHook().reset();
        zova::NUVStoryboardAdditions::resetForTesting();
        configure(std::nullopt);
        // Downloads stay in the temporary folder under these names. They are removed so that a
        // later check that no file exists is not misled by an earlier test's file; remove() on a
        // missing file just returns false.
        for (const char* name : {checklistName, "download", "display.usdz"}) (void)fs::remove(temporaryFile(name));
        ApiTest::TearDown();
    }

    static void configure(const std::optional<platform::Value>& timeout) {
        platform::Dictionary values;
        // Without a value an empty dictionary is written, so the file exists in either case and
        // only the key is absent.
        if (timeout) values.set(WebViewViewController::DownloadTimeoutKey, *timeout);
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(), values,
                                                      platform::PropertyList::Format::Binary));
        // Drops the values already read, so that the next lookup sees the file just written.
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    static std::string temporaryFile(const std::string& name) { return platform::AppContainer::temporaryPath() + "/" + name; }
    // The condition never holds, so the main run loop always runs for the full time. That gives
    // steps posted from other queues a chance to arrive.
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    platform::URL address(const std::string& path) { return *platform::URL::parse(backend().baseURL() + path); }
    // The main queue and the animations on, until done holds (real seconds).
    bool pumpUntil(const std::function<bool()>& done, double seconds = 10) {
        // The driver settles before each check of done, because the card's dismissal and what is
        // presented after it need the main queue to move on. On a time-out the result is false, so
        // callers have to assert it.
        return apitest::waitFor(
            [&] {
                driver->settle();
                return done();
            },
            seconds);
    }
    // Null both when nothing is presented and when the viewer presents something else, such as the
    // menu or an alert.
    std::shared_ptr<ModalProgressViewController> card() {
        return std::dynamic_pointer_cast<ModalProgressViewController>(viewer->presentedViewController());
    }
    bool menuShown() {
        const auto& menu = viewer->documentInteractionController();
        return menu && menu->isMenuVisible();
    }
    // Both halves are needed: the viewer must have let go of its card, and the card must no longer
    // be the presented controller.
    bool downloadEnded() {
        return !viewer->progressCard() && !card();
    }

    platform::ScriptedWebEngine::Installation engine;
    // Bound to backend() while the fixture is constructed, which is before SetUp runs.
    zovatest::ViewerDownloadRoutes files{backend()};
    zovatest::HoldGate gate;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<WebViewViewController> viewer;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(WebViewDownloadTest, AFileLinkShowsTheCardThenOffersTheFileAtTheRightButtonOrTheViewsCorner) {
    const std::string bytes(3000, 'x');
    for (bool withButton : {true, false}) {
        SCOPED_TRACE(withButton ? "right button" : "no right button");
        std::shared_ptr<platform::BarButtonItem> button;
        if (withButton) {
            button = std::make_shared<platform::BarButtonItem>();
            button->setTitle("Options");
        }
        // The button is set before the download starts, and the second pass clears the one left
        // over from the first.
        viewer->navigationItem()->setRightBarButtonItems(button ? platform::NavigationItem::Items{button}
                                                                : platform::NavigationItem::Items{});
        driver->settle();
        files.hold(checklistPath, gate, "%PDF-1.4 " + bytes, checklistName);

        viewer->downloadFileLinkWithUrl(address(checklistPath));
        driver->settle();
        // Kept beyond the dismissal, since the label's final text is read from it after the card
        // has gone.
        auto shown = card();
        ASSERT_TRUE(shown) << "no progress card";
        EXPECT_EQ(shown->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Custom);
        EXPECT_TRUE(std::dynamic_pointer_cast<zova::AlertModalPresentationController>(shown->presentationController()));
        ASSERT_TRUE(gate.waitForArrivals(1)) << "the download started only once the card was up";
        gate.releaseOne();

        ASSERT_TRUE(pumpUntil([&] { return menuShown(); })) << "no open-in menu";
        // The card went first: the menu is what the viewer presents now.
        EXPECT_EQ(viewer->presentedViewController(), viewer->documentInteractionController()->menu());
        EXPECT_FALSE(viewer->progressCard());
        // "%PDF-1.4 " is 9 bytes long, so the total is 3000 + 9 = 3009. The card must have ended
        // on the full size, received and expected alike.
        const std::string size = platform::ByteCountFormatter::stringFromByteCount(static_cast<std::int64_t>(bytes.size() + 9));
        EXPECT_EQ(shown->descriptionLabel()->text(), size + " of " + size);
        EXPECT_EQ(viewer->documentInteractionController()->url().path(), temporaryFile(checklistName));
        EXPECT_EQ(webViewDownloadRead(temporaryFile(checklistName)), "%PDF-1.4 " + bytes);
        auto popover = viewer->documentInteractionController()->menu()->popoverPresentationController();
        // With a right button the popover hangs on that button and no rectangle is set. Without
        // one the anchor is an empty rectangle at the top right corner of the view, at maxX and
        // minY.
        if (withButton) {
            ASSERT_TRUE(popover);
            EXPECT_EQ(popover->barButtonItem(), button);
            EXPECT_FALSE(viewer->documentInteractionController()->anchorRect());
        } else {
            const auto bounds = viewer->view()->bounds();
            EXPECT_EQ(viewer->documentInteractionController()->anchorRect(),
                      std::optional<platform::Rect>(platform::Rect{bounds.maxX(), bounds.minY(), 0, 0}));
        }
        // The menu is the viewer's presented controller, so it has to go before the next pass can
        // put up a card.
        viewer->documentInteractionController()->dismissMenu(false);
        driver->settle();
    }
}

TEST_F(WebViewDownloadTest, TheFileKeepsTheServersNameOrDownloadAndASecondOfTheNameReplacesTheFirst) {
    struct Case {
        const char* name;
        const char* path;
        const char* suggested;
        const char* kept;
    };
    // The root path gives no name of its own either.
    const std::vector<Case> cases = {
        {"first of the name", checklistPath, checklistName, checklistName},
        {"second of the name", "/content/files/checklist-v2", checklistName, checklistName},
        {"no name at all", "/", "", "download"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The body contains the case's name, so the first two files differ although they are kept
        // under one name. Reading "bytes of second of the name" back proves that the earlier file
        // was replaced, not kept beside the new one.
        const std::string body = std::string("bytes of ") + c.name;
        files.serve(c.path, body, c.suggested);
        viewer->downloadFileLinkWithUrl(address(c.path));
        ASSERT_TRUE(pumpUntil([&] { return menuShown(); }));
        EXPECT_EQ(viewer->documentInteractionController()->url().path(), temporaryFile(c.kept));
        EXPECT_EQ(webViewDownloadRead(temporaryFile(c.kept)), body);
        viewer->documentInteractionController()->dismissMenu(false);
        driver->settle();
    }
}

TEST_F(WebViewDownloadTest, CancellingDismissesTheCardAndShowsNothing) {
    files.hold(checklistPath, gate, "%PDF-1.4 late", checklistName);
    viewer->downloadFileLinkWithUrl(address(checklistPath));
    driver->settle();
    auto shown = card();
    ASSERT_TRUE(shown);
    // Makes sure that the request is out, so that the cancel meets a running download and not one
    // yet to start.
    ASSERT_TRUE(gate.waitForArrivals(1));

    shown->didCancel(shown->cancelButton().get());
    ASSERT_TRUE(pumpUntil([&] { return downloadEnded(); }));
    // The reply is let go only after the card has closed, and the time that follows lets a late
    // result come through. Were it still handled, a menu, an alert or a file would show up in the
    // checks below.
    gate.releaseAll();
    settle(0.2);
    driver->settle();

    EXPECT_FALSE(viewer->presentedViewController());
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_FALSE(menuShown());
    EXPECT_FALSE(fs::exists(temporaryFile(checklistName)));
}

TEST_F(WebViewDownloadTest, AFailedDownloadDismissesTheCardThenShowsTheErrorAlert) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases = {
        {"held past a one-second time-out",
         [this] {
             // The configuration is written before the download begins, and the reply stays at the
             // gate beyond that one second, so only the time-out can end this case.
             configure(platform::Value(1.0));
             files.hold(checklistPath, gate, "%PDF-1.4 late", checklistName);
         }},
        {"server error",
         [this] {
             // Takes the one-second limit away again. The dropped connection after it sets no
             // configuration of its own and relies on this.
             configure(std::nullopt);
             files.refuse(checklistPath, 500);
         }},
        {"dropped connection", [this] { files.drop(checklistPath); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        viewer->downloadFileLinkWithUrl(address(checklistPath));
        driver->settle();
        ASSERT_TRUE(card());

        // Twenty real seconds instead of the usual ten, as the first case has to wait out its
        // time-out before an alert can appear.
        ASSERT_TRUE(pumpUntil([&] { return driver->alert().dialog != nullptr; }, 20));
        auto alert = driver->alert();
        EXPECT_EQ(viewer->presentedViewController(), alert.dialog) << "the card is still up";
        // A missing title and an empty one both pass; the message carries the whole text.
        EXPECT_EQ(alert.title.value_or(""), "");
        EXPECT_EQ(alert.message, std::optional<std::string>("The file could not be downloaded."));
        EXPECT_EQ(alert.actions, (std::vector<std::string>{"OK"}));
        EXPECT_FALSE(menuShown());
        EXPECT_FALSE(fs::exists(temporaryFile(checklistName)));
        ASSERT_TRUE(driver->tapAlertAction("OK"));
        driver->settle();
        EXPECT_FALSE(viewer->presentedViewController());
        // Frees the reply that the time-out case left at the gate before the next case arranges
        // its own.
        gate.releaseAll();
        settle(0.1);
    }
}

TEST_F(WebViewDownloadTest, TheTimeOutIsTheConfiguredNumberOfSecondsElseSixty) {
    struct Case {
        const char* name;
        std::optional<platform::Value> value;
        double seconds;
    };
    // Whole and fractional numbers above zero are used as given. Text, zero, a negative number and
    // a boolean fall back to 60, so true is not read as one second.
    const std::vector<Case> cases = {
        {"absent", std::nullopt, 60},        {"whole number", platform::Value(5), 5},
        {"fraction", platform::Value(2.5), 2.5}, {"text", platform::Value("soon"), 60},
        {"zero", platform::Value(0), 60},    {"negative", platform::Value(-3.0), 60},
        {"boolean", platform::Value(true), 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configure(c.value);
        EXPECT_EQ(WebViewViewController::downloadTimeoutInterval(), c.seconds);
    }
}

TEST_F(WebViewDownloadTest, AnARLinkIsDownloadedAndPreviewedAsOneItem) {
    // The route suggests no file name, so "display.usdz" as the kept name has to come from the
    // last part of the address.
    files.serve("/content/files/display.usdz", "usdz bytes", "", "model/vnd.usdz+zip");
    viewer->previewARFileWithUrl(address("/content/files/display.usdz"));
    driver->settle();
    EXPECT_TRUE(card());
    // While the card is up this is the remote address; the item previewed further down is the
    // local copy in the temporary folder.
    EXPECT_EQ(viewer->previewFileURL(), std::optional<platform::URL>(address("/content/files/display.usdz")));

    ASSERT_TRUE(pumpUntil(
        [&] { return std::dynamic_pointer_cast<platform::DocumentPreviewController>(viewer->presentedViewController()) != nullptr; }));
    auto preview = std::dynamic_pointer_cast<platform::DocumentPreviewController>(viewer->presentedViewController());
    driver->settle();
    EXPECT_FALSE(viewer->progressCard());
    EXPECT_EQ(preview->numberOfItems(), 1);
    EXPECT_EQ(preview->currentPreviewItem(), std::optional<platform::URL>(platform::URL::fileURL(temporaryFile("display.usdz"))));
    EXPECT_EQ(webViewDownloadRead(temporaryFile("display.usdz")), "usdz bytes");
    // The preview gets its one item from the viewer, which acts as the data source.
    EXPECT_EQ(preview->dataSource(), std::static_pointer_cast<platform::DocumentPreviewDataSource>(viewer));
}

}  // namespace
