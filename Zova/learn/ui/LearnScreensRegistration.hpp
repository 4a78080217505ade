#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// The learn pieces' layout resources (the asset page and its row cells), registered in code.
void registerLearnLayouts();

// The learn pieces in the screen catalogue, each with fixture data.
void registerLearnScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
