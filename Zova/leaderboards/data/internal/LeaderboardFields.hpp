#pragma once
// What the leaderboard imports and queries share: the stored form of JSON values (a null or a
// missing key is no value) and the learner condition.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova::leaderboards_detail {

inline constexpr const char* LearnerIdNilMessage = "LearnerId cannot be nil.";

// A boolean attribute from JSON: no value for a missing key or a null, else the value's truth.
inline std::optional<bool> storedFlag(const NUVJSONFields& in, std::string_view key) {
    const platform::Value* value = in.value(key);
    if (!value) return std::nullopt;
    return NUVJSONFields::flagOf(*value);
}

// A value kept as the JSON gave it; no value for a missing key or a null.
inline std::optional<platform::Value> storedValue(const NUVJSONFields& in, std::string_view key) {
    const platform::Value* value = in.value(key);
    if (!value) return std::nullopt;
    return *value;
}

// The learner's records: key == learner, or, with nobody signed in, the records without one.
template <class E>
platform::Where<E> ofLearner(const platform::AttributeKey<E, std::int64_t>& key, std::optional<std::int64_t> learner) {
    if (learner) return key == *learner;
    return platform::isNil(key);
}

inline platform::Error learnerIdNilError() {
    platform::Log::error("leaderboards", "learnerID is nil");
    return NUVErrorAdditions::errorWithCode(9000, LearnerIdNilMessage);
}

}  // namespace zova::leaderboards_detail
