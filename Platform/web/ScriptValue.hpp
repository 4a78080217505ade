#pragma once
// The one table by which page values become Values, for message bodies and evaluation results on
// every engine: a number that is whole and within ±2^53 is an Integer (the page cannot tell 7 from
// 7.0), others Real; -0 is 0; booleans stay booleans; texts, arrays and objects as they are;
// undefined and null are Null.

#include <optional>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform::ScriptValue {

Value normalised(const Value& value);
// A JSON text as the page's JSON.stringify wrote it; nothing when it is not JSON.
std::optional<Value> fromJSON(std::string_view json);

}  // namespace platform::ScriptValue
