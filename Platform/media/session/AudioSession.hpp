#pragma once
// The shared audio session: the category, mode and options the app asks for and whether it is
// active. Nothing on Linux routes audio by it; it is the store of what the app set, which tests
// read. A combination the category does not allow fails with an error and changes nothing; every
// other setting is taken as it is. One per installed application (each test's application starts
// with the defaults: solo ambient, default mode, no options, inactive), process-wide while none is.
// Main thread.

#include <string>

namespace platform {

struct Error;

class AudioSession {
public:
    enum class Category { Ambient, SoloAmbient, Playback, Record, PlayAndRecord, MultiRoute };
    enum class Mode { Default, MoviePlayback, SpokenAudio, VideoRecording, VoiceChat, VideoChat, GameChat, Measurement, VoicePrompt };
    // Category options (bits).
    static constexpr unsigned MixWithOthers = 1;
    static constexpr unsigned DuckOthers = 2;
    static constexpr unsigned AllowBluetooth = 4;
    static constexpr unsigned DefaultToSpeaker = 8;
    // Includes MixWithOthers.
    static constexpr unsigned InterruptSpokenAudioAndMixWithOthers = 17;
    static constexpr unsigned AllowBluetoothA2DP = 32;
    static constexpr unsigned AllowWirelessDisplayRoutes = 64;

    static constexpr const char* ErrorDomain = "platform.media.audioSession";
    // The options or the mode do not suit the category (or are no options at all).
    static constexpr int IncompatibleCategoryError = 1;

    static AudioSession& shared();
    AudioSession() = default;
    std::string className() const { return "AudioSession"; }

    Category category() const { return category_; }
    Mode mode() const { return mode_; }
    unsigned categoryOptions() const { return options_; }
    bool isActive() const { return active_; }

    // False (with the error) for a combination the category does not allow: mixing and ducking
    // only with playback, play-and-record and multi-route; Bluetooth only when recording; the
    // speaker, Bluetooth A2DP and wireless display routes only with play-and-record; the chat modes
    // only with play-and-record, video recording only when recording, movie playback and spoken
    // audio only with playback.
    bool setCategory(Category category, Mode mode, unsigned options, Error* error = nullptr);
    bool setCategory(Category category, unsigned options, Error* error = nullptr);
    bool setMode(Mode mode, Error* error = nullptr);
    bool setActive(bool active, Error* error = nullptr);

    static std::string name(Category category);
    static std::string name(Mode mode);

private:
    Category category_ = Category::SoloAmbient;
    Mode mode_ = Mode::Default;
    unsigned options_ = 0;
    bool active_ = false;
};

}  // namespace platform
