/*
 * Checks a reply's status and content type and turns its body into the reply object, as raw data
 * or decoded JSON. Both serializers run validateResponse before they look at the body, and
 * rejections go through serializationError, so they carry the response and its body for
 * failingResponse to recover later. An empty result has two meanings, rejection or success without
 * an object, and only the error tells them apart. It is not cleared on success, so callers should
 * pass in a fresh one.
 */
#include "Platform/net/HTTPResponseSerializer.hpp"

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/URLError.hpp"

namespace platform {
namespace {

std::string statusText(int status) {
    switch (status) {
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 403: return "forbidden";
    case 404: return "not found";
    case 409: return "conflict";
    case 500: return "internal server error";
    case 502: return "bad gateway";
    case 503: return "service unavailable";
    case 504: return "gateway timed out";
    // An unlisted code still reads well in the message: 418 gives "Request failed: status (418)",
    // next to "Request failed: not found (404)".
    default: return "status";
    }
}

}  // namespace

// The subclass constructor runs after this one, so JSON replies get the same 200 to 299 range.
HTTPResponseSerializer::HTTPResponseSerializer() {
    for (int status = 200; status < 300; ++status) acceptableStatusCodes.insert(status);
}

std::shared_ptr<HTTPResponseSerializer> HTTPResponseSerializer::serializer() {
    return std::shared_ptr<HTTPResponseSerializer>(new HTTPResponseSerializer());
}

Error HTTPResponseSerializer::serializationError(ErrorCode code, const std::string& description,
                                                 const HTTPURLResponse& response, const Data& data) const {
    return Error(ErrorDomain, code,
                 Dictionary{{Error::LocalizedDescriptionKey, description},
                            {URLError::FailingURLKey, response.url.absoluteString()},
                            {FailingResponseKey, response.toValue()},
                            {FailingResponseDataKey, data}});
}

bool HTTPResponseSerializer::validateResponse(const HTTPURLResponse& response, const Data& data, Error* error) const {
    if (!acceptableStatusCodes.count(response.statusCode)) {
        if (error)
            *error = serializationError(UnacceptableStatusCode,
                                        "Request failed: " + statusText(response.statusCode) + " (" +
                                            std::to_string(response.statusCode) + ")",
                                        response, data);
        return false;
    }
    auto mime = response.mimeType();
    // An empty body needs no content type, so a bare 204 passes. A body without a type is rejected
    // once a set of types is given, and the message then says "none".
    if (acceptableContentTypes && !data.empty() && (!mime || !acceptableContentTypes->count(*mime))) {
        if (error)
            *error = serializationError(CannotDecodeContentData,
                                        "Request failed: unacceptable content-type: " + mime.value_or("none"),
                                        response, data);
        return false;
    }
    return true;
}

std::optional<Value> HTTPResponseSerializer::responseObjectForResponse(const HTTPURLResponse& response,
                                                                       const Data& data, Error* error) const {
    if (!validateResponse(response, data, error)) return std::nullopt;
    if (data.empty()) return std::nullopt;
    return Value(data);
}

std::shared_ptr<const HTTPURLResponse> HTTPResponseSerializer::failingResponse(const Error& error) {
    const Value* value = error.userInfo.find(FailingResponseKey);
    // Returns null when the error did not come from serializationError and has no such key.
    return value ? HTTPURLResponse::fromValue(*value) : nullptr;
}

JSONResponseSerializer::JSONResponseSerializer() {
    acceptableContentTypes = std::set<std::string>{"application/json", "text/json", "text/javascript"};
}

std::shared_ptr<JSONResponseSerializer> JSONResponseSerializer::serializer() {
    return std::shared_ptr<JSONResponseSerializer>(new JSONResponseSerializer());
}

std::optional<Value> JSONResponseSerializer::responseObjectForResponse(const HTTPURLResponse& response,
                                                                       const Data& data, Error* error) const {
    // Validation precedes the blank test, so a 500 with an empty body is still reported as an
    // error.
    if (!validateResponse(response, data, error)) return std::nullopt;
    // Some servers answer "no content" with a single blank.
    if (data.empty() || (data.size() == 1 && data[0] == ' ')) return std::nullopt;
    // Parsing reports into a local error because the caller's pointer may be null. The parser's
    // reason is then nested under the serializer's own error, which keeps the failing response and
    // body at the top level.
    Error parseError;
    auto value = JSON::parse(data, &parseError, readingAllowsFragments);
    if (!value) {
        if (error) {
            *error = serializationError(CannotDecodeContentData, "The reply is not valid JSON.", response, data);
            error->userInfo.set(Error::UnderlyingErrorKey, URLError::toValue(parseError));
        }
        return std::nullopt;
    }
    return value;
}

}  // namespace platform
