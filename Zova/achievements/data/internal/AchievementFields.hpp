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

inline platform::Error error9000(const std::string& message) { return NUVErrorAdditions::errorWithCode(9000, message); }

inline platform::Error learnerIdNilError() {
    platform::Log::error(LogCategory, "learnerID is nil");
    return error9000(LearnerIdNilMessage);
}

}  // namespace zova::achievements_detail
