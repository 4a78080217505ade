/*
 * Turns a request into a curl command line and values into log text, replacing what stands under a
 * sensitive name with MaskText. Both uses share one test of names and one recursive walk, which
 * answers nothing where a subtree needs no change, so callers fall back to the original value.
 * Masking comes before printing: the masked value is handed on to a second walk that converts what
 * JSON cannot hold. Text that itself contains JSON is parsed, masked by the same walk and written
 * back, so the walk and the text helper call each other.
 */
#include "Zova/api/NUVURLRequestAdditions.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>

#include "Platform/foundation/ASCIIText.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Zova/foundation/NUVSystem.hpp"

namespace zova {
namespace {

constexpr const char* ExcludedHeader = "accept-language";

// A JSON text (object or array) with its credentials masked; nothing when it is no such text.
std::optional<std::string> maskedJSONText(std::string_view text, bool pretty) {
    // The first character past the whitespace decides whether parsing is worth its cost; a text
    // such as "42" starts no object or array and gives nothing.
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || (text[first] != '{' && text[first] != '[')) return std::nullopt;
    auto value = platform::JSON::parse(text);
    if (!value) return std::nullopt;
    return platform::JSON::write(NUVURLRequestAdditions::maskedValue(*value), pretty);
}

// A copy of the dictionary or array with `change` applied to each member (given its key, or none in
// an array); nothing when no member changes, so what a change leaves alone is never copied.
template <class Change>
std::optional<platform::Value> withChangedMembers(const platform::Value& value, const Change& change) {
    if (const auto* dictionary = value.dictionary()) {
        std::optional<platform::Dictionary> copy;
        std::size_t index = 0;
        for (const auto& [key, item] : *dictionary) {
            if (auto changed = change(std::optional<std::string_view>(key), item)) {
                // The copy is made at the first change and reused, so later changes add to earlier
                // ones. It keeps the original's order, so index points at the same entry in both.
                if (!copy) copy = *dictionary;
                (copy->begin() + static_cast<std::ptrdiff_t>(index))->second = std::move(*changed);
            }
            ++index;
        }
        if (copy) return platform::Value(std::move(*copy));
    } else if (const auto* array = value.array()) {
        std::optional<platform::Array> copy;
        for (std::size_t index = 0; index < array->size(); ++index)
            if (auto changed = change(std::nullopt, (*array)[index])) {
                if (!copy) copy = *array;
                (*copy)[index] = std::move(*changed);
            }
        if (copy) return platform::Value(std::move(*copy));
    }
    return std::nullopt;
}

// The masked value; nothing when masking leaves it as it is, as it does most replies.
std::optional<platform::Value> maskedChange(const platform::Value& value) {
    // A header pair has to be tested before the general walk, which has no key to judge array
    // items by: ["Set-Cookie", "a=1"] becomes ["Set-Cookie", "***"], while ["Accept", "x"] is
    // walked member by member.
    if (const auto* array = value.array())
        if (array->size() == 2 && (*array)[0].text() && NUVURLRequestAdditions::isSensitiveName(*(*array)[0].text()))
            return platform::Array{(*array)[0], NUVURLRequestAdditions::MaskText};
    if (value.isDictionary() || value.isArray())
        return withChangedMembers(value, [](std::optional<std::string_view> key, const platform::Value& item) {
            // A sensitive key masks its whole value, nested containers included. A null stays
            // null, so the log still shows that no value was there.
            if (key && NUVURLRequestAdditions::isSensitiveName(*key) && !item.isNull())
                return std::optional<platform::Value>(NUVURLRequestAdditions::MaskText);
            return maskedChange(item);
        });
    // JSON held in a text comes back in compact form, even when nothing inside it was masked.
    if (const auto* text = value.text())
        if (auto masked = maskedJSONText(*text, false)) return platform::Value(std::move(*masked));
    if (const auto* data = value.data()) return platform::Value("<" + std::to_string(data->size()) + " bytes>");
    return std::nullopt;
}

// A value JSON can write (dates and data become texts); nothing when it is one already.
std::optional<platform::Value> printableChange(const platform::Value& value) {
    if (value.isDictionary() || value.isArray())
        return withChangedMembers(value, [](std::optional<std::string_view>, const platform::Value& item) {
            return printableChange(item);
        });
    if (const auto* data = value.data()) return platform::Value("<" + std::to_string(data->size()) + " bytes>");
    if (auto date = value.dateValue(); date && value.isDate()) return platform::Value(date->description());
    // JSON has no form for infinity or NaN, so such a number becomes a text like "inf".
    if (auto real = value.realValue(); real && value.isReal() && !std::isfinite(*real))
        return platform::Value(std::to_string(*real));
    return std::nullopt;
}

std::string maskedURL(const platform::URL& url) {
    if (!url.query()) return url.absoluteString();
    auto items = url.queryItems();
    if (!items) return url.absoluteString();
    bool changed = false;
    // In "id=7&token=abc" only the second value is replaced; an item without a value, such as a
    // bare "token", has nothing to mask.
    for (auto& item : *items)
        if (item.value && NUVURLRequestAdditions::isSensitiveName(item.name)) {
            item.value = NUVURLRequestAdditions::MaskText;
            changed = true;
        }
    // With nothing masked, the URL keeps its own spelling instead of being rebuilt from its
    // components.
    if (!changed) return url.absoluteString();
    platform::URLComponents components(url);
    components.setQueryItems(items);
    auto masked = components.url();
    return masked ? masked->absoluteString() : url.absoluteString();
}

}  // namespace

