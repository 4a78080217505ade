#include "Zova/api/NUVURLRequestAdditions.hpp"

#include <cmath>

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
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || (text[first] != '{' && text[first] != '[')) return std::nullopt;
    auto value = platform::JSON::parse(text);
    if (!value) return std::nullopt;
    return platform::JSON::write(NUVURLRequestAdditions::maskedValue(*value), pretty);
}

// A value JSON can write: dates and data become texts.
platform::Value printable(const platform::Value& value) {
    if (const auto* dictionary = value.dictionary()) {
        platform::Dictionary copy;
        for (const auto& [key, item] : *dictionary) copy.set(key, printable(item));
        return copy;
    }
    if (const auto* array = value.array()) {
        platform::Array copy;
        for (const auto& item : *array) copy.push_back(printable(item));
        return copy;
    }
    if (const auto* data = value.data()) return "<" + std::to_string(data->size()) + " bytes>";
    if (auto date = value.dateValue(); date && value.isDate()) return date->description();
    if (auto real = value.realValue(); real && value.isReal() && !std::isfinite(*real)) return std::to_string(*real);
    return value;
}

std::string maskedURL(const platform::URL& url) {
    if (!url.query()) return url.absoluteString();
    auto items = url.queryItems();
    if (!items) return url.absoluteString();
    bool changed = false;
    for (auto& item : *items)
        if (item.value && NUVURLRequestAdditions::isSensitiveName(item.name)) {
            item.value = NUVURLRequestAdditions::MaskText;
            changed = true;
        }
    if (!changed) return url.absoluteString();
    platform::URLComponents components(url);
    components.setQueryItems(items);
    auto masked = components.url();
    return masked ? masked->absoluteString() : url.absoluteString();
}

}  // namespace

bool NUVURLRequestAdditions::isSensitiveName(std::string_view name) {
    std::string lower = platform::ASCIIText::lowercased(name);
    for (std::string_view marker : {"token", "secret", "cookie", "presignedurl"})
        if (lower.find(marker) != std::string::npos) return true;
    return false;
}

platform::Value NUVURLRequestAdditions::maskedValue(const platform::Value& value) {
    if (const auto* dictionary = value.dictionary()) {
        platform::Dictionary copy;
        for (const auto& [key, item] : *dictionary)
            copy.set(key, isSensitiveName(key) && !item.isNull() ? platform::Value(MaskText) : maskedValue(item));
        return copy;
    }
    if (const auto* array = value.array()) {
        const platform::Array& items = *array;
        if (items.size() == 2 && items[0].text() && isSensitiveName(*items[0].text()))
            return platform::Array{items[0], MaskText};
        platform::Array copy;
        for (const auto& item : items) copy.push_back(maskedValue(item));
        return copy;
    }
    if (const auto* text = value.text())
        if (auto masked = maskedJSONText(*text, false)) return *masked;
    if (const auto* data = value.data()) return "<" + std::to_string(data->size()) + " bytes>";
    return value;
}

std::string NUVURLRequestAdditions::describe(const platform::Value& value) {
    if (const auto* text = value.text()) return *text;
    auto written = platform::JSON::write(printable(value), true);
    return written ? *written : NUVSystem::AbsentObjectText;
}

std::string NUVURLRequestAdditions::curl(const platform::URLRequest& request) { return curlVerbose(request, false); }

std::string NUVURLRequestAdditions::curlVerbose(const platform::URLRequest& request, bool verbose) {
    std::string command = "curl";
    std::size_t size = 64 + request.url.percentEncodedPath().size();
    for (const auto& [name, value] : request.allHTTPHeaderFields) size += name.size() + value.size() + 8;
    command.reserve(size);
    if (verbose) command += " --verbose";
    for (const auto& [name, value] : request.allHTTPHeaderFields) {
        if (platform::ASCIIText::equalsIgnoringCase(name, ExcludedHeader)) continue;
        command.append(" -H \"").append(name).append(":");
        command.append(isSensitiveName(name) ? std::string_view(MaskText) : std::string_view(value)).append("\"");
    }
    if (request.httpBody) {
        auto text = platform::Text::fromData(*request.httpBody);
        std::string body = NUVSystem::AbsentObjectText;
        if (text) body = maskedJSONText(*text, false).value_or(*text);
        command += " -d '" + body + "'";
    }
    command += " -X " + request.httpMethod + " \"" + maskedURL(request.url) + "\"";
    return command;
}

}  // namespace zova
