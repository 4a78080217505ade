/*
 * Ties one asset to a playback of the engine while a player holds the item. Attaching makes a
 * playback with a listener; each report of the engine hops to the main queue and from there
 * updates the item, its player or its outputs. A generation number, raised by every attach and
 * detach, ties queued reports to the playback they came from. Status, error, selection and looping
 * live in the item, so they outlast a playback, and the next attach applies the selection and
 * looping before it starts the new one.
 */
#include "Platform/media/player/PlayerItem.hpp"

#include <algorithm>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/engine/MediaError.hpp"
#include "Platform/media/engine/MediaPlayback.hpp"
#include "Platform/media/engine/VideoFrame.hpp"
#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

// Hands the engine's reports to the item on the main queue; reports of an earlier playback (the
// item was detached since) are dropped there.
struct PlayerItem::Bridge : MediaPlaybackListener {
    // Weak because the item owns the bridge: a strong reference would keep both alive until a
    // detach.
    std::weak_ptr<PlayerItem> item;
    // The item's generation at attach. On a new item detach makes it 1 and attach 2, so this
    // bridge holds 2; the next detach makes the item's 3, and reports still carrying 2 no longer
    // match.
    std::uint64_t generation = 0;

    template <class F>
    void onMain(F&& work) {
        // Item and generation are copied into the block, so it does not need the bridge, which may
        // be gone by the time it runs. The check is made when the block runs, not when the report
        // arrives: a report queued just before a detach is dropped too.
        DispatchQueue::main()->async([weak = item, generation = generation, work = std::forward<F>(work)]() mutable {
            auto strong = weak.lock();
            if (!strong || strong->generation_ != generation || !strong->playback_) return;
            work(*strong);
        });
    }
    // Null when the item has no player or the player's current item is another one; stall,
    // crossing and seek reports then go nowhere.
    static Player* playerOf(PlayerItem& target) {
        auto player = target.player_.lock();
        return player && player->currentItem().get() == &target ? player.get() : nullptr;
    }

    void playbackDescribed(const MediaDescription& description) override {
        onMain([description](PlayerItem& target) { target.handleDescribed(description); });
    }
    void playbackReady() override {
        onMain([](PlayerItem& target) { target.handleReady(); });
    }
    void playbackFailed(const Error& error, bool whilePlaying) override {
        onMain([error, whilePlaying](PlayerItem& target) { target.handleFailed(error, whilePlaying); });
    }
    void playbackLoadedRanges(const std::vector<TimeRange>& ranges) override {
        onMain([ranges](PlayerItem& target) { target.loadedTimeRanges_.set(ranges); });
    }
    void playbackStalled(bool stalled) override {
        onMain([stalled](PlayerItem& target) {
            if (auto* player = playerOf(target)) player->itemDidStall(target, stalled);
        });
    }
    void playbackCrossed(const MediaTime& from, const MediaTime& to) override {
        onMain([from, to](PlayerItem& target) {
            if (auto* player = playerOf(target)) player->itemDidCross(target, from, to);
        });
    }
    void playbackSeeked(std::uint64_t seekID, const MediaTime& time) override {
        onMain([seekID, time](PlayerItem& target) {
            if (auto* player = playerOf(target)) player->itemDidSeek(target, seekID, time);
        });
    }
    void playbackCues(const std::vector<MediaCue>& cues, const MediaTime& time) override {
        onMain([cues, time](PlayerItem& target) { target.handleCues(cues, time); });
    }
    void playbackFrame(const std::shared_ptr<const VideoFrame>& frame) override {
        onMain([frame](PlayerItem& target) { target.videoFrame_.set(frame); });
    }
    void playbackEnded(bool looped) override {
        onMain([looped](PlayerItem& target) { target.handleEnded(looped); });
    }
};

// No asset gives no item. The constructor is private, which rules out std::make_shared here.
std::shared_ptr<PlayerItem> PlayerItem::make(std::shared_ptr<MediaAsset> asset) {
    if (!asset) return nullptr;
    return std::shared_ptr<PlayerItem>(new PlayerItem(std::move(asset)));
}

std::shared_ptr<PlayerItem> PlayerItem::make(URL url) { return make(MediaAsset::make(std::move(url))); }

