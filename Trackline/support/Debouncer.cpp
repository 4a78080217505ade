#include "Trackline/support/Debouncer.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Trackline/support/Console.hpp"

namespace trackline {

std::shared_ptr<Debouncer> Debouncer::init(Repeater::Interval delay, Callback callback) {
    return std::shared_ptr<Debouncer>(new Debouncer(delay, std::move(callback)));
}

Debouncer::Callback Debouncer::callback() const {
    std::lock_guard lock(mutex_);
    return callback_;
}

void Debouncer::setCallback(Callback callback) {
    std::lock_guard lock(mutex_);
    callback_ = std::move(callback);
}

void Debouncer::call() {
    std::unique_lock lock(mutex_);
    if (timer_) {
        auto timer = timer_;
        lock.unlock();  // the reset waits for a firing under way, whose delivery may need our lock
        timer->reset(delay_, true);
        return;
    }
    // The observer holds the Debouncer weakly: the Debouncer owns its timer, not the other way
    // round. It hands the delivery on to the timer's queue, so the callback runs outside the
    // timer's lock and may wait for threads that are re-arming this Debouncer.
    auto timer = Repeater::init(delay_, Repeater::Mode::once(), DispatchTimeInterval::nanoseconds(0), nullptr,
                                [weak = weak_from_this()](Repeater& repeater) {
                                    repeater.queue()->async([weak] {
                                        if (auto self = weak.lock()) self->deliver();
                                    });
                                });
    timer_ = timer;
    lock.unlock();
    timer->start();
}

void Debouncer::deliver() {
    if (auto callback = this->callback())
        callback();
    else
        Console::print("Debouncer fired but callback not set.");
}

}  // namespace trackline
