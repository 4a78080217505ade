#pragma once
// Reading the back end's JSON into typed record fields, and writing optional fields to archives.
//
// The imports never fail: a value of another type than the field's leaves the field empty and
// the import goes on.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova::detail {

// An integer, or a real without a fraction that fits.
std::optional<std::int64_t> integerOf(const platform::Value& value);
// The truth value the back end means: a boolean, a number other than 0, or a text starting
// (after spaces) with "Y", "y", "T", "t" or a non-zero digit. Anything else is false.
bool truthOf(const platform::Value& value);

// The present, non-null value under key; nullptr for a missing key or a null.
const platform::Value* presentValue(const platform::Dictionary& dictionary, std::string_view key);

// Profile-style reads: a missing key leaves the field as it is; a null or a value of another
// type empties it; otherwise the value is stored.
void readText(const platform::Dictionary& dictionary, std::string_view key, std::optional<std::string>& field);
void readInteger(const platform::Dictionary& dictionary, std::string_view key, std::optional<std::int64_t>& field);
void readValue(const platform::Dictionary& dictionary, std::string_view key, std::optional<platform::Value>& field);
// A missing key leaves the flag; a null sets false; a value sets its truth value.
void readFlag(const platform::Dictionary& dictionary, std::string_view key, bool& field);

// Missing fields stay missing keys in the archive.
void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<std::string>& field);
void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<std::int64_t>& field);
void encodeOptional(platform::KeyedArchiver& coder, std::string key, const std::optional<platform::Value>& field);
std::optional<platform::Value> decodeValue(const platform::KeyedUnarchiver& coder, std::string_view key);

}  // namespace zova::detail
