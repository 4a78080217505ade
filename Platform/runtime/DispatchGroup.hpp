#pragma once
// Tracks a set of tasks: enter/leave balance, a notification when the set empties, and waits.

#include <memory>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

class DispatchGroup : public std::enable_shared_from_this<DispatchGroup> {
public:
    [[nodiscard]] static std::shared_ptr<DispatchGroup> create();

    ~DispatchGroup();

    void enter();
    // A leave without a matching enter is a programming error: it aborts with a message.
    void leave();
    // enter(), then the block on `queue`, then leave().
    void async(const std::shared_ptr<DispatchQueue>& queue, Block block);
    // Runs `block` on `queue` once the group is empty (at once when it already is). Every notify
    // registered before the group empties runs once.
    void notify(const std::shared_ptr<DispatchQueue>& queue, Block block);
    // Blocks the calling thread until the group is empty.
    void wait();
    // Same, for at most `timeoutSeconds` of real time. Returns true when the group emptied.
    [[nodiscard]] bool wait(double timeoutSeconds);

private:
    struct PrivateTag {};

public:
    explicit DispatchGroup(PrivateTag);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
