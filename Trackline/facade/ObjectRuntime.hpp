#pragma once
// The framework's answers to hosts that call it by message name, as a dispatch table:
//   send("Trackline", "logEvent:attributes:customAttributes:", {std::int64_t{2}, attributes, {}})
//
// Arguments and results travel as std::any: texts as std::string, attribute maps as
// TextAttributes, custom data as platform::Dictionary, numbers as std::int64_t (an int is taken
// too), truth values as bool, objects as std::shared_ptr of their class, coders as pointers to the
// platform's keyed archiver and unarchiver, lists of texts as std::vector<std::string>, the
// authentication block as Trackline::AuthenticationHandler. An absent optional value is an empty
// std::any.
//
// Classes: "Trackline", "ApplicationInfo", "Authentication", "UploadConfiguration", "Environment".
// An event-type number outside 0 to 8 drops the event (the message is still answered).

#include <any>
#include <optional>
#include <string_view>
#include <vector>

namespace trackline::ObjectRuntime {

using Arguments = std::vector<std::any>;

// A class-level message. Nothing when the class does not answer it or an argument is of another
// type; an empty std::any when the message has no result.
std::optional<std::any> send(std::string_view className, std::string_view selector, const Arguments& arguments = {});
// An instance message to the object the receiver holds.
std::optional<std::any> sendTo(const std::any& receiver, std::string_view selector, const Arguments& arguments = {});

}  // namespace trackline::ObjectRuntime
