/*
 * Holds a stop function and passes it from token to token, so that it runs once, from whichever
 * token owns it last.
 */
#pragma once
// Keeps an observation alive: dropping (or resetting) the token stops it. Move-only.

#include <functional>
#include <utility>

namespace platform {

class ObservationToken {
public:
    ObservationToken() = default;
    explicit ObservationToken(std::function<void()> stop) : stop_(std::move(stop)) {}
    // A moved-from std::function has an unspecified state, so the source is emptied explicitly;
    // otherwise both tokens might stop the observation.
    ObservationToken(ObservationToken&& other) noexcept : stop_(std::exchange(other.stop_, {})) {}
    ObservationToken& operator=(ObservationToken&& other) noexcept {
        if (this != &other) {
            // The observation held so far ends before the new one is taken over.
            reset();
            stop_ = std::exchange(other.stop_, {});
        }
        return *this;
    }
    ObservationToken(const ObservationToken&) = delete;
    ObservationToken& operator=(const ObservationToken&) = delete;
    ~ObservationToken() { reset(); }
    void reset() {
        // Emptied before the call, so a stop function that resets this token again finds nothing
        // to run.
        if (auto stop = std::exchange(stop_, {})) stop();
    }
    bool isActive() const { return static_cast<bool>(stop_); }

private:
    std::function<void()> stop_;
};

}  // namespace platform
