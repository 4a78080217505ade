#pragma once
// A player with a queue of items: at the end of the current item it goes on with the next one (the
// end of the last leaves it without an item, paused). Main thread.

#include <memory>
#include <vector>

#include "Platform/media/player/Player.hpp"

namespace platform {

class QueuePlayer : public Player {
public:
    [[nodiscard]] static std::shared_ptr<QueuePlayer> make(std::vector<std::shared_ptr<PlayerItem>> items = {});
    std::string className() const override { return "QueuePlayer"; }

    // The current item first, then those waiting.
    std::vector<std::shared_ptr<PlayerItem>> items() const;
    // After `after` (none: at the end). An item already queued is not added twice.
    void insertItem(const std::shared_ptr<PlayerItem>& item, const std::shared_ptr<PlayerItem>& after = nullptr);
    void removeItem(const std::shared_ptr<PlayerItem>& item);
    void removeAllItems();
    void advanceToNextItem();

    void replaceCurrentItem(std::shared_ptr<PlayerItem> item) override;
    void itemDidPlayToEnd(PlayerItem& item, bool looped) override;

private:
    QueuePlayer() = default;
    std::vector<std::shared_ptr<PlayerItem>> waiting_;
};

}  // namespace platform
