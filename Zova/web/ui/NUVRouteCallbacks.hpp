#pragma once
// What a route with both outcomes reads once on main and answers with later: "successCallback" and
// "failureCallback" (only texts that are identifier paths; any other value leaves that outcome
// unanswered) and "identifier" (a JSON number, written as the page wrote it; anything else is 0).
// Plain values: the scripts may be built on any queue.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
}

namespace zova {

struct NUVRouteCallbacks {
    std::optional<NUVContentRequestHandler::CallbackName> success;
    std::optional<NUVContentRequestHandler::CallbackName> failure;
    std::string identifier = "0";

    // The request's path (decoded once) without as many leading characters as the prefix has,
    // read as JSON with fragments allowed; only an object counts.
    static std::optional<platform::Value> payload(const platform::URL& url, std::string_view prefix);
    static NUVRouteCallbacks read(const platform::Value& payload);

    // "success(identifier, json);" with the JSON as it is; nothing without a success callback.
    std::optional<std::string> successScript(std::string_view json) const;
    // "failure(identifier);"; nothing without a failure callback.
    std::optional<std::string> failureScript() const;
};

}  // namespace zova
