#pragma once
// One collection of the collections row (layout file and reuse identifier
// "CIDLearnViewVCSingleRowCardCollectionViewCell"): the collection's thumbnail, its title and a
// completion mark shown exactly while the collection is completed. Main thread only.

#include <memory>

#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewCell.hpp"

namespace zova {

class NUVGuidedLearningUserData;

class NUVLearnAssetSingleRowCardCollectionViewCell : public NUVLearnAssetSingleRowCollectionViewCell {
public:
    static constexpr const char* ReuseIdentifier = "CIDLearnViewVCSingleRowCardCollectionViewCell";

    NUVLearnAssetSingleRowCardCollectionViewCell();
    explicit NUVLearnAssetSingleRowCardCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "NUVLearnAssetSingleRowCardCollectionViewCell"; }

    static void registerLayout();

    std::shared_ptr<platform::ImageView> completionImageView() const { return completionImageView_.lock(); }

    using NUVLearnAssetSingleRowCollectionViewCell::initCell;
    void initCell(const std::shared_ptr<NUVGuidedLearningUserData>& collection);
    bool isCompleted() const { return completed_; }
    void setCompleted(bool completed);
    void updateImageForCompleted();

    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::ImageView> completionImageView_;
    bool completed_ = false;
};

}  // namespace zova
