/*
 * Builds URL requests from a method, a URL and parameters, encoding the parameters as a query, a
 * form body, JSON or multipart parts. A request starts as a snapshot of the serializer's headers
 * and settings, taken under mutex_. The ordinary path then goes through the virtual
 * requestBySerializingRequest, which tries the query first and falls back to a body, so a subclass
 * changes just the body format. Multipart requests bypass that step and come out the same for both
 * serializers.
 */
#include "Platform/net/HTTPRequestSerializer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/URLError.hpp"

namespace platform {
namespace {

// Works byte by byte, so UTF-8 text becomes one escape per byte: "é" gives "%C3%A9". A space
// becomes "%20" and "+" becomes "%2B". The unsigned char keeps c >> 4 within 0 to 15 for bytes
// above 127.
std::string escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/' || c == '?') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string scalarText(const Value& value) {
    switch (value.type()) {
    case Value::Type::Boolean: return *value.boolValue() ? "1" : "0";
    case Value::Type::Integer: return std::to_string(*value.integerValue());
    case Value::Type::Real: {
        char text[32];
        // Fifteen significant digits hide binary rounding: 0.1 gives "0.1" and 2.0 gives "2". The
        // longest result, with sign and exponent, fits in the 32 bytes.
        std::snprintf(text, sizeof text, "%.15g", *value.realValue());
        return text;
    }
    case Value::Type::Text: return *value.text();
    // Multipart parameters can bring arrays and nested dictionaries here, which become JSON text;
    // appendPairs takes those apart before it asks for a scalar.
    default: return JSON::write(value, false).value_or("");
    }
}

// Walks the value depth first and carries the key built so far. {"b": [1, 2], "a": {"x": true}}
// gives a[x]=1, b[]=1 and b[]=2, with the brackets escaped as %5B and %5D. The key is escaped only
// at the leaf; doing it on the way down would escape nested keys twice. An empty dictionary or
// array adds no pair.
void appendPairs(std::vector<std::string>& pairs, const std::string& key, const Value& value) {
    if (const Dictionary* d = value.dictionary()) {
        std::vector<std::string> keys = d->keys();
        std::sort(keys.begin(), keys.end());
        for (const auto& k : keys) appendPairs(pairs, key.empty() ? k : key + "[" + k + "]", (*d)[k]);
    } else if (const Array* a = value.array()) {
        for (const Value& element : *a) appendPairs(pairs, key + "[]", element);
    } else if (value.isNull()) {
        pairs.push_back(escape(key));
    } else {
        pairs.push_back(escape(key) + "=" + escape(scalarText(value)));
    }
}

}  // namespace

std::shared_ptr<HTTPRequestSerializer> HTTPRequestSerializer::serializer() {
    // The constructor is protected, so std::make_shared could not call it.
    return std::shared_ptr<HTTPRequestSerializer>(new HTTPRequestSerializer());
}

void HTTPRequestSerializer::setValue(std::optional<std::string> value, const std::string& field) {
    std::lock_guard lock(mutex_);
    setHeaderValue(headers_, field, std::move(value));
}

std::optional<std::string> HTTPRequestSerializer::valueForHTTPHeaderField(const std::string& field) const {
    std::lock_guard lock(mutex_);
    return headerValue(headers_, field);
}

HTTPHeaderFields HTTPRequestSerializer::HTTPRequestHeaders() const {
    std::lock_guard lock(mutex_);
    return headers_;
}

// mutex_ is recursive, so changes may call setValue and the other setters on this thread without
// deadlocking. Requests being built on other threads wait in baseRequest until it returns, so keep
// changes short.
void HTTPRequestSerializer::performWhileLocked(const std::function<void()>& changes) {
    std::lock_guard lock(mutex_);
    changes();
}

void HTTPRequestSerializer::setCachePolicy(std::optional<URLRequestCachePolicy> policy) {
    std::lock_guard lock(mutex_);
    cachePolicy_ = policy;
}

void HTTPRequestSerializer::setTimeoutInterval(std::optional<double> seconds) {
    std::lock_guard lock(mutex_);
    timeoutInterval_ = seconds;
}

void HTTPRequestSerializer::setHTTPShouldHandleCookies(bool handle) {
    std::lock_guard lock(mutex_);
    shouldHandleCookies_ = handle;
}

std::string HTTPRequestSerializer::queryStringFromParameters(const Value& parameters) {
    std::vector<std::string> pairs;
    appendPairs(pairs, "", parameters);
    std::string query;
    for (const auto& pair : pairs) {
        if (!query.empty()) query += '&';
        query += pair;
    }
    return query;
}

