/*
 * Maps each option to its localization key and symbol name, and a stored integer back to an
 * option.
 */
#include "Zova/kit/OptionTypes.hpp"

#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

std::optional<OptionTypes> optionTypesFromRawValue(int rawValue) {
    // Indexing relies on the array listing the options in the order of their values: 2 gives
    // disliked, while 3 and -1 give none.
    if (rawValue < 0 || rawValue >= int(AllOptionTypes.size())) return std::nullopt;
    return AllOptionTypes[std::size_t(rawValue)];
}

const char* localizationKey(OptionTypes option) {
    switch (option) {
        case OptionTypes::saved: return "VST.SAVED.TITLE";
        case OptionTypes::liked: return "VST.LIKED.TITLE";
        case OptionTypes::disliked: return "VST.DISLIKED.TITLE";
    }
    // Reached only by a value cast from outside the enumerators; it reads as saved, as in
    // imageName.
    return "VST.SAVED.TITLE";
}

std::string title(OptionTypes option) { return NUVLocalization::sharedLocalizer().localizedValueForKey(localizationKey(option)); }

const char* imageName(OptionTypes option) {
    switch (option) {
        case OptionTypes::saved: return "bookmark.fill";
        case OptionTypes::liked: return "hand.thumbsup.fill";
        case OptionTypes::disliked: return "hand.thumbsdown.fill";
    }
    return "bookmark.fill";
}

}  // namespace zova
