#pragma once
// A value whose observers hear it: on subscribing, the current value at once; then every value set,
// an equal one too, before it is stored (value() read inside an observer still gives the old one).
// Subscriptions remove their observer when they go. Any thread; observers run on the setting (or
// subscribing) thread, outside the value's lock, in the order they subscribed.
//
//     ObservableValue<bool> granted(false);
//     auto subscription = granted.subscribe([](bool value) { ... });   // runs with false now
//     granted.set(true);                                               // runs with true

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class ObservableValue {
public:
    using Observer = std::function<void(const T& value)>;

    // Move-only; removes its observer on destruction or reset(). Outliving the value is safe.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&& other) noexcept {
            reset();
            state_ = std::move(other.state_);
            token_ = other.token_;
            return *this;
        }
        ~Subscription() { reset(); }
        void reset() {
            if (auto state = state_.lock()) {
                std::lock_guard lock(state->mutex);
                state->observers.erase(token_);
            }
            state_.reset();
        }

    private:
        friend class ObservableValue;
        struct Tag {};

    public:
        Subscription(Tag, std::weak_ptr<typename ObservableValue::State> state, std::uint64_t token)
            : state_(std::move(state)), token_(token) {}

    private:
        std::weak_ptr<typename ObservableValue::State> state_;
        std::uint64_t token_ = 0;
    };

    explicit ObservableValue(T initial = T{}) : state_(std::make_shared<State>(std::move(initial))) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;

    T value() const {
        std::lock_guard lock(state_->mutex);
        return state_->value;
    }

    void set(T value) {
        std::vector<std::shared_ptr<const Observer>> observers;
        {
            std::lock_guard lock(state_->mutex);
            for (const auto& [token, observer] : state_->observers) observers.push_back(observer);
        }
        for (const auto& observer : observers) (*observer)(value);
        std::lock_guard lock(state_->mutex);
        state_->value = std::move(value);
    }

    [[nodiscard]] Subscription subscribe(Observer observer) {
        auto shared = std::make_shared<const Observer>(std::move(observer));
        std::uint64_t token;
        T current;
        {
            std::lock_guard lock(state_->mutex);
            token = ++state_->nextToken;
            state_->observers.emplace(token, shared);
            current = state_->value;
        }
        (*shared)(current);
        return Subscription(typename Subscription::Tag{}, state_, token);
    }

private:
    struct State {
        explicit State(T initial) : value(std::move(initial)) {}
        std::mutex mutex;
        T value;
        std::uint64_t nextToken = 0;
        std::map<std::uint64_t, std::shared_ptr<const Observer>> observers;
    };
    std::shared_ptr<State> state_;
};

}  // namespace platform
