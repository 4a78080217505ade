#pragma once
// One asset of a favourites or recently viewed row (layout file and reuse identifier
// "CIDLearnViewVCSingleRowCollectionViewCell"): its big thumbnail under a dark gradient and its
// title. A missing or unreadable picture shows the medium placeholder. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Image;
class ImageView;
class Label;
}  // namespace platform

namespace zova {

class NUVLearnAssetUserData;

class NUVLearnAssetSingleRowCollectionViewCell : public platform::GridCell {
public:
    static constexpr const char* ReuseIdentifier = "CIDLearnViewVCSingleRowCollectionViewCell";

    NUVLearnAssetSingleRowCollectionViewCell();
    explicit NUVLearnAssetSingleRowCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "NUVLearnAssetSingleRowCollectionViewCell"; }

    static void registerLayout();

    std::shared_ptr<platform::ImageView> cellImage() const { return cellImage_.lock(); }
    std::shared_ptr<platform::Label> cellTitleLabel() const { return cellTitleLabel_.lock(); }
    const std::shared_ptr<platform::View>& gradientView() const { return gradientView_; }

    void initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // A fresh gradient view over the picture, white at 0 to black at 55 %.
    void setupGradients();

    void awakeFromNib() override;
    void prepareForReuse() override;

protected:
    // The picture of the file, else the placeholder.
    void showPicture(const std::optional<std::string>& path, const std::shared_ptr<const platform::Image>& placeholder);

private:
    std::weak_ptr<platform::ImageView> cellImage_;
    std::weak_ptr<platform::Label> cellTitleLabel_;
    std::shared_ptr<platform::View> gradientView_;
};

}  // namespace zova
