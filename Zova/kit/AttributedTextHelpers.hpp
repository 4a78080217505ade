#pragma once
// Filling "%@" placeholders of a styled format with styled arguments.

#include <vector>

#include "Platform/ui/text/AttributedString.hpp"

namespace zova {

struct AttributedTextHelpers {
    // Each argument in order takes the first "%@" after the text the previous argument put in
    // (so a "%@" inside an argument stays as it is), with its own attributes; an argument without
    // a placeholder left is skipped, and placeholders without an argument stay.
    static platform::AttributedString formatWithAttributedArguments(const platform::AttributedString& format,
                                                                    const std::vector<platform::AttributedString>& arguments);
};

}  // namespace zova
