// The demo tenant's monthly program, fetched through the app's services into the store: its
// history holds a missed task that the timeline row shows as missed on its absolute due day, and
// an earned badge entry with its date for the badge rows.

#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/collections/ui/StatusLabel.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewCell.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementsNetworkService.hpp"
#include "tests/Zova/programs/data/ProgramServiceTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace demohistoryrowstest {

using programservicetest::Answer;

// The services' store and signed-in learner as the programs' service tests set them up, but with
// the demo tenant's routes alone (no test fixtures in front of them).
class DemoHistoryRowsTest : public apitest::ApiTest {
protected:
    // The order matters. The old database directory is removed before a store is opened, the
    // entities are registered before the store is built from them, and the services get the store
    // before anything is fetched.
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        // With the time, zone and locale fixed, the due day worked out from a timestamp does not
        // depend on the machine or on the day of the run.
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(programservicetest::Now));
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerProgramEntities(builder));
        EXPECT_TRUE(zova::registerStreakEntities(builder));
        EXPECT_TRUE(zova::registerAchievementEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The services get plain pointers while store_ keeps ownership, so TearDown has to take
        // the pointers back before it destroys the store.
        zova::NUVAchievementPersistentService::setStore(store_.get());
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVProgramPersistenceService::useStore(store_.get());
        zova::NUVStreaksPersistentService::useStore(store_.get());
        // The tenant's routes are installed first, and the learner is signed in with the tenant's
        // own token.
        tenant_.install(backend());
        auto details = apitest::learner(programservicetest::Learner, tenant_.authToken());
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // The history cell is loaded from a layout, so the layouts have to be registered before a
        // test asks for one.
        zova::registerProgramsLayouts();
    }
    // Undoes SetUp with care for late work: the main loop runs once while the services still have
    // the store and again after they have let go of it, and only then is the store destroyed.
    // Zone, locale and clock are process-wide and are put back so that later tests do not inherit
    // them.
    void TearDown() override {
        platform::LayoutResource::reset();
        settle();
        zova::NUVAchievementPersistentService::setStore(nullptr);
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
    // The condition is false each time it is asked, so the loop runs for the whole timeout and
    // gives queued work a chance to finish.
    static void settle() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1); }
    // The caller passes the service call as a function, so requests with different arguments share
    // one wait and one error check. An ASSERT that fails here leaves only this helper, and the
    // test itself goes on.
    void fetch(const std::function<void(zova::NUVProgramsNetworkService::Completion)>& call) {
        Answer answer;
        call(answer.completion());
        ASSERT_TRUE(apitest::waitFor([&] { return answer.calls > 0; }, 15));
        settle();
        EXPECT_FALSE(answer.error);
    }

    zova::backend::DemoTenant tenant_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

