/*
 * Cuts, searches and converts text. Functions that take positions count grapheme clusters, clamp
 * their arguments and leave the cutting to clusters, while the searching ones compare plain bytes
 * and count nothing. The JSON functions share parseJSON, and deEscapedCustomData is built from
 * dictionary and array, handing back its input whenever a step fails. Nothing is kept between
 * calls.
 */
#include "Trackline/support/String.hpp"

#include <algorithm>

#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Trackline/support/Bytes.hpp"
#include "Trackline/support/Console.hpp"

namespace trackline::String {

namespace {
std::string clusters(std::string_view text, std::int64_t from, std::int64_t to) {
    // Catches empty and reversed ranges before the casts, where a negative difference would turn
    // into a huge unsigned length. Callers must have clamped `from` to 0 or more.
    if (to <= from) return {};
    return platform::Text::graphemeSubstring(text, static_cast<std::size_t>(from),
                                             static_cast<std::size_t>(to - from));
}

bool holdsNonSpace(std::string_view text) { return !isEmptyBySpaceTrim(text); }

std::optional<platform::Value> parseJSON(std::string_view text) {
    platform::Error error;
    auto value = platform::JSON::parse(text, &error);
    // The only trace of a parse error; callers just get an empty optional.
    if (!value) Console::print(error.localizedDescription());
    return value;
}
}  // namespace

std::int64_t length(std::string_view text) {
    return static_cast<std::int64_t>(platform::Text::graphemeCount(text));
}

std::string at(std::string_view text, std::int64_t i) {
    if (i < 0) return {};
    const auto count = length(text);
    if (i >= count) return {};
    return clusters(text, i, i + 1);
}

std::string range(std::string_view text, std::int64_t a, std::int64_t b) {
    const auto count = length(text);
    // For "hello", [-2, 3) becomes [0, 3) and gives "hel", [4, 9) becomes [4, 5) and gives "o",
    // and [3, 1) is reversed and gives an empty text.
    return clusters(text, std::max<std::int64_t>(0, std::min(a, count)), std::min(std::max<std::int64_t>(b, 0), count));
}

std::string substringFromIndex(std::string_view text, std::int64_t i) {
    if (i < 0) return std::string(text);
    const auto count = length(text);
    // An i past the end becomes count, which leaves an empty range and so an empty text.
    return clusters(text, std::min(i, count), count);
}

std::string substringToIndex(std::string_view text, std::int64_t i) {
    return clusters(text, 0, std::min(std::max<std::int64_t>(i, 0), length(text)));
}

bool isEmptyBySpaceTrim(std::string_view text) {
    return platform::Text::trimmingWhitespaceAndNewlines(text).empty();
}

std::string prefer(std::string_view text, std::string_view other) {
    return std::string(holdsNonSpace(other) ? other : text);
}

std::string prefix(std::string_view text, std::string_view head) {
    if (!holdsNonSpace(head)) return std::string(text);
    std::string result(head);
    result += '-';
    result += text;
    return result;
}

std::optional<std::string> stringAfter(std::string_view text, std::string_view marker) {
    // find reports an empty marker at position 0, which would return the whole text as if
    // something had matched.
    if (marker.empty()) return std::nullopt;
    const auto found = text.find(marker);
    if (found == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(found + marker.size()));
}

std::optional<std::string> slice(std::string_view text, std::string_view from, std::string_view to) {
    const auto start = text.find(from);
    if (start == std::string_view::npos) return std::nullopt;
    const auto begin = start + from.size();
    // Searching starts behind `from`, so both markers may be the same: "a|b|c" cut between "|" and
    // "|" gives "b". An empty `to` matches right there and gives an empty text, not nothing.
    const auto end = text.find(to, begin);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(begin, end - begin));
}

bool contains(std::string_view text, const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& element) {
        // An empty element occurs in every text, so without this test one blank entry would make
        // the result true for anything.
        return !element.empty() && text.find(element) != std::string_view::npos;
    });
}

std::string deletingSuffix(std::string_view text, std::string_view suffix) {
    if (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return std::string(text);
}

std::optional<platform::Date> date(std::string_view text, std::string_view format) {
    platform::DateFormatter formatter;  // unset locale and zone: the device's current ones
    formatter.setDateFormat(std::string(format));
    return formatter.date(text);
}

std::optional<platform::Data> utf8Data(std::string_view text) { return platform::Data(text.begin(), text.end()); }

std::optional<platform::Dictionary> dictionary(std::string_view text) {
    auto value = parseJSON(text);
    if (!value || !value->isDictionary()) return std::nullopt;
    return std::move(*value->dictionary());
}

std::optional<std::vector<platform::Dictionary>> array(std::string_view text) {
    auto value = parseJSON(text);
    if (!value || !value->isArray()) return std::nullopt;
    std::vector<platform::Dictionary> objects;
    for (auto& element : *value->array()) {
        // One element of another type rejects the whole array; objects already moved out are
        // discarded with it.
        if (!element.isDictionary()) return std::nullopt;
        objects.push_back(std::move(*element.dictionary()));
    }
    return objects;
}

// Example: {"custom":"[{\"a\":1}]"} becomes {"custom":[{"a":1}]}. Both the line and the inner text
// go through parseJSON, so a line that is not JSON comes back unchanged but also prints an error.
std::string deEscapedCustomData(std::string_view text) {
    auto object = dictionary(text);
    if (!object || object->empty()) return std::string(text);
    const auto* custom = object->find("custom");
    if (!custom || !custom->isText()) return std::string(text);
    // Parsed completely before set replaces the member, because `custom` points into the object
    // being changed.
    auto objects = array(*custom->text());
    if (!objects) return std::string(text);
    platform::Array list(std::make_move_iterator(objects->begin()), std::make_move_iterator(objects->end()));
    object->set("custom", platform::Value(std::move(list)));
    auto compact = platform::JSON::write(platform::Value(std::move(*object)), false);
    if (!compact) return std::string(text);
    return Bytes::utf8String(std::string_view(*compact));
}

}  // namespace trackline::String
