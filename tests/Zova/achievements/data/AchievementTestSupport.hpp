/*
 * Lets a test start store work through main() and then turn the main run loop in waitFor until a
 * flag set by the callback becomes true. The store is built after the base test's setup and
 * released before its teardown. Tests get their JSON input from fixture() or parsed().
 */
#pragma once
// A store with the achievement entities over a fresh container, a learner signed in, and the
// fixtures of this folder.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVLearnBadgeIDs.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"
#include "tests/support/SourceTree.hpp"

namespace achievementtest {

// An unreadable file throws with its name. The parse result is dereferenced directly, so a fixture
// has to be valid JSON.
inline platform::Value fixture(const std::string& name) {
    auto bytes = platform::readFile(zovatest::sourcePath("tests/Zova/achievements/data/data/" + name));
    if (!bytes) throw std::runtime_error("missing fixture " + name);
    return *platform::JSON::parse(*bytes);
}

inline platform::Value parsed(const std::string& json) { return *platform::JSON::parse(json); }

class AchievementStoreTest : public zovatest::StoreTest {
protected:
    static constexpr std::int64_t Learner = 3;

    void SetUp() override {
        StoreTest::SetUp();
        signIn(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
    }
    void TearDown() override {
        // Removed first, because a hook installed by a derived test may capture that test.
        zova::NUVLearnBadgeIDs::learnBadgeIDsHook().reset();
        // A block may queue another one, so passes repeat until one runs nothing, all while store_
        // still exists.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        store_.reset();
        StoreTest::TearDown();
    }

    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    // Runs the main thread until done (or five seconds).
    static void waitFor(const bool& done) { ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 5.0)); }

    std::unique_ptr<zova::NUVPersistentStore> store_;
};

}  // namespace achievementtest
