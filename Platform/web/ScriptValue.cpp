/*
 * Reduces values to what a page can tell apart, going down through arrays and dictionaries, and
 * brings parsed JSON to the same form.
 */
#include "Platform/web/ScriptValue.hpp"

#include <cmath>

#include "Platform/foundation/JSON.hpp"

namespace platform::ScriptValue {

namespace {
constexpr double largestExactInteger = 9007199254740992.0;  // 2^53
}  // namespace

Value normalised(const Value& value) {
    switch (value.type()) {
    case Value::Type::Real: {
        double number = *value.realValue();
        // Also catches -0, which compares equal to 0.
        if (number == 0) return Value(std::int64_t{0});
        // The bound keeps the cast in range and exact: 7.0 becomes the integer 7, while 7.5, NaN
        // and the infinities stay Real.
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) <= largestExactInteger)
            return Value(static_cast<std::int64_t>(number));
        return value;
    }
    case Value::Type::Integer: {
        // Past 2^53 the page holds a double: say so.
        auto integer = *value.integerValue();
        // The double is normalised again, so rounding decides the type: 2^53 + 1 rounds to 2^53
        // and comes back as an Integer, 2^53 + 2 stays Real.
        if (integer > static_cast<std::int64_t>(largestExactInteger) || integer < -static_cast<std::int64_t>(largestExactInteger))
            return normalised(Value(static_cast<double>(integer)));
        return value;
    }
    case Value::Type::Array: {
        Array items;
        items.reserve(value.array()->size());
        for (auto& item : *value.array()) items.push_back(normalised(item));
        return Value(std::move(items));
    }
    case Value::Type::Dictionary: {
        Dictionary members;
        for (auto& [key, member] : *value.dictionary()) members.set(key, normalised(member));
        return Value(std::move(members));
    }
    case Value::Type::Data:
    case Value::Type::Date:
        // Inside an array the empty value keeps its place, so later indexes do not shift.
        return Value();
    default:
        return value;
    }
}

std::optional<Value> fromJSON(std::string_view text) {
    auto value = JSON::parse(text, nullptr, true);
    if (!value) return std::nullopt;
    return normalised(*value);
}

}  // namespace platform::ScriptValue
