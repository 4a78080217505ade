#pragma once
// The store roles a learner may choose for a country, from the back end, and the app's own list
// of them (the resource "NUVRoles.json", in the form of the back end's reply).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

struct NUVRole;

class NUVRolesNetworkService : public NUVNetworkService {
public:
    static constexpr const char* RolesResourceName = "NUVRoles";
    static constexpr const char* RolesResourceType = "json";
    static constexpr const char* ResponseKey = "response";
    static constexpr const char* InvalidResponseMessage = "Invalid response object";

    using Roles = std::vector<std::shared_ptr<NUVRole>>;
    // Exactly once, on the HTTP completion queue: the roles in reply order and no error, or no
    // roles and the error (NUVDomain 9000 "Invalid response object" for a reply without a
    // "response" list).
    using RolesCompletion = std::function<void(const Roles& roles, const std::optional<platform::Error>& error)>;

    NUVRolesNetworkService() = delete;

    // GET "/selfservice/roles", with the query "countryCode" only when a code is given.
    static void fetchRolesFor(const std::optional<std::string>& countryCode, RolesCompletion completion);
    // The roles of a reply's "response" list (its entries that are objects); none without one.
    [[nodiscard]] static std::optional<Roles> rolesOfReply(const platform::Value& reply);

    // The app's resource read as UTF-8, or the empty text when it is missing.
    static std::string getJsonFile();
    // The JSON object the text holds, or nothing.
    [[nodiscard]] static std::optional<platform::Dictionary> convertToDictionary(const std::string& text);
};

}  // namespace zova
