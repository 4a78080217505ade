#pragma once
// A caption output added to a player item: its delegate hears, on the delegate's queue (main by
// default), the attributed strings of the cues active at the item's current time with that time,
// each time they change, and an empty list when a cue ends. While any output of an item
// suppresses player rendering, the player layer does not draw the cues itself. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "Platform/media/time/MediaTime.hpp"

namespace platform {

class AttributedString;
class DispatchQueue;
class PlayerItemLegibleOutput;

class PlayerItemLegibleOutputDelegate {
public:
    virtual ~PlayerItemLegibleOutputDelegate() = default;
    virtual void legibleOutputDidOutputAttributedStrings(PlayerItemLegibleOutput& output,
                                                         const std::vector<AttributedString>& strings,
                                                         const MediaTime& itemTime) = 0;
};

class PlayerItemLegibleOutput : public std::enable_shared_from_this<PlayerItemLegibleOutput> {
public:
    [[nodiscard]] static std::shared_ptr<PlayerItemLegibleOutput> make();
    std::string className() const { return "PlayerItemLegibleOutput"; }

    // Held weakly; no queue: the main queue.
    void setDelegate(const std::shared_ptr<PlayerItemLegibleOutputDelegate>& delegate,
                     std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<PlayerItemLegibleOutputDelegate> delegate() const { return delegate_.lock(); }
    bool suppressesPlayerRendering() const { return suppressesPlayerRendering_; }
    void setSuppressesPlayerRendering(bool suppresses);

    // The item's side: hands the strings to the delegate on its queue.
    void deliver(std::vector<AttributedString> strings, const MediaTime& itemTime);

private:
    PlayerItemLegibleOutput() = default;
    std::weak_ptr<PlayerItemLegibleOutputDelegate> delegate_;
    std::shared_ptr<DispatchQueue> queue_;
    bool suppressesPlayerRendering_ = false;
};

}  // namespace platform
