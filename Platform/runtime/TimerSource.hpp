#pragma once
// A timer source on the Clock whose event handler runs on its queue.
//
// A new source is suspended (suspension count 1). resume() lowers the count, suspend() raises it;
// the source fires only at count 0. Resuming a source that is not suspended is a programming error
// and aborts with a message. A deadline that passed while suspended fires once on resume. Missed
// repeats coalesce into one firing (also when a manual clock jumps by hours), and a firing that
// is still waiting for its queue absorbs further ones. Releasing a source cancels it.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

class TimerSource : public std::enable_shared_from_this<TimerSource> {
public:
    [[nodiscard]] static std::shared_ptr<TimerSource> create(std::shared_ptr<DispatchQueue> queue);

    ~TimerSource();

    // First firing `deadlineSeconds` from now (fixed at this call), then every `repeating` seconds
    // (> 0) or never. `leeway` allows firing late; this clock fires on time, so it only records it.
    // Replaces an earlier schedule, and forgets a firing that was held back by suspension.
    void schedule(double deadlineSeconds, std::optional<double> repeating = std::nullopt, double leeway = 0);
    // An empty handler makes firings do nothing.
    void setEventHandler(Block handler);
    void resume();
    void suspend();
    // Stops firings for good and drops the handler. A handler already running finishes.
    void cancel();
    bool isCancelled() const;
    double leeway() const;

private:
    struct PrivateTag {};

public:
    TimerSource(PrivateTag, std::shared_ptr<DispatchQueue> queue);

private:
    void fireFromClock(std::uint64_t generation);
    void deliverLocked();
    void runHandler(std::uint64_t generation);
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
