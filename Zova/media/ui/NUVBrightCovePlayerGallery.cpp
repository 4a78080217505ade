/*
 * Builds two catalogue pages of the hosted-video player on a scripted media engine, so what they
 * show does not hang on a network or a real stream. Each page installs a fresh engine as the
 * default, presents the player over a plain host screen and hands it a video. It then runs the
 * main loop until the player is ready and holds it paused at a fixed second. The order matters:
 * the engine must know the clip's address before the player is given it, and the subtitle steps
 * come last because they work on a loaded item.
 */
#include "Zova/media/ui/NUVBrightCovePlayerGallery.hpp"

#include <memory>

#include "Platform/media/HostedVideo.hpp"
#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/playerui/PlayerControlsView.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/media/ui/NUVBrightCovePlayer.hpp"

namespace zova {

namespace {

constexpr const char* hostedGalleryVideo = "https://media.example/gallery/welcome-to-zova.mp4";
constexpr const char* hostedGalleryFrenchVideo = "https://media.example/gallery/bienvenue.mp4";
// Inside the one cue of every track, which runs from 20 to 24 s, so a caption is due at the held
// moment.
constexpr double hostedGalleryAt = 21;

// Times are kept in thousandths of a second: a start of 20 s is 20000/1000.
platform::MediaCue hostedGalleryCue(double start, double end, const char* text) {
    return {platform::MediaTime::fromSeconds(start, 1000), platform::MediaTime::fromSeconds(end, 1000), text, {}};
}

platform::ScriptedEngine::Track hostedGalleryTrack(const char* name, const char* language, const char* text) {
    platform::ScriptedEngine::Track track;
    track.name = name;
    track.language = language;
    track.cues = {hostedGalleryCue(20, 24, text)};
    return track;
}

// The learner's languages as the caption filter leaves them, and a clip of French ones only.
void installHostedGalleryEngine() {
    // A new engine per page, so no page depends on what another one scripted. It is made the
    // default only once both clips are in it.
    auto engine = platform::ScriptedEngine::make();
    platform::ScriptedEngine::Asset video;
    video.duration = 184;
    video.commonMetadata.set("title", "Welcome to Zova");
    video.legibleTracks = {hostedGalleryTrack("English", "en-US", "Welcome to your first day."),
                           hostedGalleryTrack("Deutsch", "de-DE", "Willkommen zu Ihrem ersten Tag.")};
    engine->script(hostedGalleryVideo, video);
    platform::ScriptedEngine::Asset french;
    french.duration = 184;
    french.commonMetadata.set("title", "Welcome to Zova");
    // Its own French captions give the controls a subtitle button for the screen to hide.
    french.legibleTracks = {hostedGalleryTrack("Français", "fr-FR", "Bienvenue pour votre premier jour.")};
    engine->script(hostedGalleryFrenchVideo, french);
    platform::MediaEngine::setDefault(engine);
}

// Runs main until the controller's session plays the clip, then pauses it at a fixed time with
// the controls up.
void holdHostedGalleryPlayer(const std::shared_ptr<NUVBrightCovePlayer>& player) {
    (void)platform::RunLoop::main().runUntil(
        [&] { return player->player() && player->player()->currentItem() && player->player()->status() == platform::Player::Status::ReadyToPlay; },
        5);
    // The wait gives up after 5 s. Without a player there is nothing to hold, and the page stays
    // as it is.
    if (!player->player()) return;
    // The controller's "ready" seeks to the start position first.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    // Paused before the seek, so that playback does not carry the time on from 21 s.
    player->player()->pause();
    player->player()->seek(platform::MediaTime::fromSeconds(hostedGalleryAt, 1000));
    player->setControlsVisible(true);
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
}

// Returns the player with its view loaded and no video yet; the caller chooses how to feed it. The
// presentation is not animated, so no transition is left running when the page is captured.
std::shared_ptr<NUVBrightCovePlayer> presentHostedGalleryPlayer(platform::Window& window) {
    installHostedGalleryEngine();
    auto host = std::make_shared<platform::ViewController>();
    host->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    window.setRootViewController(host);
    auto player = std::make_shared<NUVBrightCovePlayer>();
    player->setAssetID(2001);
    player->setPrincipalAssetID(2001);
    host->present(player, false);
    (void)platform::RunLoop::main().runUntil([&] { return player->isViewLoaded(); }, 2);
    return player;
}

// Goes through the given-address path, which skips the catalogue lookup. The controls or their
// subtitle button may be missing; the page then simply shows no open list.
void hostedPlayerScreen(platform::Window& window) {
    auto player = presentHostedGalleryPlayer(window);
    player->playGivenURL(*platform::URL::parse(hostedGalleryVideo));
    holdHostedGalleryPlayer(player);
    if (auto controls = player->controlsView()) {
        // Refreshed and laid out first, so the tap falls on controls that already reflect the
        // loaded item.
        controls->refresh();
        controls->layoutIfNeeded();
        if (auto button = controls->subtitleButton()) button->sendActions(platform::ControlEvent::TouchUpInside);
    }
}

void hostedPlayerNoSubtitlesScreen(platform::Window& window) {
    auto player = presentHostedGalleryPlayer(window);
    // The catalogue's French tracks, none of them in the app's locales (a page without a learner
    // has none): the list is emptied and the button goes at the first external-playback change.
    auto source = platform::HostedVideo::Source::make(hostedGalleryFrenchVideo, platform::HostedVideo::MP4DeliveryMethod);
    // The change is made on a copy inside the callback, and the result is what goes to the player.
    // The track list is set under the key for text tracks with one French entry, matching the
    // French captions scripted for the clip.
    auto video = platform::HostedVideo::withSource(std::move(source)).updated([](platform::HostedVideo& copy) {
        copy.identifier = "57002";
        copy.properties.set(platform::HostedVideo::TextTracksKey,
                            platform::Array{platform::Dictionary{{"src", "https://media.example/gallery/fr.vtt"}, {"srclang", "fr-FR"}}});
    });
    player->handleFoundVideo(std::make_shared<const platform::HostedVideo>(video));
    holdHostedGalleryPlayer(player);
    // Called directly, because nothing on this page changes external playback. It follows the
    // hold, when the item and its controls are there.
    player->hideSubtitleButtonIfNeeded();
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
}

}  // namespace

void registerHostedPlayerGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("media.hostedPlayer", hostedPlayerScreen);
    catalogue.registerScreen("media.hostedPlayer.noSubtitles", hostedPlayerNoSubtitlesScreen);
}

}  // namespace zova
