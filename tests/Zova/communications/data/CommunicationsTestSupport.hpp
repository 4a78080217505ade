/*
 * Turns the service's callback-style calls into straight-line steps for tests. An import is handed
 * to the service, the main loop runs until the completion has come, and settle then lets the
 * changes arrive in the main context, which is where record, state and countOf read. Names of
 * posted notifications gather in a list that takePosted hands over and empties. Tear-down works in
 * roughly the reverse order of set-up and puts process-wide settings back, so tests have to go
 * through the base SetUp and TearDown.
 */
#pragma once
// A fresh container and store with the communication records for each test, the service pointed
// at it, learner 7 signed in (locale en_US) and a manual clock; the notifications the import posts
// are recorded. Queued operations run when the test lets the main loop run.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace communicationstest {

using MetaData = zova::NUVCommunicationAssetMetaData;
using UserData = zova::NUVCommunicationAssetUserData;
using Service = zova::NUVCommunicationPersistentService;

// SetUp signs in the first learner. The second one shows what is kept per learner and what two
// learners share, such as a record's reference count.
inline constexpr std::int64_t Learner = 7;
inline constexpr std::int64_t OtherLearner = 8;
// 2025-06-01 00:00:00 UTC.
inline constexpr std::int64_t Now = 1748736000000;

class CommunicationsTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        signIn(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // Both sets of entities have to be registered before the store is made from the builder.
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerCommunicationsEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // clear it before the store goes.
        Service::setStore(store_.get());
        for (const char* name : {Service::MetaDataChangedNotification, Service::UnreadCountChangedNotification})
            observations_.push_back(platform::NotificationCenter::defaultCenter().observe(
                name, nullptr, nullptr, [this](const platform::Notification& notification) {
                    // The lock allows a notification to be posted on another thread while a test
                    // reads the list.
                    std::lock_guard lock(mutex_);
                    posted_.push_back(notification.name);
                }));
    }
    void TearDown() override {
        // Work still queued has to run first, while the store that settle uses exists. The
        // observers go next because their callbacks use this fixture, and the service lets go of
        // the store before it is destroyed.
        settle();
        observations_.clear();
        Service::setStore(nullptr);
        store_.reset();
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        (void)platform::UserDefaults::standard().remove(zova::NUVAppSession::TrainingModeKey);
        setStaging(false, std::nullopt);
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
        platform::Clock::shared().useSystemTime();
        StoreTest::TearDown();
    }

    // Runs the main queue until the units queued so far, and those they queue in turn, have run.
    void settle() {
        // A round queues a marker behind the waiting units and runs the loop until the marker has
        // run. If A queues B and B queues C, they run in rounds one, two and three. Six rounds
        // follow a chain that deep and no deeper, and work on other queues is not waited for.
        for (int round = 0; round < 6; ++round) {
            bool done = false;
            store_->mainObjectContext()->perform([&] { done = true; });
            ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 10));
        }
    }
    static void waitFor(const std::function<bool()>& done) {
        // A timeout fails the test but ends this helper alone, so the caller goes on with whatever
        // is there.
        ASSERT_TRUE(platform::RunLoop::main().runUntil(done, 10));
    }

    // The import through the service; its errors, with the merge into the main context done.
    std::vector<platform::Error> import(const platform::Array& items) {
        // The flag is atomic because the completion may run on another thread. It is set after the
        // errors are copied, so they are complete once the wait sees it.
        std::atomic<bool> done = false;
        std::vector<platform::Error> errors;
        Service::saveCommunicationData(items, [&](const std::vector<platform::Error>& reported) {
            errors = reported;
            done = true;
        });
        waitFor([&] { return done.load(); });
        settle();
        return errors;
    }
    std::vector<std::string> takePosted() {
        std::lock_guard lock(mutex_);
        // Leaves the list empty, so a call returns what was posted since the previous call.
        return std::exchange(posted_, {});
    }

    Service::Context main() const { return store_->mainObjectContext(); }
    std::shared_ptr<MetaData> record(std::int64_t ID) {
        auto found = main()->first<MetaData>(MetaData::assetIDKey == ID);
        return found ? *found : nullptr;
    }
    std::shared_ptr<UserData> state(std::int64_t ID, std::int64_t learner = Learner) {
        // A state is found by asset and learner together. The default is learner 7 whoever is
        // signed in at the moment.
        auto found = main()->first<UserData>(UserData::assetIDKey == ID && UserData::learnerIDKey == learner);
        return found ? *found : nullptr;
    }
    // A failed count gives 99, which cannot be mistaken for an empty table.
    std::size_t countOf(const char* entity) { return main()->count(platform::FetchRequest(entity)).value_or(99); }

    // A current package of the communication on disk.
    static std::string writePackage(std::int64_t ID) {
        std::string folder = *Service::communicationAssetPackageFolderPath(ID);
        EXPECT_TRUE(platform::writeFileAtomically(folder + "/index.html", platform::Text::data("<html></html>")));
        return folder;
    }

    static platform::Dictionary item(std::int64_t ID, platform::Dictionary fields = {}) {
        fields.set("assetID", ID);
        // Two imports of an item without a timestamp both carry 1000, so the second counts as
        // unchanged; a test passes a higher value, such as 2000, to make a newer version.
        if (!fields.contains("modifiedTimestamp")) fields.set("modifiedTimestamp", 1000);
        return fields;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::vector<platform::NotificationCenter::Observation> observations_;
    // Guards the list of posted names below it.
    std::mutex mutex_;
    std::vector<std::string> posted_;
};

}  // namespace communicationstest
