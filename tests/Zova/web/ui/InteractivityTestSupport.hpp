/*
 * Builds the object graph a player test needs and takes it down again. A test writes chapters with
 * chapterFiles, gives the paths to makePlayer and hands the result to present. That order matters,
 * because makePlayer creates the host and navigation controller that present presents from.
 * visiblePage and playerShown read the player member, which present fills, so a player that was
 * only made counts as not shown.
 */
#pragma once
// For the interactivity player's tests: the app's scenes with this library's screens, chapter
// files written into the test's container, and a player from the "Learn" scene presented over a
// host in a navigation controller, as the launcher presents it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterViewController.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityChapterWebView.hpp"
#include "Zova/web/ui/NUVHTMLInteractivityViewController.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace interactivitytest {

using zova::NUVHTMLInteractivityChapterViewController;
using zova::NUVHTMLInteractivityViewController;

class InteractivityTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        zovatest::WebTest::SetUp();
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerWebScreens();
        folder = platform::AppContainer::temporaryPath() + "/package";
        // A failure here skips the test body, but TearDown still runs; that is one reason it
        // checks player for null.
        ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
    }
    void TearDown() override {
        // A test may end with the player still up, so it is dismissed through its presenter before
        // the references go.
        if (player && player->presentingViewController()) {
            player->presentingViewController()->dismiss(false);
            driver->runUntilIdle();
        }
        player.reset();
        navigation.reset();
        host.reset();
        // Runs what the releases queued while the driver of the base fixture still exists.
        driver->runUntilIdle();
        zova::NUVStoryboardAdditions::resetForTesting();
        zovatest::WebTest::TearDown();
    }

    void useTablet() {
        app->applyProfile(platform::DeviceProfile::tablet());
        driver->runUntilIdle();
    }

    // A chapter file in the package folder; its path.
    std::string chapterFile(const std::string& name, const std::string& html) {
        std::string path = folder + "/" + name;
        // EXPECT because ASSERT needs a void function; a failed write is recorded and the path is
        // returned anyway.
        EXPECT_TRUE(platform::writeFileAtomically(path, platform::Data(html.begin(), html.end())));
        return path;
    }
    // Numbers run from 1: a count of 2 gives chapter1.html and chapter2.html, titled "Chapter 1"
    // and "Chapter 2", so pages can be told apart. Zero gives an empty list.
    std::vector<std::string> chapterFiles(int count) {
        std::vector<std::string> paths;
        for (int i = 1; i <= count; ++i)
            paths.push_back(chapterFile("chapter" + std::to_string(i) + ".html",
                                        "<html><head><title>Chapter " + std::to_string(i) + "</title></head></html>"));
        return paths;
    }

    // The player from the scene, configured as the launcher does; not yet presented.
    std::shared_ptr<NUVHTMLInteractivityViewController> makePlayer(std::vector<std::string> paths) {
        // Each call replaces host and navigation, so a player made earlier no longer matches them.
        host = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(host);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        auto made = std::dynamic_pointer_cast<NUVHTMLInteractivityViewController>(
            zova::NUVStoryboardAdditions::instantiateContentPlayersHTMLInteractivityVC());
        // A scene of another class makes the cast null; the test fails here and the caller gets
        // nullptr.
        EXPECT_TRUE(made);
        if (!made) return nullptr;
        made->setAssetID(2007);
        made->setPrincipalAssetID(2007);
        made->setChapterPaths(std::move(paths));
        made->setShowCloseButton(true);
        made->setContainingController(host);
        made->configureSupportedInterfaceOrientations();
        return made;
    }
    // Presented without animation from where the launcher presents it.
    void present(const std::shared_ptr<NUVHTMLInteractivityViewController>& made) {
        // Kept in the member so that TearDown can dismiss it.
        player = made;
        std::shared_ptr<platform::ViewController> presenter = host;
        if (!zova::NUVDeviceAdditions::isTavix()) presenter = navigation;
        presenter->present(player, false);
        advance(1);
    }

    // The first of the player's child controllers, or null without a player, without pages, or
    // when that child is of another class.
    std::shared_ptr<NUVHTMLInteractivityChapterViewController> visiblePage() const {
        if (!player || player->viewControllers().empty()) return nullptr;
        return std::dynamic_pointer_cast<NUVHTMLInteractivityChapterViewController>(player->viewControllers().front());
    }
    // The player's presenter still shows it.
    bool playerShown() const { return player && player->presentingViewController() != nullptr; }

    std::string folder;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<NUVHTMLInteractivityViewController> player;
};

}  // namespace interactivitytest
