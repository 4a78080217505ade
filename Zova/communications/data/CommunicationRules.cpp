/*
 * Counts the stored states afresh instead of adding or subtracting one, so repeating the call over
 * unchanged states gives the same number.
 */
#include "Zova/communications/data/CommunicationRules.hpp"

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova::communicationrules {

std::int64_t recountDownloads(platform::ManagedObjectContext& context, std::int64_t communicationID,
                              NUVCommunicationAssetMetaData& record) {
    using UserData = NUVCommunicationAssetUserData;
    auto count = context.count(
        platform::Fetch<UserData>(UserData::assetIDKey == communicationID && UserData::isDownloadedKey == true));
    // A failed count keeps what is stored.
    if (!count) return record.referenceCount().value_or(0);
    auto downloads = static_cast<std::int64_t>(*count);
    record.setReferenceCount(downloads);
    // Tested for exactly 1: going from 1 to 2 leaves the path alone, falling from 2 to 1 writes it
    // again, and reaching 0 does not clear it.
    if (downloads == 1)
        record.setAssetPackagePath(NUVPersistentService::relativeCommunicationAssetPackageFolderPath(communicationID));
    return downloads;
}

}  // namespace zova::communicationrules
