#pragma once
// Adopted by a screen that names what the marketing-analytics SDK hears when it appears (see
// AppViewControllerHelpers::reportScreenView): its state (empty: the screen's class name) and its
// context data. A screen that does not adopt it reports the defaults.

#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

class ProductAnalyticsScreen {
public:
    virtual ~ProductAnalyticsScreen() = default;
    // Empty by default.
    virtual std::string productAnalyticsStateName() const;
    // The common analytics data (NUVCommon::analyiticsMetaData) by default.
    virtual platform::Dictionary productAnalyticsMetaData() const;
};

}  // namespace zova
