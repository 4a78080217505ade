#pragma once
// A history badge row's detail: the badge hook's screen (inset-grouped), pushed on the opener's
// navigation stack in a compact width, in a regular width presented as a form sheet in its own
// navigation stack, sized for the learner's text size. Nothing without the hook's screen.
// Main thread only.

#include <memory>

namespace platform {
class ViewController;
}

namespace zova {

class NUVAchievementBadgeUserData;

void showHistoryBadgeDetail(platform::ViewController& opener, const std::shared_ptr<NUVAchievementBadgeUserData>& badge);

}  // namespace zova
