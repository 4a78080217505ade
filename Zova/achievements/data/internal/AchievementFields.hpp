#pragma once
// What the achievement imports and the service share: the stored form of JSON values (a null or
// a missing key is no value), the learner condition and the app's 9000 errors.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova::achievements_detail {

inline constexpr const char* LogCategory = "achievements";
inline constexpr const char* LearnerIdNilMessage = "LearnerId cannot be nil.";

inline std::optional<bool> storedFlag(const NUVJSONFields& in, std::string_view key) {
    const platform::Value* value = in.value(key);
    if (!value) return std::nullopt;
    return NUVJSONFields::flagOf(*value);
}

inline std::optional<platform::Value> storedValue(const NUVJSONFields& in, std::string_view key) {
    const platform::Value* value = in.value(key);
    if (!value) return std::nullopt;
    return *value;
}

// key == value, or the records without one.
template <class E, class T>
platform::Where<E> hasValue(const platform::AttributeKey<E, T>& key, const std::optional<T>& value) {
    if (value) return key == *value;
    return platform::isNil(key);
}

// True for text that NUVStringAdditions::urlEncodedString gives back as it is, found without
// parsing it: a scheme, "://", a host of unreserved characters (no user, no port), then a path and
// a query of the characters each may hold unencoded, the path not ending in "/" (the root aside);
// no "%", no fragment. Anything else is left to the encoder.
inline bool isUnchangedByURLEncoding(std::string_view text) {
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    auto isUnreserved = [&](char c) {
        return isAlpha(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    };
    // A path segment's characters (unreserved, sub-delims, ":", "@"), and "/".
    auto isPathChar = [&](char c) {
        return isUnreserved(c) || c == '/' || c == ':' || c == '@' || c == '!' || c == '$' || c == '&' || c == '\'' ||
               c == '(' || c == ')' || c == '*' || c == '+' || c == ',' || c == ';' || c == '=';
    };
    std::size_t i = 0;
    if (text.empty() || !isAlpha(text[0])) return false;
    while (i < text.size() && (isAlpha(text[i]) || (text[i] >= '0' && text[i] <= '9') || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    if (text.substr(i, 3) != "://") return false;
    i += 3;
    std::size_t hostStart = i;
    while (i < text.size() && isUnreserved(text[i])) ++i;
    if (i == hostStart) return false;
    std::size_t pathStart = i;
    while (i < text.size() && isPathChar(text[i])) ++i;
    std::string_view path = text.substr(pathStart, i - pathStart);
    if (!path.empty() && path.front() != '/') return false;
    if (path.size() > 1 && path.back() == '/') return false;
    if (i < text.size() && text[i] == '?') {
        ++i;
        while (i < text.size() && (isPathChar(text[i]) || text[i] == '?')) ++i;
    }
    return i == text.size();
}

inline platform::Error error9000(const std::string& message) { return NUVErrorAdditions::errorWithCode(9000, message); }

inline platform::Error learnerIdNilError() {
    platform::Log::error(LogCategory, "learnerID is nil");
    return error9000(LearnerIdNilMessage);
}

}  // namespace zova::achievements_detail
