#pragma once
// Response serializers of the session manager: they decide whether a reply is acceptable and
// turn its body into the reply object.
//
// HTTPResponseSerializer: statuses 200-299, any content type; the reply object is the raw body
// (a Data value), or nothing for an empty body.
// JSONResponseSerializer (the default): statuses 200-299 and the content types
// "application/json", "text/json", "text/javascript"; the reply object is the decoded JSON. An
// acceptable reply with an empty body (or one blank) is success with no reply object; a body
// that is not JSON is an error.
//
// Every rejection is an error of ErrorDomain whose user info holds the failing response
// (FailingResponseKey, in HTTPURLResponse::toValue form), the body (FailingResponseDataKey) and
// the URL (URLError::FailingURLKey).

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/HTTPURLResponse.hpp"

namespace platform {

class HTTPResponseSerializer {
public:
    static constexpr const char* ErrorDomain = "platform.URLResponseSerialization";
    static constexpr const char* FailingResponseKey = "FailingResponse";
    static constexpr const char* FailingResponseDataKey = "FailingResponseData";
    enum ErrorCode : std::int64_t {
        UnacceptableStatusCode = -1011,
        CannotDecodeContentData = -1016,
    };

    [[nodiscard]] static std::shared_ptr<HTTPResponseSerializer> serializer();
    virtual ~HTTPResponseSerializer() = default;

    std::set<int> acceptableStatusCodes;
    // Nothing: any content type.
    std::optional<std::set<std::string>> acceptableContentTypes;

    // True when acceptable; else error (an unacceptable status is reported before a content type).
    [[nodiscard]] bool validateResponse(const HTTPURLResponse& response, const Data& data, Error* error) const;
    // Nothing with error set when the reply is rejected; nothing without error for no object.
    [[nodiscard]] virtual std::optional<Value> responseObjectForResponse(const HTTPURLResponse& response, const Data& data,
                                                           Error* error) const;

    // The failing response, when the error carries one.
    [[nodiscard]] static std::shared_ptr<const HTTPURLResponse> failingResponse(const Error& error);

protected:
    HTTPResponseSerializer();
    Error serializationError(ErrorCode code, const std::string& description, const HTTPURLResponse& response,
                             const Data& data) const;
};

class JSONResponseSerializer : public HTTPResponseSerializer {
public:
    [[nodiscard]] static std::shared_ptr<JSONResponseSerializer> serializer();
    // A bare value (a number, a text) at the top is accepted only with this set.
    bool readingAllowsFragments = false;

    [[nodiscard]] std::optional<Value> responseObjectForResponse(const HTTPURLResponse& response, const Data& data,
                                                                 Error* error) const override;

protected:
    JSONResponseSerializer();
};

}  // namespace platform
