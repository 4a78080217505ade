#pragma once
// Whether the forced-update screen has sent the learner to the download address since it was
// made or since the app last became active.

#include <optional>

namespace zova {

enum class NUVAppDownloadingState : int {
    updateLinkYetToBeTapped = 0,
    updateLinkWasTapped = 1,
};

// Nothing for a raw value that names no state.
[[nodiscard]] constexpr std::optional<NUVAppDownloadingState> appDownloadingStateFromRawValue(int raw) {
    switch (raw) {
        case 0: return NUVAppDownloadingState::updateLinkYetToBeTapped;
        case 1: return NUVAppDownloadingState::updateLinkWasTapped;
        default: return std::nullopt;
    }
}

}  // namespace zova
