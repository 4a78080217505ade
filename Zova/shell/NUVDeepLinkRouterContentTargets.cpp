#include "Zova/shell/NUVDeepLinkRouter.hpp"

#include "Platform/runtime/Log.hpp"

// Placeholder bodies while the targets are built on their branch.
namespace zova {

namespace {
void contentNotOpened(const std::string& what) { platform::Log::info(NUVDeepLinkRouter::LogCategory, "not opened yet: " + what); }
}  // namespace

void NUVDeepLinkRouter::openAssetsByPartNumbers(const std::string& partNumbers) { contentNotOpened("assets " + partNumbers); }
void NUVDeepLinkRouter::openPushResource(const std::string& assetID) { contentNotOpened("asset " + assetID); }
void NUVDeepLinkRouter::openCollectionByPartNumber(const std::string& partNumber) { contentNotOpened("collection " + partNumber); }
void NUVDeepLinkRouter::openWrapper(const std::string& partNumber) { contentNotOpened("wrapper " + partNumber); }
void NUVDeepLinkRouter::openSpotlight(const std::string& partNumber) { contentNotOpened("spotlight " + partNumber); }
void NUVDeepLinkRouter::openWrapperCollections() { contentNotOpened("wrapper collections"); }
void NUVDeepLinkRouter::presentAssets(const std::vector<std::shared_ptr<NUVLearnAssetUserData>>&) { contentNotOpened("assets"); }
void NUVDeepLinkRouter::presentCollection(const std::shared_ptr<NUVGuidedLearningUserData>&, const std::string& type) {
    contentNotOpened(type);
}
void NUVDeepLinkRouter::presentSpotlight(const std::shared_ptr<NUVSpotlight>&) { contentNotOpened("spotlight"); }
void NUVDeepLinkRouter::presentEntity(const std::string& entityType, std::int64_t, std::any, bool, const std::string&,
                                      std::int64_t) {
    contentNotOpened(entityType);
}
void NUVDeepLinkRouter::presentEventSession(std::int64_t, const std::shared_ptr<NUVTrainingEvent>&, std::int64_t,
                                            const std::shared_ptr<NUVTrainingSession>&, bool, const std::string&,
                                            std::int64_t, const std::optional<std::string>&) {
    contentNotOpened("event session");
}

}  // namespace zova
