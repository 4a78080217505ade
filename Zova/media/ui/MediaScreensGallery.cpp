/*
 * Registers catalogue screens that show the real player controller on scripted media, so no
 * network or real file is needed. Opening one installs a fresh scripted engine as the default,
 * presents the player from a plain host and then holds it at a given second. The engine has to be
 * in place before the presentation, because the controller makes its player when its view loads.
 */
#include "Zova/media/ui/MediaScreensGallery.hpp"

#include <memory>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/media/ui/NUVAVPlayerController.hpp"
#include "Zova/media/ui/PlayerTransitionGallery.hpp"

namespace zova {

namespace {

// The same string keys the engine's script and becomes the player's URL; if the two differed, the
// player would ask for media the engine has no script for.
constexpr const char* mediaGalleryVideo = "https://media.example/gallery/serving-with-care.mp4";
constexpr const char* mediaGalleryAudio = "https://media.example/gallery/serving-with-care.m4a";

platform::MediaCue mediaGalleryCue(double start, double end, const char* text) {
    return {platform::MediaTime::fromSeconds(start, 1000), platform::MediaTime::fromSeconds(end, 1000), text, {}};
}

void installMediaGalleryEngine() {
    auto engine = platform::ScriptedEngine::make();
    platform::ScriptedEngine::Asset video;
    video.duration = 312;
    video.commonMetadata.set("title", "Serving with care");
    platform::ScriptedEngine::Track english;
    english.name = "English";
    english.language = "en";
    english.isDefault = true;
    // The cue runs from 40 to 46 seconds, so the video screen, held at 42, stands inside it.
    english.cues = {mediaGalleryCue(40, 46, "Greet every guest within the first minute.")};
    video.legibleTracks = {english};
    engine->script(mediaGalleryVideo, video);
    platform::ScriptedEngine::Asset audio;
    audio.duration = 185;
    audio.hasVideo = false;
    audio.commonMetadata.set("title", "Serving with care (audio)");
    engine->script(mediaGalleryAudio, audio);
    platform::MediaEngine::setDefault(engine);
}

// A plain host presenting the player as the web bridge does; once shown, the player is paused at
// the given time with its controls up.
void presentMediaGalleryPlayer(platform::Window& window, const char* url, double at) {
    installMediaGalleryEngine();
    auto host = std::make_shared<platform::ViewController>();
    host->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    window.setRootViewController(host);
    auto player = std::make_shared<NUVAVPlayerController>();
    player->setURL(platform::URL::parse(url).value());
    player->setAssetID(2001);
    player->setPrincipalAssetID(2001);
    // The completion is handed to the host, so it keeps only a weak reference and does not prolong
    // the player's life.
    std::weak_ptr<NUVAVPlayerController> weak = player;
    host->present(player, false, [weak, at] {
        auto shown = weak.lock();
        if (!shown || !shown->player()) return;
        // The controller starts playback when it appears, so a pause before the presentation would
        // be undone. The seek follows the pause, so the position does not run on.
        shown->player()->pause();
        shown->player()->seek(platform::MediaTime::fromSeconds(at, 1000));
        shown->setControlsVisible(true);
    });
}

}  // namespace

void registerMediaScreensGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("media.player", [](platform::Window& window) {
        presentMediaGalleryPlayer(window, mediaGalleryVideo, 42);
    });
    catalogue.registerScreen("media.player.audio", [](platform::Window& window) {
        // 75 seconds lies well inside the scripted length of 185.
        presentMediaGalleryPlayer(window, mediaGalleryAudio, 75);
    });
    registerPlayerTransitionGallery(catalogue);
}

}  // namespace zova
