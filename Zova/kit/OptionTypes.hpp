#pragma once
// The confirmed actions on a piece of content: their words and the symbols the bezel shows.

#include <array>
#include <optional>
#include <string>

namespace zova {

enum class OptionTypes { saved = 0, liked = 1, disliked = 2 };

inline constexpr std::array<OptionTypes, 3> AllOptionTypes{OptionTypes::saved, OptionTypes::liked, OptionTypes::disliked};

// None for any other raw value.
std::optional<OptionTypes> optionTypesFromRawValue(int rawValue);
const char* localizationKey(OptionTypes option);
// The localized word, asked again on every read; the key itself when no table has it.
std::string title(OptionTypes option);
// The name of the system symbol.
const char* imageName(OptionTypes option);

}  // namespace zova
