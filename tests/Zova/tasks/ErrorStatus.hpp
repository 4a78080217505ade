#pragma once
// The HTTP status of a request the back end refused (the HTTP layer's errors carry the response),
// else the error's own code.

#include <cstdint>

#include "Platform/foundation/Error.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/HTTPURLResponse.hpp"

namespace zovatest {

inline std::int64_t codeOrStatus(const platform::Error& error) {
    if (const platform::Value* response = error.userInfo.find(platform::HTTPResponseSerializer::FailingResponseKey))
        if (auto parsed = platform::HTTPURLResponse::fromValue(*response)) return parsed->statusCode;
    return error.code;
}

}  // namespace zovatest
