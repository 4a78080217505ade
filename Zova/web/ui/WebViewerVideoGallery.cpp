#include "Zova/web/ui/WebViewerVideoGallery.hpp"

#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace zova {

void registerWebViewerVideoGallery(platform::ScreenCatalogue& /*catalogue*/) {}

}  // namespace zova
