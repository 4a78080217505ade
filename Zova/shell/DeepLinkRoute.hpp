#pragma once
// What a routed link asks for, worked out from its route and path components alone: the top-level
// screen brought forward first, whether the next step waits a second, and the target with its
// arguments. The router carries it out; keeping it apart lets the link grammar be checked without
// any screen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Zova/shell/NUVDeepLinkRouter.hpp"

namespace zova {

struct DeepLinkRoute {
    enum class Target {
        none,
        popToRoot,  // the visible stack back to its root
        openWrapperCollections,
        openZovaPlusByPartNumber,
        openExperienceHistory,
        openAccountInformation,
        openAssetsByPartNumbers,
        openCollectionByPartNumber,
        openEvent,
        openEventSession,
        refreshLeaderboardsAndOpen,
        openProgram,
        openSpotlight,
        openWrapper,
        openPushResource,
        openZovaPlusByAssetID,
    };

    std::optional<DeepLinkResource> switchTo{};
    // The target runs one second after the switch.
    bool pause = false;
    Target target = Target::none;
    // A part number (or a comma-separated list of them), or the push resource's asset ID.
    std::string text{};
    // Event, program, audience or asset ID.
    std::int64_t first = 0;
    // Session or store ID.
    std::int64_t second = 0;
    std::optional<std::string> workWord{};
    bool improveMyRank = false;

    bool operator==(const DeepLinkRoute&) const = default;

    // components: "/" first for a non-empty path, then the decoded segments. switchTab false keeps
    // the current tab for the routes that allow it.
    static DeepLinkRoute plan(DeepLinkResource resource, const std::vector<std::string>& components, bool switchTab);
    // An optional sign and decimal digits that fit 64 bits; anything else (empty text too) is none.
    static std::optional<std::int64_t> number(std::string_view text);
};

}  // namespace zova
