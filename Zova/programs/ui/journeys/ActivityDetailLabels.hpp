#pragma once
// The labels of the activity detail and the all-programs page as their layouts make them: a text
// style at a weight that follows the text size, a colour, wrapping unless told otherwise.

#include <memory>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

inline std::shared_ptr<platform::Label> makeActivityLabel(platform::LayoutBuilder& build, platform::TextStyle style,
                                                          platform::FontWeight weight, const platform::Color& color, int lines = 0) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

}  // namespace zova
