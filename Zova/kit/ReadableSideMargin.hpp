#pragma once
// The side margin of screens that follow the readable width: a fixed one in the compact width,
// the readable-content guide's leading edge in the regular width. Main thread only.

namespace platform {
class View;
}

namespace zova {

double readableSideMargin(platform::View& root, double compactMargin);

}  // namespace zova
