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
    const auto unwrapped = String::deEscapedCustomData(formatted);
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
