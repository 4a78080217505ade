#pragma once
// Optional record fields in keyed archives: a field without a value stays a missing key.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova::detail {

void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<std::string>& field);
void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<std::int64_t>& field);
void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<platform::Value>& field);
// The value under key; nothing for a missing key or a null.
[[nodiscard]] std::optional<platform::Value> decodeValue(const platform::KeyedUnarchiver& coder, std::string_view key);

}  // namespace zova::detail
