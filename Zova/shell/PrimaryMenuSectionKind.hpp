#pragma once
// The tablet menu's sections, in raw-value order: search (no header), the app's name over the
// three top-level screens, and the manage heading over the two buttons.

#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/text/Font.hpp"
#include "Zova/shell/PrimaryMenuRowKind.hpp"

namespace zova {

enum class PrimaryMenuSectionKind { search = 0, main = 1, manage = 2 };

struct PrimaryMenuSectionKinds {
    static constexpr const char* MainTitle = "ZOVA";
    static constexpr const char* ManageTitleKey = "VST.PRIMARYMENU.MANAGE.HEADING.TITLE";
    static constexpr std::size_t count = 3;
    static std::optional<PrimaryMenuSectionKind> fromRaw(long raw);
    static std::optional<std::string> headerTitle(PrimaryMenuSectionKind kind);
    // The style's size at the default text size in the weight, scaled for the current text size.
    static platform::Font headerFont(PrimaryMenuSectionKind kind);
    static const std::vector<PrimaryMenuRowKind>& rows(PrimaryMenuSectionKind kind);
};

}  // namespace zova
