/*
 * Registers a layout that builds the cell's views and ties them to named outlets. Waking the cell
 * hands those views to a download handler, and initCell then fills picture, title and handler for
 * one asset at a time. The handler is made in awakeFromNib, so the methods that use it test for it
 * first. The outlets are weak: the view tree keeps the views alive, not the cell's fields. The
 * hairline is no part of the layout; showBottomBorder makes it anew when asked.
 */
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionViewCell.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowPicture.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

NUVLearnAssetMultiRowCollectionViewCell::NUVLearnAssetMultiRowCollectionViewCell()
    : NUVLearnAssetMultiRowCollectionViewCell(platform::Rect{0, 0, 275, 60}) {}

// The names declared here are the ones registerLayout connects with outlet() and action(), so a
// name changed in one place must change in the other.
NUVLearnAssetMultiRowCollectionViewCell::NUVLearnAssetMultiRowCollectionViewCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("downloadButton", downloadButton_);
    declareOutlet("assetImageView", assetImageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("view", view_);
    declareAction("downloadButtonClicked", [this](platform::Object*, const platform::Event*) { downloadButtonClicked(); });
}

// Must have run before a grid loads the cell, since the layout is found by ReuseIdentifier, the
// same string the controller registers with its grid.
void NUVLearnAssetMultiRowCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        // In a row 60 high the picture of 44 leaves 8 above and 8 below.
        constexpr double side = 44, button = 30;
        auto cell = build.makeTopLevel<NUVLearnAssetMultiRowCollectionViewCell>(platform::Rect{0, 0, 275, 60});
        auto content = cell->contentView();
        auto container = build.make<platform::View>(content->bounds());
        container->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        content->addSubview(container);
        auto image = build.make<platform::ImageView>(nullptr);
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->layer()->setCornerRadius(4);
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(image);
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::systemFont(15));
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(2);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(title);
        auto download = build.make<platform::Button>(platform::Button::Type::System);
        download->setTranslatesAutoresizingMaskIntoConstraints(false);
        container->addSubview(download);
        // Keeps the title 8 clear of the button. In a cell 275 wide the button starts at 275 - 4 -
        // 30 = 241, so the title, which starts at 15 + 44 + 10 = 69, ends at 233 at the latest.
        // Without this constraint the limit would be the container's own, 275 - 8 = 267, which
        // runs under the button. It has a name because the cell gets it too.
        auto room = download->leadingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8);
        platform::LayoutConstraint::activate(
            {image->leadingAnchor().constraintEqualTo(container->leadingAnchor(), NUVLearnAssetMultiRowCollectionViewCell::BorderInset),
             image->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
             image->widthAnchor().constraintEqualToConstant(side), image->heightAnchor().constraintEqualToConstant(side),
             title->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 10),
             title->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
             container->trailingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8),
             container->trailingAnchor().constraintEqualTo(download->trailingAnchor(), 4),
             download->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
             download->widthAnchor().constraintEqualToConstant(button), download->heightAnchor().constraintEqualToConstant(button),
             room});
        build.outlet(cell, "view", container);
        build.outlet(cell, "assetImageView", image);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "downloadButton", download);
        build.action(download, "downloadButtonClicked", platform::ControlEvent::TouchUpInside, cell);
        // Has to be set before the cell wakes, as awakeFromNib passes these constraints on to the
        // download handler.
        cell->setButtonConstraints({room});
    });
}

// Needs the outlets connected, since it reads the button and the container through them.
void NUVLearnAssetMultiRowCollectionViewCell::awakeFromNib() {
    GridCell::awakeFromNib();
    setBackgroundColor(NUVColorAdditions::viewBackgroundColor());
    auto button = downloadButton();
    if (button) {
        // As a template the image is drawn in the button's tint colour instead of its own colours.
        button->setImage(NUVLearnAssetCellDownloadHandler::downloadButtonImage()->withRenderingMode(
            platform::ImageRenderingMode::AlwaysTemplate));
        button->setTintColor(NUVColorAdditions::globalTintColor());
    }
    downloadHandler_ = NUVLearnAssetCellDownloadHandler::make();
    downloadHandler_->setContentView(view());
    downloadHandler_->setDownloadButton(button);
    downloadHandler_->setButtonConstraints(buttonConstraints_);
    downloadHandler_->setTintColor(NUVColorAdditions::globalTintColor());
}

