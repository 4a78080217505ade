#pragma once
// The keys of an event's attributes. Wherever attributes are written out, the raw text is what
// appears, not the case name ("pgName" for screenTitle, "pgPrnt" for window).

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace trackline {

enum class LogAttribute {
    appName,
    crashReason,
    custom,
    deviceScrnDim,
    evtAction,
    evtCategory,
    evtId,
    evtLabel,
    evtLclTimestamp,
    evtType,
    screenTitle,
    tmspent,
    userAgent,
    userId,
    userIpAddress,
    userLogonTimestamp,
    window,
    windowDim,
};

std::string_view rawValue(LogAttribute attribute);
// Exact, case-sensitive match of a raw text.
[[nodiscard]] std::optional<LogAttribute> logAttribute(std::string_view rawValue);

// Attribute maps as they travel through the framework, and as hosts may give them.
using Attributes = std::map<LogAttribute, std::string>;
using TextAttributes = std::map<std::string, std::string, std::less<>>;

}  // namespace trackline
