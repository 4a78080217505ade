/*
 * Passes an item's caption strings to a weakly held delegate by an asynchronous call on a queue.
 * setDelegate() stores the delegate and the queue, and deliver() reads both when it is called, so
 * a later change does not redirect blocks already sent. make() gives the shared ownership that
 * deliver() needs for shared_from_this().
 */
#include "Platform/media/player/PlayerItemLegibleOutput.hpp"

#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/text/AttributedString.hpp"

namespace platform {

std::shared_ptr<PlayerItemLegibleOutput> PlayerItemLegibleOutput::make() {
    return std::shared_ptr<PlayerItemLegibleOutput>(new PlayerItemLegibleOutput());
}

void PlayerItemLegibleOutput::setDelegate(const std::shared_ptr<PlayerItemLegibleOutputDelegate>& delegate,
                                          std::shared_ptr<DispatchQueue> queue) {
    media_detail::requireMainThread("PlayerItemLegibleOutput::setDelegate");
    delegate_ = delegate;
    queue_ = std::move(queue);
}

void PlayerItemLegibleOutput::setSuppressesPlayerRendering(bool suppresses) {
    media_detail::requireMainThread("PlayerItemLegibleOutput::setSuppressesPlayerRendering");
    suppressesPlayerRendering_ = suppresses;
}

void PlayerItemLegibleOutput::deliver(std::vector<AttributedString> strings, const MediaTime& itemTime) {
    auto delegate = delegate_.lock();
    if (!delegate) return;
    auto queue = queue_ ? queue_ : DispatchQueue::main();
    auto self = shared_from_this();
    std::weak_ptr<PlayerItemLegibleOutputDelegate> weak = delegate;
    // The delegate is looked up again when the block runs, as it may have gone since; self keeps
    // the output alive for the reference passed on.
    queue->async([self, weak, strings = std::move(strings), itemTime] {
        if (auto strong = weak.lock()) strong->legibleOutputDidOutputAttributedStrings(*self, strings, itemTime);
    });
}

}  // namespace platform
