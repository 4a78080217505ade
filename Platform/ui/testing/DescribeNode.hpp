#pragma once
// One line of a screen's text description, as a view fills it in (View::describeInto): the text in
// double quotes and the state words after it. The describer adds the role before and the
// accessibility facts after.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class DescribeNode {
public:
    std::optional<std::string> text;
    std::vector<std::string> words;
    // Traits the role already says (a button's button trait): left out of the brackets.
    std::uint64_t impliedTraits = 0;
    // The view's subviews are its own parts (a button's title label): not printed.
    bool coversSubviews = false;
    // The words already say the accessibility value (on/off, value=0.5): not printed again.
    bool valueInWords = false;

    void addWord(std::string word) { words.push_back(std::move(word)); }

    // At most two decimals, trailing zeros trimmed: 0.5, 2, -0.33.
    static std::string number(double value);
    // In double quotes, with quote, backslash and control characters escaped.
    static std::string quoted(std::string_view text);
};

}  // namespace platform
