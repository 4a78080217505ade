/*
 * Plays one item at a time and keeps rate, volume, mute, pending seeks and time observers across
 * changes of item. Commands come in on the main thread, are stored here and passed to the item's
 * playback if it has one; the item reports back through the itemDid methods, which ignore any item
 * but the current one. Observers work in two steps: updateMarks gives the engine the times of
 * interest, and itemDidCross decides from the span played which blocks run. Changes of rate, item,
 * readiness or stalling must end in updateTimeControl, which derives the status shown outside.
 */
#include "Platform/media/internal/WideInt.hpp"
#include "Platform/media/player/Player.hpp"

#include <algorithm>
#include <limits>

#include "Platform/media/engine/MediaPlayback.hpp"
#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

namespace {

// The marks handed to the engine for one periodic observer stop here: enough for hours at 1 s.
constexpr std::size_t MaximumPeriodicMarks = 20000;

// floor(time / interval) for numeric times, exactly.
std::int64_t multipleIndex(const MediaTime& time, const MediaTime& interval) {
    // Widened before multiplying, so the product is formed in the wide type. For 7/2 s and an
    // interval of 1/1 s this is 7 over 2, index 3. The interval must not be zero.
    media_detail::WideInt numerator = static_cast<media_detail::WideInt>(time.value) * interval.timescale;
    media_detail::WideInt denominator = static_cast<media_detail::WideInt>(interval.value) * time.timescale;
    media_detail::WideInt q = numerator / denominator;
    // Division truncates toward zero; this turns it into a floor. For -1/2 s at 1 s the quotient
    // is 0 with a remainder, and the index becomes -1.
    if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --q;
    return static_cast<std::int64_t>(q);
}

// Multiplies instead of adding the interval over and over, so no rounding builds up: 1/3 s times 4
// is exactly 4/3 s.
MediaTime multipleOf(const MediaTime& interval, std::int64_t k) {
    return MediaTime::make(interval.value * k, interval.timescale);
}

// Skips set for an equal value, so repeated updates don't announce a change that didn't happen.
template <class T>
void setIfChanged(ObservableValue<T>& observable, T value) {
    if (observable.value() != value) observable.set(std::move(value));
}

}  // namespace

std::shared_ptr<Player> Player::make() { return std::shared_ptr<Player>(new Player()); }

std::shared_ptr<Player> Player::make(const URL& url) { return make(PlayerItem::make(url)); }

std::shared_ptr<Player> Player::make(std::shared_ptr<PlayerItem> item) {
    // The item is installed after construction because attaching needs shared_from_this, which
    // doesn't work inside a constructor.
    auto player = make();
    player->replaceCurrentItem(std::move(item));
    return player;
}

Player::~Player() {
    if (currentItem_) currentItem_->detach();
    // Seeks still open are answered with false, later on the main queue. The blocks hold only the
    // completion, not the player that is going away.
    for (auto& [id, completion] : pendingSeeks_)
        if (completion) DispatchQueue::main()->async([completion = std::move(completion)] { completion(false); });
}

void Player::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
    media_detail::requireMainThread("Player::replaceCurrentItem");
    // Installing the same item again would detach it and give up its pending seeks.
    if (item == currentItem_) return;
    installItem(std::move(item));
}

void Player::installItem(std::shared_ptr<PlayerItem> item) {
    // Open seeks belong to the old item, whose reports are ignored from here on, so nothing else
    // would answer them.
    completePendingSeeks(false);
    if (currentItem_) currentItem_->detach();
    // An item belongs to one player at a time.
    if (item) {
        if (auto other = item->player(); other && other.get() != this) other->replaceCurrentItem(nullptr);
    }
    currentItem_ = std::move(item);
    stalled_ = false;
    if (currentItem_) {
        currentItem_->attach(shared_from_this());
        // Rate, volume and mute may have been set while there was no item, so the new playback
        // gets the stored values; play() before an item arrives works this way.
        if (auto* playback = currentItem_->playback()) {
            playback->setMuted(muted_);
            playback->setVolume(volume_);
            playback->setRate(rate_.value());
        }
        // An item may have failed before it came to this player, which then missed the report. It
        // is replayed after currentItem_ is set, since itemDidFail ignores other items.
        if (currentItem_->status() == PlayerItem::Status::Failed && currentItem_->error())
            itemDidFail(*currentItem_, *currentItem_->error());
    }
    updateMarks();
    updateTimeControl();
}

