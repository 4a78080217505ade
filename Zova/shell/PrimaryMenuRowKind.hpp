#pragma once
// The tablet menu's rows; the raw values are kept (the router and the split view name rows by
// them). Four show a top-level screen in the secondary column, two are buttons opening a screen
// modally.

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}  // namespace platform

namespace zova {

enum class PrimaryMenuRowKind { discover = 0, forYou = 1, savedContent = 2, achievements = 3, search = 4, profile = 5 };

struct PrimaryMenuRowKinds {
    static constexpr std::array<PrimaryMenuRowKind, 6> allCases{
        PrimaryMenuRowKind::discover, PrimaryMenuRowKind::forYou,  PrimaryMenuRowKind::savedContent,
        PrimaryMenuRowKind::achievements, PrimaryMenuRowKind::search, PrimaryMenuRowKind::profile};
    static std::optional<PrimaryMenuRowKind> fromRaw(long raw);
    static std::string title(PrimaryMenuRowKind kind);
    // None for the two button rows.
    static std::shared_ptr<platform::Image> symbolImage(PrimaryMenuRowKind kind);
    static bool isButton(PrimaryMenuRowKind kind) {
        return kind == PrimaryMenuRowKind::savedContent || kind == PrimaryMenuRowKind::profile;
    }
};

}  // namespace zova
