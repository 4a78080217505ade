#pragma once
// A window on the phone profile with the app's own resources (pictures and named colours) and the
// learner's display texts saved in a container of the test's own, for the dashboard's cells.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace dashboardcelltest {

class DashboardCellTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        container_ = std::make_unique<platform::TemporaryContainer>();
        platform::Bundle::setMainPath("");
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 7201;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    void TearDown() override {
        zova::NUVLocalization::sharedLocalizer().clear();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        container_.reset();
        UITest::TearDown();
    }

    void useTexts(platform::Dictionary texts) {
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            platform::Dictionary{{"ZOVA", platform::Value(std::move(texts))}}, "en_US", &error));
    }

    // The window's text size and appearance, as the settings would change them.
    void useTraits(platform::ContentSizeCategory category,
                   platform::UserInterfaceStyle style = platform::UserInterfaceStyle::Light) {
        auto profile = app->profile();
        profile.contentSizeCategory = category;
        profile.appearance = style;
        app->applyProfile(profile);
        driver->runUntilIdle();
    }

private:
    std::unique_ptr<platform::TemporaryContainer> container_;
};

}  // namespace dashboardcelltest
