#pragma once
// What the store-migration screens share: a scrolling column at least as tall as the screen, at
// the readable width, with the header at the top and the button block at the bottom; the product
// sheet's wrapper beside it; the wide blue button; and the state report when the screen appears.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ui/declarative/LayoutValues.hpp"
#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/declarative/State.hpp"

namespace zova {

struct StorvexMigrationLayout {
    static constexpr double HeaderSpacing = 20;
    static constexpr double PhoneBottomPadding = 26;
    static constexpr double OtherBottomPadding = 36;
    static constexpr double ButtonCornerRadius = 8;
    static constexpr double ButtonMaxWidth = 480;

    using HeaderItems = std::function<std::vector<platform::declarative::Node>(const platform::declarative::GeometryProxy& screen)>;

    // The whole screen: the header items (given the screen's geometry) and the button, the sheet
    // wrapper bound to `isDisplayingStorvexPanel`, and the state report named `stateName`.
    static platform::declarative::Node screen(const HeaderItems& headerItems, const platform::declarative::Node& button,
                                              const platform::declarative::State<bool>& isDisplayingStorvexPanel,
                                              std::int64_t productID, const std::string& storvexURL, std::string stateName);
    // The full-width label, white on blue in the semibold headline font, and its action.
    static platform::declarative::Node button(const std::string& title, std::function<void()> action);
    // Reports the screen's state to marketing analytics when the learner allows product analytics.
    static void reportAppearance(const std::string& stateName);
    // The text of a key from the shared localizer.
    static std::string text(const char* key);
    // The header's first two items: the app's icon, `side` points square, and the bold centred title.
    static std::vector<platform::declarative::Node> iconAndTitle(const char* imageName, double side, const char* titleKey);
};

}  // namespace zova
