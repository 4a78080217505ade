#pragma once
// How well the camera's pose is known: normal, limited for a reason, or not available. A plain
// value, any thread.

namespace platform::ar {

struct TrackingState {
    enum class Kind { NotAvailable, Limited, Normal };
    // Limited states only; None otherwise.
    enum class Reason { None, Initializing, ExcessiveMotion, InsufficientFeatures, Relocalizing };

    Kind kind = Kind::NotAvailable;
    Reason reason = Reason::None;

    static constexpr TrackingState normal() { return {Kind::Normal, Reason::None}; }
    static constexpr TrackingState limited(Reason reason) { return {Kind::Limited, reason}; }
    static constexpr TrackingState notAvailable() { return {Kind::NotAvailable, Reason::None}; }

    constexpr bool operator==(const TrackingState&) const = default;
};

}  // namespace platform::ar
