/*
 * Adds the server's reply text to the errors that the library's response serializers report. A
 * response passes through the base serializer first, then through processErrorForResponse, which
 * extends the error that step left behind; the parsed reply is returned untouched. The request
 * serializer only gets a factory here.
 */
#include "Zova/api/NUVNetworking.hpp"

#include "Platform/foundation/Text.hpp"

namespace zova {

bool NUVNetworking::processErrorForResponse(const platform::HTTPURLResponse*, const platform::Data& body,
                                            platform::Error* error) {
    // An empty domain marks an error object that was never filled in, so a successful parse leaves
    // it as it is. An empty body has no text to add, and the error then keeps its user info
    // unchanged.
    if (!error || error->domain.empty() || body.empty()) return true;
    platform::Error enriched(error->domain, error->code, error->userInfo);
    if (auto text = platform::Text::fromData(body)) enriched.userInfo.set(ResponseDataKey, *text);
    *error = std::move(enriched);
    return true;
}

std::shared_ptr<NUVJSONRequestSerializer> NUVJSONRequestSerializer::serializer() {
    return std::make_shared<NUVJSONRequestSerializer>();
}

std::shared_ptr<NUVJSONResponseSerializer> NUVJSONResponseSerializer::serializer() {
    return std::make_shared<NUVJSONResponseSerializer>();
}

std::optional<platform::Value> NUVJSONResponseSerializer::responseObjectForResponse(
    const platform::HTTPURLResponse& response, const platform::Data& data, platform::Error* error) const {
    // The base call must come first: it is the one that fills in the error, and the enrichment can
    // only extend an error that already exists.
    auto reply = JSONResponseSerializer::responseObjectForResponse(response, data, error);
    NUVNetworking::processErrorForResponse(&response, data, error);
    return reply;
}

std::shared_ptr<NUVHTTPResponseSerializer> NUVHTTPResponseSerializer::serializer() {
    return std::make_shared<NUVHTTPResponseSerializer>();
}

std::optional<platform::Value> NUVHTTPResponseSerializer::responseObjectForResponse(
    const platform::HTTPURLResponse& response, const platform::Data& data, platform::Error* error) const {
    auto reply = HTTPResponseSerializer::responseObjectForResponse(response, data, error);
    NUVNetworking::processErrorForResponse(&response, data, error);
    return reply;
}

}  // namespace zova