PlayerItem::PlayerItem(std::shared_ptr<MediaAsset> asset) : asset_(std::move(asset)) {}

PlayerItem::~PlayerItem() {
    // Released while loading: the engine cancels what it still asked of the loader.
    if (playback_) playback_->stop();
}

// A failed item also answers indefinite, even if it was ready before and its asset knows a
// duration.
MediaTime PlayerItem::duration() const {
    media_detail::requireMainThread("PlayerItem::duration");
    return status_.value() == Status::ReadyToPlay ? asset_->duration() : MediaTime::indefinite();
}

MediaTime PlayerItem::currentTime() const {
    media_detail::requireMainThread("PlayerItem::currentTime");
    return playback_ ? playback_->currentTime() : MediaTime::zero();
}

void PlayerItem::selectMediaOption(const std::shared_ptr<const MediaSelectionOption>& option,
                                   const MediaSelectionGroup& group) {
    media_detail::requireMainThread("PlayerItem::selectMediaOption");
    if (option && !group.contains(option)) return;
    if (!option && !group.allowsEmptySelection()) return;
    // Has to come before the clearing below: choosing the same option again would otherwise let
    // cues already shown be delivered a second time.
    if (selection_.selectedMediaOption(group) == option) return;
    selection_.select(group, option);
    // Without this, going back to an option chosen earlier would filter out its cues, as they
    // count as shown.
    shownCues_.clear();
    if (playback_)
        playback_->selectLegible(option ? std::optional<std::string>(option->engineKey) : std::nullopt);
    // Posted in a later turn of the main queue, so observers run after the caller is done
    // selecting. An item released by then posts nothing.
    DispatchQueue::main()->async([weak = weak_from_this()] {
        if (auto strong = weak.lock())
            NotificationCenter::defaultCenter().post(MediaSelectionDidChangeNotification, strong.get());
    });
}

void PlayerItem::addOutput(const std::shared_ptr<PlayerItemLegibleOutput>& output) {
    media_detail::requireMainThread("PlayerItem::addOutput");
    if (!output) return;
    // An output added twice would get every cue list twice.
    for (const auto& o : outputs_)
        if (o == output) return;
    outputs_.push_back(output);
}

void PlayerItem::removeOutput(const std::shared_ptr<PlayerItemLegibleOutput>& output) {
    media_detail::requireMainThread("PlayerItem::removeOutput");
    std::erase(outputs_, output);
}

bool PlayerItem::suppressesPlayerRendering() const {
    for (const auto& o : outputs_)
        if (o->suppressesPlayerRendering()) return true;
    return false;
}

// The order matters: detach clears the player and the bridge, so both are set after it, and the
// playback starts last, once it has its looping and its selection.
void PlayerItem::attach(const std::shared_ptr<Player>& player) {
    media_detail::requireMainThread("PlayerItem::attach");
    detach();
    player_ = player;
    bridge_ = std::make_shared<Bridge>();
    bridge_->item = weak_from_this();
    bridge_->generation = ++generation_;
    shownCues_.clear();
    // Failure is final: a failed item takes the new player but gets no playback.
    if (status_.value() == Status::Failed) return;
    auto engine = MediaEngine::current();
    if (!engine) {
        handleFailed(MediaError::make(MediaError::Unsupported, "No media engine"), false);
        return;
    }
    std::map<std::string, std::vector<MediaCue>> sidecarCues;
    for (const auto& track : asset_->sidecarTextTracks()) sidecarCues[track.option.key] = track.cues;
    playback_ = engine->makePlayback({asset_->url(), asset_->resourceLoader(), bridge_, std::move(sidecarCues)});
    if (!playback_) return;
    playback_->setLooping(looping_);
    // An asset without a legible group yet is skipped here; handleDescribed passes the selection
    // on once the group is known.
    if (auto group = asset_->mediaSelectionGroup(MediaCharacteristic::Legible)) {
        auto chosen = selection_.selectedMediaOption(*group);
        playback_->selectLegible(chosen ? std::optional<std::string>(chosen->engineKey) : std::nullopt);
    }
    playback_->start();
}

