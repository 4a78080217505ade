/*
 * Turns link detection on at construction and reads the spoken label from the current text each
 * time.
 */
#include "Zova/collections/ui/MMMAttributedLabel.hpp"

namespace zova {

MMMAttributedLabel::MMMAttributedLabel() { setDetectsLinks(true); }

std::optional<std::string> MMMAttributedLabel::accessibilityLabel() const {
    auto shown = text();
    if (!shown || shown->empty()) return std::nullopt;
    return shown;
}

}  // namespace zova
