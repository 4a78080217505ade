#include "Zova/learn/ui/NUVLearnAssetDetailViewController.hpp"

namespace zova {

NUVLearnAssetDetailViewController::NUVLearnAssetDetailViewController() = default;
NUVLearnAssetDetailViewController::~NUVLearnAssetDetailViewController() = default;

void NUVLearnAssetDetailViewController::markCurrentAsset(const std::shared_ptr<NUVLearnAssetUserData>&) {}

}  // namespace zova
