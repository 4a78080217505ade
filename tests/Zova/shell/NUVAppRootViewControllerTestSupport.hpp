/*
 * Builds and clears the process-wide state that a root controller test depends on. SetUp registers
 * screens and signs in, the test then calls makeRoot or presentMainScreen and switches session
 * modes with the static setters, and TearDown puts the shared state back. A test that needs the
 * tablet calls useTablet before the root is made, so that the view loads under that profile.
 */
#pragma once
// The root controller on a window, with a learner signed in and the main scene's shell screens
// contributed, as the main screen's presentation leaves it: tabs built and arranged for the
// window's traits, the tab bar faded in.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/TabBar.hpp"
#include "Platform/ui/controllers/TabBarItem.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Zova/achievements/ui/NUVNotificationBanner.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/profile/ui/ProfileScreensRegistration.hpp"
#include "Zova/search/ui/SearchViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/shell/RootSplitViewControllerTavix.hpp"
#include "Zova/shell/ShellScreens.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace roottest {

// Created on the first call and kept until the process ends, so tests in one run share a single
// container.
inline platform::TemporaryContainer& container() {
    static platform::TemporaryContainer instance;
    return instance;
}

class RootControllerTest : public UITest {
protected:
    static constexpr std::int64_t Learner = 4242;

    void SetUp() override {
        UITest::SetUp();
        // Called for its side effect: the first test creates the container before the
        // registrations and sign-in below.
        container();
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerShellScreens();
        zova::registerProfileScreens();
        // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
        ASSERT_TRUE(zova::SearchViewController::registerScreen());
        zova::NUVNotificationBanner::registerLayout();
        signIn();
    }

    void TearDown() override {
        // The window and the member both own the controller, so both let go before the loop is
        // drained. Work left by its destruction then runs before the session is cleared.
        window->setRootViewController(nullptr);
        root.reset();
        driver->runUntilIdle();
        auto& session = zova::NUVAppSession::sharedSession();
        session.setSyncing(false);
        session.setTrainingMode(false);
        session.setUserSelectedAudiences(nullptr);
        session.setViewAsSelection(nullptr);
        session.setLearnerDetails(nullptr);
        // The shared source can be null, hence the check.
        if (auto alerts = zova::AlertsDataSource::shared()) alerts->clear();
        platform::ApplicationState::setIconBadgeNumber(0);
        zova::NUVStoryboardAdditions::resetForTesting();
        UITest::TearDown();
    }

    static void signIn() {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = Learner;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    static void setStaging(bool on) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = on;
        // Off means no selection at all, not a selection whose flag is false; setViewAs does the
        // same.
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(on ? selection : nullptr);
    }
    static void setViewAs(bool on) {
        auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
        selection->viewAsOn = on;
        zova::NUVAppSession::sharedSession().setViewAsSelection(on ? selection : nullptr);
    }

    // The root on the window, without its main screen yet.
    void makeRoot() {
        root = zova::NUVAppRootViewController::create();
        window->setRootViewController(root);
        driver->settle();
    }

    // As the main screen's presentation leaves it.
    void presentMainScreen() {
        // Keeps a root the test has already made and adjusted.
        if (!root) makeRoot();
        // The tabs must exist before they can be arranged for the traits.
        root->initTabs();
        root->configureNavigationForCurrentTraits();
        root->tabBar()->setAlpha(1);
        driver->settle();
    }

    void useTablet() { driver->applyProfile(platform::DeviceProfile::tablet()); driver->settle(); }

    std::shared_ptr<platform::ViewController> tab(std::size_t index) const { return root->viewControllers().at(index); }
    bool showsSplitOnly() const {
        // The size is tested first because front() on an empty vector is undefined.
        return root->viewControllers().size() == 1 && root->viewControllers().front() == root->tavixSplitViewController();
    }
    std::vector<std::string> tabTitles() const {
        std::vector<std::string> titles;
        for (const auto& item : root->tabBar()->items()) titles.push_back(item->title());
        return titles;
    }

    // Empty until makeRoot or presentMainScreen runs, so the helpers that read it need one of them
    // first.
    std::shared_ptr<zova::NUVAppRootViewController> root;
};

}  // namespace roottest
