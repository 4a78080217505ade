#pragma once
// Reward codes of a campaign group for an asset, and a group's redemption status. A reply that is
// a JSON object is handed on unchanged; any other reply fails with NUVDomain 9000 "Invalid
// response object". Callbacks run on the HTTP completion queue.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVRewardCodeNetworkService : public NUVNetworkService {
public:
    static constexpr const char* InvalidResponseMessage = "Invalid response object";

    // Exactly once: the reply object and no error, or no reply and the error.
    using Completion =
        std::function<void(const std::optional<platform::Dictionary>& reply, const std::optional<platform::Error>& error)>;

    NUVRewardCodeNetworkService() = delete;

    // GET "/trelby-services/code" with the query "assetId" and "campaignGroupUUID".
    static void fetchTrelbyServicesCodeWithAssetId(std::int64_t assetID, const std::string& campaignGroupUUID,
                                                   Completion completion);
    // GET "/trelby-services/code/redemption-status" with the query "campaignGroupUUID".
    static void fetchTrelbyServicesCodeAllocationStatusWithCampaignGroupUUID(const std::string& campaignGroupUUID,
                                                                             Completion completion);
};

}  // namespace zova
