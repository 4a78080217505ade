#pragma once
// The demo tenant's reward codes. "GET /NUVService/trelby-services/code" with "assetId" and
// "campaignGroupUUID" gives the learner one code of that campaign group (the same code when asked
// again) with a "redemptionURL" on this server, whose page shows the code;
// ".../code/redemption-status" with "campaignGroupUUID" answers {"isCodeAllocated": false} until a
// code of the group was given out, true after. Codes are kept for the server's life, at most
// MaximumGroups groups. Only requests with the learner's auth token are taken; others get 401, a
// missing or malformed parameter 400.

#include <cstddef>
#include <string>

namespace zova::backend {

class LocalBackend;

class RewardCodeEndpoints {
public:
    static constexpr std::size_t MaximumGroups = 256;
    // Letters, digits and "-", at most this long.
    static constexpr std::size_t MaximumGroupLength = 64;
    static constexpr const char* RedemptionPath = "/rewards/redeem";

    static void install(LocalBackend& backend, const std::string& authToken);
};

}  // namespace zova::backend
