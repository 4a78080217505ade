/*
 * Keeps the audio settings an application asks for and turns down combinations that do not fit
 * together. Every change of category, mode or options ends in the three-argument setCategory,
 * which asks refusal first and stores the three values only when it returns an empty text.
 * Activation is a separate flag that is not checked against them. The session itself is found
 * through the installed application, with a process-wide one as the fallback.
 */
#include "Platform/media/session/AudioSession.hpp"

#include "Platform/foundation/Error.hpp"
#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/ui/internal/ApplicationOwned.hpp"

namespace platform {

namespace {

constexpr const char* audioSessionKey = "platform.media.audioSession";
// A new option bit has to be added here as well, or refusal rejects it as unknown.
constexpr unsigned knownOptions = AudioSession::MixWithOthers | AudioSession::DuckOthers | AudioSession::AllowBluetooth |
                                  AudioSession::DefaultToSpeaker | AudioSession::InterruptSpokenAudioAndMixWithOthers |
                                  AudioSession::AllowBluetoothA2DP | AudioSession::AllowWirelessDisplayRoutes;

using Category = AudioSession::Category;
using Mode = AudioSession::Mode;

// Why the combination is refused; empty when it is allowed.
std::string refusal(Category category, Mode mode, unsigned options) {
    bool mixes = category == Category::Playback || category == Category::PlayAndRecord || category == Category::MultiRoute;
    bool records = category == Category::Record || category == Category::PlayAndRecord;
    bool both = category == Category::PlayAndRecord;
    // The checks run in order and the first that fails gives the reason, so a request with several
    // conflicts reports just one.
    if (options & ~knownOptions) return "unknown options";
    // InterruptSpokenAudioAndMixWithOthers is 17 and so contains the MixWithOthers bit; this mask
    // therefore catches plain mixing too.
    if ((options & (AudioSession::InterruptSpokenAudioAndMixWithOthers | AudioSession::DuckOthers)) && !mixes)
        return "mixing and ducking need playback, play and record or multi-route";
    if ((options & AudioSession::AllowBluetooth) && !records) return "Bluetooth input needs a recording category";
    if ((options & (AudioSession::DefaultToSpeaker | AudioSession::AllowBluetoothA2DP |
                    AudioSession::AllowWirelessDisplayRoutes)) &&
        !both)
        return "the speaker and output routes need play and record";
    switch (mode) {
        case Mode::VoiceChat:
        case Mode::VideoChat:
        case Mode::GameChat:
            if (!both) return "the chat modes need play and record";
            break;
        case Mode::VideoRecording:
            if (!records) return "video recording needs a recording category";
            break;
        case Mode::MoviePlayback:
        case Mode::SpokenAudio:
            if (category != Category::Playback) return "this mode needs playback";
            break;
        // Default, Measurement and VoicePrompt go with every category.
        default: break;
    }
    return {};
}

}  // namespace

// The result depends on which application is installed at the time of the call, so ask again
// rather than hold the reference across a change of application. The fallback is created on first
// use and never deleted, which keeps it valid during static destruction at exit.
AudioSession& AudioSession::shared() {
    media_detail::requireMainThread("AudioSession::shared");
    if (auto session = ui_detail::applicationOwned<AudioSession>(audioSessionKey)) return *session;
    static AudioSession* process = new AudioSession();
    return *process;
}

bool AudioSession::setCategory(Category category, Mode mode, unsigned options, Error* error) {
    media_detail::requireMainThread("AudioSession::setCategory");
    // Checked before anything is stored, so a refused call leaves category, mode and options as
    // they were. The error is written only on refusal; after a success it still holds whatever the
    // caller had in it.
    if (auto why = refusal(category, mode, options); !why.empty()) {
        if (error)
            *error = makeError(ErrorDomain, IncompatibleCategoryError,
                               "Cannot set category " + name(category) + " with mode " + name(mode) + " and options " +
                                   std::to_string(options) + ": " + why);
        return false;
    }
    category_ = category;
    mode_ = mode;
    options_ = options;
    return true;
}

// Puts the mode back to Default: a mode set earlier does not survive this overload.
bool AudioSession::setCategory(Category category, unsigned options, Error* error) {
    return setCategory(category, Mode::Default, options, error);
}

// The new mode is checked against the stored category and options, so the category must be set
// first: VoiceChat is refused while the category is still SoloAmbient.
bool AudioSession::setMode(Mode mode, Error* error) { return setCategory(category_, mode, options_, error); }

// Succeeds for either value and leaves the error argument untouched.
bool AudioSession::setActive(bool active, Error*) {
    media_detail::requireMainThread("AudioSession::setActive");
    active_ = active;
    return true;
}

std::string AudioSession::name(Category category) {
    switch (category) {
        case Category::Ambient: return "ambient";
        case Category::SoloAmbient: return "soloAmbient";
        case Category::Playback: return "playback";
        case Category::Record: return "record";
        case Category::PlayAndRecord: return "playAndRecord";
        case Category::MultiRoute: return "multiRoute";
    }
    // Reached only by a value cast from outside the enumerators.
    return "?";
}

std::string AudioSession::name(Mode mode) {
    switch (mode) {
        case Mode::Default: return "default";
        case Mode::MoviePlayback: return "moviePlayback";
        case Mode::SpokenAudio: return "spokenAudio";
        case Mode::VideoRecording: return "videoRecording";
        case Mode::VoiceChat: return "voiceChat";
        case Mode::VideoChat: return "videoChat";
        case Mode::GameChat: return "gameChat";
        case Mode::Measurement: return "measurement";
        case Mode::VoicePrompt: return "voicePrompt";
    }
    return "?";
}

}  // namespace platform