void Player::play() { setRate(1.0); }

void Player::pause() { setRate(0.0); }

void Player::setRate(double rate) {
    media_detail::requireMainThread("Player::setRate");
    // Written as a negation so that NaN, which fails every comparison, becomes 0 as well.
    if (!(rate >= 0)) rate = 0;  // reverse play is not supported
    double old = rate_.value();
    rate_.set(rate);
    if (currentItem_)
        if (auto* playback = currentItem_->playback()) playback->setRate(rate);
    updateTimeControl();
    // Periodic observers hear the start of playback, not a change from one speed to another such
    // as 1 to 2. If the item isn't ready yet, itemDidBecomeReady does this instead.
    if (old == 0 && rate != 0 && currentItem_ && currentItem_->status() == PlayerItem::Status::ReadyToPlay)
        firePeriodic(currentTime());
}

MediaTime Player::currentTime() const {
    media_detail::requireMainThread("Player::currentTime");
    return currentItem_ ? currentItem_->currentTime() : MediaTime::zero();
}

void Player::seek(const MediaTime& time, std::function<void(bool finished)> completion) {
    // Infinite tolerances on both sides leave it to the engine where near the time it lands.
    seek(time, MediaTime::positiveInfinity(), MediaTime::positiveInfinity(), std::move(completion));
}

void Player::seek(const MediaTime& time, const MediaTime& toleranceBefore, const MediaTime& toleranceAfter,
                  std::function<void(bool finished)> completion) {
    media_detail::requireMainThread("Player::seek");
    auto* playback = currentItem_ ? currentItem_->playback() : nullptr;
    // A refused seek leaves an earlier one pending. Its completion goes through the queue, so it
    // doesn't run inside this call.
    if (!playback || !time.isNumeric() || currentItem_->status() == PlayerItem::Status::Failed) {
        if (completion) DispatchQueue::main()->async([completion = std::move(completion)] { completion(false); });
        return;
    }
    completePendingSeeks(false);
    currentItem_->willSeek();
    std::uint64_t id = nextSeekID_++;
    // Recorded before the engine is asked, so that its answer finds the entry. A seek without a
    // completion is recorded too: itemDidSeek still has periodic observers to run for it.
    pendingSeeks_[id] = std::move(completion);
    playback->seek(id, time, toleranceBefore, toleranceAfter);
}

void Player::completePendingSeeks(bool finished) {
    // The map is emptied before any completion is queued, and clear() makes that certain, as a
    // moved-from map may hold anything.
    auto pending = std::move(pendingSeeks_);
    pendingSeeks_.clear();
    for (auto& [id, completion] : pending)
        if (completion)
            DispatchQueue::main()->async([completion = std::move(completion), finished] { completion(finished); });
}

void Player::setMuted(bool muted) {
    media_detail::requireMainThread("Player::setMuted");
    muted_ = muted;
    if (currentItem_)
        if (auto* playback = currentItem_->playback()) playback->setMuted(muted);
}

void Player::setVolume(float volume) {
    media_detail::requireMainThread("Player::setVolume");
    // Values outside the range are pulled in: 1.5 is kept as 1.0 and -0.2 as 0.
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (currentItem_)
        if (auto* playback = currentItem_->playback()) playback->setVolume(volume_);
}

Player::TimeObserverToken Player::addPeriodicTimeObserver(const MediaTime& interval,
                                                          std::shared_ptr<DispatchQueue> queue,
                                                          std::function<void(const MediaTime& time)> block) {
    media_detail::requireMainThread("Player::addPeriodicTimeObserver");
    // An interval of zero would divide by zero in multipleIndex, and one that isn't numeric has no
    // multiples. The token 0 tells the caller that nothing was added.
    if (!interval.isNumeric() || interval <= MediaTime::zero() || !block) return 0;
    TimeObserver observer;
    observer.periodic = true;
    observer.interval = interval;
    observer.queue = std::move(queue);
    observer.periodicBlock = std::move(block);
    TimeObserverToken token = nextToken_++;
    observers_.emplace(token, std::move(observer));
    updateMarks();
    return token;
}

