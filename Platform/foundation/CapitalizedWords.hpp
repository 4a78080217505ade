#pragma once
// Title case of a display text: each word's first letter upper case, its other letters lower
// case, the white space as it was.

#include <string>
#include <string_view>

namespace platform::Text {

std::string capitalizedWords(std::string_view text);

}  // namespace platform::Text
