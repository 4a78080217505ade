/*
 * Checks two process-wide objects, the audio session and the now-playing centre, on the scripted
 * engine and manual clock. The session tests set category, mode and options and read them back,
 * including after a refusal and after a new application is installed. The now-playing test drives
 * an embedded player screen and reads what it publishes. Because both objects are shared, each
 * test relies on the fixture's fresh application for its starting state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/session/AudioSession.hpp"
#include "Platform/media/session/NowPlayingInfoCenter.hpp"
#include "tests/Platform/media/playerui/PlayerScreenTest.hpp"

namespace audiosessiontest {
namespace {

using namespace platform;
using Category = AudioSession::Category;
using Mode = AudioSession::Mode;

class AudioSessionTest : public PlayerScreenTest {};

// Only combinations the category does not allow fail, and a failure changes nothing.
TEST_F(AudioSessionTest, OnlyInvalidCombinationsFailAndAFailureKeepsTheSetting) {
    // The defaults have to be read before the first setCategory below, which would replace them.
    auto& session = AudioSession::shared();
    EXPECT_EQ(session.category(), Category::SoloAmbient);
    EXPECT_EQ(session.mode(), Mode::Default);
    EXPECT_EQ(session.categoryOptions(), 0u);
    EXPECT_FALSE(session.isActive());
    struct Case {
        Category category;
        Mode mode;
        unsigned options;
        bool valid;
    };
    // Validity belongs to the combination, not to one value: AllowBluetooth passes with Record and
    // is refused with Playback, and VoiceChat passes with PlayAndRecord and is refused with
    // Playback.
    const std::vector<Case> cases = {
        {Category::Playback, Mode::Default, AudioSession::MixWithOthers, true},
        {Category::Playback, Mode::MoviePlayback, 0, true},
        {Category::Playback, Mode::SpokenAudio, AudioSession::InterruptSpokenAudioAndMixWithOthers, true},
        {Category::PlayAndRecord, Mode::VoiceChat, AudioSession::DefaultToSpeaker | AudioSession::AllowBluetooth, true},
        {Category::Record, Mode::VideoRecording, AudioSession::AllowBluetooth, true},
        {Category::Ambient, Mode::Default, 0, true},
        {Category::MultiRoute, Mode::Measurement, AudioSession::DuckOthers, true},
        {Category::Ambient, Mode::Default, AudioSession::MixWithOthers, false},
        {Category::SoloAmbient, Mode::Default, AudioSession::DuckOthers, false},
        {Category::Playback, Mode::Default, AudioSession::DefaultToSpeaker, false},
        {Category::Playback, Mode::Default, AudioSession::AllowBluetooth, false},
        {Category::Playback, Mode::VoiceChat, 0, false},
        {Category::Record, Mode::MoviePlayback, 0, false},
        {Category::Playback, Mode::VideoRecording, 0, false},
        {Category::Playback, Mode::Default, 1u << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(AudioSession::name(c.category) + " " + AudioSession::name(c.mode) + " " + std::to_string(c.options));
        // Puts a known valid setting in place before each row, so a refused row can be seen to
        // leave Ambient standing rather than whatever the previous row set.
        ASSERT_TRUE(session.setCategory(Category::Ambient, Mode::Default, 0));
        Error error;
        EXPECT_EQ(session.setCategory(c.category, c.mode, c.options, &error), c.valid);
        if (c.valid) {
            EXPECT_EQ(session.category(), c.category);
            EXPECT_EQ(session.mode(), c.mode);
            EXPECT_EQ(session.categoryOptions(), c.options);
        } else {
            EXPECT_EQ(error.domain, AudioSession::ErrorDomain);
            EXPECT_EQ(error.code, AudioSession::IncompatibleCategoryError);
            EXPECT_EQ(session.category(), Category::Ambient) << "unchanged";
        }
    }
    ASSERT_TRUE(session.setCategory(Category::Playback, AudioSession::MixWithOthers));
    // A mode set alone is judged against the category already in force, here Playback; the
    // accepted change after it must leave the category's options as they were.
    EXPECT_FALSE(session.setMode(Mode::VoiceChat));
    EXPECT_TRUE(session.setMode(Mode::MoviePlayback));
    EXPECT_EQ(session.categoryOptions(), AudioSession::MixWithOthers);
    EXPECT_TRUE(session.setActive(true));
    EXPECT_TRUE(AudioSession::shared().isActive());
}

// Each application starts with the defaults (the last test's setting is gone).
TEST_F(AudioSessionTest, AFreshApplicationStartsWithTheDefaults) {
    ASSERT_TRUE(AudioSession::shared().setCategory(Category::Playback, 0));
    NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(Dictionary{{"title", "x"}});
    // Replaces the application the fixture installed; both the category and the now-playing info
    // set above must be gone afterwards.
    install(std::make_shared<Application>());
    EXPECT_EQ(AudioSession::shared().category(), Category::SoloAmbient);
    EXPECT_FALSE(NowPlayingInfoCenter::defaultCenter().nowPlayingInfo());
}

// While the screen updates it, the now-playing info holds the title, duration, elapsed time and
// rate, rewritten on a rate change or a seek, not by playing on; turned off, it is left alone.
TEST_F(AudioSessionTest, TheScreenKeepsTheNowPlayingInfoWhileItUpdatesIt) {
    auto& center = NowPlayingInfoCenter::defaultCenter();
    auto screen = embed(Film);
    ASSERT_TRUE(center.nowPlayingInfo());
    // Reads the centre afresh on each call, so later checks see the latest publication. It
    // dereferences the optional, so it may only be called while info is set: after the assertion
    // above and before the clearing below.
    auto info = [&] { return *center.nowPlayingInfo(); };
    EXPECT_EQ(*info()[NowPlayingInfoKey::Title].text(), "Greeting customers");
    // The 100 is the film's scripted duration in seconds; a missing number becomes -1 and fails
    // the comparison.
    EXPECT_EQ(info()[NowPlayingInfoKey::PlaybackDuration].numberValue().value_or(-1), 100);
    EXPECT_EQ(info()[NowPlayingInfoKey::PlaybackRate].numberValue().value_or(-1), 0);
    EXPECT_EQ(*info()[NowPlayingInfoKey::MediaType].text(), "video");
    screen->player()->play();
    advance(0.1);
    EXPECT_EQ(info()[NowPlayingInfoKey::PlaybackRate].numberValue().value_or(-1), 1);
    double elapsed = info()[NowPlayingInfoKey::ElapsedPlaybackTime].numberValue().value_or(-1);
    advance(5);
    // Exact equality is meant: five seconds of playback must not rewrite the entry. A reader works
    // out the position from the published elapsed time plus the rate times the time since.
    EXPECT_EQ(info()[NowPlayingInfoKey::ElapsedPlaybackTime].numberValue().value_or(-1), elapsed) << "playing on is the rate's";
    screen->player()->seek(MediaTime::make(40, 1));
    advance(0.01);
    // The clock moved 0.01 s at rate 1 after the seek, so a value published at either end of that
    // step, 40 or 40.01, is within the tolerance.
    EXPECT_NEAR(info()[NowPlayingInfoKey::ElapsedPlaybackTime].numberValue().value_or(-1), 40, 0.02);

    center.setNowPlayingInfo(std::nullopt);
    // Updates go off before the pause, since a pause changes the rate and would otherwise publish
    // again; the info cleared above must still be empty a second later.
    screen->setUpdatesNowPlayingInfoCenter(false);
    screen->player()->pause();
    advance(1);
    EXPECT_FALSE(center.nowPlayingInfo());
}

}  // namespace
}  // namespace audiosessiontest