URLRequest HTTPRequestSerializer::baseRequest(const std::string& method, const URL& url) const {
    URLRequest request(url);
    request.httpMethod = method;
    // Headers and settings are copied under one lock, so a request never mixes values from before
    // and after a performWhileLocked block.
    std::lock_guard lock(mutex_);
    request.allHTTPHeaderFields = headers_;
    request.cachePolicy = cachePolicy_;
    request.timeoutInterval = timeoutInterval_;
    request.httpShouldHandleCookies = shouldHandleCookies_;
    return request;
}

std::optional<URLRequest> HTTPRequestSerializer::requestWithMethod(const std::string& method,
                                                                   const std::string& URLString,
                                                                   const Value& parameters, Error* error) const {
    auto url = URL::parse(URLString);
    // A relative text can parse as a URL yet has no scheme, so the scheme is tested as well.
    if (!url || !url->scheme()) {
        if (error) *error = URLError::make(URLError::BadURL, "unsupported URL", URLString);
        return std::nullopt;
    }
    return requestWithMethod(method, *url, parameters, error);
}

std::optional<URLRequest> HTTPRequestSerializer::requestWithMethod(const std::string& method, const URL& url,
                                                                   const Value& parameters, Error* error) const {
    return requestBySerializingRequest(baseRequest(method, url), parameters, error);
}

std::optional<URLRequest> HTTPRequestSerializer::multipartFormRequestWithMethod(
    const std::string& method, const std::string& URLString, const Value& parameters,
    const std::function<void(MultipartFormData&)>& builder, Error* error) const {
    auto url = URL::parse(URLString);
    if (!url || !url->scheme()) {
        if (error) *error = URLError::make(URLError::BadURL, "unsupported URL", URLString);
        return std::nullopt;
    }
    URLRequest request = baseRequest(method, *url);
    MultipartFormData form;
    // Only a dictionary supplies parts here; parameters of another kind are ignored. A nested
    // array becomes one part holding JSON, not several "a[]" parts.
    if (const Dictionary* d = parameters.dictionary())
        for (const auto& [key, value] : *d) {
            std::string text = scalarText(value);
            form.appendPartWithFormData(Data(text.begin(), text.end()), key);
        }
    if (builder) builder(form);
    // The body is read after the builder has run, so that its parts are included.
    request.httpBody = form.body();
    // Set last so that it takes the place of a Content-Type from the header set; a multipart type
    // has to name the boundary used in this body.
    request.setValue(form.contentType(), "Content-Type");
    return request;
}

// True means the method carries its parameters in the URL, even if there was nothing to add, so
// callers must then leave the body alone. The method is looked up by exact text: "get" does not
// count as "GET".
bool HTTPRequestSerializer::encodeInURI(URLRequest& request, const Value& parameters) const {
    if (!HTTPMethodsEncodingParametersInURI.count(request.httpMethod)) return false;
    std::string query = parameters.isNull() ? "" : queryStringFromParameters(parameters);
    if (!query.empty()) {
        URLComponents components(request.url);
        const auto& existing = components.percentEncodedQuery();
        // Both sides are already percent-encoded, so they are joined as they are: "a=1" in the URL
        // and "b=2" from the parameters give "a=1&b=2".
        components.setPercentEncodedQuery(existing && !existing->empty() ? *existing + "&" + query : query);
        if (auto url = components.url()) request.url = *url;
    }
    return true;
}

std::optional<URLRequest> HTTPRequestSerializer::requestBySerializingRequest(URLRequest out,
                                                                             const Value& parameters,
                                                                             Error*) const {
    // encodeInURI has to run first because it edits out; a null value for a body method then
    // returns the request without a body.
    if (encodeInURI(out, parameters) || parameters.isNull()) return out;
    // A Content-Type already set by the caller is kept, but the body is form-encoded all the same.
    if (!out.valueForHTTPHeaderField("Content-Type")) out.setValue("application/x-www-form-urlencoded", "Content-Type");
    std::string body = queryStringFromParameters(parameters);
    out.httpBody = Data(body.begin(), body.end());
    return out;
}

std::shared_ptr<JSONRequestSerializer> JSONRequestSerializer::serializer() {
    return std::shared_ptr<JSONRequestSerializer>(new JSONRequestSerializer());
}

std::optional<URLRequest> JSONRequestSerializer::requestBySerializingRequest(URLRequest out,
                                                                             const Value& parameters,
                                                                             Error* error) const {
    if (encodeInURI(out, parameters) || parameters.isNull()) return out;
    // A value that cannot be written as JSON ends in no request, with the reason left in error by
    // JSON::write.
    auto text = JSON::write(parameters, false, error);
    if (!text) return std::nullopt;
    if (!out.valueForHTTPHeaderField("Content-Type")) out.setValue("application/json", "Content-Type");
    out.httpBody = Data(text->begin(), text->end());
    return out;
}

}  // namespace platform
