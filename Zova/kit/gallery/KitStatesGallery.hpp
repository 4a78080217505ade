#pragma once

namespace platform {
class ScreenCatalogue;
}

namespace zova {

// "kit.loading" (a list's loading background, the compact loading stack, the detail overlay),
// "kit.empty" (a no-results list background, no-item cells) and "kit.headers" (section headers
// with and without their button, a date header, banners).
void registerKitStateScreens(platform::ScreenCatalogue& catalogue);

}  // namespace zova
