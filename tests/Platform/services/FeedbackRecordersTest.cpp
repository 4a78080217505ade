/*
 * Plays impacts and system sounds under a manual clock and checks what the static records hold
 * afterwards. The records and the clock are shared by the whole process, so the fixture resets
 * both before and after a test. The tests advance the clock between plays, which lets exact times
 * be compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/services/ImpactFeedbackGenerator.hpp"
#include "Platform/services/SystemSound.hpp"

namespace platform {
namespace {

class FeedbackRecordersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::shared().useManualTime(Date(1'800'000'000));
        ImpactFeedbackGenerator::clearRecords();
        SystemSound::clearRecords();
    }
    void TearDown() override {
        ImpactFeedbackGenerator::clearRecords();
        SystemSound::clearRecords();
        Clock::shared().useSystemTime();
    }
};

TEST_F(FeedbackRecordersTest, ImpactsAreRecordedWithTheirGeneratorsStyleAndTime) {
    using Style = ImpactFeedbackGenerator::Style;
    ImpactFeedbackGenerator medium(Style::Medium), heavy(Style::Heavy);
    ImpactFeedbackGenerator light(Style::Light);
    // Preparing counts separately from playing: one prepare() gives preparations() of 1, while
    // played() holds just the three impacts.
    medium.prepare();
    medium.impactOccurred();
    Clock::shared().advance(2);
    heavy.impactOccurred();
    light.impactOccurred();
    auto played = ImpactFeedbackGenerator::played();
    ASSERT_EQ(played.size(), 3u);
    const Style styles[] = {Style::Medium, Style::Heavy, Style::Light};
    const double times[] = {1'800'000'000, 1'800'000'002, 1'800'000'002};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(played[i].style, styles[i]) << i;
        EXPECT_DOUBLE_EQ(played[i].time, times[i]) << i;
    }
    EXPECT_EQ(ImpactFeedbackGenerator::preparations(), 1u);
    EXPECT_EQ(ImpactFeedbackGenerator().style(), Style::Medium) << "the default style";
}

TEST_F(FeedbackRecordersTest, SystemSoundsAreRecordedByNumberAndTheLastThousandKept) {
    SystemSound::play(SystemSound::CameraShutter);
    Clock::shared().advance(1);
    SystemSound::play(1007);
    auto played = SystemSound::played();
    ASSERT_EQ(played.size(), 2u);
    EXPECT_EQ(played[0].sound, 1108u);
    EXPECT_DOUBLE_EQ(played[0].time, 1'800'000'000);
    EXPECT_EQ(played[1].sound, 1007u);
    EXPECT_DOUBLE_EQ(played[1].time, 1'800'000'001);
    // Two sounds are already recorded, so this makes 1202 plays. The oldest are dropped first:
    // with the last number 1199 and the first one kept 200, 1199 - 200 + 1 = 1000 remain, and the
    // two earlier sounds are gone.
    for (int i = 0; i < 1200; ++i) SystemSound::play(SystemSound::SoundID(i));
    played = SystemSound::played();
    ASSERT_EQ(played.size(), SystemSound::RecordedLimit);
    EXPECT_EQ(played.front().sound, 200u);
    EXPECT_EQ(played.back().sound, 1199u);
}

}  // namespace
}  // namespace platform