TEST_F(DemoHistoryRowsTest, TheMonthlyProgramsHistoryHasAMissedTaskAndAnEarnedBadge) {
    fetch([](auto done) { zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, std::move(done)); });
    // The programs are fetched first, then the history of program 10 of store 301, and the record
    // is read back from the store under the same two ids.
    fetch([](auto done) { zova::NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(10, 301, std::move(done)); });
    auto program = zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(10, 301);
    ASSERT_TRUE(program);

    std::shared_ptr<zova::NUVProgramHistory> missed;
    for (const auto& record : program->history().objects())
        if (record->title() == std::string("Stock Count")) missed = record;
    // Gathered only for the failure message, so that a missing task can be compared with what was
    // stored.
    std::string titles;
    for (const auto& record : program->history().objects()) titles += std::string(record->title() ? *record->title() : "?") + "; ";
    ASSERT_TRUE(missed) << "the missed task was not stored: " << titles;
    EXPECT_EQ(missed->completed(), false);
    EXPECT_EQ(missed->endDate(), 1779000000000);

    auto cell = zova::ProgramHistoryTableViewCell::loadFromLayout();
    ASSERT_TRUE(cell);
    cell->configureWithHistory(*missed, std::nullopt);
    EXPECT_EQ(cell->timelineOrnamentStyle(), zova::ProgramHistoryTableViewCell::TimelineOrnamentStyle::circle);
    EXPECT_FALSE(cell->statusLabel()->isHidden());
    ASSERT_TRUE(cell->date());
    // The expected day comes from the same conversion the app offers for absolute days, so a row
    // that showed the raw timestamp would fail whenever the two differ.
    EXPECT_EQ(cell->date()->millisecondsSince1970(),
              zova::NUVDateAdditions::absoluteDateFromTimestamp(1779000000000).millisecondsSince1970());

    ASSERT_TRUE(program->historyBadges());
    // array() gives a pointer that is checked before use, since the badges are kept as a general
    // JSON value and not as typed records.
    const platform::Array* badges = program->historyBadges()->array();
    ASSERT_TRUE(badges);
    // The id and the date have to match in the same entry, and the entry may stand anywhere in the
    // list.
    const bool earned = std::any_of(badges->begin(), badges->end(), [](const platform::Value& entry) {
        return entry["badgeId"].integerValue() == std::int64_t{7} && entry["dateEarnedTimestamp"].integerValue() == std::int64_t{1783600000000};
    });
    EXPECT_TRUE(earned) << "the earned badge with its date: " << platform::JSON::write(*program->historyBadges()).value_or("?");
}

// The monthly program's two history badges are badges the learner holds: one earned at its own
// time, one at the date its program entry gives; both among the program's history (the dashboards'
// list, which takes every listed badge the learner holds), newest first.
TEST_F(DemoHistoryRowsTest, TheMonthlyProgramsHistoryBadgesAreTheLearnersWithTheirDates) {
    fetch([](auto done) { zova::NUVProgramsNetworkService::fetchProgramsListWithProgramID(-1, -1, std::move(done)); });
    fetch([](auto done) { zova::NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(10, 301, std::move(done)); });
    bool stored = false;
    // Success and failure both end the wait. A failed fetch then shows up below as badges that are
    // missing.
    zova::NUVAchievementsNetworkService::fetchAllAchievementBadgesSuccess([&] { stored = true; },
                                                                          [&](const platform::Error&) { stored = true; });
    ASSERT_TRUE(apitest::waitFor([&] { return stored; }, 15));
    settle();
    auto program = zova::NUVProgramPersistenceService::fetchProgramByUlmarProgramID(10, 301);
    ASSERT_TRUE(program);
    auto badges = zova::NUVAchievementPersistentService::programBadgesWithIDs({31, 32});
    ASSERT_TRUE(badges);
    ASSERT_EQ(badges->size(), 2u) << "both are program badges the learner holds";

    std::vector<std::pair<std::string, std::int64_t>> shown;
    // Starts at the largest value, so the first item passes whatever its date. Equal dates pass
    // too, since the rule is only that no date may be later than the one before.
    std::int64_t previous = INT64_MAX;
    // The order is checked over all items, tasks included, while only the badges are collected for
    // the comparison below.
    for (const auto& item : zova::programHistoryItems(program.get())) {
        EXPECT_LE(item.sortOrderDate, previous) << "newest first";
        previous = item.sortOrderDate;
        if (item.assetType == zova::HistoryType::Badge) shown.emplace_back(item.title, item.sortOrderDate);
    }
    // The dates fall from 1782500000000 to 1780500000000 to 1765000200000. The test above finds
    // badge 7 listed with 1783600000000; no badge here has that date, which would have put it
    // ahead of Safety Star.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::int64_t>>{{"Safety Star", 1782500000000},
                                                                         {"Greeter of the Month", 1780500000000},
                                                                         // Listed too; its own earned time wins over the list's.
                                                                         {"First steps", 1765000200000}}));
}

}  // namespace demohistoryrowstest
