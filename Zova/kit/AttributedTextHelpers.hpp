#pragma once
// Filling "%@" placeholders of a styled format with styled arguments, and a label's text with a
// small picture inline.

#include <string_view>
#include <vector>

#include "Platform/ui/text/AttributedString.hpp"

namespace platform {
class Label;
}

namespace zova {

struct AttributedTextHelpers {
    // Each argument in order takes the first "%@" after the text the previous argument put in
    // (so a "%@" inside an argument stays as it is), with its own attributes; an argument without
    // a placeholder left is skipped, and placeholders without an argument stay.
    static platform::AttributedString formatWithAttributedArguments(const platform::AttributedString& format,
                                                                    const std::vector<platform::AttributedString>& arguments);

    // The label's attributed text becomes the picture and the text with one space between them
    // (the picture first unless `imageAfterText`): a symbol when `systemImage`, else the bundle's
    // picture of that name, sized by the label's font and drawn in the label's text colour. A name
    // that names no picture leaves an empty attachment in its place. The text parts carry no
    // attributes, so they take the label's font and colour.
    static void setTextWithImage(platform::Label& label, std::string_view imageName, bool imageAfterText,
                                 std::string_view text, bool systemImage);
};

}  // namespace zova
