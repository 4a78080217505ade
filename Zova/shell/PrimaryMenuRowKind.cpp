/*
 * Maps each menu row kind to its localized title and its symbol, and turns raw numbers back into
 * kinds, with no state of its own.
 */
#include "Zova/shell/PrimaryMenuRowKind.hpp"

#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

std::optional<PrimaryMenuRowKind> PrimaryMenuRowKinds::fromRaw(long raw) {
    // Checked before the cast, because a cast alone would accept a number that matches no row: 4
    // gives search, 6 gives nothing.
    if (raw < 0 || raw > 5) return std::nullopt;
    return static_cast<PrimaryMenuRowKind>(raw);
}

std::string PrimaryMenuRowKinds::title(PrimaryMenuRowKind kind) {
    // The starting key also serves a value outside the enum, which would match no case.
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
            auto symbol = platform::systemImageNamed("heart.text.square");
            // The bundled image stands in when the system has no symbol of that name, so the row
            // still has a picture to ask for.
            return symbol ? symbol : platform::Image::named("ForYou");
        }
        case PrimaryMenuRowKind::achievements: return platform::systemImageNamed("star.circle");
        case PrimaryMenuRowKind::search: return platform::systemImageNamed("magnifyingglass");
        // These two rows are drawn as buttons with a title alone.
        case PrimaryMenuRowKind::savedContent:
        case PrimaryMenuRowKind::profile: return nullptr;
    }
    return nullptr;
}

}  // namespace zova
