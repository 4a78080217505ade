/*
 * Builds and fills the card of a collections row: a picture, a title and a completion mark. The
 * registered layout creates the views and ties them to outlets by name, two of them declared by
 * the base cell, whose reuse handling, gradient and picture loading serve the card too. Filling a
 * card from a collection sets the picture, then the title, then the completed flag, which drives
 * both the mark and the screen description.
 */
#include "Zova/learn/ui/NUVLearnAssetSingleRowCardCollectionViewCell.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerPalmet.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

NUVLearnAssetSingleRowCardCollectionViewCell::NUVLearnAssetSingleRowCardCollectionViewCell()
    : NUVLearnAssetSingleRowCardCollectionViewCell(platform::Rect{0, 0, 246, 139}) {}

NUVLearnAssetSingleRowCardCollectionViewCell::NUVLearnAssetSingleRowCardCollectionViewCell(platform::Rect frame)
    : NUVLearnAssetSingleRowCollectionViewCell(frame) {
    // The base constructor has already declared cellImage and cellTitleLabel. Each name has to
    // match the one the layout passes to outlet().
    declareOutlet("completionImageView", completionImageView_);
}

void NUVLearnAssetSingleRowCardCollectionViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<NUVLearnAssetSingleRowCardCollectionViewCell>(platform::Rect{0, 0, 246, 139});
        auto content = cell->contentView();
        auto image = build.make<platform::ImageView>(nullptr);
        image->setFrame(content->bounds());
        image->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->layer()->setCornerRadius(6);
        // Added first, so the title and the mark lie above it, and above the gradient that the
        // base cell puts inside it on waking.
        content->addSubview(image);
        auto title = build.make<platform::Label>();
        title->setFont(platform::Font::boldSystemFont(16));
        title->setTextColor(platform::Color::white());
        title->setNumberOfLines(2);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);
        auto mark = build.make<platform::ImageView>(NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::completionCheckImage());
        mark->setTranslatesAutoresizingMaskIntoConstraints(false);
        mark->setHidden(true);
        content->addSubview(mark);
        // Trailing and bottom insets are written from the content's side, which keeps their
        // constants positive. In a 246-wide card the mark spans 212 to 236 and the title 12 to
        // 204, 192 points wide; hiding the mark changes none of these constraints, so the title
        // does not reflow.
        platform::LayoutConstraint::activate({title->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 12),
                                              mark->leadingAnchor().constraintEqualTo(title->trailingAnchor(), 8),
                                              content->bottomAnchor().constraintEqualTo(title->bottomAnchor(), 10),
                                              content->trailingAnchor().constraintEqualTo(mark->trailingAnchor(), 10),
                                              content->bottomAnchor().constraintEqualTo(mark->bottomAnchor(), 10),
                                              mark->widthAnchor().constraintEqualToConstant(24),
                                              mark->heightAnchor().constraintEqualToConstant(24)});
        build.outlet(cell, "cellImage", image);
        build.outlet(cell, "cellTitleLabel", title);
        build.outlet(cell, "completionImageView", mark);
    });
}

// A null collection leaves the card as it is. A missing ID is looked up as 0, and missing metadata
// clears the title, so a reused card does not keep the earlier one.
void NUVLearnAssetSingleRowCardCollectionViewCell::initCell(const std::shared_ptr<NUVGuidedLearningUserData>& collection) {
    if (!collection) return;
    showPicture(NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeGuidedLearningThumbnailWithoutBlur,
                                                                 collection->guidedLearningID().value_or(0)),
                NUVLearnPersistentService::learnAssetDetailMediumPlaceholder());
    auto meta = collection->guidedLearningMetaData();
    if (auto title = cellTitleLabel()) title->setText(meta ? std::optional<std::string>(meta->title()) : std::nullopt);
    // An unset completion state counts as not completed; setting it either way also takes back the
    // mark of a reused card.
    setCompleted(collection->isCompleted().value_or(false));
}

void NUVLearnAssetSingleRowCardCollectionViewCell::setCompleted(bool completed) {
    completed_ = completed;
    updateImageForCompleted();
}

void NUVLearnAssetSingleRowCardCollectionViewCell::updateImageForCompleted() {
    if (auto mark = completionImageView()) mark->setHidden(!completed_);
}

void NUVLearnAssetSingleRowCardCollectionViewCell::describeInto(platform::DescribeNode& node) const {
    NUVLearnAssetSingleRowCollectionViewCell::describeInto(node);
    if (completed_) node.addWord("completed");
}

}  // namespace zova
