/*
 * Plays a stored learner video over the screen on show and ends once the player has closed. The
 * learner's record supplies what is set on the player before it is presented, and a record that
 * names no video ends the step early. A boundary observer pauses playback one second in and raises
 * a shared flag; the polled condition needs both that flag and a player that has fully appeared.
 * The observer is removed whether or not the wait succeeds.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <memory>
#include <ostream>
#include <string>

#include "Platform/media/hosted/HostedPlaybackController.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/foundation/ViewControllerHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/media/ui/NUVBrightCovePlayer.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

// The demo's own until the learn screens open videos: the welcome video in the hosted player,
// presented over the screen on show as the asset screens will present it, until it played its
// first second from where the learner stopped; then closed.
bool DemoDriver::playHostedVideo() {
    const char* step = "Hosted video";
    const std::int64_t assetID = HostedVideoAssetID;
    auto tabs = root();
    auto navigation = tabs ? std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController()) : nullptr;
    auto host = navigation ? navigation->topViewController() : nullptr;
    if (!host) return failed(step, "no screen on show to play it over");
    const auto& context = NUVLearnPersistentService::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID().value_or(0);
    auto learnRecord = context->first(NUVLearnAssetUserData::assetIDKey == assetID && NUVLearnAssetUserData::learnerIDKey == learnerID);
    // The fetch's result and the record inside it can each be empty, so both are checked before
    // the record is used.
    if (!learnRecord || !*learnRecord) return failed(step, "the learner has no record of asset " + std::to_string(assetID));
    auto metaData = (*learnRecord)->metaData();
    if (!metaData || !metaData->videoID()) return failed(step, "asset " + std::to_string(assetID) + " names no video");

    auto player = std::make_shared<NUVBrightCovePlayer>();
    player->setAssetID(assetID);
    player->setPrincipalAssetID(metaData->principalAssetID().value_or(0));
    player->setLearnAsset(*learnRecord);
    host->present(player, true);
    driver_.advance(platform::ViewController::PresentDuration);
    // Its first second: paused one second past the position it resumed at, so the picture holds
    // still for the recorder (a short clip would otherwise reach its end and rewind meanwhile).
    auto secondPlayed = std::make_shared<bool>(false);
    // Weak, so that watching does not keep alive an underlying player the controller has let go.
    std::weak_ptr<platform::Player> watched;
    platform::Player::TimeObserverToken token = 0;
    auto playedASecond = [&] {
        auto current = player->player();
        auto item = current ? current->currentItem() : nullptr;
        if (!item || item->status() != platform::PlayerItem::Status::ReadyToPlay) return false;
        // A token belongs to the player that issued it. If the controller comes to use another
        // player, the observer is taken off the old one, should it still live, and set on the new
        // one. The pointer is empty at first, so the first ready poll registers; later polls with
        // the same player add nothing.
        if (watched.lock() != current) {
            if (auto previous = watched.lock(); previous && token) previous->removeTimeObserver(token);
            watched = current;
            std::weak_ptr<platform::Player> weakPlayer = current;
            // Worked out once the item is ready and not moved by later polls: a video resumed at
            // 12 s gets its boundary at 13 s.
            token = current->addBoundaryTimeObserver({platform::MediaTime::make(player->currentPlayTime() + 1, 1)},
                                                     platform::DispatchQueue::main(), [weakPlayer, secondPlayed] {
                                                         // The block holds the player weakly, because a
                                                         // player that owns an observer owning the player
                                                         // would never be freed. The flag is shared for the
                                                         // opposite reason: it must outlive this function if
                                                         // the block runs late.
                                                         if (auto playing = weakPlayer.lock()) playing->pause();
                                                         *secondPlayed = true;
                                                     });
        }
        return *secondPlayed && player->appearance() == platform::ViewController::Appearance::Appeared;
    };
    const bool reached = waitFor(step, playedASecond);
    // Done before the result is looked at, so that a failed wait does not leave the observer on a
    // live player.
    if (auto observed = watched.lock(); observed && token) observed->removeTimeObserver(token);
    if (!reached) return false;
    record("HostedVideoPlaying");
    out_ << step << ": asset " << assetID << " (video " << *metaData->videoID() << ") resumed at " << player->currentPlayTime()
         << " s and played its first second through "
         << (player->isPlaybackControllerGone() ? "the caption filter" : "the hosted playback controller") << "\n";

    player->dismiss(true);
    driver_.advance(platform::ViewController::DismissDuration);
    std::weak_ptr<NUVBrightCovePlayer> playing = player;
    player.reset();
    // Once the player is freed, lock() gives null and whatever screen is on top differs from it;
    // while it still lives, it must have left the top.
    if (!waitFor(step, [&playing] { return ViewControllerHelpers::topViewController() != playing.lock(); })) return false;
    out_ << step << ": closed\n";
    return true;
}

}  // namespace zova
