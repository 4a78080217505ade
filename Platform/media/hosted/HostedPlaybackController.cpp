/*
 * Runs a list of hosted videos as a chain of sessions. Setting the list starts the first video:
 * the old session is torn down, text tracks are fetched if there are any, and then the session is
 * made, announced to the delegate, observed and perhaps played. The end of an item leads back to
 * the start step for the next index. Fetches, queue hops and delegate calls can all be overtaken
 * by a newer start, so later steps compare a generation number or the current session before they
 * act.
 */
#include "Platform/media/hosted/HostedPlaybackController.hpp"

#include "Platform/media/hosted/HostedPlaybackControllerDelegate.hpp"
#include "Platform/media/hosted/HostedPlaybackSession.hpp"
#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/internal/SidecarTextFetch.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/NotificationCenter.hpp"

namespace platform {

// What the controller watches of its current session's item.
struct HostedPlaybackController::Observers {
    // Both are dropped together by resetting observers_, which happens before the session's player
    // is touched.
    ObservableValue<PlayerItem::Status>::Subscription status;
    NotificationCenter::Observation end;
};

std::shared_ptr<HostedPlaybackController> HostedPlaybackController::make(Dictionary options,
                                                                         URLSessionConfiguration configuration) {
    media_detail::requireMainThread("HostedPlaybackController::make");
    // The constructor is private, which rules out make_shared; shared ownership is needed for
    // weak_from_this later.
    std::shared_ptr<HostedPlaybackController> controller(new HostedPlaybackController());
    controller->options_ = std::move(options);
    // A zero or negative limit is replaced too, so the cap holds for whatever the caller passes: 1
    // MiB stays, while 10 MiB becomes 2 MiB.
    if (configuration.maximumResponseBodySize <= 0 || configuration.maximumResponseBodySize > MaximumTextTrackBytes)
        configuration.maximumResponseBodySize = MaximumTextTrackBytes;
    // The main queue is given here because fetch results are delivered on the session's delegate
    // queue, and beginSession has to run on main.
    controller->textSession_ = URLSession::sessionWithConfiguration(std::move(configuration), DispatchQueue::main());
    return controller;
}

HostedPlaybackController::~HostedPlaybackController() {
    observers_.reset();
    // The app may still hold the session and its player, so letting go of them here would not be
    // enough to stop playback.
    if (current_ && current_->player()) {
        current_->player()->pause();
        current_->player()->replaceCurrentItem(nullptr);
    }
}

void HostedPlaybackController::setOptions(Dictionary options) {
    media_detail::requireMainThread("HostedPlaybackController::setOptions");
    options_ = std::move(options);
}

void HostedPlaybackController::setDelegate(const std::shared_ptr<HostedPlaybackControllerDelegate>& delegate) {
    media_detail::requireMainThread("HostedPlaybackController::setDelegate");
    delegate_ = delegate;
}

void HostedPlaybackController::setAutoAdvance(bool autoAdvance) {
    media_detail::requireMainThread("HostedPlaybackController::setAutoAdvance");
    autoAdvance_ = autoAdvance;
}

void HostedPlaybackController::setAutoPlay(bool autoPlay) {
    media_detail::requireMainThread("HostedPlaybackController::setAutoPlay");
    autoPlay_ = autoPlay;
}

void HostedPlaybackController::setVideos(std::vector<HostedVideo> videos) {
    media_detail::requireMainThread("HostedPlaybackController::setVideos");
    videos_ = std::move(videos);
    // An empty list takes the same path: startVideo ends the old session, then finds index 0 out
    // of range.
    startVideo(0);
}

void HostedPlaybackController::endCurrentSession() {
    observers_.reset();
    // current_ is already null when the player is paused and loses its item, so a callback raised
    // by that finds no matching session and does nothing.
    if (auto session = std::exchange(current_, nullptr); session && session->player()) {
        session->player()->pause();
        session->player()->replaceCurrentItem(nullptr);
    }
}

void HostedPlaybackController::startVideo(std::size_t index) {
    endCurrentSession();
    // Counted up before the range check, so that an empty list also invalidates a fetch still
    // under way.
    std::uint64_t generation = ++generation_;
    index_ = index;
    if (index >= videos_.size()) return;
    const HostedVideo& video = videos_[index];
    const Value* listed = video.properties.find(HostedVideo::TextTracksKey);
    const Array* tracks = listed ? listed->array() : nullptr;
    // With nothing to fetch, or no source to play the tracks with, the session begins within this
    // call and the delegate hears of it before setVideos returns. Otherwise it begins when the
    // fetch has answered.
    if (!tracks || tracks->empty() || !video.playableSource()) {
        beginSession(index, generation, {}, {});
        return;
    }
    std::weak_ptr<HostedPlaybackController> weak = weak_from_this();
    media_detail::fetchSidecarTextTracks(textSession_, *tracks, MaximumTextTracks, MaximumTextTrackCues,
                                         [weak, index, generation](media_detail::SidecarTextFetchResult result) {
                                             auto strong = weak.lock();
                                             // An equal generation also means videos_ has not been
                                             // replaced since, so index is still in range in
                                             // beginSession.
                                             if (!strong || strong->generation_ != generation) return;
                                             strong->beginSession(index, generation, std::move(result.tracks),
                                                                  std::move(result.errors));
                                         });
}

void HostedPlaybackController::beginSession(std::size_t index, std::uint64_t generation,
                                            std::vector<SidecarTextTrack> tracks, std::vector<Error> errors) {
    // This refers into videos_, which the delegate may replace during the call below. The
    // generation check after that call returns before the reference is used again.
    const HostedVideo& video = videos_[index];
    for (const auto& error : errors)
        Log::error("media", "hosted video " + video.identifier + ": " + error.localizedDescription());
    auto source = video.playableSource();
    std::shared_ptr<Player> player;
    std::shared_ptr<PlayerItem> item;
    if (source) {
        auto url = URL::parse(*source->url);
        if (url) {
            auto asset = MediaAsset::make(*url);
            // The tracks go onto the asset before the item is made from it.
            asset->addSidecarTextTracks(std::move(tracks));
            item = PlayerItem::make(asset);
            player = Player::make(item);
        } else {
            // A source whose URL does not parse counts as none: the session shows no source and no
            // player, and fails with NoPlayableSource.
            source.reset();
        }
    }
    auto session = std::make_shared<HostedPlaybackSession>(video, source, player, std::move(errors));
    // Set before the delegate is called, so currentSession() already answers with the new session
    // there.
    current_ = session;
    if (auto delegate = delegate_.lock()) delegate->playbackControllerDidAdvanceToSession(*this, session);
    if (generation != generation_) return;  // the delegate moved on
    // The session stays current after this failure, and auto-advance does not skip it: only the
    // end of an item moves on.
    if (!player) {
        lifecycle(session, {HostedLifecycleEvent::Fail,
                            makeError(ErrorDomain, NoPlayableSource, "The video " + video.identifier + " has no playable source")});
        return;
    }
    observers_ = std::make_unique<Observers>();
    // The callbacks hold the controller, session and item weakly, so waiting for a status or for
    // the end keeps none of them alive.
    std::weak_ptr<HostedPlaybackController> weak = weak_from_this();
    std::weak_ptr<HostedPlaybackSession> weakSession = session;
    std::weak_ptr<PlayerItem> weakItem = item;
    // Heard before the item stores its new status: the event goes out once it has.
    observers_->status = item->statusObservable().subscribe([weak, weakSession, weakItem](PlayerItem::Status status) {
        if (status == PlayerItem::Status::Unknown) return;
        DispatchQueue::main()->async([weak, weakSession, weakItem, status] {
            auto strong = weak.lock();
            auto session = weakSession.lock();
            auto item = weakItem.lock();
            // Another session may have started between the status change and this block; its
            // delegate must not get an event for the old one.
            if (!strong || !session || !item || strong->current_ != session) return;
            if (status == PlayerItem::Status::ReadyToPlay)
                strong->lifecycle(session, {HostedLifecycleEvent::Ready, std::nullopt});
            else
                strong->lifecycle(session, {HostedLifecycleEvent::Fail, item->error()});
        });
    });
    observers_->end = NotificationCenter::defaultCenter().observe(
        PlayerItem::DidPlayToEndTimeNotification, item.get(), nullptr, [weak, weakSession](const Notification&) {
            auto strong = weak.lock();
            auto session = weakSession.lock();
            if (strong && session && strong->current_ == session) strong->sessionEnded(session);
        });
    // Played last, once the observers are in place, so that an early status or end is not missed.
    if (autoPlay_) player->play();
}

void HostedPlaybackController::lifecycle(const std::shared_ptr<HostedPlaybackSession>& session, HostedLifecycleEvent event) {
    if (auto delegate = delegate_.lock()) delegate->playbackControllerDidReceiveLifecycleEvent(*this, session, event);
}

void HostedPlaybackController::sessionEnded(const std::shared_ptr<HostedPlaybackSession>& session) {
    // Taken before the delegate hears the end, since it may set new videos in that call; advancing
    // from the old index would then skip into the new list.
    std::uint64_t generation = generation_;
    lifecycle(session, {HostedLifecycleEvent::End, std::nullopt});
    // With three videos and index_ at 2, 3 >= 3 stops here, and the ended session remains the
    // current one.
    if (generation != generation_ || !autoAdvance_ || index_ + 1 >= videos_.size()) return;
    // Not inside the item's notice: the session's player lets its item go as the next starts.
    std::weak_ptr<HostedPlaybackController> weak = weak_from_this();
    DispatchQueue::main()->async([weak, generation] {
        auto strong = weak.lock();
        // Checked again, because a new list may have been set while the block was waiting.
        if (strong && strong->generation_ == generation) strong->startVideo(strong->index_ + 1);
    });
}

void HostedPlaybackController::seekCurrentSession(const MediaTime& time, std::function<void(bool finished)> completion) {
    media_detail::requireMainThread("HostedPlaybackController::seekCurrentSession");
    if (current_ && current_->player()) {
        // Zero tolerance on both sides asks for the exact time.
        current_->player()->seek(time, MediaTime::zero(), MediaTime::zero(), std::move(completion));
        return;
    }
    // Posted rather than called, so the completion does not run inside this call even when there
    // is nothing to seek.
    if (completion) DispatchQueue::main()->async([completion = std::move(completion)] { completion(false); });
}

void HostedPlaybackController::setExternalPlaybackActiveForTesting(bool active) {
    media_detail::requireMainThread("HostedPlaybackController::setExternalPlaybackActiveForTesting");
    // Setting the same state twice tells the delegate nothing.
    if (externalPlayback_ == active) return;
    externalPlayback_ = active;
    if (auto delegate = delegate_.lock()) delegate->playbackControllerDidChangeExternalPlayback(*this, active);
}

}  // namespace platform