// Slides each marker along the name: in "X-Auth-Token", "token" matches at offset 7. The loop
// bound adds instead of subtracting, so a name shorter than the marker ends the loop at once
// rather than wrapping below zero.
bool NUVURLRequestAdditions::isSensitiveName(std::string_view name) {
    // Called for every key of every reply the log prints: compared in place, not lowercased.
    for (std::string_view marker : {"token", "secret", "cookie", "presignedurl"})
        for (std::size_t at = 0; at + marker.size() <= name.size(); ++at)
            if (platform::ASCIIText::equalsIgnoringCase(name.substr(at, marker.size()), marker)) return true;
    return false;
}

platform::Value NUVURLRequestAdditions::maskedValue(const platform::Value& value) {
    auto masked = maskedChange(value);
    return masked ? std::move(*masked) : value;
}

std::string NUVURLRequestAdditions::describe(const platform::Value& value) {
    // A text is answered without the quotes and escapes the JSON writer would add.
    if (const auto* text = value.text()) return *text;
    auto printable = printableChange(value);
    auto written = platform::JSON::write(printable ? *printable : value, true);
    return written ? *written : NUVSystem::AbsentObjectText;
}

std::string NUVURLRequestAdditions::describeMasked(const platform::Value& value) {
    auto masked = maskedChange(value);
    return describe(masked ? *masked : value);
}

std::string NUVURLRequestAdditions::curl(const platform::URLRequest& request) { return curlVerbose(request, false); }

std::string NUVURLRequestAdditions::curlVerbose(const platform::URLRequest& request, bool verbose) {
    std::string command = "curl";
    // Only an estimate to spare regrowth: the fixed characters around one header come to 7, within
    // the 8 allowed. The body is not counted, and the string simply grows for it.
    std::size_t size = 64 + request.url.percentEncodedPath().size();
    for (const auto& [name, value] : request.allHTTPHeaderFields) size += name.size() + value.size() + 8;
    command.reserve(size);
    if (verbose) command += " --verbose";
    for (const auto& [name, value] : request.allHTTPHeaderFields) {
        if (platform::ASCIIText::equalsIgnoringCase(name, ExcludedHeader)) continue;
        command.append(" -H \"").append(name).append(":");
        // Both arms are views, so choosing between them copies no header value.
        command.append(isSensitiveName(name) ? std::string_view(MaskText) : std::string_view(value)).append("\"");
    }
    if (request.httpBody) {
        auto text = platform::Text::fromData(*request.httpBody);
        std::string body = NUVSystem::AbsentObjectText;
        // A JSON body is reprinted compactly after masking, so its spacing can differ from the
        // bytes sent.
        if (text) body = maskedJSONText(*text, false).value_or(*text);
        command += " -d '" + body + "'";
    }
    command += " -X " + request.httpMethod + " \"" + maskedURL(request.url) + "\"";
    return command;
}

}  // namespace zova
