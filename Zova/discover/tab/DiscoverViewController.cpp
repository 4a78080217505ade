#include "Zova/discover/tab/DiscoverViewController.hpp"

namespace zova {

DiscoverViewController::DiscoverViewController() : TabScreenController(TitleKey, false) {}

}  // namespace zova