Player::TimeObserverToken Player::addBoundaryTimeObserver(std::vector<MediaTime> times,
                                                          std::shared_ptr<DispatchQueue> queue,
                                                          std::function<void()> block) {
    media_detail::requireMainThread("Player::addBoundaryTimeObserver");
    // Times that aren't numeric can't be crossed and are dropped; if none remain, the answer is 0.
    // Sorting the rest makes the block run in time order when one span crosses several.
    std::erase_if(times, [](const MediaTime& t) { return !t.isNumeric(); });
    if (times.empty() || !block) return 0;
    std::sort(times.begin(), times.end());
    TimeObserver observer;
    observer.periodic = false;
    observer.times = std::move(times);
    observer.queue = std::move(queue);
    observer.boundaryBlock = std::move(block);
    TimeObserverToken token = nextToken_++;
    observers_.emplace(token, std::move(observer));
    updateMarks();
    return token;
}

void Player::removeTimeObserver(TimeObserverToken token) {
    media_detail::requireMainThread("Player::removeTimeObserver");
    // An unknown token changes nothing. Blocks already handed to another queue still run after the
    // removal.
    if (observers_.erase(token)) updateMarks();
}

// Rebuilds the whole list, so it has to run after each change of observers, item or duration.
// Without a playback there is nobody to tell; installItem calls it again for the next item.
void Player::updateMarks() {
    auto* playback = currentItem_ ? currentItem_->playback() : nullptr;
    if (!playback) return;
    std::vector<MediaTime> marks;
    MediaTime duration = currentItem_->asset()->duration();
    for (const auto& [token, observer] : observers_) {
        if (!observer.periodic) {
            marks.insert(marks.end(), observer.times.begin(), observer.times.end());
            continue;
        }
        // Until the duration is known the full number of marks is used: 20000 s at an interval of
        // 1 s, but 2000 s at 0.1 s. With a duration of 10.5 s and an interval of 1 s, the index 10
        // gives marks at 1 to 10 s. A negative index is clamped to 0 before the cast would make it
        // huge.
        std::size_t count = MaximumPeriodicMarks;
        if (duration.isNumeric())
            count = static_cast<std::size_t>(
                std::clamp<std::int64_t>(multipleIndex(duration, observer.interval), 0, MaximumPeriodicMarks));
        for (std::size_t k = 1; k <= count; ++k) marks.push_back(multipleOf(observer.interval, static_cast<std::int64_t>(k)));
    }
    std::sort(marks.begin(), marks.end());
    // Removes only neighbours that are equal, hence the sort first. Observers at 1 s and 2 s share
    // the mark at 2 s.
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    playback->setMarks(std::move(marks));
}

void Player::run(const TimeObserver& observer, const MediaTime& time, bool periodic) {
    auto queue = observer.queue;
    // With no queue or the main one, the block runs at once inside the player's call, so it may
    // change the observers before run returns. For other queues the block is copied and doesn't
    // depend on the observer staying.
    if (!queue || queue == DispatchQueue::main()) {
        if (periodic)
            observer.periodicBlock(time);
        else
            observer.boundaryBlock();
        return;
    }
    if (periodic)
        queue->async([block = observer.periodicBlock, time] { block(time); });
    else
        queue->async(observer.boundaryBlock);
}

void Player::firePeriodic(const MediaTime& time) {
    // A block may add or remove observers: run over a copy of the tokens.
    std::vector<TimeObserverToken> tokens;
    for (const auto& [token, observer] : observers_)
        if (observer.periodic) tokens.push_back(token);
    for (auto token : tokens) {
        // Looked up again each time: an observer removed by an earlier block is skipped, and one
        // added meanwhile waits for the next round.
        auto it = observers_.find(token);
        if (it == observers_.end()) continue;
        // A copy, because a block that removes its own observer would otherwise destroy itself
        // while running.
        TimeObserver observer = it->second;
        run(observer, time, true);
    }
}

