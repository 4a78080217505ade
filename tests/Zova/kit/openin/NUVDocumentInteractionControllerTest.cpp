#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/documents/DocumentInteractionController.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/kit/NUVDocumentInteractionController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"

namespace openintest {
namespace {

using platform::DesktopApplication;
using platform::DocumentInteractionController;
using platform::URL;
using zova::NUVDocumentInteractionController;

std::string localized(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedStringForKey(key); }

// A page in a phone window offering files of the app's container.
class OpenInTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1800000000000));
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        page = std::make_shared<platform::ViewController>();
        window->setRootViewController(page);
        driver->settle();
    }
    void TearDown() override {
        if (page->presentedViewController()) page->dismiss(false);
        driver->settle();
        DocumentInteractionController::applicationsHook().reset();
        page.reset();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        platform::Clock::shared().useSystemTime();
    }
    URL file(const std::string& name) {
        const std::string path = container.path() + "/tmp/" + name;
        std::filesystem::create_directories(container.path() + "/tmp");
        std::ofstream(path) << "contents";
        return URL::fileURL(path);
    }
    static void installApplications(std::vector<DesktopApplication> applications) {
        DocumentInteractionController::applicationsHook().install([applications](const std::string&) { return applications; });
    }
    static NUVDocumentInteractionController& shared() {
        return NUVDocumentInteractionController::sharedDocumentInteractionController();
    }

    platform::TemporaryContainer container;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> page;
};

TEST_F(OpenInTest, AFileNothingOpensGetsTheNoAppAlertAndThePageStaysAsItWas) {
    installApplications({});
    const auto before = page->view()->subviews().size();
    const URL report = file("report.xyz");
    shared().presentOpenInMenuWithURL(report, {10, 20, 30, 40}, page);
    driver->settle();

    auto alert = driver->alert();
    ASSERT_TRUE(alert.dialog);
    EXPECT_EQ(alert.title, localized(NUVDocumentInteractionController::NoAppTitleKey));
    EXPECT_EQ(alert.message, localized(NUVDocumentInteractionController::NoAppMessageKey));
    EXPECT_EQ(alert.actions, std::vector<std::string>{localized(NUVDocumentInteractionController::OKTitleKey)});
    EXPECT_EQ(alert.dialog->preferredStyle(), platform::AlertDialog::Style::Alert);
    // The controller made for the file is kept while the alert is up.
    ASSERT_TRUE(shared().documentController());
    EXPECT_EQ(shared().documentController()->url(), report);
    EXPECT_FALSE(shared().documentController()->isMenuVisible());

    ASSERT_TRUE(driver->tapAlertAction(localized(NUVDocumentInteractionController::OKTitleKey)));
    driver->settle();
    EXPECT_EQ(page->presentedViewController(), nullptr);
    EXPECT_EQ(page->view()->subviews().size(), before);
    EXPECT_EQ(shared().documentController()->url(), report);
}

TEST_F(OpenInTest, TheMenuOpensFromTheRectangleOrTheWholeView) {
    installApplications({{"Viewer", "/usr/bin/true", "viewer.desktop"}});
    shared().presentOpenInMenuWithURL(file("guide.pdf"), {10, 20, 30, 40}, page);
    driver->settle();
    auto first = shared().documentController();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isMenuVisible());
    EXPECT_EQ(first->anchorRect(), (platform::Rect{10, 20, 30, 40}));
    EXPECT_FALSE(driver->alert().title == localized(NUVDocumentInteractionController::NoAppTitleKey));
    first->dismissMenu(false);
    driver->settle();

    shared().presentOpenInMenuWithURL(file("notes.pdf"), page);
    driver->settle();
    auto second = shared().documentController();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->isMenuVisible());
    EXPECT_EQ(second->anchorRect(), page->view()->frame());
    second->dismissMenu(false);
    driver->settle();
}

TEST_F(OpenInTest, ASecondOfferReleasesTheFirstController) {
    installApplications({});
    shared().presentOpenInMenuWithURL(file("one.xyz"), page);
    driver->settle();
    std::weak_ptr<DocumentInteractionController> first = shared().documentController();
    ASSERT_FALSE(first.expired());
    ASSERT_TRUE(driver->tapAlertAction(localized(NUVDocumentInteractionController::OKTitleKey)));
    driver->settle();
    EXPECT_FALSE(first.expired()) << "held until the next offer";

    const URL two = file("two.xyz");
    shared().presentOpenInMenuWithURL(two, page);
    driver->settle();
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(shared().documentController()->url(), two);
    ASSERT_TRUE(driver->tapAlertAction(localized(NUVDocumentInteractionController::OKTitleKey)));
    driver->settle();
}

TEST_F(OpenInTest, WebContentsFileLinksReachThePresenterThroughTheShellsHook) {
    zova::AppWiring::install();
    auto& hook = zova::NUVWebContentScreens::openInMenuHook();
    ASSERT_TRUE(hook.isInstalled());
    installApplications({{"Viewer", "/usr/bin/true", "viewer.desktop"}});
    struct Case {
        std::optional<platform::Rect> anchor;
        const char* name;
    } cases[] = {{platform::Rect{187, 99, 187, 1}, "tablet.pdf"}, {std::nullopt, "phone.pdf"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const URL linked = file(c.name);
        hook(linked, c.anchor, page);
        driver->settle();
        auto controller = shared().documentController();
        ASSERT_TRUE(controller);
        EXPECT_EQ(controller->url(), linked);
        EXPECT_TRUE(controller->isMenuVisible());
        EXPECT_EQ(controller->anchorRect(), c.anchor.value_or(page->view()->frame()));
        controller->dismissMenu(false);
        driver->settle();
    }
}

}  // namespace
}  // namespace openintest
