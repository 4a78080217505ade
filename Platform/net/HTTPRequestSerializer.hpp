#pragma once
// Request serializers of the session manager: they build a request from a method, a URL text and
// parameters, with the serializer's header set.
//
// HTTPRequestSerializer (the default): parameters of GET, HEAD and DELETE travel as URL query
// items; those of other methods as an "application/x-www-form-urlencoded" body. Query text lists
// dictionary keys in ascending order, nested dictionaries as "a[b]=c", arrays as "a[]=1", a null
// as the bare key, a boolean as 1 or 0; every character but letters, digits, "-._~/?" is
// percent-encoded. No header is set by default.
// JSONRequestSerializer: as above, but parameters of the other methods (POST, PUT, PATCH) travel
// as a JSON body with Content-Type "application/json".

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/MultipartFormData.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform {

class HTTPRequestSerializer {
public:
    [[nodiscard]] static std::shared_ptr<HTTPRequestSerializer> serializer();
    virtual ~HTTPRequestSerializer() = default;

    // Header set put on every request built afterwards; nothing removes the field.
    void setValue(std::optional<std::string> value, const std::string& field);
    [[nodiscard]] std::optional<std::string> valueForHTTPHeaderField(const std::string& field) const;
    HTTPHeaderFields HTTPRequestHeaders() const;
    // Runs changes under the serializer's lock (which setValue also takes), so a request built on
    // another thread meanwhile sees each header before or after, never half a change.
    void performWhileLocked(const std::function<void()>& changes);

    void setCachePolicy(std::optional<URLRequestCachePolicy> policy);
    void setTimeoutInterval(std::optional<double> seconds);
    void setHTTPShouldHandleCookies(bool handle);

    std::set<std::string> HTTPMethodsEncodingParametersInURI{"GET", "HEAD", "DELETE"};

    // URLString must be absolute. Errors: URLError::BadURL, or the encoding's error.
    [[nodiscard]] std::optional<URLRequest> requestWithMethod(const std::string& method, const std::string& URLString,
                                                const Value& parameters, Error* error = nullptr) const;
    // The same for a URL already parsed (and absolute).
    [[nodiscard]] std::optional<URLRequest> requestWithMethod(const std::string& method, const URL& url,
                                                              const Value& parameters,
                                                Error* error = nullptr) const;
    // A multipart body: one text part per parameter (dictionary keys in order), then the parts
    // the builder appends.
    [[nodiscard]] std::optional<URLRequest> multipartFormRequestWithMethod(
        const std::string& method, const std::string& URLString, const Value& parameters,
        const std::function<void(MultipartFormData&)>& builder, Error* error = nullptr) const;
    // parameters null: the request unchanged but for the header set.
    [[nodiscard]] virtual std::optional<URLRequest> requestBySerializingRequest(URLRequest request,
                                                                                const Value& parameters,
                                                                                Error* error) const;

    static std::string queryStringFromParameters(const Value& parameters);

protected:
    HTTPRequestSerializer() = default;
    // Adds the query for methods in HTTPMethodsEncodingParametersInURI; true when it did.
    [[nodiscard]] bool encodeInURI(URLRequest& request, const Value& parameters) const;

private:
    URLRequest baseRequest(const std::string& method, const URL& url) const;

    mutable std::recursive_mutex mutex_;
    HTTPHeaderFields headers_;
    std::optional<URLRequestCachePolicy> cachePolicy_;
    std::optional<double> timeoutInterval_;
    bool shouldHandleCookies_ = true;
};

class JSONRequestSerializer : public HTTPRequestSerializer {
public:
    [[nodiscard]] static std::shared_ptr<JSONRequestSerializer> serializer();
    [[nodiscard]] std::optional<URLRequest> requestBySerializingRequest(URLRequest request, const Value& parameters,
                                                                        Error* error) const override;

protected:
    JSONRequestSerializer() = default;
};

}  // namespace platform
