#pragma once
// What an asset page looks like around its table of rows on a phone (and the base of the tablet's
// manager): the picture fills the page behind the table as a blur view following the table; a top
// and a bottom gradient darken it under the bars and behind the texts; while pages slide the
// picture moves two thirds as fast as the page, and it rises a little (at most 50 points) as the
// rows scroll; the completion mark above the table fades out over the first 250 points of
// scrolling; a released drag settles either back on the picture or with the rows raised.
//
// The page makes a manager at each configuration and keeps it strongly; the manager holds the
// page's views weakly and the views it adds strongly. When it goes, its views leave the page and
// its offset observations end. Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/ObservationToken.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {
class GradientLayer;
class Image;
class ImageView;
class Label;
class LayoutAttributes;
class LayoutConstraint;
class ListView;
class ScrollView;
class View;
}  // namespace platform

namespace zova {

class NUVBlurView;

class NUVLearnAssetDetailCollectionViewCellUIManagerPalmet {
public:
    // The completion mark's side and its gap above the page's foot (plus the window's bottom inset).
    static constexpr double CompletionMarkSize = 60;
    static constexpr double CompletionMarkBottomSpace = 44;
    // The completion mark is gone after this much scrolling.
    static constexpr double CompletionFadeDistance = 250;
    // How far the picture rises per point of scrolling, and at most.
    static constexpr double PictureRiseRate = 0.22346368715083798;
    static constexpr double PictureRiseLimit = 50;

    NUVLearnAssetDetailCollectionViewCellUIManagerPalmet();
    virtual ~NUVLearnAssetDetailCollectionViewCellUIManagerPalmet();
    NUVLearnAssetDetailCollectionViewCellUIManagerPalmet(const NUVLearnAssetDetailCollectionViewCellUIManagerPalmet&) = delete;
    NUVLearnAssetDetailCollectionViewCellUIManagerPalmet& operator=(const NUVLearnAssetDetailCollectionViewCellUIManagerPalmet&) = delete;

    // The page's own views (held weakly).
    void setView(const std::shared_ptr<platform::View>& view) { view_ = view; }
    std::shared_ptr<platform::View> view() const { return view_.lock(); }
    void setContentView(const std::shared_ptr<platform::View>& contentView) { contentView_ = contentView; }
    std::shared_ptr<platform::View> contentView() const { return contentView_.lock(); }
    void setTableView(const std::shared_ptr<platform::ListView>& tableView) { tableView_ = tableView; }
    std::shared_ptr<platform::ListView> tableView() const { return tableView_.lock(); }
    void setTableViewHeightConstraint(const std::shared_ptr<platform::LayoutConstraint>& constraint) { heightConstraint_ = constraint; }
    std::shared_ptr<platform::LayoutConstraint> tableViewHeightConstraint() const { return heightConstraint_.lock(); }

    // The asset's title: only its height is used.
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& title() const { return title_; }
    void setWidthForPortrait(double width) { widthForPortrait_ = width; }
    double widthForPortrait() const { return widthForPortrait_; }
    void setWidthForLandscape(double width) { widthForLandscape_ = width; }
    double widthForLandscape() const { return widthForLandscape_; }
    void setNavigationBarHeight(double height) { navigationBarHeight_ = height; }
    double navigationBarHeight() const { return navigationBarHeight_; }
    virtual void setVerticalScreenSpacingTavix(double spacing) { verticalScreenSpacingTavix_ = spacing; }
    double verticalScreenSpacingTavix() const { return verticalScreenSpacingTavix_; }
    virtual void setHorizontalTableViewSpacing(double spacing) { horizontalTableViewSpacing_ = spacing; }
    double horizontalTableViewSpacing() const { return horizontalTableViewSpacing_; }
    virtual void setShownAsModalOnTavix(bool shown) { shownAsModalOnTavix_ = shown; }
    bool isShownAsModalOnTavix() const { return shownAsModalOnTavix_; }
    void setIsCompleted(bool completed) { isCompleted_ = completed; }
    bool isCompleted() const { return isCompleted_; }

