#pragma once
// A set of the ways a notification reaches the learner: what an authorization request asks for
// and what a delegate answers for presenting one while the app is active. The bits are the
// platform's: badge 1, sound 2, alert 4 (alert and sound 6, all three 7).

namespace platform {

struct NotificationOptions {
    unsigned bits = 0;
    static constexpr unsigned BadgeBit = 1, SoundBit = 2, AlertBit = 4;
    static constexpr NotificationOptions none() { return {0}; }
    static constexpr NotificationOptions badge() { return {BadgeBit}; }
    static constexpr NotificationOptions sound() { return {SoundBit}; }
    static constexpr NotificationOptions alert() { return {AlertBit}; }
    static constexpr NotificationOptions all() { return {BadgeBit | SoundBit | AlertBit}; }
    constexpr NotificationOptions operator|(NotificationOptions other) const { return {bits | other.bits}; }
    constexpr bool contains(NotificationOptions other) const { return (bits & other.bits) == other.bits && other.bits != 0; }
    constexpr bool empty() const { return bits == 0; }
    bool operator==(const NotificationOptions&) const = default;
};

}  // namespace platform
