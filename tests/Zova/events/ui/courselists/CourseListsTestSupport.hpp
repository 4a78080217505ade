#pragma once
// The course lists over the course-work fixture (phone window, manual clock, learner 501, the real
// store, the local back end): event 5101 with session 6101 teaching course 7101, whose pre-work and
// post-work hold two assessments and a few resources each, fetched from the back end and stored;
// the learner's asset records; the metrics stored into a context of the store; the network up.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/events/ui/coursework/CourseWorkTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace courseliststest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::backend::BackendReply;

constexpr std::int64_t EventID = 5101;
constexpr std::int64_t SessionID = 6101;
constexpr std::int64_t CourseID = 7101;
constexpr const char* EventPath = "/NUVService/events/5101";

inline Dictionary assessment(std::int64_t id, const char* type, const std::string& title, std::optional<bool> passed = std::nullopt) {
    Dictionary item{{"type", type},         {"title", title},         {"assessmentID", id},
                    {"principalAssessmentID", id + 1000}, {"isCompleted", passed.has_value()}};
    if (passed) item.set("isPassed", *passed);
    return item;
}
inline Dictionary resource(Value assetID, std::int64_t position) { return Dictionary{{"assetID", assetID}, {"displayPosition", position}}; }

// The course's four assessments as the server first has them: quiz 8101 and survey 8102 before,
// poll 8103 and quiz 8104 after; nothing passed yet.
inline Array preAssessments() { return Array{assessment(8101, "QUIZ", "Launch Quiz", false), assessment(8102, "SURVEY", "Readiness Survey")}; }
inline Array postAssessments() { return Array{assessment(8103, "POLL", "Next Topic Poll"), assessment(8104, "QUIZ", "Final Quiz")}; }

inline Dictionary courseJSON(const Array& pre, const Array& post, const Array& preResources = {}, const Array& postResources = {}) {
    return Dictionary{{"id", CourseID},
                      {"title", "Product Essentials"},
                      {"assessments", Dictionary{{"preWork", pre}, {"postWork", post}}},
                      {"resources", Dictionary{{"preWork", preResources}, {"postWork", postResources}}}};
}
// The event's own state ("Closed" closes its course work) beside the learner's registration.
inline Dictionary eventWithCourse(const Dictionary& course, const std::string& eventStatus = "Open") {
    auto session = eventtest::sessionJSON(SessionID);
    session.set("course", course);
    auto event = eventtest::eventJSON(EventID, "Registered");
    event.set("eventStatus", eventStatus);
    event.set("sessions", Array{session});
    return event;
}

class CourseListsTest : public courseworktest::CourseWorkTest {
protected:
    void SetUp() override {
        CourseWorkTest::SetUp();
        zova::registerCourseListsLayouts();
        metrics_ = store_->newBackgroundContext();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(metrics_);
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
    }
    void TearDown() override {
        driver->settle();
        if (navigation && navigation->presentedViewController()) navigation->dismiss(false);
        driver->runUntilIdle();
        course.reset();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
        if (metrics_) metrics_->performAndWait([] {});
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        metrics_.reset();
        CourseWorkTest::TearDown();
    }

    // The event stored from the back end's answer; `course` the main context's record of 7101.
    void storeCourse(const Dictionary& courseObject, const std::string& eventStatus = "Open") {
        ASSERT_TRUE(importEvent(eventWithCourse(courseObject, eventStatus)));
        course = storedCourse();
        ASSERT_TRUE(course);
        backend().clearRequests();
    }
    std::shared_ptr<zova::NUVTrainingCourse> storedCourse() {
        auto found = store_->mainObjectContext()->fetch<zova::NUVTrainingCourse>(
            platform::Fetch<zova::NUVTrainingCourse>(zova::NUVTrainingCourse::courseIDKey == CourseID));
        return found && found->size() == 1 ? found->front() : nullptr;
    }
    // An empty store over new files, for the next case of a table.
    void freshStore() {
        course.reset();
        metrics_->performAndWait([] {});
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        metrics_.reset();
        zova::NUVTrainingEventsPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        settle();
        store_.reset();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() +
                                                                 "/Database");
        store_ = eventtest::makeEventStore();
        metrics_ = store_->newBackgroundContext();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(metrics_);
    }
    // The server's next answers for the event.
    void serverHas(const Dictionary& courseObject, const std::string& eventStatus = "Open") {
        routes().event(EventID, BackendReply::json(zovatest::EventRoutes::json(Value(eventWithCourse(courseObject, eventStatus)))));
    }

    // The learner's record of the asset (and its metadata), saved.
    std::shared_ptr<zova::NUVLearnAssetUserData> storeAsset(std::int64_t id, bool completed = false) {
        auto main = store_->mainObjectContext();
        auto meta = main->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(id);
        meta->setPrincipalAssetID(id);
        meta->setTitle("Asset " + std::to_string(id));
        meta->setAssetContentType("VIDEO");
        auto user = main->insert<zova::NUVLearnAssetUserData>();
        user->setLearnerID(eventtest::Learner);
        user->setAssetID(id);
        user->setIsCompleted(completed);
        user->setMetaData(meta);
        store_->saveContext(main);
        driver->runUntilIdle();
        return user;
    }

    // The screen pushed over the fixture's home screen, appeared and laid out.
    void push(const std::shared_ptr<platform::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        driver->runUntilIdle();
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }

    std::vector<storedeventstest::StoredEvent> metricsNamed(const std::string& name) {
        std::vector<storedeventstest::StoredEvent> found;
        for (auto& event : storedeventstest::storedEventsIn(metrics_))
            if (event.name == name) found.push_back(std::move(event));
        return found;
    }

    std::shared_ptr<zova::NUVTrainingCourse> course;

private:
    std::shared_ptr<platform::ManagedObjectContext> metrics_;
};

}  // namespace courseliststest