void PlayerItem::detach() {
    media_detail::requireMainThread("PlayerItem::detach");
    // Raised before the stop, so that reports the old playback still sends, even from within stop,
    // are dropped.
    ++generation_;
    if (playback_) playback_->stop();
    playback_.reset();
    bridge_.reset();
    player_.reset();
    // Outputs get one empty list to take down what they show; with no active cues they hear
    // nothing.
    if (!activeCues_.empty()) handleCues({}, MediaTime::zero());
}

void PlayerItem::setLooping(bool looping) {
    looping_ = looping;
    if (playback_) playback_->setLooping(looping);
}

void PlayerItem::handleDescribed(const MediaDescription& description) {
    // Read before the description is applied, since it decides between selecting the default and
    // keeping the present selection.
    bool first = !asset_->isDescribed();
    asset_->applyDescription(description);
    if (first) {
        // The default option is selected until the app chooses.
        if (auto group = asset_->mediaSelectionGroup(MediaCharacteristic::Legible)) {
            if (group->defaultOption()) {
                // Selects directly, so the default posts no selection change.
                selection_.select(*group, group->defaultOption());
                if (playback_) playback_->selectLegible(group->defaultOption()->engineKey);
            }
        }
    } else if (auto group = asset_->mediaSelectionGroup(MediaCharacteristic::Legible); group && playback_) {
        auto chosen = selection_.selectedMediaOption(*group);
        playback_->selectLegible(chosen ? std::optional<std::string>(chosen->engineKey) : std::nullopt);
    }
    if (auto player = player_.lock()) player->itemDidDescribe(*this);
}

void PlayerItem::handleReady() {
    // Only the first ready report counts; one after a failure cannot revive the item.
    if (status_.value() != Status::Unknown) return;
    status_.set(Status::ReadyToPlay);
    if (auto player = player_.lock(); player && player->currentItem().get() == this) player->itemDidBecomeReady(*this);
}

void PlayerItem::handleFailed(const Error& error, bool whilePlaying) {
    if (status_.value() == Status::Failed) return;
    // Set before the status, so that a status observer finds the error in place.
    error_ = error;
    status_.set(Status::Failed);
    if (whilePlaying) {
        Dictionary info{{ErrorKey, Dictionary{{"domain", error.domain},
                                              {"code", error.code},
                                              {"description", error.localizedDescription()}}}};
        NotificationCenter::defaultCenter().post(FailedToPlayToEndTimeNotification, this, info);
    }
    if (auto player = player_.lock(); player && player->currentItem().get() == this) player->itemDidFail(*this, error);
}

void PlayerItem::handleCues(std::vector<MediaCue> cues, const MediaTime& time) {
    // A cue already shown comes back only while it still stands; a report that changes nothing
    // since the first after a seek, an end or a selection is not handed on.
    std::erase_if(cues, [&](const MediaCue& cue) {
        // With A active, a report of A keeps it. An empty report then ends A, and a later report
        // of A drops it, as it is shown but no longer active. After a seek has emptied the shown
        // list, A passes again.
        return std::find(activeCues_.begin(), activeCues_.end(), cue) == activeCues_.end() &&
               std::find(shownCues_.begin(), shownCues_.end(), cue) != shownCues_.end();
    });
    // Right after a seek the shown list is empty, so even an unchanged list goes out once more and
    // fills it again.
    if (cues == activeCues_ && !shownCues_.empty()) return;
    for (const auto& cue : cues)
        if (std::find(shownCues_.begin(), shownCues_.end(), cue) == shownCues_.end()) shownCues_.push_back(cue);
    activeCues_ = std::move(cues);
    for (const auto& output : outputs_) {
        // Built anew for each output because the list is moved into deliver.
        std::vector<AttributedString> strings;
        strings.reserve(activeCues_.size());
        for (const auto& cue : activeCues_) strings.push_back(cue.attributedString());
        output->deliver(std::move(strings), time);
    }
}

void PlayerItem::handleEnded(bool looped) {
    // Keeps the item alive to the end of this method, even if an observer or the player lets go of
    // it.
    auto self = shared_from_this();
    // When looping, the next pass has to show the same cues again.
    shownCues_.clear();
    NotificationCenter::defaultCenter().post(DidPlayToEndTimeNotification, this);
    if (auto player = player_.lock(); player && player->currentItem().get() == this)
        player->itemDidPlayToEnd(*this, looped);
}

}  // namespace platform
