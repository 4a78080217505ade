/*
 * Constructs the Discover tab's screen with its title key.
 */
#include "Zova/discover/ui/DiscoverViewController.hpp"

namespace zova {

DiscoverViewController::DiscoverViewController() : TabScreenController(TitleKey, false) {}

}  // namespace zova
