#pragma once
// Process-wide broadcast of named notifications.
//
// Delivery runs on the posting thread when the observer gave no queue, else asynchronously on its
// queue. Observers may be added and removed from any thread, also from inside a delivery (their
// own registration or another's): a removed observer is not called by any delivery that has not
// begun yet, including blocks already handed to a queue.
//
// observe() gives an Observation that removes the observer when it goes away (or is reset), so an
// owner keeps it as a member and needs no clean-up of its own:
//
//     observation_ = center.observe(Name, nullptr, queue, [weak](const Notification& n) { ... });

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform {

class DispatchQueue;

struct Notification {
    std::string name;
    // The sender's identity; never dereferenced by the centre.
    const void* object = nullptr;
    Value userInfo;
};

class NotificationCenter {
public:
    using Token = std::uint64_t;
    using Handler = std::function<void(const Notification&)>;

    // Move-only; removes its observer on destruction, reset() or assignment. Outliving the centre
    // is safe.
    class Observation {
    public:
        Observation() = default;
        Observation(Observation&& other) noexcept;
        Observation& operator=(Observation&& other) noexcept;
        ~Observation() { reset(); }
        void reset();
        bool isActive() const { return token_ != 0; }

    private:
        friend class NotificationCenter;
        struct Owner;
        Observation(std::weak_ptr<Owner> owner, Token token) : owner_(std::move(owner)), token_(token) {}
        std::weak_ptr<Owner> owner_;
        Token token_ = 0;
    };

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // `name` empty: every name. `object` nullptr: any sender. `queue` empty: the posting thread.
    [[nodiscard]] Observation observe(std::string name, const void* object, std::shared_ptr<DispatchQueue> queue,
                                      Handler block);
    void post(std::string name, const void* object = nullptr, Value userInfo = {});
    // Whether a post of this name and sender would reach an observer now; lets a poster skip
    // building user info that nobody reads.
    bool isObserved(std::string_view name, const void* object = nullptr) const;

private:
    Token addObserver(std::string name, const void* object, std::shared_ptr<DispatchQueue> queue, Handler block);
    // Safe for a token already removed.
    void removeObserver(Token token);

    struct State;
    std::unique_ptr<State> state_;
    // What an Observation reaches back through; gone with the centre.
    std::shared_ptr<Observation::Owner> owner_;
};

}  // namespace platform
