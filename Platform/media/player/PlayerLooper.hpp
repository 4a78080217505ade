#pragma once
// Plays one item over and over on a queue player: it makes an item of the template's asset, puts
// it into the queue and has the engine go on from the start at each end. The scripted engine
// loops exactly on the clock; GStreamer seeks back to zero at the end, so a frame may be missed
// between passes. loopCount counts the passes completed. Disabling lets the current pass play to
// its end and stops there. Main thread.

#include <memory>
#include <string>

#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/ObservableValue.hpp"

namespace platform {

class QueuePlayer;

class PlayerLooper : public std::enable_shared_from_this<PlayerLooper> {
public:
    enum class Status { Unknown, Ready, Failed, Cancelled };

    [[nodiscard]] static std::shared_ptr<PlayerLooper> make(const std::shared_ptr<QueuePlayer>& player,
                                                            const std::shared_ptr<PlayerItem>& templateItem);
    ~PlayerLooper();
    std::string className() const { return "PlayerLooper"; }

    Status status() const { return status_; }
    int loopCount() const { return loopCount_; }
    void disableLooping();
    // The item the looper plays.
    const std::shared_ptr<PlayerItem>& loopingItem() const { return item_; }

private:
    PlayerLooper() = default;
    std::weak_ptr<QueuePlayer> player_;
    std::shared_ptr<PlayerItem> item_;
    Status status_ = Status::Unknown;
    int loopCount_ = 0;
    bool enabled_ = true;
    NotificationCenter::Observation endObservation_;
    ObservableValue<PlayerItem::Status>::Subscription statusSubscription_;
};

}  // namespace platform
