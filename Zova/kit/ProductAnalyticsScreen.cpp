/*
 * Supplies the defaults for screens that override neither method: no state name and the common
 * data.
 */
#include "Zova/kit/ProductAnalyticsScreen.hpp"

#include "Zova/foundation/NUVCommon.hpp"

namespace zova {

std::string ProductAnalyticsScreen::productAnalyticsStateName() const { return {}; }

platform::Dictionary ProductAnalyticsScreen::productAnalyticsMetaData() const { return NUVCommon::analyiticsMetaData(); }

}  // namespace zova
