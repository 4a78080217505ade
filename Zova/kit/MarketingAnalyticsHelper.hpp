#pragma once
// The screens' one gate to the marketing-analytics SDK (the kit's, so every feature's screens
// reach it): a screen state or a user action with its context data reaches the SDK only while the
// signed-in learner allows product analytics; otherwise nothing is sent or kept.
// The context data starts from baseContextData (the device and learner facts of
// NUVCommon::analyiticsMetaData), read afresh on each call.

#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

struct MarketingAnalyticsHelper {
    // The screens' states.
    static constexpr const char* AchievementARViewerState = "AchievementARViewer";
    static constexpr const char* ARBadgesSheetState = "ARBadgesSheet";

    static void trackState(const std::string& name, std::optional<platform::Dictionary> contextData);
    static void trackAction(const std::string& name, std::optional<platform::Dictionary> contextData);

    // NUVCommon::analyiticsMetaData; none when it gives nothing.
    [[nodiscard]] static std::optional<platform::Dictionary> baseContextData();
};

}  // namespace zova
