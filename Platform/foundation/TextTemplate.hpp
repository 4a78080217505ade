#pragma once
// Filling a display text that carries placeholders (a looked-up, translated text used as a
// format) from given texts only. Only three forms mean anything: "%@" takes the next text in
// order, "%n$@" the n-th (from 1), "%%" is one "%". A placeholder without a text to fill becomes
// empty; everything else, "%d", "%s" and "%n" among it, stays as it stands, so a translated text
// can never read memory or arguments it was not given.

#include <string>
#include <string_view>
#include <vector>

namespace platform::TextTemplate {

std::string fill(std::string_view format, const std::vector<std::string>& texts);
// The same rules for a format that takes one integer: the first "%d", "%ld" or "%i" becomes the
// number in decimal, any later one empty; "%%" is one "%"; everything else stays.
std::string fillInteger(std::string_view format, long long value);

}  // namespace platform::TextTemplate