    // The tablet's title band (stored here; the tablet manager shows them).
    virtual void setTitleText(std::string text) { titleText_ = std::move(text); }
    virtual std::string titleText() const { return titleText_; }
    void setTitleFont(platform::Font font) { titleFont_ = std::move(font); }
    const platform::Font& titleFont() const { return titleFont_; }
    void setTitleColor(platform::Color color) { titleColor_ = color; }
    platform::Color titleColor() const { return titleColor_; }
    void setTitleLeadingSpace(double space) { titleLeadingSpace_ = space; }
    double titleLeadingSpace() const { return titleLeadingSpace_; }
    void setTitleTrailingSpace(double space) { titleTrailingSpace_ = space; }
    double titleTrailingSpace() const { return titleTrailingSpace_; }
    void setTitleBottomSpace(double space) { titleBottomSpace_ = space; }
    double titleBottomSpace() const { return titleBottomSpace_; }
    // How opaque the page's own title row is: 1 on the phone.
    virtual double textAlpha() const { return 1.0; }
    // The tablet's title band's date label (none on the phone).
    virtual std::shared_ptr<platform::Label> dueDateLabel() const { return nullptr; }

    // The page's picture, the blur view first when there is none (nil: the big placeholder).
    virtual void setOriginalImage(std::shared_ptr<platform::Image> image);
    std::shared_ptr<platform::Image> originalImage() const;
    virtual void addBlurSubview();
    virtual void layoutSubviews();
    // The pager's attributes move the picture with the page; other attributes are ignored.
    virtual void applyLayoutAttributes(const platform::LayoutAttributes& attributes);
    virtual void updateTableViewForOrientation(bool /*landscape*/) {}
    // The table's scrolling, handed on by the page.
    virtual void scrollViewDidScroll(platform::ScrollView& scrollView);
    virtual void scrollViewWillScroll(platform::ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillEndDragging(platform::ScrollView& scrollView, platform::Point velocity,
                                           platform::Point& targetContentOffset);
    virtual void prepareForReuse();
    // The page lets the manager go (reused, configured again or destroyed): its views leave the
    // page and its observations end. Runs once; the destructor runs it too, so a page that only
    // drops the manager needs no call, one whose manager may still be held elsewhere calls it.
    virtual void releaseFromPage();

    // The mark the page shows or hides; it carries our own check picture.
    const std::shared_ptr<platform::ImageView>& completionImageView() const { return completionImageView_; }
    const std::shared_ptr<platform::GradientLayer>& topGradient() const { return topGradient_; }
    const std::shared_ptr<platform::GradientLayer>& bottomGradient() const { return bottomGradient_; }
    const std::shared_ptr<platform::View>& gradientView() const { return gradientView_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<NUVBlurView>& blurView() const { return blurView_; }
    platform::Point stationaryImageOffset() const { return stationaryImageOffset_; }
    platform::Point trainingImageOffset() const { return trainingImageOffset_; }
    void setTrainingImageOffset(platform::Point offset) { trainingImageOffset_ = offset; }
    // The page's bounds (empty without a page).
    platform::Rect bounds() const;

    // The check picture of the completion mark, drawn once.
    static std::shared_ptr<platform::Image> completionCheckImage();

protected:
    void addCompletionFlag();
    virtual void setupGradients();
    void updateGradientPositions();
    // The title's height as the title row lays it out.
    double titleHeight() const;
    // The phone's release: observations end, the blur view and the gradient view leave the page.
    void releasePhoneViews();
    bool released_ = false;

    std::shared_ptr<platform::ImageView> completionImageView_;
    std::shared_ptr<platform::GradientLayer> topGradient_;
    std::shared_ptr<platform::GradientLayer> bottomGradient_;
    std::shared_ptr<platform::View> gradientView_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<NUVBlurView> blurView_;
    platform::Point stationaryImageOffset_{};
    platform::Point trainingImageOffset_{};

private:
    void tableOffsetChanged(platform::Point offset);

    std::weak_ptr<platform::View> view_;
    std::weak_ptr<platform::View> contentView_;
    std::weak_ptr<platform::ListView> tableView_;
    std::weak_ptr<platform::LayoutConstraint> heightConstraint_;
    std::string title_;
    double widthForPortrait_ = 0;
    double widthForLandscape_ = 0;
    double navigationBarHeight_ = 0;
    double verticalScreenSpacingTavix_ = 0;
    double horizontalTableViewSpacing_ = 0;
    bool isCompleted_ = false;
    bool shownAsModalOnTavix_ = false;
    std::string titleText_;
    platform::Font titleFont_;
    platform::Color titleColor_{};
    double titleLeadingSpace_ = 0;
    double titleTrailingSpace_ = 0;
    double titleBottomSpace_ = 0;
    platform::ObservationToken offsetToken_;
};

}  // namespace zova
