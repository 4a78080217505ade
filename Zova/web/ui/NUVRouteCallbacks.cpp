/*
 * Reads what a page wants called back and later writes the calls. A route takes the payload from
 * the URL, reads the callbacks from it once, and asks for the success or failure script when its
 * work is done. Nothing is evaluated here; the caller runs the script.
 */
#include "Zova/web/ui/NUVRouteCallbacks.hpp"

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Trackline/support/String.hpp"

namespace zova {

std::optional<platform::Value> NUVRouteCallbacks::payload(const platform::URL& url, std::string_view prefix) {
    // The prefix is not compared again: the route table already matched it.
    const std::string path = url.path();
    const std::int64_t cut = trackline::String::length(prefix);
    // A path no longer than the prefix holds no payload. With a prefix of 5 characters, "/a/b/7"
    // leaves "7", which parses as a fragment but is then refused as no object.
    if (trackline::String::length(path) <= cut) return std::nullopt;
    auto value = platform::JSON::parse(trackline::String::substringFromIndex(path, cut), nullptr, true);
    if (!value || !value->dictionary()) return std::nullopt;
    return value;
}

// Cannot fail: a field that is missing or unusable keeps its default.
NUVRouteCallbacks NUVRouteCallbacks::read(const platform::Value& payload) {
    NUVRouteCallbacks callbacks;
    if (auto name = NUVContentRequestHandler::text(payload, "successCallback"))
        callbacks.success = NUVContentRequestHandler::CallbackName::checked(*name);
    if (auto name = NUVContentRequestHandler::text(payload, "failureCallback"))
        callbacks.failure = NUVContentRequestHandler::CallbackName::checked(*name);
    if (const platform::Value* number = NUVContentRequestHandler::value(payload, "identifier"); number && number->isNumber())
        if (auto written = platform::JSON::write(*number)) callbacks.identifier = *written;
    return callbacks;
}

// The text enters the call unquoted, so it must already be valid JSON.
std::optional<std::string> NUVRouteCallbacks::successScript(std::string_view json) const {
    if (!success) return std::nullopt;
    using Value = NUVContentRequestHandler::ReplyValue;
    return NUVContentRequestHandler::reply(*success, std::nullopt,
                                           {Value::script(identifier), Value::script(std::string(json))});
}

std::optional<std::string> NUVRouteCallbacks::failureScript() const {
    if (!failure) return std::nullopt;
    return NUVContentRequestHandler::reply(*failure, std::nullopt,
                                           {NUVContentRequestHandler::ReplyValue::script(identifier)});
}

}  // namespace zova
