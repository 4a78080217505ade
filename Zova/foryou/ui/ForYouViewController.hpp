#pragma once
// The For You tab's screen: so far an empty list of the learner's alerts and picks under the localized title,
// with the sidebar toggle and, at compact width, the profile button in its bar.
// Its title shows large in the navigation bar. Main thread only.

#include <string_view>

#include "Zova/kit/TabScreenController.hpp"

namespace zova {

class ForYouViewController : public TabScreenController {
public:
    static constexpr const char* TitleKey = "VST.FORYOU.TAB.TITLE";
    ForYouViewController();
    std::string_view className() const override { return "ForYouViewController"; }
};

}  // namespace zova
