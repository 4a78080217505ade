/*
 * Fetches reward codes and their redemption status with GET requests. Both public methods only
 * choose a path and a query; getRewardReply sends the request and folds the two callbacks of the
 * verb into one completion that gets either a reply or an error.
 */
#include "Zova/api/NUVRewardCodeNetworkService.hpp"

#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {
namespace {

void getRewardReply(const std::string& path, platform::Dictionary parameters,
                    NUVRewardCodeNetworkService::Completion completion) {
    // Each callback holds its own copy of completion, because they run after this function may
    // have returned.
    NUVNetworkService::sharedService()->GET(
        NUVNetworkService::appendBaseName(path), platform::Value(std::move(parameters)),
        [completion](const NUVNetworkService::TaskPointer&, const std::optional<platform::Value>& reply) {
            // A missing reply and a reply of another kind, such as a JSON array, both give a null
            // pointer and go on to the 9000 error. The completion sees the object through a
            // temporary optional, so a receiver must copy what it wants to keep.
            if (const platform::Dictionary* object = reply ? reply->dictionary() : nullptr)
                return callIfGiven(completion, *object, std::nullopt);
            callIfGiven(completion, std::nullopt,
                        NUVErrorAdditions::errorWithCode(9000, NUVRewardCodeNetworkService::InvalidResponseMessage));
        },
        [completion](const NUVNetworkService::TaskPointer&, const platform::Error& error) {
            callIfGiven(completion, std::nullopt, error);
        });
}

}  // namespace

void NUVRewardCodeNetworkService::fetchTrelbyServicesCodeWithAssetId(std::int64_t assetID,
                                                                     const std::string& campaignGroupUUID,
                                                                     Completion completion) {
    getRewardReply("/trelby-services/code", {{"assetId", assetID}, {"campaignGroupUUID", campaignGroupUUID}},
                   std::move(completion));
}

void NUVRewardCodeNetworkService::fetchTrelbyServicesCodeAllocationStatusWithCampaignGroupUUID(
    const std::string& campaignGroupUUID, Completion completion) {
    getRewardReply("/trelby-services/code/redemption-status", {{"campaignGroupUUID", campaignGroupUUID}},
                   std::move(completion));
}

}  // namespace zova