void Player::itemDidCross(PlayerItem& item, const MediaTime& from, const MediaTime& to) {
    if (&item != currentItem_.get()) return;
    // A block may drop the last outside reference to the player; this one keeps it alive until the
    // loops end.
    auto keep = shared_from_this();
    std::vector<TimeObserverToken> tokens;
    for (const auto& [token, observer] : observers_) tokens.push_back(token);
    // Boundaries first, so that one at the end runs before anything the end brings.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto token : tokens) {
            auto it = observers_.find(token);
            if (it == observers_.end()) continue;
            TimeObserver observer = it->second;
            if (pass == 0 && !observer.periodic) {
                for (const auto& t : observer.times)
                    if (from < t && t <= to) run(observer, to, false);
            } else if (pass == 1 && observer.periodic) {
                // Runs once however many multiples were passed: from 0.9 s to 3.2 s at 1 s the
                // index goes from 0 to 3, giving one call with 3.2 s. From 2.0 s to 2.9 s it stays
                // 2 and nothing runs.
                if (multipleIndex(to, observer.interval) > multipleIndex(from, observer.interval))
                    run(observer, to, true);
            }
        }
    }
}

void Player::itemDidSeek(PlayerItem& item, std::uint64_t seekID, const MediaTime& time) {
    if (&item != currentItem_.get()) return;
    auto it = pendingSeeks_.find(seekID);
    if (it == pendingSeeks_.end()) return;  // superseded; completed with false already
    auto completion = std::move(it->second);
    // Removed before any block runs, so the completion can start a new seek without this one being
    // answered again with false.
    pendingSeeks_.erase(it);
    auto keep = shared_from_this();
    // Observers see the new time before the completion does.
    firePeriodic(time);
    if (completion) completion(true);
}

void Player::itemDidBecomeReady(PlayerItem& item) {
    if (&item != currentItem_.get()) return;
    setIfChanged(status_, Status::ReadyToPlay);
    // The duration may be known by now, which sets how many periodic marks there are.
    updateMarks();
    updateTimeControl();
    // Makes up for the call setRate left out when play was asked for before the item was ready.
    if (rate_.value() != 0) firePeriodic(currentTime());
}

void Player::itemDidDescribe(PlayerItem& item) {
    if (&item == currentItem_.get()) updateMarks();
}

void Player::itemDidFail(PlayerItem& item, const Error& error) {
    if (&item != currentItem_.get()) return;
    // Stored before the status changes, so whoever reacts to Failed can already read the error.
    error_ = error;
    completePendingSeeks(false);
    setIfChanged(status_, Status::Failed);
    // A failed item would otherwise leave the player waiting to play; at rate 0 it shows as
    // paused.
    if (rate_.value() != 0) rate_.set(0.0);
    updateTimeControl();
}

void Player::itemDidStall(PlayerItem& item, bool stalled) {
    if (&item != currentItem_.get()) return;
    stalled_ = stalled;
    updateTimeControl();
}

void Player::itemDidPlayToEnd(PlayerItem& item, bool looped) {
    // A looped item starts over, so the rate stays as it is.
    if (&item != currentItem_.get() || looped) return;
    if (rate_.value() != 0) rate_.set(0.0);
    updateTimeControl();
}

// The order of the tests is the rule: rate 0 is Paused whatever the item does, then a missing
// item, one that isn't ready, and a stall each give their reason for waiting. play() without an
// item thus waits with NoItemToPlay.
void Player::updateTimeControl() {
    TimeControlStatus status = TimeControlStatus::Playing;
    WaitingReason reason = WaitingReason::None;
    if (rate_.value() == 0) {
        status = TimeControlStatus::Paused;
    } else if (!currentItem_) {
        status = TimeControlStatus::WaitingToPlayAtSpecifiedRate;
        reason = WaitingReason::NoItemToPlay;
    } else if (currentItem_->status() != PlayerItem::Status::ReadyToPlay) {
        status = TimeControlStatus::WaitingToPlayAtSpecifiedRate;
        reason = WaitingReason::EvaluatingBufferingRate;
    } else if (stalled_) {
        status = TimeControlStatus::WaitingToPlayAtSpecifiedRate;
        reason = WaitingReason::ToMinimizeStalls;
    }
    // Set before the status, so that a listener reads the reason that belongs to it. A change of
    // reason alone, as when an item arrives but isn't ready, sets no new status.
    waitingReason_ = reason;
    setIfChanged(timeControlStatus_, status);
}

}  // namespace platform
