#pragma once
// Round buttons as the learner's initials disc: the initials over a grey gradient, or the person
// symbol filled with it; the enlarged picture for the large-content viewer; titles that button
// shapes do not underline. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/controls/Control.hpp"

namespace platform {
class AttributedString;
class Button;
class GradientLayer;
class ImageView;
class View;
}  // namespace platform

namespace zova {

struct ButtonHelpers {
    static constexpr const char* PersonSymbolName = "person.crop.circle.fill";
    static constexpr const char* InitialsFontName = "ArialRoundedMTBold";
    static constexpr double LargeContentFontSize = 42;
    static constexpr double LargeContentInset = 2;

    // The disc's two greys, top to bottom.
    static std::vector<platform::Color> initialsGradientColors();
    // The person symbol as a mask over `bounds`, grown by a twelfth of the width on every side so
    // the symbol's round edge meets the disc's.
    static std::shared_ptr<platform::ImageView> personSymbolMask(platform::Rect bounds);

    // With initials the gradient goes under the title; without, a symbol view masked by the
    // person symbol carries it (a new plain view when none is given).
    static void configureWithInitials(platform::Button& button, const std::optional<std::string>& initials,
                                      std::shared_ptr<platform::GradientLayer> titleGradientLayer = nullptr,
                                      std::shared_ptr<platform::View> symbolGradientView = nullptr);
    static void configureInitialsTitleWithName(platform::Button& button, const std::optional<std::string>& name,
                                               std::shared_ptr<platform::GradientLayer> titleGradientLayer = nullptr,
                                               std::shared_ptr<platform::View> symbolGradientView = nullptr);
    static void configureUserInitialsWithTitleGradientLayer(platform::Button& button,
                                                            std::shared_ptr<platform::GradientLayer> titleGradientLayer = nullptr,
                                                            std::shared_ptr<platform::View> symbolGradientView = nullptr);
    // The person symbol without a title; with one a disc of the bounds' size with the letters cut out.
    static void configureUserInitialsLargeContentImageWithBounds(platform::Button& button, platform::Rect bounds);

    // Nothing without a title; else the title with an explicit "no underline" over its length.
    static void setTitleWithoutAccessibilityButtonShapes(platform::Button& button, const std::optional<std::string>& title,
                                                         unsigned state = platform::ControlState::Normal);
    static void setAttributedTitleWithoutAccessibilityButtonShapes(platform::Button& button,
                                                                   const std::optional<platform::AttributedString>& title,
                                                                   unsigned state = platform::ControlState::Normal);
};

}  // namespace zova
