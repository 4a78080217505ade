#pragma once
// The Discover tab's screen: so far an empty list of content under the localized title,
// with the sidebar toggle and, at compact width, the profile button in its bar.
// Its title shows large in the navigation bar. Main thread only.

#include <string_view>

#include "Zova/kit/TabScreenController.hpp"

namespace zova {

class DiscoverViewController : public TabScreenController {
public:
    static constexpr const char* TitleKey = "VST.DISCOVER.TAB.TITLE";
    DiscoverViewController();
    std::string_view className() const override { return "DiscoverViewController"; }
};

}  // namespace zova
