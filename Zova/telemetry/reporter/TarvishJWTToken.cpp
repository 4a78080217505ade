/*
 * Turns the Authorization header of a service reply into a token and writes that token into later
 * requests.
 */
#include "Zova/telemetry/reporter/TarvishJWTToken.hpp"

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"

namespace zova {

std::shared_ptr<TarvishJWTToken> TarvishJWTToken::fromHTTPResponse(const platform::HTTPURLResponse& response) {
    auto header = response.valueForHTTPHeaderField("Authorization");
    if (!header) return nullptr;
    static constexpr std::string_view Prefix = "Bearer ";
    std::string rest;
    std::string_view text = *header;
    // Each pass drops one prefix and goes on behind it: "Bearer Bearer abc" ends as "abc", a lone
    // "Bearer " as no token.
    for (std::size_t at = text.find(Prefix); at != std::string_view::npos; at = text.find(Prefix)) {
        rest.append(text.substr(0, at));
        text.remove_prefix(at + Prefix.size());
    }
    rest.append(text);
    if (rest.empty()) return nullptr;
    return std::make_shared<TarvishJWTToken>(std::move(rest));
}

void TarvishJWTToken::attachToRequest(platform::URLRequest& request) const {
    request.setValue(token_, "Authorization");
}

}  // namespace zova
