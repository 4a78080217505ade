#pragma once
// Filling a display text that carries placeholders (a looked-up, translated text used as a
// format) from given texts only. Only three forms mean anything: "%@" takes the next text in
// order, "%n$@" the n-th (from 1), "%%" is one "%". A placeholder without a text to fill becomes
// empty; everything else, "%d", "%s" and "%n" among it, stays as it stands, so a translated text
// can never read memory or arguments it was not given.

#include <string>
#include <variant>
#include <string_view>
#include <vector>

namespace platform::TextTemplate {

std::string fill(std::string_view format, const std::vector<std::string>& texts);
// The same rules for a format that takes one integer: the first "%d", "%ld" or "%i" becomes the
// number in decimal, any later one empty; "%%" is one "%"; everything else stays.
std::string fillInteger(std::string_view format, long long value);

// Texts and numbers together, for a display text that mixes them: "%@", "%d", "%ld" and "%i" take
// the next value in order, "%n$@", "%n$d", "%n$ld" and "%n$i" the n-th (from 1); a number shows its
// decimal text in either kind of slot, a text shows as given. A slot without a value becomes empty;
// "%%" is one "%"; everything else stays.
using Value = std::variant<std::string, long long>;
std::string fillValues(std::string_view format, const std::vector<Value>& values);

}  // namespace platform::TextTemplate
