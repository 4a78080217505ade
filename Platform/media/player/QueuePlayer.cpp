/*
 * Keeps a list of waiting items behind the player's current one, which is not in that list.
 * Inserting into an empty player installs the item directly, and the other changes of the current
 * item also end in installItem(). When an item plays to its end, the queue advances by itself.
 */
#include "Platform/media/player/QueuePlayer.hpp"

#include <algorithm>

#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/player/PlayerItem.hpp"

namespace platform {

std::shared_ptr<QueuePlayer> QueuePlayer::make(std::vector<std::shared_ptr<PlayerItem>> items) {
    std::shared_ptr<QueuePlayer> player(new QueuePlayer());
    for (auto& item : items) player->insertItem(item);
    return player;
}

std::vector<std::shared_ptr<PlayerItem>> QueuePlayer::items() const {
    std::vector<std::shared_ptr<PlayerItem>> out;
    if (currentItem()) out.push_back(currentItem());
    out.insert(out.end(), waiting_.begin(), waiting_.end());
    return out;
}

void QueuePlayer::insertItem(const std::shared_ptr<PlayerItem>& item, const std::shared_ptr<PlayerItem>& after) {
    media_detail::requireMainThread("QueuePlayer::insertItem");
    if (!item || item == currentItem() || std::find(waiting_.begin(), waiting_.end(), item) != waiting_.end()) return;
    if (!currentItem()) {
        installItem(item);
        return;
    }
    // With current A and waiting B, C: no `after` appends, `after` A inserts before B, `after` B
    // inserts between B and C. An `after` that is not queued also appends.
    auto at = waiting_.end();
    if (after && after != currentItem()) {
        auto found = std::find(waiting_.begin(), waiting_.end(), after);
        if (found != waiting_.end()) at = found + 1;
    } else if (after == currentItem()) {
        at = waiting_.begin();
    }
    waiting_.insert(at, item);
}

void QueuePlayer::removeItem(const std::shared_ptr<PlayerItem>& item) {
    media_detail::requireMainThread("QueuePlayer::removeItem");
    // Removing the current item is the same as skipping it, so the next one takes its place.
    if (item && item == currentItem()) {
        advanceToNextItem();
        return;
    }
    std::erase(waiting_, item);
}

void QueuePlayer::removeAllItems() {
    media_detail::requireMainThread("QueuePlayer::removeAllItems");
    waiting_.clear();
    installItem(nullptr);
}

void QueuePlayer::advanceToNextItem() {
    media_detail::requireMainThread("QueuePlayer::advanceToNextItem");
    std::shared_ptr<PlayerItem> next;
    if (!waiting_.empty()) {
        next = waiting_.front();
        waiting_.erase(waiting_.begin());
    }
    // With nothing waiting, next is null and the player is left without an item.
    installItem(std::move(next));
}

void QueuePlayer::replaceCurrentItem(std::shared_ptr<PlayerItem> item) {
    media_detail::requireMainThread("QueuePlayer::replaceCurrentItem");
    if (item == currentItem()) return;
    // The new item may have been waiting; taking it out keeps an item from being both current and
    // queued.
    std::erase(waiting_, item);
    installItem(std::move(item));
}

void QueuePlayer::itemDidPlayToEnd(PlayerItem& item, bool looped) {
    // A late end from an item no longer current must not skip its successor, and a looped item
    // stays where it is.
    if (&item != currentItem().get() || looped) return;
    bool playing = rate() != 0;
    advanceToNextItem();
    // The base class hears of the end only when the queue has run out. The rate was read before
    // the advance, so the player is paused only if it was running when the item ended.
    if (!currentItem()) {
        Player::itemDidPlayToEnd(item, false);
        if (playing) setRate(0);
    }
}

}  // namespace platform
