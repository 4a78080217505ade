/*
 * Answers questions about one bridge call from the records and values it already carries, working
 * each answer out afresh and storing nothing. The two flag accessors pick their record by
 * assetType, whereas packagePath picks it by isLearnAsset, so whoever fills the call must keep
 * those fields in step for the answers to describe one asset. A missing record, metadata or value
 * ends in 0, false or none, not in an error.
 */
#include "Zova/web/ui/NUVBridgeCall.hpp"

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace zova {

// A caller cannot tell a missing ID from a stored 0 or from a value integerValue cannot read: all
// three come out as 0.
std::int64_t NUVBridgeCall::assetIDInteger() const {
    return assetID ? NUVContentRequestHandler::integerValue(*assetID).value_or(0) : 0;
}

std::int64_t NUVBridgeCall::principalIDInteger() const {
    return principalID ? NUVContentRequestHandler::integerValue(*principalID).value_or(0) : 0;
}

bool NUVBridgeCall::hasAssessments() const {
    if (assetType == LearnAsset) {
        auto metaData = learnAsset ? learnAsset->metaData() : nullptr;
        return metaData && metaData->hasAssessments().value_or(false);
    }
    if (assetType == Communication) {
        auto metaData = communication ? communication->metaData() : nullptr;
        return metaData && metaData->hasAssessments().value_or(false);
    }
    return false;
}

bool NUVBridgeCall::isCompleted() const {
    if (assetType == LearnAsset) return learnAsset && learnAsset->isCompleted().value_or(false);
    if (assetType == Communication) return communication && communication->isCompleted().value_or(false);
    return false;
}

// There is no third case here: with isLearnAsset false the communication is read, even when
// assetType says Course.
std::optional<std::string> NUVBridgeCall::packagePath() const {
    if (isLearnAsset) {
        auto metaData = learnAsset ? learnAsset->metaData() : nullptr;
        if (metaData && metaData->assetPackagePath()) return std::string(*metaData->assetPackagePath());
        return std::nullopt;
    }
    auto metaData = communication ? communication->metaData() : nullptr;
    if (metaData && metaData->assetPackagePath()) return std::string(*metaData->assetPackagePath());
    return std::nullopt;
}

std::shared_ptr<platform::NavigationController> NUVBridgeCall::navigationController() const {
    return controller ? controller->navigationController() : nullptr;
}

}  // namespace zova
