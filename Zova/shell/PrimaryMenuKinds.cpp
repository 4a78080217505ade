/*
 * Holds the fixed tables behind the tablet menu: which rows each section has, and the title,
 * symbol, header and font that go with them. Raw numbers become kinds through the range-checked
 * fromRaw functions, and the other functions switch over a kind without keeping state. Titles are
 * looked up on each call.
 */
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/shell/PrimaryMenuRowKind.hpp"
#include "Zova/shell/PrimaryMenuSectionKind.hpp"

namespace zova {

std::optional<PrimaryMenuRowKind> PrimaryMenuRowKinds::fromRaw(long raw) {
    // The limits must follow the enum's first and last raw values: 5 gives profile, while 6 and -1
    // give nothing instead of an invalid enum value.
    if (raw < 0 || raw > 5) return std::nullopt;
    return static_cast<PrimaryMenuRowKind>(raw);
}

std::string PrimaryMenuRowKinds::title(PrimaryMenuRowKind kind) {
    const char* key = "VST.DISCOVER.TAB.TITLE";
    switch (kind) {
        case PrimaryMenuRowKind::discover: key = "VST.DISCOVER.TAB.TITLE"; break;
        case PrimaryMenuRowKind::forYou: key = "VST.FORYOU.TAB.TITLE"; break;
        case PrimaryMenuRowKind::savedContent: key = "VST.PROFILE.SAVEDCONTENT.TITLE"; break;
        case PrimaryMenuRowKind::achievements: key = "VST.ACHIEVEMENTS.TITLE"; break;
        case PrimaryMenuRowKind::search: key = "VST.SEARCH.TITLE"; break;
        case PrimaryMenuRowKind::profile: key = "VST.PROFILE.PROFILE.HEADING.TITLE"; break;
    }
    return NUVLocalization::sharedLocalizer().localizedValueForKey(key);
}

std::shared_ptr<platform::Image> PrimaryMenuRowKinds::symbolImage(PrimaryMenuRowKind kind) {
    switch (kind) {
        case PrimaryMenuRowKind::discover: return platform::systemImageNamed("compass");
        case PrimaryMenuRowKind::forYou: {
            // Falls back to the app's own image when the system symbol can't be found.
            auto symbol = platform::systemImageNamed("heart.text.square");
            return symbol ? symbol : platform::Image::named("ForYou");
        }
        case PrimaryMenuRowKind::achievements: return platform::systemImageNamed("star.circle");
        case PrimaryMenuRowKind::search: return platform::systemImageNamed("magnifyingglass");
        case PrimaryMenuRowKind::savedContent:
        case PrimaryMenuRowKind::profile: return nullptr;
    }
    // Reached only by a value outside the enum, since each kind returns above.
    return nullptr;
}

std::optional<PrimaryMenuSectionKind> PrimaryMenuSectionKinds::fromRaw(long raw) {
    // Must stay in step with the enum and with count: raw values 0 to 2 are the three sections.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<PrimaryMenuSectionKind>(raw);
}

std::optional<std::string> PrimaryMenuSectionKinds::headerTitle(PrimaryMenuSectionKind kind) {
    switch (kind) {
        case PrimaryMenuSectionKind::search: return std::nullopt;
        // The main title is a constant and isn't looked up for the current language, unlike the
        // manage heading.
        case PrimaryMenuSectionKind::main: return std::string(MainTitle);
        case PrimaryMenuSectionKind::manage: return NUVLocalization::sharedLocalizer().localizedValueForKey(ManageTitleKey);
    }
    return std::nullopt;
}

platform::Font PrimaryMenuSectionKinds::headerFont(PrimaryMenuSectionKind kind) {
    bool main = kind == PrimaryMenuSectionKind::main;
    auto style = main ? platform::TextStyle::LargeTitle : platform::TextStyle::Title2;
    // The size is taken at the Large category so that it is unscaled. Taking it at the user's
    // current size would apply the scaling twice, because scaledFont scales it below.
    double size = platform::Font::preferredFont(style, platform::ContentSizeCategory::Large).pointSize();
    auto font = platform::Font::systemFont(size, main ? platform::FontWeight::Bold : platform::FontWeight::Semibold);
    return platform::FontMetrics(style).scaledFont(font);
}

const std::vector<PrimaryMenuRowKind>& PrimaryMenuSectionKinds::rows(PrimaryMenuSectionKind kind) {
    // The lists are static, so the returned references stay valid for the program's life. Their
    // order is the order on screen, and a row's place here is its row index: forYou is row 1 of
    // main.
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
