/*
 * Builds URL loading errors and converts them to a dictionary and back, with toValue and fromValue
 * using the same three keys.
 */
#include "Platform/net/URLError.hpp"

namespace platform::URLError {

Error make(Code code, const std::string& description, const std::string& failingURL) {
    return Error(Domain, code, Dictionary{{Error::LocalizedDescriptionKey, description}, {FailingURLKey, failingURL}});
}

Value toValue(const Error& error) {
    return Dictionary{{"domain", error.domain}, {"code", error.code}, {"userInfo", error.userInfo}};
}

std::optional<Error> fromValue(const Value& value) {
    auto domain = value["domain"].textValue();
    auto code = value["code"].integerValue();
    if (!domain || !code) return std::nullopt;
    // Domain and code are required; a missing or non-dictionary userInfo becomes an empty one.
    const Dictionary* info = value["userInfo"].dictionary();
    return Error(*domain, *code, info ? *info : Dictionary{});
}

}  // namespace platform::URLError
