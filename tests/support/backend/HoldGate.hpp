#pragma once
// Holds the replies of a back-end route: each request is counted on arrival and waits until the
// test releases it, one at a time in the order they arrived (or all at once). A gate releases
// everything when it goes, so a server thread never waits past the test.
//
//     HoldGate gate;
//     backend.setHandler("POST", path, gate.holding([](const RecordedRequest&) { return reply; }));
//     ASSERT_TRUE(gate.waitForArrivals(1));
//     gate.releaseOne();

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class HoldGate {
public:
    HoldGate() : state_(std::make_shared<State>()) {}
    ~HoldGate() { releaseAll(); }
    HoldGate(const HoldGate&) = delete;
    HoldGate& operator=(const HoldGate&) = delete;

    // The handler, with each request held before `answer` builds its reply.
    zova::backend::LocalBackend::Handler holding(zova::backend::LocalBackend::Handler answer) const {
        return [state = state_, answer = std::move(answer)](const zova::backend::RecordedRequest& request) {
            {
                std::unique_lock lock(state->mutex);
                std::size_t ticket = state->arrived++;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->all || ticket < state->released; });
            }
            return answer(request);
        };
    }

    void releaseOne() {
        std::lock_guard lock(state_->mutex);
        ++state_->released;
        state_->changed.notify_all();
    }
    void releaseAll() {
        std::lock_guard lock(state_->mutex);
        state_->all = true;
        state_->changed.notify_all();
    }
    std::size_t arrivals() const {
        std::lock_guard lock(state_->mutex);
        return state_->arrived;
    }
    // Real seconds; whether that many requests had arrived.
    bool waitForArrivals(std::size_t count, double seconds = 10) const {
        std::unique_lock lock(state_->mutex);
        return state_->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                        [&] { return state_->arrived >= count; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t arrived = 0;
        std::size_t released = 0;
        bool all = false;
    };
    std::shared_ptr<State> state_;
};

}  // namespace zovatest
