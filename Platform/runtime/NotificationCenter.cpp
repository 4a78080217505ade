/*
 * Keeps the observers in one list under a mutex, in the order they were added. A post copies the
 * matching ones out under the lock and calls them after releasing it, so a handler may post,
 * observe or remove without deadlock. Removal takes the observer off the list and also sets its
 * flag, which reaches deliveries that already hold a copy. Observations refer to the centre
 * through a weak pointer, so one that outlives it does nothing on reset.
 */
#include "Platform/runtime/NotificationCenter.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

// A field of NotificationCenter::State, so not file-local.
struct NotificationObserver {
    NotificationCenter::Token token;
    std::string name;
    const void* object;
    std::shared_ptr<DispatchQueue> queue;
    NotificationCenter::Handler block;
    // Set on removal; every delivery looks at it just before it calls the block.
    std::atomic<bool> removed = false;

    // An empty name and a null object are wildcards: an observer with name "a" and a null object
    // hears "a" from every sender, but never "b".
    bool matches(std::string_view postedName, const void* sender) const {
        return (name.empty() || name == postedName) && (object == nullptr || object == sender);
    }
};

struct NotificationCenter::State {
    std::mutex mutex;
    std::vector<std::shared_ptr<NotificationObserver>> observers;
    // Starts at 1 because an Observation uses 0 for "nothing to remove".
    Token nextToken = 1;
};

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: observers may post during static destruction.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

// Held strongly by the centre and weakly by its Observations; a failed lock() tells them that the
// centre has gone.
struct NotificationCenter::Observation::Owner {
    NotificationCenter* center;
};

// The source's token becomes 0, so its destructor does not remove the observer that now belongs to
// this object.
NotificationCenter::Observation::Observation(Observation&& other) noexcept
    : owner_(std::move(other.owner_)), token_(std::exchange(other.token_, 0)) {}

NotificationCenter::Observation& NotificationCenter::Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        // The observer held so far is removed first; overwriting its token would leave it
        // registered with nobody to remove it.
        reset();
        owner_ = std::move(other.owner_);
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

void NotificationCenter::Observation::reset() {
    Token token = std::exchange(token_, 0);
    if (token == 0) return;
    if (auto owner = owner_.lock()) owner->center->removeObserver(token);
    owner_.reset();
}

NotificationCenter::NotificationCenter()
    : state_(std::make_unique<State>()), owner_(std::make_shared<Observation::Owner>(Observation::Owner{this})) {}

// An Observation that is reset while the centre goes away is a use after destruction by its owner;
// the centre only makes sure that later resets find nothing.
NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Observation NotificationCenter::observe(std::string name, const void* object,
                                                            std::shared_ptr<DispatchQueue> queue, Handler block) {
    return Observation(owner_, addObserver(std::move(name), object, std::move(queue), std::move(block)));
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, const void* object,
                                                          std::shared_ptr<DispatchQueue> queue, Handler block) {
    auto observer = std::make_shared<NotificationObserver>();
    observer->name = std::move(name);
    observer->object = object;
    observer->queue = std::move(queue);
    observer->block = std::move(block);
    std::lock_guard lock(state_->mutex);
    observer->token = state_->nextToken++;
    state_->observers.push_back(std::move(observer));
    // The local pointer has been moved from, so the token is read from the list, still under the
    // lock.
    return state_->observers.back()->token;
}

void NotificationCenter::removeObserver(Token token) {
    // Declared outside the locked block so that the handler, if this was its last holder, is
    // destroyed after the mutex is released. What it captured may include an Observation, whose
    // reset comes back here and locks again.
    std::shared_ptr<NotificationObserver> removed;
    {
        std::lock_guard lock(state_->mutex);
        auto& list = state_->observers;
        auto it = std::find_if(list.begin(), list.end(), [token](const auto& o) { return o->token == token; });
        if (it == list.end()) return;
        removed = std::move(*it);
        list.erase(it);
        removed->removed = true;
    }
    // A delivery in progress may still hold the observer; it is released with the last one.
}

bool NotificationCenter::isObserved(std::string_view name, const void* object) const {
    std::lock_guard lock(state_->mutex);
    return std::any_of(state_->observers.begin(), state_->observers.end(),
                       [&](const auto& observer) { return observer->matches(name, object); });
}

void NotificationCenter::post(std::string name, const void* object, Value userInfo) {
    Notification note{std::move(name), object, std::move(userInfo)};
    // An observer added during this post is not in the copy, so it first hears the next one.
    std::vector<std::shared_ptr<NotificationObserver>> matching;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& observer : state_->observers)
            if (observer->matches(note.name, note.object)) matching.push_back(observer);
    }
    for (const auto& observer : matching) {
        // Tested per observer, as an earlier handler in this loop may have removed a later one.
        if (observer->removed) continue;
        if (!observer->queue) {
            observer->block(note);
            continue;
        }
        // The block owns copies of the observer and the notification, since it may run after
        // post() has returned and its locals are gone. The flag is tested again for a removal made
        // while the block was queued.
        observer->queue->async([observer, note] {
            if (!observer->removed) observer->block(note);
        });
    }
}

}  // namespace platform
