#pragma once
// How a session treats what it tracked before when it runs again: an option set. A plain value,
// any thread.

namespace platform::ar {

struct SessionRunOptions {
    unsigned bits = 0;

    static constexpr SessionRunOptions none() { return {0}; }
    // The world starts again from its beginning: camera, tracking state, plane detection times.
    static constexpr SessionRunOptions resetTracking() { return {1}; }
    // Every anchor is removed (the delegate hears it); planes still in view are detected again.
    static constexpr SessionRunOptions removeExistingAnchors() { return {2}; }

    constexpr SessionRunOptions operator|(SessionRunOptions o) const { return {bits | o.bits}; }
    constexpr bool contains(SessionRunOptions o) const { return (bits & o.bits) == o.bits; }
    constexpr bool operator==(const SessionRunOptions&) const = default;
};

}  // namespace platform::ar
