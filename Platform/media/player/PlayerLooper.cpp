/*
 * Loops a fresh item, made from the template's asset, in a queue player. make() wires everything
 * up, and from then on the item's end notifications raise the count and its status changes drive
 * the looper's own status, until disableLooping() settles it.
 */
#include "Platform/media/player/PlayerLooper.hpp"

#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/player/QueuePlayer.hpp"

namespace platform {

std::shared_ptr<PlayerLooper> PlayerLooper::make(const std::shared_ptr<QueuePlayer>& player,
                                                 const std::shared_ptr<PlayerItem>& templateItem) {
    media_detail::requireMainThread("PlayerLooper::make");
    if (!player || !templateItem) return nullptr;
    std::shared_ptr<PlayerLooper> looper(new PlayerLooper());
    looper->player_ = player;
    looper->item_ = PlayerItem::make(templateItem->asset());
    looper->item_->setLooping(true);
    // Both closures belong to observations the looper itself holds, so they capture it weakly to
    // avoid a cycle.
    std::weak_ptr<PlayerLooper> weak = looper;
    looper->endObservation_ = NotificationCenter::defaultCenter().observe(
        PlayerItem::DidPlayToEndTimeNotification, looper->item_.get(), nullptr, [weak](const Notification&) {
            if (auto strong = weak.lock()) ++strong->loopCount_;
        });
    looper->statusSubscription_ = looper->item_->statusObservable().subscribe([weak](const PlayerItem::Status& status) {
        auto strong = weak.lock();
        if (!strong || strong->status_ == Status::Cancelled) return;
        if (status == PlayerItem::Status::ReadyToPlay) strong->status_ = Status::Ready;
        if (status == PlayerItem::Status::Failed) strong->status_ = Status::Failed;
    });
    // Inserted last, as an empty queue installs the item at once and the observers must already be
    // there.
    player->insertItem(looper->item_);
    return looper;
}

PlayerLooper::~PlayerLooper() {
    // The queue may still hold the item, which would otherwise go on looping without its looper.
    if (item_) item_->setLooping(false);
}

void PlayerLooper::disableLooping() {
    media_detail::requireMainThread("PlayerLooper::disableLooping");
    enabled_ = false;
    item_->setLooping(false);
    // A failure stays visible; Cancelled makes the status closure ignore later changes.
    if (status_ != Status::Failed) status_ = Status::Cancelled;
}

}  // namespace platform
