#pragma once
// The error enrichment of the app's response serializers, and the serializers themselves.

#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/HTTPRequestSerializer.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"

namespace zova {

struct NUVNetworking {
    static constexpr const char* ResponseDataKey = "responseData";

    // With an error and a body: the error gets a copy of its user info plus the body as UTF-8
    // text under ResponseDataKey (left out when the body is not UTF-8). Always true.
    static bool processErrorForResponse(const platform::HTTPURLResponse* response, const platform::Data& body,
                                        platform::Error* error);
};

// The library's JSON request serializer, unchanged.
class NUVJSONRequestSerializer : public platform::JSONRequestSerializer {
public:
    [[nodiscard]] static std::shared_ptr<NUVJSONRequestSerializer> serializer();
};

// The library's JSON response serializer, then the enrichment.
class NUVJSONResponseSerializer : public platform::JSONResponseSerializer {
public:
    [[nodiscard]] static std::shared_ptr<NUVJSONResponseSerializer> serializer();
    [[nodiscard]] std::optional<platform::Value> responseObjectForResponse(const platform::HTTPURLResponse& response,
                                                             const platform::Data& data,
                                                             platform::Error* error) const override;
};

// The library's raw-data response serializer, then the enrichment.
class NUVHTTPResponseSerializer : public platform::HTTPResponseSerializer {
public:
    [[nodiscard]] static std::shared_ptr<NUVHTTPResponseSerializer> serializer();
    [[nodiscard]] std::optional<platform::Value> responseObjectForResponse(const platform::HTTPURLResponse& response,
                                                             const platform::Data& data,
                                                             platform::Error* error) const override;
};

}  // namespace zova
