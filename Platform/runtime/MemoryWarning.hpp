#pragma once
// The platform's low-memory broadcast, posted on NotificationCenter::defaultCenter() (no object).
// Caches give their memory back when they hear it.

namespace platform {

inline constexpr const char* ApplicationDidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarningNotification";

}  // namespace platform
