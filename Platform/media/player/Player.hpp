#pragma once
// A player: plays one item at a time on the process's engine (MediaEngine::current()). Play,
// pause and rate (0 = paused; a rate change from 0 plays); status; time-control status with the
// reason for waiting; current time; seeks with tolerances (zero = accurate) whose completion says
// whether they finished (a seek superseded by a later one completes with false); replacing the
// current item (none allowed); muted and volume; time observers. Status, rate and time-control
// status are observable (set on main). Main thread.
//
// Time observers run on the queue given (main by default) and are held by the player, never their
// owners (a block captures its owner weakly):
// - periodic: at every multiple of the interval (media time: at rate 2 twice as often per second
//   of the clock) that playback reaches going forward, once after each seek lands and once when
//   the rate leaves 0 with a ready item (or when the item becomes ready while the rate is not 0:
//   the time then is already that of a seek asked while it loaded); never while paused;
// - boundary: when playback crosses one of the times going forward (a seek over it does not); a
//   boundary at the end runs before "played to end".
// Removing a token twice, or one the player does not know, does nothing.
//
// The player's status follows its items: ready once an item became ready, failed (with the item's
// error) when the current item fails. At the end of an item the player pauses (the queue player
// goes on with its next item).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/runtime/ObservableValue.hpp"

namespace platform {

class DispatchQueue;
class PlayerItem;

class Player : public std::enable_shared_from_this<Player> {
public:
    enum class Status { Unknown, ReadyToPlay, Failed };
    enum class TimeControlStatus { Paused, WaitingToPlayAtSpecifiedRate, Playing };
    enum class WaitingReason { None, ToMinimizeStalls, EvaluatingBufferingRate, NoItemToPlay };
    using TimeObserverToken = std::uint64_t;

    [[nodiscard]] static std::shared_ptr<Player> make();
    [[nodiscard]] static std::shared_ptr<Player> make(const URL& url);
    [[nodiscard]] static std::shared_ptr<Player> make(std::shared_ptr<PlayerItem> item);
    virtual ~Player();
    virtual std::string className() const { return "Player"; }

    std::shared_ptr<PlayerItem> currentItem() const { return currentItem_; }
    // None leaves the player without an item. The item replaced stops loading (its loader's
    // delegate hears the cancellation of what was still loading) and its pending seeks complete
    // with false.
    virtual void replaceCurrentItem(std::shared_ptr<PlayerItem> item);

    void play();
    void pause();
    double rate() const { return rate_.value(); }
    void setRate(double rate);
    ObservableValue<double>& rateObservable() { return rate_; }

    Status status() const { return status_.value(); }
    ObservableValue<Status>& statusObservable() { return status_; }
    const std::optional<Error>& error() const { return error_; }
    TimeControlStatus timeControlStatus() const { return timeControlStatus_.value(); }
    ObservableValue<TimeControlStatus>& timeControlStatusObservable() { return timeControlStatus_; }
    WaitingReason reasonForWaitingToPlay() const { return waitingReason_; }

    // Zero without an item.
    MediaTime currentTime() const;
    void seek(const MediaTime& time, std::function<void(bool finished)> completion = {});
    void seek(const MediaTime& time, const MediaTime& toleranceBefore, const MediaTime& toleranceAfter,
              std::function<void(bool finished)> completion = {});

    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    float volume() const { return volume_; }
    void setVolume(float volume);

    // No queue: main. An interval that is not above zero gives no observer (token 0).
    [[nodiscard]] TimeObserverToken addPeriodicTimeObserver(const MediaTime& interval,
                                                            std::shared_ptr<DispatchQueue> queue,
                                                            std::function<void(const MediaTime& time)> block);
    [[nodiscard]] TimeObserverToken addBoundaryTimeObserver(std::vector<MediaTime> times,
                                                            std::shared_ptr<DispatchQueue> queue,
                                                            std::function<void()> block);
    void removeTimeObserver(TimeObserverToken token);

    // The current item's side (main thread).
    void itemDidBecomeReady(PlayerItem& item);
    void itemDidFail(PlayerItem& item, const Error& error);
    void itemDidStall(PlayerItem& item, bool stalled);
    void itemDidCross(PlayerItem& item, const MediaTime& from, const MediaTime& to);
    void itemDidSeek(PlayerItem& item, std::uint64_t seekID, const MediaTime& time);
    void itemDidDescribe(PlayerItem& item);
    virtual void itemDidPlayToEnd(PlayerItem& item, bool looped);

protected:
    Player() = default;
    // Installs the item (after the old one went) and hands it the player's state.
    void installItem(std::shared_ptr<PlayerItem> item);

private:
    struct TimeObserver {
        bool periodic = true;
        MediaTime interval;
        std::vector<MediaTime> times;  // boundary, sorted
        std::shared_ptr<DispatchQueue> queue;
        std::function<void(const MediaTime&)> periodicBlock;
        std::function<void()> boundaryBlock;
    };
    void updateTimeControl();
    void updateMarks();
    void firePeriodic(const MediaTime& time);
    void run(const TimeObserver& observer, const MediaTime& time, bool periodic);
    void completePendingSeeks(bool finished);

    std::shared_ptr<PlayerItem> currentItem_;
    ObservableValue<double> rate_{0.0};
    ObservableValue<Status> status_{Status::Unknown};
    std::optional<Error> error_;
    ObservableValue<TimeControlStatus> timeControlStatus_{TimeControlStatus::Paused};
    WaitingReason waitingReason_ = WaitingReason::None;
    bool stalled_ = false;
    bool muted_ = false;
    float volume_ = 1.0f;
    std::map<TimeObserverToken, TimeObserver> observers_;
    TimeObserverToken nextToken_ = 1;
    std::uint64_t nextSeekID_ = 1;
    std::map<std::uint64_t, std::function<void(bool)>> pendingSeeks_;
};

}  // namespace platform
