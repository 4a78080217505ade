/*
 * Shows one asset of a row as a picture with its title over a darkening gradient. The layout
 * builder creates the views and connects them by outlet name, waking then adds the gradient inside
 * the picture view, and initCell fills in picture and title. Reuse clears only the picture, since
 * the next fill sets the title again. The outlets are weak references to views that the view tree
 * owns, so they are checked for null before use.
 */
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionViewCell.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowPicture.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

NUVLearnAssetSingleRowCollectionViewCell::NUVLearnAssetSingleRowCollectionViewCell()
    : NUVLearnAssetSingleRowCollectionViewCell(platform::Rect{0, 0, 120, 180}) {}

NUVLearnAssetSingleRowCollectionViewCell::NUVLearnAssetSingleRowCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("cellImage", cellImage_);
    declareOutlet("cellTitleLabel", cellTitleLabel_);
}

namespace {

// The picture fills the cell; the title sits near its foot, over the gradient.
template <class Cell>
void singleRowCellLayout(platform::LayoutBuilder& build, platform::Rect frame, int titleLines) {
    auto cell = build.makeTopLevel<Cell>(frame);
    auto content = cell->contentView();
    auto image = build.make<platform::ImageView>(nullptr);
    image->setFrame(content->bounds());
    image->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->layer()->setCornerRadius(4);
    content->addSubview(image);
    auto title = build.make<platform::Label>();
    // Up to two lines get 15-point type, longer titles 13; the call below passes 3 and so gets 13.
    title->setFont(platform::Font::boldSystemFont(titleLines > 2 ? 13 : 15));
    title->setTextColor(platform::Color::white());
    title->setNumberOfLines(titleLines);
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(title);
    // There is no top constraint: the title is pinned 8 points from the foot and grows upward as
    // it wraps. In a 120-wide cell it has 120 - 8 - 8 = 104 points of width.
    platform::LayoutConstraint::activate({title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 8),
                                          content->trailingAnchor().constraintEqualTo(title->trailingAnchor(), 8),
                                          content->bottomAnchor().constraintEqualTo(title->bottomAnchor(), 8)});
    build.outlet(cell, "cellImage", image);
    build.outlet(cell, "cellTitleLabel", title);
}

}  // namespace

void NUVLearnAssetSingleRowCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        singleRowCellLayout<NUVLearnAssetSingleRowCollectionViewCell>(build, {0, 0, 120, 180}, 3);
    });
}

void NUVLearnAssetSingleRowCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    if (auto title = cellTitleLabel()) title->setBackgroundColor(platform::Color::clear());
    // Needs the cellImage outlet already connected, since the gradient is placed inside that view.
    setupGradients();
}

void NUVLearnAssetSingleRowCollectionViewCell::prepareForReuse() {
    GridCell::prepareForReuse();
    // Without this a recycled cell could show the previous asset's picture until it is filled
    // again; the gradient is a subview and stays.
    if (auto image = cellImage()) image->setImage(nullptr);
}

void NUVLearnAssetSingleRowCollectionViewCell::setupGradients() {
    // Takes the earlier view away first, so a second call does not stack two gradients and darken
    // the picture twice.
    if (gradientView_) gradientView_->removeFromSuperview();
    gradientView_ = std::make_shared<platform::View>(bounds());
    gradientView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    auto gradient = std::make_shared<platform::GradientLayer>();
    gradient->colors = {platform::Color(1, 1, 1, 0), platform::Color(0, 0, 0, 0.55)};
    // The first 35 % stays clear: along 180 points the darkening starts at 63 and is strongest at
    // the end, behind the white title.
    gradient->locations = {0.35, 1.0};
    gradient->setBounds({0, 0, bounds().width(), bounds().height()});
    gradient->setPosition({bounds().midX(), bounds().midY()});
    gradientView_->layer()->addSublayer(gradient);
    // Placed inside the picture view, whose clipping and corner radius then round the gradient
    // too, and so below the title, a later sibling of that view.
    if (auto image = cellImage()) image->addSubview(gradientView_);
}

void NUVLearnAssetSingleRowCollectionViewCell::showPicture(const std::optional<std::string>& path,
                                                          const std::shared_ptr<const platform::Image>& placeholder) {
    if (auto image = cellImage())
        image->setImage(NUVLearnAssetRowPicture::picture(path, placeholder, "learnAssetDetailMediumPlaceholder"));
}

void NUVLearnAssetSingleRowCollectionViewCell::initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    // A fetched object of another type arrives here as null, after the controller's cast, and
    // leaves the cell unfilled.
    if (!asset) return;
    showPicture(NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeBigThumbnailWithoutBlur,
                                                                 asset->assetID().value_or(0)),
                NUVLearnPersistentService::learnAssetDetailMediumPlaceholder());
    auto meta = asset->metaData();
    if (auto title = cellTitleLabel()) title->setText(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
}

}  // namespace zova
