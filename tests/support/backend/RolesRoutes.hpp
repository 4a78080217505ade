/*
 * Registers the answer a test chooses for the roles request; the overload for a JSON string wraps
 * it in a reply and hands it to the other overload.
 */
#pragma once
// The in-process back end's roles route: GET "/NUVService/selfservice/roles".

#include <string>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class RolesRoutes {
public:
    static constexpr const char* Path = "/NUVService/selfservice/roles";
    // The two adjacent literals join into one JSON body, with one visible role and one that is
    // not.
    static constexpr const char* TwoRoles =
        R"({"response":[{"roleId":"2","roleType":"TECHNICAL","roleDesc":"Technical Specialist","visible":true},)"
        R"({"roleId":"1","roleType":"SALES","roleDesc":"Sales Associate","visible":false}]})";

    explicit RolesRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void roles(zova::backend::BackendReply reply) { backend_.setReply("GET", Path, std::move(reply)); }
    void roles(const std::string& json) { roles(zova::backend::BackendReply::json(json)); }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
