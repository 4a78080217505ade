/*
 * Gives outside code access to the header's views and constraints so that it can fill, resize or
 * strip the cell. Views are held weakly, since the view tree owns them, and their getters lock on
 * each call. Five sizing constraints are also held strongly, because they must survive a change to
 * the tree. The layout has to be registered before a header can be built from it, and awakeFromNib
 * has to run before the strong getters return anything.
 */
#pragma once
// The collection header at the top of the collection screens (layout and reuse identifier
// "CIDLearnAssetMultipleHeaderCollectionViewCell"): the collection's picture, its description and,
// where progress shows, a bar with "2 of 5 sections completed". The data source sizes and fills it.

#include <memory>

#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutConstraint;
class ProgressView;
class View;
}  // namespace platform

namespace zova {

class NUVGuidedLearningTavixHeaderCell : public platform::ReusableView {
public:
    // Also the key registerLayout files the layout under, so the two cannot drift apart; a change
    // here has to reach whatever else uses the same text.
    static constexpr const char* ReuseIdentifier = "CIDLearnAssetMultipleHeaderCollectionViewCell";
    // Fixed height of the progress strip, in points. Code that works out the header's height
    // should add it only while the completion view is present.
    static constexpr double CompletionHeight = 44;

    // Declares the outlets only; a header made directly, without the layout, has null getters.
    NUVGuidedLearningTavixHeaderCell();
    std::string_view className() const override { return "NUVGuidedLearningTavixHeaderCell"; }
    static void registerLayout();
    static platform::Font descriptionFont();
    // Runs once the outlets are connected; copies the weak constraint slots into the strong
    // members and sets colours.
    void awakeFromNib() override;

    // Null before the layout connects the outlet and again once the view has gone, so test the
    // result of each call, above all for the completion view and its contents.
    std::shared_ptr<platform::ImageView> imageView() const { return imageView_.lock(); }
    std::shared_ptr<platform::Label> descriptionLabel() const { return descriptionLabel_.lock(); }
    std::shared_ptr<platform::ProgressView> completionProgressView() const { return completionProgressView_.lock(); }
    std::shared_ptr<platform::Label> completionLevelLabel() const { return completionLevelLabel_.lock(); }
    std::shared_ptr<platform::View> completionView() const { return completionView_.lock(); }
    std::shared_ptr<platform::View> bottomHairlineView() const { return bottomHairlineView_.lock(); }
    // The constraint getters down to leftPaddingConstraint are weak as well. All four belong to
    // the completion view's contents, so expect null after that view is removed.
    std::shared_ptr<platform::LayoutConstraint> bottomHairlineSizeConstaint() const { return bottomHairlineSizeConstaint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> hairlineLeftSpaceConstraint() const { return hairlineLeftSpaceConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> rightPaddingConstraint() const { return rightPaddingConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> leftPaddingConstraint() const { return leftPaddingConstraint_.lock(); }
    // Held by the cell (the layout file's, kept across the completion view's removal).
    const std::shared_ptr<platform::LayoutConstraint>& widthConstraint() const { return widthConstraint_; }
    // Like its neighbours, returns a reference to the cell's own pointer: null until awakeFromNib,
    // and valid only as long as the cell lives.
    const std::shared_ptr<platform::LayoutConstraint>& heightConstraint() const { return heightConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& descriptionlabelWidth() const { return descriptionlabelWidth_; }
    const std::shared_ptr<platform::LayoutConstraint>& descriptionLabelTopSpace() const { return descriptionLabelTopSpace_; }
    const std::shared_ptr<platform::LayoutConstraint>& descriptionLabelBottomSpace() const { return descriptionLabelBottomSpace_; }

private:
    // Weak, so the cell does not keep a removed view alive.
    std::weak_ptr<platform::ImageView> imageView_;
    std::weak_ptr<platform::Label> descriptionLabel_;
    std::weak_ptr<platform::ProgressView> completionProgressView_;
    std::weak_ptr<platform::Label> completionLevelLabel_;
    std::weak_ptr<platform::View> completionView_;
    std::weak_ptr<platform::View> bottomHairlineView_;
    std::weak_ptr<platform::LayoutConstraint> bottomHairlineSizeConstaint_;
    std::weak_ptr<platform::LayoutConstraint> hairlineLeftSpaceConstraint_;
    std::weak_ptr<platform::LayoutConstraint> rightPaddingConstraint_;
    std::weak_ptr<platform::LayoutConstraint> leftPaddingConstraint_;
    // Landing slots for the layout's outlets, read once in awakeFromNib; the getters use the
    // strong members below.
    std::weak_ptr<platform::LayoutConstraint> widthOutlet_, heightOutlet_, descriptionWidthOutlet_, descriptionTopOutlet_,
        descriptionBottomOutlet_;
    // Strong on purpose: a constraint dropped from the view tree stays usable here, and its
    // constant can still be set.
    std::shared_ptr<platform::LayoutConstraint> widthConstraint_;
    std::shared_ptr<platform::LayoutConstraint> heightConstraint_;
    std::shared_ptr<platform::LayoutConstraint> descriptionlabelWidth_;
    std::shared_ptr<platform::LayoutConstraint> descriptionLabelTopSpace_;
    std::shared_ptr<platform::LayoutConstraint> descriptionLabelBottomSpace_;
};

}  // namespace zova
