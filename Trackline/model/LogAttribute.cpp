/*
 * Converts attribute keys to their raw texts and back through one table, searched from the start
 * for the reverse direction.
 */
#include "Trackline/model/LogAttribute.hpp"

#include <array>

namespace trackline {

namespace {
// Indexed by the enum's numeric value: screenTitle is case 10 and finds "pgName" there. Keep the
// order equal to LogAttribute.
constexpr std::array<std::string_view, 18> attributeRawValues{
    "appName", "crashreason", "custom",  "deviceScrnDim", "evtAction",     "evtCategory",
    "evtId",   "evtLabel",    "evtLclTimestamp", "evtType", "pgName",      "tmspent",
    "userAgent", "userId",    "userIpAddress", "userLogonTimestamp", "pgPrnt", "browserViewDim",
};
}

std::string_view rawValue(LogAttribute attribute) { return attributeRawValues[static_cast<std::size_t>(attribute)]; }

std::optional<LogAttribute> logAttribute(std::string_view text) {
    for (std::size_t i = 0; i < attributeRawValues.size(); ++i)
        if (attributeRawValues[i] == text) return static_cast<LogAttribute>(i);
    return std::nullopt;
}

}  // namespace trackline
