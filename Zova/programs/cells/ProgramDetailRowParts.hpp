#pragma once
// What the program detail screen's rows share: the disclosure chevron whose width follows the
// text size, and the spoken label made of a row's texts. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ImageView;
class LayoutBuilder;
class LayoutConstraint;
}  // namespace platform

namespace zova {

struct ProgramRowChevron {
    std::shared_ptr<platform::ImageView> view;
    // At the default text size; the row sets it on each layout pass.
    std::shared_ptr<platform::LayoutConstraint> width;
    // Taller than wide, in proportion.
    std::shared_ptr<platform::LayoutConstraint> height;
};

// Made by the layout being built; the caller activates the two constraints with its own.
ProgramRowChevron makeProgramRowChevron(platform::LayoutBuilder& build);

// The texts present and not blank, joined with ", ".
std::string programRowSpokenLabel(const std::vector<std::optional<std::string>>& texts);

}  // namespace zova
