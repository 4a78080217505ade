#pragma once
// What the learn rows tell the screen that hosts them: an item tapped (its list by principal
// category ID, its place in the row, the row's title and the asset), "see all", and a collection
// card tapped. The rows hold their host weakly.

#include <cstdint>
#include <memory>
#include <string>

namespace zova {

class NUVGuidedLearningUserData;

class NUVLearnViewDelegate {
public:
    virtual ~NUVLearnViewDelegate() = default;
    virtual void showAssetDetail(std::int64_t principalCategoryID, std::int64_t currentIndex, const std::string& categoryTitle,
                                 std::int64_t assetID) = 0;
    virtual void showAssetDetailAll(std::int64_t principalCategoryID, const std::string& categoryTitle) = 0;
    virtual void showRecommendationDetail(const std::shared_ptr<NUVGuidedLearningUserData>& collection) = 0;
};

}  // namespace zova
