#pragma once
// The programs service over the in-process back end: the API test world (one loopback server for
// the process) with a store of the learn, program and streak records in the test's container,
// learner 501 signed in with an auth token, the clock, zone and locale of the program store tests,
// the learn, program and streak services pointed at the store and the programs routes answering
// from their fixtures. Answers of one call are counted, with the thread they came on.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/ProgramRoutes.hpp"

namespace programservicetest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVProgramsNetworkService;
using zova::backend::BackendReply;

// 2026-07-15 16:00 UTC, as the program store tests.
constexpr std::int64_t Now = 1784131200000;
constexpr std::int64_t Learner = 501;

// One call's answers: how many, the last error, and whether it came on the main thread or on the
// HTTP completion queue.
struct Answer {
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::optional<platform::Error> error;
    bool onMain = false;
    bool onCompletionQueue = false;

    NUVProgramsNetworkService::Completion completion() {
        return [this](const std::optional<platform::Error>& value) { record(value); };
    }
    void record(const std::optional<platform::Error>& value) {
        {
            std::lock_guard lock(mutex);
            error = value;
            onMain = platform::isMainThread();
            onCompletionQueue = platform::DispatchQueue::currentLabel() == zova::NUVNetworkService::CompletionQueueLabel;
        }
        ++calls;
    }
    bool cancelled() {
        std::lock_guard lock(mutex);
        return zova::NUVNetworkService::isCancellation(error);
    }
};

// Counts the posts of a notification, and whether each came on the main thread.
struct Posts {
    explicit Posts(const std::string& name) {
        observation = platform::NotificationCenter::defaultCenter().observe(
            name, nullptr, nullptr, [this](const platform::Notification& notification) {
                std::lock_guard lock(mutex);
                userInfo.push_back(notification.userInfo);
                allOnMain = allOnMain && platform::isMainThread();
                ++count;
            });
    }
    std::atomic<int> count{0};
    std::mutex mutex;
    std::vector<Value> userInfo;
    bool allOnMain = true;
    platform::NotificationCenter::Observation observation;
};

class ProgramServiceTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        signIn();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerProgramEntities(builder));
        EXPECT_TRUE(zova::registerStreakEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVProgramPersistenceService::useStore(store_.get());
        zova::NUVStreaksPersistentService::useStore(store_.get());
        routes.useFixtures();
    }
    void TearDown() override {
        settle();
        zova::NUVStreaksPersistentService::useStore(nullptr);
        zova::NUVProgramPersistenceService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        settle();
        store_.reset();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
        platform::Clock::shared().useSystemTime();
        ApiTest::TearDown();
    }

    void signIn() {
        auto details = apitest::learner(Learner, "auth-501");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    static void setStaging(bool on) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = on;
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(on ? selection : nullptr);
    }
    // Runs the main loop a little: long enough for a second answer that must not come, and for
    // work queued after an answer.
    static void settle(double seconds = 0.1) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    static bool answered(Answer& answer) {
        bool arrived = apitest::waitFor([&] { return answer.calls > 0; }, 15);
        settle();
        return arrived;
    }

    void fetchList(Answer& answer, std::int64_t programID = -1, std::int64_t storeID = -1) {
        NUVProgramsNetworkService::fetchProgramsListWithProgramID(programID, storeID, answer.completion());
        EXPECT_TRUE(answered(answer));
        EXPECT_EQ(answer.calls, 1) << "one answer";
    }
    // A full list fetch of the fixtures that must succeed.
    void fetchFixtureList() {
        Answer answer;
        fetchList(answer);
        ASSERT_FALSE(answer.error);
    }
    void fetchHistory(Answer& answer, std::int64_t programID = 10, std::int64_t storeID = 7) {
        NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(programID, storeID, answer.completion());
        EXPECT_TRUE(answered(answer));
        EXPECT_EQ(answer.calls, 1) << "one answer";
    }

    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        return main()->fetch<T>(platform::Fetch<T>()).value_or(std::vector<std::shared_ptr<T>>{});
    }
    template <class T>
    std::size_t count() {
        return all<T>().size();
    }
    // The programs stored, by recommendation ID.
    std::vector<std::int64_t> programIDs() {
        std::vector<std::int64_t> IDs;
        for (const auto& program : all<zova::NUVProgram>()) IDs.push_back(program->recommendationID().value_or(-1));
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }
    // The titles of the learner's program list in the session, in order.
    static std::vector<std::string> learnerProgramTitles() {
        std::vector<std::string> titles;
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        if (!details || !details->learnerPrograms) return titles;
        for (const auto& program : *details->learnerPrograms) {
            auto title = program ? program->programTitle() : std::nullopt;
            titles.push_back(title ? title->textValue().value_or("?") : "(none)");
        }
        return titles;
    }
    // Replaces the learner's program list in the session.
    static void setLearnerPrograms(const std::vector<Dictionary>& programs) {
        (void)zova::NUVAppSession::sharedSession().updateLearnerDetails([&](zova::NUVLearnerDetails& details) {
            details.learnerPrograms.emplace();
            for (const auto& program : programs)
                details.learnerPrograms->push_back(zova::NUVLearnerProgram::initWithProgramDetails(program));
        });
    }
    // Whether the session's learner details hold a program list at all.
    static bool holdsLearnerProgramList() {
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        return details && details->learnerPrograms;
    }
    static void dropLearnerProgramList() {
        (void)zova::NUVAppSession::sharedSession().updateLearnerDetails(
            [](zova::NUVLearnerDetails& details) { details.learnerPrograms.reset(); });
    }
    std::vector<apitest::RecordedRequest> requestsTo(const std::string& route) {
        return ApiTest::requestsTo(zovatest::ProgramRoutes::path(route));
    }

    zovatest::ProgramRoutes routes{backend()};

private:
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

}  // namespace programservicetest
