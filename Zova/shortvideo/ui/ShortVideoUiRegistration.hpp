#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The short-video pieces' layout resources, registered in code.
void registerShortVideoUiLayouts();

// The short-video pieces in the screen catalogue, with fixture data.
void registerShortVideoUiScreens(platform::ScreenCatalogue& catalogue);

// The pager and the grid as the scenes and the content screen hooks make them.
void installShortVideoScreens();

}  // namespace zova
