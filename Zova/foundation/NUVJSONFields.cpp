/*
 * Converts loosely typed JSON values into typed ones. The readers by key look a value up and hand
 * it to the static rules, which hold the conversions and are reused by the list readers. A value
 * that does not fit becomes nothing, or false for flagOf(), so one bad field does not stop an
 * import. The update() forms ask whether the key is there before they read, which is how a missing
 * key and a null come to differ. Pointers handed out lead into the JSON object or value that was
 * read and must not outlive it.
 */
#include "Zova/foundation/NUVJSONFields.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "Platform/foundation/URL.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"

namespace zova {

namespace {

// [-2^63, 2^63) milliseconds: both bounds are exact doubles.
constexpr double LowestMilliseconds = -9223372036854775808.0;
// This bound is itself excluded: the largest 64-bit integer is 2^63 - 1, which a double cannot
// hold and would round up to 2^63.
constexpr double BeyondMilliseconds = 9223372036854775808.0;

// The format arguments are the base for integers or the notation for reals. std::from_chars
// ignores the locale and skips no leading space, and it stops at the first character that does not
// fit. Comparing the stop with the end therefore rejects "12abc", which would otherwise read as
// 12; a number too large for the type is reported as an error.
template <class Number, class... Format>
[[nodiscard]] std::optional<Number> wholeTextAs(const std::string& text, Format... format) {
    Number number{};
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number, format...);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return number;
}

// Elements that do not read are dropped, so positions can shift: [1, "x", 3] read by integerOf()
// gives 1 and 3. An empty array gives an empty list, not nothing.
template <class Element, class Read>
[[nodiscard]] std::optional<std::vector<Element>> listOf(const platform::Value& value, Read read) {
    const platform::Array* elements = value.array();
    if (!elements) return std::nullopt;
    std::vector<Element> list;
    for (const platform::Value& element : *elements)
        if (auto item = read(element)) list.push_back(std::move(*item));
    return list;
}

}  // namespace

bool NUVJSONFields::isNull(std::string_view key) const {
    const platform::Value* found = object_.find(key);
    return found && found->isNull();
}

const platform::Value* NUVJSONFields::value(std::string_view key) const {
    const platform::Value* found = object_.find(key);
    return found && !found->isNull() ? found : nullptr;
}

const platform::Dictionary* NUVJSONFields::dictionary(std::string_view key) const {
    return object_[key].dictionary();
}

const platform::Array* NUVJSONFields::array(std::string_view key) const {
    return object_[key].array();
}

void NUVJSONFields::update(std::string_view key, std::optional<std::string>& field) const {
    if (containsKey(key)) field = text(key);
}

void NUVJSONFields::update(std::string_view key, std::optional<std::int64_t>& field) const {
    if (containsKey(key)) field = integer(key);
}

void NUVJSONFields::update(std::string_view key, std::optional<platform::Value>& field) const {
    if (!containsKey(key)) return;
    // value() reports a null as nullptr, so the field is emptied and never holds a null value.
    if (const platform::Value* found = value(key))
        field = *found;
    else
        field.reset();
}

void NUVJSONFields::update(std::string_view key, bool& field) const {
    if (containsKey(key)) field = flag(key);
}

std::optional<std::int64_t> NUVJSONFields::integerOf(const platform::Value& value) {
    return value.wholeNumberValue();
}

std::optional<std::int64_t> NUVJSONFields::integerOrDecimalTextOf(const platform::Value& value) {
    // A text is settled here: one that does not parse gives nothing and is not tried as a number.
    if (const std::string* text = value.text()) return wholeTextAs<std::int64_t>(*text, 10);
    return integerOf(value);
}

std::optional<double> NUVJSONFields::realOf(const platform::Value& value) {
    return value.numberValue();
}

