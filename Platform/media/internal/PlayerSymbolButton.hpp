#pragma once
// The player screen's icon buttons: a symbol tinted white (its chrome is dark in either
// appearance), with an accessibility label and identifier. Main thread.

#include <memory>
#include <string>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"

namespace platform::media_detail {

inline std::shared_ptr<Button> playerSymbolButton(const char* symbol, double pointSize, const char* label,
                                                  const char* identifier) {
    auto button = std::make_shared<Button>(Button::Type::System);
    button->setImage(systemImageNamed(symbol, SymbolConfiguration::withPointSize(pointSize), 3));
    button->setTintColor(Color::white());
    button->setAccessibilityLabel(std::string(label));
    button->setAccessibilityIdentifier(std::string(identifier));
    return button;
}

}  // namespace platform::media_detail
