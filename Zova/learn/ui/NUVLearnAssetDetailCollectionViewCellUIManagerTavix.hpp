#pragma once
// What an asset page looks like around its rows on a tablet: the picture is a header band of set
// height at the top with a gradient, the title band (title over due date) and the completion mark
// at its foot; below it a blurred copy of the picture fills the page, with a hairline; the table
// is a column of set width (centred on the header in the tablet's square modal). At the rows'
// first scroll the header comes in front of the table, for good, and rises with it by up to 80
// points. The title is drawn here once: the page's title row goes transparent. Main thread only.

#include <memory>

#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerPalmet.hpp"

namespace platform {
class StackView;
}

namespace zova {

class NUVLearnAssetDetailCollectionViewCellUIManagerTavix : public NUVLearnAssetDetailCollectionViewCellUIManagerPalmet {
public:
    // How far the header rises with the rows, and where the blurred panel starts.
    static constexpr double HeaderRiseLimit = 80;
    static constexpr double TitleBottomGap = 10;
    static constexpr double TitleLineGap = 5;
    // The blurred panel's picture: resized, then blurred with this radius under a 60 % black tint.
    static constexpr double PanelImageSide = 630;
    static constexpr double PanelBlurRadius = 65;

    NUVLearnAssetDetailCollectionViewCellUIManagerTavix();
    ~NUVLearnAssetDetailCollectionViewCellUIManagerTavix() override;

    void addBlurSubview() override;
    void setOriginalImage(std::shared_ptr<platform::Image> image) override;
    void layoutSubviews() override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewWillScroll(platform::ScrollView& scrollView) override;
    // A target at or above the top becomes the top.
    void scrollViewWillEndDragging(platform::ScrollView& scrollView, platform::Point velocity,
                                   platform::Point& targetContentOffset) override;
    void updateTableViewForOrientation(bool landscape) override;
    void prepareForReuse() override {}
    void releaseFromPage() override;

    void setTitleText(std::string text) override;
    std::string titleText() const override;
    double textAlpha() const override { return internalTextAlpha_; }
    std::shared_ptr<platform::Label> dueDateLabel() const override { return dueDateLabel_; }

    void setShownAsModalOnTavix(bool shown) override;
    void setVerticalScreenSpacingTavix(double spacing) override;
    void setHorizontalTableViewSpacing(double spacing) override;

    // Whether the window is landscape, then the column's width and the band's insets.
    void updateTableViewSize();

    const std::shared_ptr<platform::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<NUVBlurView>& tavixBlurView() const { return tavixBlurView_; }
    const std::shared_ptr<platform::StackView>& titleView() const { return titleView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::View>& hairlineView() const { return hairlineView_; }
    const std::shared_ptr<platform::LayoutConstraint>& tableViewWidthConstraint() const { return tableViewWidthConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& tableViewCenterConstraint() const { return tableViewCenterConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& tavixBlurViewVerticalSpacingConstraint() const { return verticalSpacingConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& blurViewWidthConstraint() const { return blurViewWidthConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& titleViewLeadingConstraint() const { return titleViewLeadingConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& titleViewTrailingConstraint() const { return titleViewTrailingConstraint_; }
    const std::shared_ptr<platform::LayoutConstraint>& completionTrailingConstraint() const { return completionTrailingConstraint_; }
    bool hasScrolled() const { return hasScrolled_; }

protected:
    void setupGradients() override;

private:
    void addTitleView();
    void addBlurSubviewTavix();
    void addHairLineDivider();
    void updateGradientPositions(double headerHeight);
    void updateLabelConstraints();
    void insertScrollUnderView();
    void updateDisplayWithScrollView(platform::ScrollView& scrollView);

    std::shared_ptr<platform::ImageView> backgroundImageView_;
    std::shared_ptr<NUVBlurView> tavixBlurView_;
    std::shared_ptr<platform::StackView> titleView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> dueDateLabel_;
    std::shared_ptr<platform::View> hairlineView_;
    std::shared_ptr<platform::LayoutConstraint> blurViewWidthConstraint_;
    std::shared_ptr<platform::LayoutConstraint> blurViewHeightConstraint_;
    std::shared_ptr<platform::LayoutConstraint> verticalSpacingConstraint_;
    std::shared_ptr<platform::LayoutConstraint> titleViewBottomConstraint_;
    std::shared_ptr<platform::LayoutConstraint> titleViewLeadingConstraint_;
    std::shared_ptr<platform::LayoutConstraint> titleViewTrailingConstraint_;
    std::shared_ptr<platform::LayoutConstraint> completionTrailingConstraint_;
    std::shared_ptr<platform::LayoutConstraint> tableViewWidthConstraint_;
    std::shared_ptr<platform::LayoutConstraint> tableViewCenterConstraint_;
    void releaseTabletViews();

    std::shared_ptr<platform::LayoutConstraint> tableViewMiddleConstraint_;
    std::shared_ptr<platform::LayoutConstraint> tableViewTopConstraint_;
    std::shared_ptr<platform::LayoutConstraint> tableViewBottomConstraint_;
    bool hasScrolled_ = false;
    bool tabletReleased_ = false;
    double internalTextAlpha_ = 0;
};

}  // namespace zova
