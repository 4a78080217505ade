/*
 * Writes optional fields to a keyed archive only when they hold a value, and reads raw values back
 * with the same notion of absence.
 */
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova::detail {

void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<std::string>& field) {
    if (field) coder.encode(std::move(key), *field);
}

void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<std::int64_t>& field) {
    if (field) coder.encode(std::move(key), *field);
}

void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<platform::Value>& field) {
    if (field) coder.encode(std::move(key), *field);
}

std::optional<platform::Value> decodeValue(const platform::KeyedUnarchiver& coder, std::string_view key) {
    const platform::Value* value = coder.value(key);
    if (!value || value->isNull()) return std::nullopt;
    // Returns a copy, so the caller does not depend on the pointer the coder handed out.
    return *value;
}

}  // namespace zova::detail
