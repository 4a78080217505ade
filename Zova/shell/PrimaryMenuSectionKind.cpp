/*
 * Describes the menu's sections: their headings, heading fonts and rows in display order. The
 * table code indexes these lists directly, so their order decides what each index path means.
 */
#include "Zova/shell/PrimaryMenuSectionKind.hpp"

#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

std::optional<PrimaryMenuSectionKind> PrimaryMenuSectionKinds::fromRaw(long raw) {
    // Any section index past manage, such as 3, gives nothing, which callers treat as an empty
    // section.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<PrimaryMenuSectionKind>(raw);
}

std::optional<std::string> PrimaryMenuSectionKinds::headerTitle(PrimaryMenuSectionKind kind) {
    switch (kind) {
        // No value here means no header at all, which differs from an empty title.
        case PrimaryMenuSectionKind::search: return std::nullopt;
        case PrimaryMenuSectionKind::main: return std::string(MainTitle);
        case PrimaryMenuSectionKind::manage: return NUVLocalization::sharedLocalizer().localizedValueForKey(ManageTitleKey);
    }
    return std::nullopt;
}

platform::Font PrimaryMenuSectionKinds::headerFont(PrimaryMenuSectionKind kind) {
    bool main = kind == PrimaryMenuSectionKind::main;
    auto style = main ? platform::TextStyle::LargeTitle : platform::TextStyle::Title2;
    // Starts from the unscaled size at the Large category, as scaledFont applies the user's text
    // size afterwards.
    double size = platform::Font::preferredFont(style, platform::ContentSizeCategory::Large).pointSize();
    auto font = platform::Font::systemFont(size, main ? platform::FontWeight::Bold : platform::FontWeight::Semibold);
    return platform::FontMetrics(style).scaledFont(font);
}

const std::vector<PrimaryMenuRowKind>& PrimaryMenuSectionKinds::rows(PrimaryMenuSectionKind kind) {
    // Returned by reference, so these must outlive the call; each list is built once, on first
    // use.
    static const std::vector<PrimaryMenuRowKind> search{PrimaryMenuRowKind::search};
    static const std::vector<PrimaryMenuRowKind> main{PrimaryMenuRowKind::discover, PrimaryMenuRowKind::forYou,
                                                      PrimaryMenuRowKind::achievements};
    static const std::vector<PrimaryMenuRowKind> manage{PrimaryMenuRowKind::savedContent, PrimaryMenuRowKind::profile};
    switch (kind) {
        case PrimaryMenuSectionKind::search: return search;
        case PrimaryMenuSectionKind::main: return main;
        case PrimaryMenuSectionKind::manage: return manage;
    }
    return search;
}

}  // namespace zova
