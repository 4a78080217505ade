/*
 * Processes one achievement that offers both a plain and a high-scale image on a screen scaled at
 * 1.5, then reads the stored file back to learn which of the two was fetched.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/storage/Device.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "tests/Zova/achievements/data/EngineTestSupport.hpp"

namespace enginetest {

namespace {

// The screen's scale is read once per process: CTest runs this case alone with LowScaleSetting
// set (tests/Zova/achievements/data/CMakeLists.txt); the ordinary run skips it.
constexpr const char* LowScaleSetting = "ZOVA_ACHIEVEMENTS_LOW_SCALE";

class NUVAchievementLowScaleTest : public EngineTest {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so in the ordinary run neither the base set-up nor the
        // change of the screen's scale below takes place.
        if (!std::getenv(LowScaleSetting)) GTEST_SKIP() << "runs in a process of its own (" << LowScaleSetting << ")";
        EngineTest::SetUp();
        platform::Device::current().setMainScreenScale(1.5);
    }
};

TEST_F(NUVAchievementLowScaleTest, ABelowDoubleScaleScreenFetchesThePlainBadgeImage) {
    ASSERT_FALSE(zova::NUVScreenAdditions::isHighScaleDisplay());
    routes_.image("hi.png", 200, "HIGH");
    routes_.image("lo.png", 200, "LOW");
    auto badge = object(R"({"key": "AL_LOW", "awardType": "BADGE_AWARD", "awardMetaType": "BADGE", "badgeId": 10})");
    badge.set("imageURL", routes_.imageURL("lo.png"));
    badge.set("highScaleImageURL", routes_.imageURL("hi.png"));
    NUVAchievementController::sharedController().processAchievement(badge);
    // The file is read after the achievement has reached the queue. The two routes answer with
    // different bodies, so the stored bytes tell which URL was used.
    ASSERT_TRUE(apitest::waitFor([&] { return queued().size() == 1; }));
    auto image = platform::readFile(*zova::NUVPersistentService::achievementImagePath("AL_LOW"));
    ASSERT_TRUE(image);
    EXPECT_EQ(std::string(image->begin(), image->end()), "LOW");
}

}  // namespace

}  // namespace enginetest
