#include "Trackline/files/FileEventFormatter.hpp"

#include "Platform/foundation/JSON.hpp"
#include "Trackline/support/Bytes.hpp"
#include "Trackline/support/String.hpp"

namespace trackline {

std::optional<std::string> FileEventFormatter::format(const Event& event) const {
    // The text-keyed map, built straight into the writer's object: the keys are distinct.
    platform::Dictionary object;
    for (const auto& [key, value] : event.properties) object.set(std::string(rawValue(key)), value);
    auto text = platform::JSON::write(platform::Value(std::move(object)), true);
    if (!text) return std::nullopt;
    return Bytes::utf8String(std::move(*text));
}

std::string FileEventFormatter::record(std::string_view formatted) {
    // format() writes every member name plainly, so a text without the quoted name has no
    // "custom" member and is not parsed again (the parse would cost more than the rest of the
    // record).
    const auto unwrapped = formatted.find("\"custom\"") == std::string_view::npos
                               ? std::string(formatted)
                               : String::deEscapedCustomData(formatted);
    std::string result;
    result.reserve(unwrapped.size() + RecordSeparator.size() + 8);
    // Outside JSON strings the separator cannot occur, so every occurrence is string content.
    std::size_t from = 0;
    for (auto at = unwrapped.find(RecordSeparator); at != std::string::npos;
         at = unwrapped.find(RecordSeparator, from)) {
        result.append(unwrapped, from, at - from);
        result += "\\u006a";
        result.append(RecordSeparator.substr(1));
        from = at + RecordSeparator.size();
    }
    result.append(unwrapped, from);
    result += RecordSeparator;
    return result;
}

}  // namespace trackline
