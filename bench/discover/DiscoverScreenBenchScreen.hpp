#pragma once
// The Discover screen's side of the screen benchmark, apart so the store and baseline side reads
// without the screen's headers.

#include <cstddef>

namespace platform {
class Window;
}

namespace benchdiscover {

// The layouts the screen's cells load, registered once.
void prepareDiscoverScreens();
// A new Discover screen in a navigation controller as the window's root: loaded, populated from
// the store, its applies run and one screenful laid out; the cells it realised.
std::size_t showDiscoverScreen(platform::Window& window);

}  // namespace benchdiscover
