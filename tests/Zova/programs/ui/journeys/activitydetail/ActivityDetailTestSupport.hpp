#pragma once
// The program screens of the journey in the dashboard's world (the real store filled from the
// local back end, the demo learner signed in, metrics stored) with the activity fixture of the
// catalogue stored for that learner on the main context; screens made from the "ForYou" scene
// (whose segues reach the learn pager and guided-learning screens of the "Learn" scene).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/TimeZone.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/resources/SceneResource.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"
#include "Zova/learn/ui/NUVLearnGuidedLearningTavix.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/ui/journeys/ActivityDetailGallery.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace activitydetailtest {

using zova::ActivityDetailFixture;

inline std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

class ActivityScreensTest : public dashboardscreentest::DashboardScreenTest {
protected:
    void SetUp() override {
        DashboardScreenTest::SetUp();
        // A fresh scene registry, so the scenes are built with these screens on their first use.
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerProgramsLayouts();
        (void)zova::NUVLearnAssetDetailViewController::registerScene();
        (void)zova::NUVLearnGuidedLearningTavix::registerScene();
        learner = zova::NUVAppSession::sharedSession().learnerID().value_or(0);
        fixture = ActivityDetailFixture::store(mainContext(), learner);
        ActivityDetailFixture::writePictures();
    }
    void TearDown() override {
        platform::TimeZone::setDefault(std::nullopt);
        DashboardScreenTest::TearDown();
        zova::NUVStoryboardAdditions::resetForTesting();
    }

    static std::shared_ptr<platform::ManagedObjectContext> mainContext() {
        return zova::NUVProgramPersistenceService::store().mainObjectContext();
    }
    template <class T>
    static std::shared_ptr<T> fromScene(const char* identifier) {
        auto scene = zova::NUVStoryboardAdditions::forYouStoryboard();
        return scene ? std::dynamic_pointer_cast<T>(scene->instantiateViewController(identifier)) : nullptr;
    }
    void push(const std::shared_ptr<platform::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
        settle();
    }
    std::vector<storedeventstest::StoredEvent> storedEvents() { return storedeventstest::storedEventsIn(events_); }
    std::vector<std::string> storedEventNames() {
        std::vector<std::string> names;
        for (const auto& event : storedEvents()) names.push_back(event.name.value_or(""));
        return names;
    }

    std::int64_t learner = 0;
    ActivityDetailFixture fixture;
};

}  // namespace activitydetailtest
