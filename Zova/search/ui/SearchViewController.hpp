#pragma once
// The Search tab's screen, made by the main scene ("SBIDMainSearchVC"): so far an empty list of results under the localized title,
// with the sidebar toggle and, at compact width, the profile button in its bar.
// Its title shows large in the navigation bar. Main thread only.

#include <string_view>

#include "Zova/kit/TabScreenController.hpp"

namespace zova {

class SearchViewController : public TabScreenController {
public:
    static constexpr const char* TitleKey = "VST.SEARCH.TITLE";
    static constexpr const char* StoryboardIdentifier = "SBIDMainSearchVC";
    SearchViewController();
    std::string_view className() const override { return "SearchViewController"; }

    // Contributes the screen to the main scene; the app wiring calls it once, before the scene
    // is loaded.
    static bool registerScreen();
};

}  // namespace zova
