// Placeholders until the lookup lands: no image, and a refresh that finds nothing.
#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

std::optional<std::string> NUVLearnAssetDetailViewController::assetImagePath(const std::shared_ptr<NUVLearnAssetUserData>&) {
    return std::nullopt;
}
void NUVLearnAssetDetailViewController::remoteAssetsByAssetIDs(const std::optional<std::vector<std::int64_t>>&,
                                                               std::function<void()>, std::function<void()> failure) {
    if (failure) failure();
}
void NUVLearnAssetDetailViewController::removeLoadingViewCompletion(std::function<void()> completion) {
    if (completion) completion();
}
void NUVLearnAssetDetailViewController::hideLoadingView() {}

}  // namespace zova
