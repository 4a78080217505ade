/*
 * The list of learners an administrator recently viewed as is tested here against a real store
 * built for each test. The add helper writes entries and runs the main loop until the completion
 * arrives; shown then reads the list as the signed-in administrator sees it, while storedCount
 * counts the rows of all administrators. Comparing the two tells rows that are hidden from rows
 * that are not there.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/admin/data/NUVAdminEntities.hpp"
#include "Zova/admin/data/NUVRecentViewAs.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace recentviewastest {

using zova::NUVRecentViewAs;

class RecentViewAsTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        signIn(900);
        // Both groups of entities have to be registered before the store is built from the
        // builder.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerAdminEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::DiscoverPersistentService::useStore(store_.get());
    }
    void TearDown() override {
        // The empty block waits for its turn on the background context, so writes queued before it
        // are done before the store goes away.
        if (auto context = zova::DiscoverPersistentService::backgroundContext()) context->performAndWait([] {});
        // The service holds a plain pointer to the store, so it is withdrawn before the store is
        // destroyed.
        zova::DiscoverPersistentService::useStore(nullptr);
        store_.reset();
        zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        StoreTest::TearDown();
    }
    static platform::Dictionary entry(std::int64_t viewed, std::int64_t timestamp, std::string first = "F") {
        return {{"viewAsLearnerID", viewed}, {"firstName", first}, {"lastName", "L"}, {"email", "e@x"}, {"timestamp", timestamp}};
    }
    void add(platform::Array entries) {
        // The completion shares ownership of the flag, so one that comes after the wait has timed
        // out still writes to valid memory.
        auto done = std::make_shared<std::atomic<bool>>(false);
        NUVRecentViewAs::addToViewAsRecents(std::move(entries), [done] { *done = true; });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([done] { return done->load(); }, 5));
    }
    static std::vector<std::int64_t> shown() {
        std::vector<std::int64_t> viewed;
        // A record without a learner ID appears as -1, so it fails the comparison instead of being
        // passed over.
        for (const auto& record : NUVRecentViewAs::fetchViewAsRecents()) viewed.push_back(record->viewAsLearnerID().value_or(-1));
        return viewed;
    }
    std::size_t storedCount() {
        std::size_t count = 0;
        store_->mainObjectContext()->performAndWait([&] {
            count = store_->mainObjectContext()->count(platform::Fetch<NUVRecentViewAs>()).value_or(0);
        });
        return count;
    }
    void configure(platform::Value limit) {
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(),
                                                      platform::Dictionary{{NUVRecentViewAs::MaxRecentsKey, limit}},
                                                      platform::PropertyList::Format::Binary));
        // Drops the values held in memory, so that the next read has to use the file just written.
        zova::NUVConfiguration::sharedConfiguration().clear();
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
};

TEST_F(RecentViewAsTest, OneRowPerViewedLearnerNewestFirstPerAdministrator) {
    add({entry(2, 100), entry(3, 200)});
    // Learner 2 moves from time 100 to 300 and so passes learner 3 at 200.
    add({entry(2, 300, "Renamed")});
    EXPECT_EQ(shown(), (std::vector<std::int64_t>{2, 3}));
    EXPECT_EQ(storedCount(), 2u) << "viewing the same learner again moves its time stamp";
    EXPECT_EQ(NUVRecentViewAs::fetchViewAsRecents()[0]->firstName(), "Renamed");

    // A second administrator on the device has a list of their own.
    signIn(901);
    EXPECT_TRUE(shown().empty());
    add({entry(2, 50)});
    EXPECT_EQ(shown(), (std::vector<std::int64_t>{2}));
    // The row for learner 2 under administrator 901 is separate from the one under 900: two rows
    // plus one make 3.
    EXPECT_EQ(storedCount(), 3u);

    // While viewing as learner 2, the recents stay the administrator's.
    signIn(900);
    auto viewing = std::make_shared<zova::NUVProfileViewAsSelection>();
    viewing->viewAsOn = true;
    viewing->learnerID = 2;
    zova::NUVAppSession::sharedSession().setViewAsSelection(viewing);
    add({entry(4, 400)});
    // The times are 400, 300 and 200. Administrator 901's row for learner 2 at time 50 does not
    // appear.
    EXPECT_EQ(shown(), (std::vector<std::int64_t>{4, 2, 3}));

    // Nobody signed in: nothing written, nothing shown.
    zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
    signOut();
    add({entry(5, 500)});
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(storedCount(), 4u);
}

TEST_F(RecentViewAsTest, TheShownListIsCutAtTheConfiguredLimitAndNothingIsPruned) {
    platform::Array entries;
    // The number serves as both learner ID and time stamp, so 105 is the newest entry and must
    // head the list at each limit.
    for (std::int64_t n = 1; n <= 105; ++n) entries.push_back(entry(n, n));
    add(std::move(entries));
    struct Case {
        std::optional<platform::Value> limit;
        std::size_t shown;
    };
    // Only a real number sets the limit. The text "3" falls back to 100, and so does the last row,
    // for which the loop writes a truth value.
    const Case cases[] = {{platform::Value(3), 3}, {platform::Value("3"), 100}, {std::nullopt, 100}};
    for (const Case& c : cases) {
        if (c.limit)
            configure(*c.limit);
        else
            configure(platform::Value(true));
        auto list = shown();
        ASSERT_EQ(list.size(), c.shown);
        EXPECT_EQ(list.front(), 105);
    }
    EXPECT_EQ(storedCount(), 105u);
}

}  // namespace recentviewastest