std::optional<double> NUVJSONFields::realOrDecimalTextOf(const platform::Value& value) {
    const std::string* text = value.text();
    if (!text) return realOf(value);
    auto number = wholeTextAs<double>(*text, std::chars_format::general);
    // std::from_chars also accepts "inf" and "nan" as complete numbers, so they have to be turned
    // away here.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

bool NUVJSONFields::flagOf(const platform::Value& value) {
    if (auto flag = value.boolValue()) return *flag;
    if (auto number = value.numberValue()) return *number != 0;
    if (const std::string* text = value.text()) {
        std::size_t start = text->find_first_not_of(" \t\n");
        if (start == std::string::npos) return false;
        char c = (*text)[start];
        // After a sign the next character decides, and a lone sign counts as "0". Only that one
        // character is looked at: "-5" and "10" are true, "+0" and "07" are false.
        if (c == '+' || c == '-') c = start + 1 < text->size() ? (*text)[start + 1] : '0';
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

std::optional<std::string> NUVJSONFields::textOf(const platform::Value& value) {
    return value.textValue();
}

std::optional<std::string> NUVJSONFields::htmlDecodedTextOf(const platform::Value& value) {
    const std::string* text = value.text();
    if (!text) return std::nullopt;
    return NUVStringAdditions::stringByReplacingHTMLEntities(*text);
}

std::optional<std::string> NUVJSONFields::urlDecodedTextOf(const platform::Value& value) {
    const std::string* text = value.text();
    if (!text) return std::nullopt;
    return platform::percentDecode(*text);
}

std::optional<std::vector<std::int64_t>> NUVJSONFields::integersOf(const platform::Value& value) {
    return listOf<std::int64_t>(value, integerOf);
}

std::optional<std::vector<std::int64_t>> NUVJSONFields::integersOrDecimalTextsOf(const platform::Value& value) {
    return listOf<std::int64_t>(value, integerOrDecimalTextOf);
}

std::optional<std::vector<std::string>> NUVJSONFields::textsOf(const platform::Value& value) {
    return listOf<std::string>(value, textOf);
}

std::optional<platform::Date> NUVJSONFields::serverTimeOf(const platform::Value& value) {
    // An integer already fits the 64-bit range and skips the check below, and it is not rounded by
    // a detour through double, which is exact only up to 2^53.
    if (auto integer = value.integerValue()) return platform::Date::fromMilliseconds(*integer);
    auto milliseconds = realOrDecimalTextOf(value);
    if (!milliseconds || *milliseconds < LowestMilliseconds || *milliseconds >= BeyondMilliseconds)
        return std::nullopt;
    // The date is built from seconds, so 1500.5 milliseconds become 1.5005.
    return platform::Date{*milliseconds / 1000.0};
}

std::optional<std::int64_t> NUVJSONFields::numberOf(const platform::Value& value) {
    if (auto flag = value.boolValue()) return *flag ? 1 : 0;
    if (auto integer = value.integerValue()) return integer;
    auto real = value.realValue();
    if (!real) return std::nullopt;
    // Cutting toward zero turns 2.7 into 2 and -2.7 into -2. The range test has to come before the
    // cast, because converting a double outside the integer's range is undefined behaviour.
    double whole = std::trunc(*real);
    // NaN fails both tests.
    if (!(whole >= LowestMilliseconds && whole < BeyondMilliseconds)) return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

std::optional<bool> NUVJSONFields::numberFlagOf(const platform::Value& value) {
    if (auto flag = value.boolValue()) return flag;
    // The number is not cut first, so 0.5 is true here although numberOf() gives 0 for it.
    if (auto number = value.numberValue()) return *number != 0;
    return std::nullopt;
}

std::optional<std::int32_t> NUVJSONFields::integer32Of(const platform::Value& value) {
    auto integer = integerOf(value);
    // Testing before the narrowing cast makes 2147483648 read as nothing instead of wrapping to a
    // negative number.
    if (!integer || *integer < std::numeric_limits<std::int32_t>::min() ||
        *integer > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*integer);
}

// The list holds pointers, not copies, so the caller must keep the value alive and unchanged while
// using it.
std::optional<std::vector<const platform::Dictionary*>> NUVJSONFields::dictionariesOf(const platform::Value& value) {
    const platform::Array* elements = value.array();
    if (!elements) return std::nullopt;
    std::vector<const platform::Dictionary*> list;
    list.reserve(elements->size());
    for (const platform::Value& element : *elements)
        if (const platform::Dictionary* dictionary = element.dictionary()) list.push_back(dictionary);
    return list;
}

}  // namespace zova
