#pragma once
// The boost card's world: the collection screen's road (the demo tenant, the learner signed in,
// the learn assets imported by the real import), the demo boost topics and streak levels fetched
// through the streaks network service, and a boost of the case's own stored through the streaks
// service. The demo assets 2001-2020 are the learner's, none expired until a case expires one.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "Zova/streaks/ui/StreaksRegistration.hpp"
#include "tests/Zova/collections/ui/screen/CollectionScreenTestSupport.hpp"

namespace boostcardtest {

using Streaks = zova::NUVStreaksPersistentService;

// A boost body as the server sends it; a member left out when none.
struct BoostFields {
    std::optional<std::int64_t> id = 301;
    std::optional<std::vector<std::int64_t>> assets;
    std::optional<std::vector<std::int64_t>> completed;
    std::optional<std::int64_t> count = 2;
};

class BoostCardTest : public collectionscreentest::CollectionScreenTest {
protected:
    void SetUp() override {
        CollectionScreenTest::SetUp();
        zova::registerStreaksLayouts();
        importAssets();
        std::atomic<bool> topics{false}, levels{false};
        zova::NUVStreaksNetworkService::fetchBoostTopicsWithCompletion([&](auto&&...) { topics = true; });
        zova::NUVStreaksNetworkService::fetchStreakLevelsWithCompletion([&](auto&&...) { levels = true; });
        ASSERT_TRUE(waitFor([&] { return topics && levels; }));
        settle();
    }

    static std::int64_t learner() { return zova::NUVAppSession::sharedSession().learnerID().value_or(0); }

    // The learner's boost, stored through the streaks service and read back on the main context.
    std::shared_ptr<zova::NUVBoost> storeBoost(const BoostFields& fields) {
        platform::Dictionary body{{"learnerId", learner()},
                                  {"docType", "BOOST_STREAK"},
                                  {"weekOfTheYear", Streaks::periodNumber(Streaks::ShowWeeklyBoostsKey)}};
        auto list = [](const std::vector<std::int64_t>& ids) { return platform::Value(platform::Array(ids.begin(), ids.end())); };
        if (fields.id) body.set("id", *fields.id);
        if (fields.assets) body.set("principalAssetIds", list(*fields.assets));
        if (fields.completed) body.set("completedPrincipalAssetIds", list(*fields.completed));
        if (fields.count) body.set("count", *fields.count);
        std::atomic<bool> saved{false};
        Streaks::saveBoost(body, [&](const std::shared_ptr<zova::NUVBoost>&) { saved = true; });
        EXPECT_TRUE(waitFor([&] { return saved.load(); }));
        settle();
        auto boost = Streaks::fetchBoosts(learner(), mainContext());
        if (boost) mainContext()->refresh(boost, false);
        return boost;
    }
    // The stored level record of that number.
    std::shared_ptr<zova::NUVStreakLevel> level(std::int64_t number) {
        auto found = mainContext()->first<zova::NUVStreakLevel>(zova::NUVStreakLevel::levelKey == number);
        return found ? *found : nullptr;
    }
    // An unsaved weekly streak on the main context.
    std::shared_ptr<zova::NUVWeeklyStreak> weekly(std::int64_t count, std::int64_t best) {
        auto streak = mainContext()->insert<zova::NUVWeeklyStreak>();
        streak->setLearnerID(learner());
        streak->setCount(count);
        streak->setMaxCount(best);
        return streak;
    }
    // The learner's asset of that principal ID expired an hour ago (or never expiring again).
    void expire(std::int64_t principalID, bool expired = true) {
        for (const auto& record : zova::NUVLearnPersistentService::fetchAssetsForPrincipalAssetIDs({principalID}))
            if (auto meta = record->metaData())
                meta->setExpirationTimestamp(expired ? zova::NUVDateAdditions::currentTimeInMilliseconds() - 3600000 : 0);
        ASSERT_TRUE(mainContext()->save());
    }
};

}  // namespace boostcardtest
