#pragma once
// Failing task groups of the mode switches on the in-process back end: each setter makes one
// route that the group's serial half always asks for answer 500, so the group completes with an
// error. The tenant's install() puts the routes back.

#include <string>

#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class ModeSwitchRoutes {
public:
    // The badges of the staging (and clear-cache) group.
    static constexpr const char* StagingGroupPath = "/NUVService/achievements/badges";
    // The profile details of the view-as (and language) group.
    static constexpr const char* ViewAsGroupPath = "/NUVService/learner";
    // The programs list, which the store's group asks for whatever the modes.
    static constexpr const char* LocationGroupPath = "/NUVService/program/list";

    explicit ModeSwitchRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void failStagingGroup() { fail(StagingGroupPath); }
    void failViewAsGroup() { fail(ViewAsGroupPath); }
    void failLocationGroup() { fail(LocationGroupPath); }

private:
    void fail(const char* path) {
        backend_.setReply("GET", path, zova::backend::BackendReply::json(R"({"error":"unavailable"})", 500));
    }
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