// The controller returns a dequeued cell unfilled when its path is stale; clearing the picture
// here keeps an earlier asset's thumbnail out of such a cell.
void NUVLearnAssetMultiRowCollectionViewCell::prepareForReuse() {
    GridCell::prepareForReuse();
    if (auto image = assetImageView()) image->setImage(nullptr);
}

// A null asset leaves the cell as it was. An asset without an ID is looked up as 0, and one
// without metadata clears the title, so a reused cell does not keep the earlier one.
void NUVLearnAssetMultiRowCollectionViewCell::initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    if (!asset) return;
    if (downloadHandler_) downloadHandler_->setAsset(asset);
    if (auto image = assetImageView())
        image->setImage(NUVLearnAssetRowPicture::picture(
            NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeSmallThumbnail, asset->assetID().value_or(0)),
            NUVLearnPersistentService::learnAssetDetailSmallPlaceholder(), "learnAssetDetailSmallPlaceholder"));
    auto meta = asset->metaData();
    if (auto title = titleLabel()) title->setText(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
}

void NUVLearnAssetMultiRowCollectionViewCell::showBottomBorder(bool show) {
    // The earlier layer goes first in either case, so repeated calls on a reused cell never stack
    // hairlines.
    if (bottomBorderLayer_) bottomBorderLayer_->removeFromSuperlayer();
    bottomBorderLayer_.reset();
    if (!show) return;
    auto application = platform::Application::shared();
    // One device pixel in points: 0.5 at scale 2. With no application or no positive scale it is a
    // whole point.
    const double pixel = 1.0 / (application && application->screenScale() > 0 ? application->screenScale() : 1);
    // The cell is filled before the grid adds it, when it has no traits yet: the app's direction
    // unless the cell forces one.
    bool rightToLeft = NUVApplicationAdditions::userInterfaceLayoutDirection() == platform::Device::LayoutDirection::RightToLeft;
    if (semanticContentAttribute() == platform::SemanticContentAttribute::ForceRightToLeft) rightToLeft = true;
    if (semanticContentAttribute() == platform::SemanticContentAttribute::ForceLeftToRight) rightToLeft = false;
    // Measured from the bounds at the time of the call, so the cell needs its final size by then.
    const double width = bounds().width() - BorderInset;
    bottomBorderLayer_ = std::make_shared<platform::Layer>();
    bottomBorderLayer_->setBackgroundColor(NUVColorAdditions::cellLineColor());
    bottomBorderLayer_->setBounds({0, 0, width, pixel});
    // The position is the layer's centre. For a cell of 275 by 60 at scale 2 the line is 260 wide:
    // left to right its centre is 15 + 130 = 145 and it spans 15 to 275, right to left the centre
    // is 130 and it spans 0 to 260. The height is 60 - 0.5 + 0.25 = 59.75, which puts the line's
    // lower edge on the cell's.
    bottomBorderLayer_->setPosition({(rightToLeft ? 0 : BorderInset) + width / 2, bounds().height() - pixel + pixel / 2});
    layer()->addSublayer(bottomBorderLayer_);
}

void NUVLearnAssetMultiRowCollectionViewCell::downloadButtonClicked() {
    if (downloadHandler_) downloadHandler_->downloadButtonClicked();
}

void NUVLearnAssetMultiRowCollectionViewCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // The state is added once the handler has an asset, so an unfilled cell describes no download.
    if (downloadHandler_ && downloadHandler_->asset()) node.addWord("download: " + downloadHandler_->stateText());
}

}  // namespace zova
