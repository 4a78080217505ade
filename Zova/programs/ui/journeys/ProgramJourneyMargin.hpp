#pragma once
// The side margin the journey and the task list share: a fixed one in the compact width, the
// readable-content guide's leading edge in the regular width. Main thread only.

namespace platform {
class View;
}

namespace zova {

double programJourneyMargin(platform::View& root, double compactMargin);

}  // namespace zova
