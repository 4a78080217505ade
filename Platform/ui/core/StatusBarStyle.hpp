#pragma once
// How the status bar draws: the platform's own values (dark content is 3, not 2).

namespace platform {

enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };

}  // namespace platform
