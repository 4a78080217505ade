#pragma once
// The failure texts the downloaders record with their events.

#include <cstdint>
#include <string>

namespace zova::tasks {

// "<description> - errorCode : <code>, statusCode : <status>, connectionType : <connection>"
std::string failureText(const std::string& description, std::int64_t code, std::int64_t status, std::int64_t connection);
// "Custom message - <what>, <description> - errorCode : <code>, connectionType : <connection>"
std::string customFailureText(const std::string& what, const std::string& description, std::int64_t code,
                              std::int64_t connection);
// An event's "error": at most the first 250 characters of the text (whole UTF-8 sequences).
std::string eventErrorText(const std::string& text);

}  // namespace zova::tasks
