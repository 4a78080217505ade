#pragma once
// The month list's two rules for a row: whether its event shows the unread badge and whether it
// can be selected. Read on the main thread from main-context events.

namespace zova {

class NUVTrainingEvent;

struct NUVEventRowRules {
    // Registered (or attending) and open with a session whose course work is still pending; or
    // selectable and never viewed. An event without a viewed flag shows it only for the work.
    static bool showsUnreadBadge(const NUVTrainingEvent& event);
    // No status, or any status but cancelled and declined (an unknown text reads as declined).
    static bool isEventSelectable(const NUVTrainingEvent& event);
};

}  // namespace zova
