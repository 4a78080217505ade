#pragma once
// The binary property list format ("bplist00"), read and written here rather than by the plist
// library, whose date conversion loses microseconds and whose integers are unsigned.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Platform/foundation/Value.hpp"

namespace platform::internal {

// withNulls: a Null is written as the UID 0 and read back from it (the keyed archive's form);
// otherwise a Null cannot be written and a UID n reads as the dictionary {"CF$UID": n}.
[[nodiscard]] std::optional<Data> writeBinaryPropertyList(const Value& value, bool withNulls, std::string& why);
// The same for a dictionary of these members in this order, without building it (nor copying them).
using DictionaryMember = std::pair<std::string_view, const Value*>;
[[nodiscard]] std::optional<Data> writeBinaryPropertyListDictionary(std::initializer_list<DictionaryMember> members,
                                                                    bool withNulls, std::string& why);
std::optional<Value> readBinaryPropertyList(const Data& bytes, bool withNulls, std::string& why);

bool isBinaryPropertyList(const Data& bytes);

// Seconds between 1970-01-01 and 2001-01-01, the property lists' epoch.
inline constexpr double PropertyListEpoch = 978307200.0;
// Nested deeper than this is refused, on reading and on writing.
inline constexpr std::size_t MaximumPropertyListDepth = 512;

}  // namespace platform::internal
