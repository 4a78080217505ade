/*
 * Turns raw section numbers into kinds and kinds into titles: a kind picks a key, and the shared
 * localizer looks that key up.
 */
#include "Zova/kit/SearchCategorySectionKind.hpp"

#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

std::optional<SearchCategorySectionKind> searchCategorySectionKindFromRawValue(int rawValue) {
    switch (rawValue) {
        case 0: return SearchCategorySectionKind::Resources;
        case 1: return SearchCategorySectionKind::Collections;
        // Numbers such as 2 or -1 give no kind, where a plain cast would yield an undeclared one.
        default: return std::nullopt;
    }
}

const char* localizationKey(SearchCategorySectionKind kind) {
    switch (kind) {
        case SearchCategorySectionKind::Resources: return "VST.EVENT.COURSE.PREREQUISITES.RESOURCES.TITLE";
        case SearchCategorySectionKind::Collections: return "VST.COLLECTIONS.TITLE";
    }
    // Both enumerators have returned by now, so only a value cast from outside the enum gets here.
    return "";
}

std::string localizedTitle(SearchCategorySectionKind kind) {
    return NUVLocalization::sharedLocalizer().localizedValueForKey(localizationKey(kind));
}

}  // namespace zova
