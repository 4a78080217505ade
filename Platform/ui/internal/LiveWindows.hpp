#pragma once
// The windows alive now (made and not yet going away), for the checks that ask of any view or
// layer whether it is one: a dynamic cast across the libraries costs more than a look through
// these few.

namespace platform {

class View;

namespace ui_detail {

// A window adds itself while it is made and takes itself out as it starts going away.
void addLiveWindow(const View* window);
void removeLiveWindow(const View* window);
bool isLiveWindow(const View* view);

}  // namespace ui_detail

}  // namespace platform
