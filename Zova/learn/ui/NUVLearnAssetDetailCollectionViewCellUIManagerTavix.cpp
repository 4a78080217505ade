/*
 * Builds the tablet page as a header picture with the title band, completion mark and gradient
 * inside it, a blurred panel at the back, and the table as a column of limited width. Setting the
 * picture creates these views on first use and then sizes the column, which attaches the table.
 * Layout passes set the column's width first and then read its resulting frame to line up the
 * title band. Scrolling leaves sizes alone and only slides the header, by changing the constant
 * that pins its foot to the page's top. On release the added views leave the page while the table
 * stays in it.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerTavix.hpp"

#include <cfloat>
#include <cmath>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/layout/VisualFormat.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/kit/NUVBlurView.hpp"
#include "Zova/kit/NUVGradientLayerAdditions.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"

namespace zova {

namespace {

using platform::LayoutConstraint;
using platform::VisualFormat;

void tavixActivate(std::string_view format, const std::map<std::string, std::shared_ptr<platform::View>>& views,
                   const std::map<std::string, double>& metrics = {}) {
    LayoutConstraint::activate(VisualFormat::constraints(format, 0, metrics, views));
}

// Hands the constraint back so that a caller can activate and keep it in one expression; the kept
// ones are those whose constants change later or that must be switched off on release.
std::shared_ptr<LayoutConstraint> tavixActive(std::shared_ptr<LayoutConstraint> constraint) {
    constraint->setActive(true);
    return constraint;
}

// Without an application object this answers portrait, so sizing falls back to the portrait width.
bool tavixWindowIsLandscape() {
    auto app = platform::Application::shared();
    if (!app) return false;
    return !platform::isPortrait(app->connectedScene()->interfaceOrientation());
}

}  // namespace

NUVLearnAssetDetailCollectionViewCellUIManagerTavix::NUVLearnAssetDetailCollectionViewCellUIManagerTavix() = default;

// The tablet's part has to run here: by the time the base destructor runs, this object's own
// members are gone and virtual calls no longer reach this class.
NUVLearnAssetDetailCollectionViewCellUIManagerTavix::~NUVLearnAssetDetailCollectionViewCellUIManagerTavix() {
    releaseTabletViews();
}

// Tablet views go first, then the phone's release ends the observations and takes out the views
// the base looks after.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::releaseFromPage() {
    releaseTabletViews();
    NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::releaseFromPage();
}

void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::releaseTabletViews() {
    // The flag makes a second run harmless, as when the page releases the manager and the
    // destructor follows later.
    if (tabletReleased_) return;
    tabletReleased_ = true;
    // The title band, completion mark and gradient view are subviews of the header picture and
    // leave the page together with it.
    if (backgroundImageView_) backgroundImageView_->removeFromSuperview();
    if (hairlineView_) hairlineView_->removeFromSuperview();
    if (tavixBlurView_) tavixBlurView_->removeFromSuperview();
    // The table stays in the page (its outlet is weak: out of the view tree it would be gone);
    // only the column's constraints go, the next manager attaches it again.
    for (auto* constraint : {&tableViewWidthConstraint_, &tableViewCenterConstraint_, &tableViewMiddleConstraint_,
                             &tableViewTopConstraint_, &tableViewBottomConstraint_})
        if (*constraint) (*constraint)->setActive(false);
}

// Creates the tablet's views in place of the phone's blur view. Without a content view nothing is
// made and backgroundImageView_ stays null, which the other methods test before they touch the
// header.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::addBlurSubview() {
    auto content = contentView();
    if (!content) return;
    backgroundImageView_ = std::make_shared<platform::ImageView>();
    backgroundImageView_->setFrame(content->bounds());
    backgroundImageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    backgroundImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(backgroundImageView_);
    double header = verticalScreenSpacingTavix();
    // The header is pinned by its foot and has a fixed height, so changing this one constant
    // slides the whole picture up or down without resizing it.
    verticalSpacingConstraint_ = tavixActive(
        backgroundImageView_->bottomAnchor().constraintEqualTo(content->topAnchor(), header + navigationBarHeight()));
    // The left edges in either direction: leading in left-to-right, trailing in right-to-left.
    tavixActive(backgroundImageView_->leftAnchor().constraintEqualTo(content->leftAnchor()));
    // The width starts at the page's current width and is replaced by the orientation's full width
    // when the column is sized.
    blurViewWidthConstraint_ = tavixActive(backgroundImageView_->widthAnchor().constraintEqualToConstant(content->bounds().size.width));
    blurViewHeightConstraint_ = tavixActive(backgroundImageView_->heightAnchor().constraintEqualToConstant(header));

    // A mark made earlier is taken out so that only one remains. Whoever fetched
    // completionImageView() before this point holds the old view and has to fetch it again.
    if (completionImageView_) completionImageView_->removeFromSuperview();
    completionImageView_ = std::make_shared<platform::ImageView>();
    completionImageView_->setImage(completionCheckImage());
    completionImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    backgroundImageView_->addSubview(completionImageView_);
    std::map<std::string, std::shared_ptr<platform::View>> mark{{"imageView", completionImageView_}};
    tavixActivate("H:[imageView(==60)]", mark);
    tavixActivate("V:[imageView(==60)]-0-|", mark);
    // Written from the header's right edge to the mark's, so a positive constant moves the mark
    // inwards: 40 leaves 40 points between the two edges.
    completionTrailingConstraint_ =
        tavixActive(backgroundImageView_->rightAnchor().constraintEqualTo(completionImageView_->rightAnchor(), 0));

    // The order matters: the title band needs the header picture, and the divider is tied to both
    // the header and the blur panel, so those two must already be in the page.
    addTitleView();
    addBlurSubviewTavix();
    addHairLineDivider();
}

// Stacks the title (two lines at most) over the date label inside the header. The labels start
// empty; the title's font and colour arrive with setTitleText.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::addTitleView() {
    titleLabel_ = std::make_shared<platform::Label>();
    titleLabel_->setTextAlignment(platform::TextAlignment::Natural);
    titleLabel_->setNumberOfLines(2);
    titleLabel_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    dueDateLabel_ = std::make_shared<platform::Label>();
    dueDateLabel_->setTextAlignment(platform::TextAlignment::Natural);
    dueDateLabel_->setNumberOfLines(1);
    dueDateLabel_->setLineBreakMode(platform::LineBreakMode::TruncateTail);

    titleView_ = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{titleLabel_, dueDateLabel_});
    titleView_->setAxis(platform::LayoutAxis::Vertical);
    titleView_->setAlignment(platform::StackView::Alignment::Leading);
    titleView_->setDistribution(platform::StackView::Distribution::EqualSpacing);
    titleView_->setSpacing(TitleLineGap);
    // Clear: the band lies over the header's own gradient.
    titleView_->setBackgroundColor(platform::Color::clear());
    titleView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    backgroundImageView_->addSubview(titleView_);
    backgroundImageView_->bringSubviewToFront(titleView_);
    // Bottom and trailing are written from the header to the band, leading from the band to the
    // header, so in all three a positive constant is an inset. Leading and trailing start at 0
    // until updateLabelConstraints knows the column's place.
    titleViewBottomConstraint_ =
        tavixActive(backgroundImageView_->bottomAnchor().constraintEqualTo(titleView_->bottomAnchor(), TitleBottomGap));
    titleViewLeadingConstraint_ =
        tavixActive(titleView_->leadingAnchor().constraintEqualTo(backgroundImageView_->leadingAnchor(), 0));
    titleViewTrailingConstraint_ =
        tavixActive(backgroundImageView_->trailingAnchor().constraintEqualTo(titleView_->trailingAnchor(), 0));
}

// Relies on the caller having checked the content view, which is used here without a test.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::addBlurSubviewTavix() {
    auto content = contentView();
    auto app = platform::Application::shared();
    platform::Rect screen = app ? app->screenBounds() : content->bounds();
    screen.size.height -= verticalScreenSpacingTavix();
    tavixBlurView_ = std::make_shared<NUVBlurView>(screen);
    tavixBlurView_->setSemanticContentAttribute(platform::SemanticContentAttribute::ForceLeftToRight);
    tavixBlurView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    tavixBlurView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Index 0 puts the panel behind everything else in the page, including the header added just
    // before.
    content->insertSubview(tavixBlurView_, 0);
    std::map<std::string, std::shared_ptr<platform::View>> views{{"tavixBlurView", tavixBlurView_}};
    tavixActivate("H:|[tavixBlurView]|", views);
    // The panel starts HeaderRiseLimit below the page's top and is as tall as the page, so it runs
    // past the foot by the same amount. The header can rise by at most that distance.
    tavixActivate("V:|-(offset)-[tavixBlurView]", views, {{"offset", HeaderRiseLimit}});
    tavixActive(tavixBlurView_->heightAnchor().constraintEqualTo(content->heightAnchor()));
}

void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::addHairLineDivider() {
    auto content = contentView();
    hairlineView_ = std::make_shared<platform::View>();
    hairlineView_->setBackgroundColor(NUVColorAdditions::colorFromHex(0x757575).withAlphaComponent(0.4));
    // The header is brought to the front of the page once scrolling starts; the extreme z position
    // keeps the line drawn above it even then.
    hairlineView_->layer()->setZPosition(FLT_MAX);
    hairlineView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(hairlineView_);
    tavixActive(hairlineView_->heightAnchor().constraintEqualToConstant(1));
    tavixActive(hairlineView_->leftAnchor().constraintEqualTo(tavixBlurView_->leftAnchor()));
    tavixActive(hairlineView_->rightAnchor().constraintEqualTo(tavixBlurView_->rightAnchor()));
    // Our choice of place: the header's foot, so the line rises with it.
    tavixActive(hairlineView_->topAnchor().constraintEqualTo(backgroundImageView_->bottomAnchor()));
}

// The usual way in: the first call builds the views, later calls only change the pictures and
// sizes. A null picture is replaced by the big placeholder, and if there is none either, header
// and panel are emptied.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::setOriginalImage(std::shared_ptr<platform::Image> image) {
    if (!backgroundImageView_) addBlurSubview();
    if (!backgroundImageView_) return;
    if (!image) {
        auto placeholder = NUVLearnPersistentService::learnAssetDetailBigPlaceholder();
        image = placeholder ? std::make_shared<platform::Image>(*placeholder) : nullptr;
    }
    backgroundImageView_->setImage(image);
    backgroundImageView_->setAlpha(1);
    // Stays null when there is no picture or the resize fails, and is still handed to the panel,
    // so the blur of an earlier picture does not linger behind a new header.
    std::shared_ptr<platform::Image> blurred;
    if (image) {
        // Shrinking to a fixed side before blurring keeps the work small and makes one radius look
        // alike for large and small pictures. The 60% black tint darkens the panel behind the
        // rows.
        if (auto resized = NUVImageAdditions::resizeImage(*image, PanelImageSide, PanelImageSide))
            blurred = NUVImageAdditions::applyBlurWithRadius(*resized, PanelBlurRadius,
                                                             platform::Color::black().withAlphaComponent(0.6), 1.0);
    }
    tavixBlurView_->setImage(std::move(blurred));
    // Makes the next scroll bring the header to the front again.
    hasScrolled_ = false;
    setupGradients();
    // Comes last because on the first call it attaches the table, which needs the header for
    // centring in the modal and for placing the title band.
    updateTableViewSize();
}

// Runs for every new picture, but a gradient view that is still in the header is kept, so
// gradients do not pile up and darken the picture further.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::setupGradients() {
    auto content = contentView();
    if (!content || !backgroundImageView_) return;
    if (gradientView_ && gradientView_->superview()) return;
    content->setFrame(bounds());
    gradientView_ = std::make_shared<platform::View>(content->bounds());
    gradientView_->setUserInteractionEnabled(false);
    topGradient_ = NUVGradientLayerAdditions::assetCardTitleGradientLayer();
    gradientView_->layer()->addSublayer(topGradient_);
    gradientView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    backgroundImageView_->addSubview(gradientView_);
    std::map<std::string, std::shared_ptr<platform::View>> views{{"gradientView", gradientView_}};
    tavixActivate("H:|[gradientView]|", views);
    tavixActivate("V:|[gradientView]|", views);
    // The gradient view was added last and would cover the mark and the title; both are raised
    // above it, the title ending on top.
    if (completionImageView_) backgroundImageView_->bringSubviewToFront(completionImageView_);
    updateGradientPositions(verticalScreenSpacingTavix());
    if (titleView_) backgroundImageView_->bringSubviewToFront(titleView_);
}

// Layers do not follow layout constraints, so the gradient is fitted by hand. The header is laid
// out first because the gradient view's bounds would otherwise still be those from before the
// latest constraint change. The height passed in is not used.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::updateGradientPositions(double /*headerHeight*/) {
    if (!topGradient_ || !gradientView_) return;
    if (auto holder = gradientView_->superview()) holder->layoutIfNeeded();
    auto frame = gradientView_->bounds();
    topGradient_->setBounds({{0, 0}, frame.size});
    topGradient_->setPosition(frame.center());
}

// The label takes font and colour at this moment, so set them before the text: setting them later
// only stores them. The text shows only if the header has been built; otherwise just the base's
// copy is set.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::setTitleText(std::string text) {
    // The base gets a copy first, since the text is moved into the label below.
    NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::setTitleText(text);
    if (titleLabel_) {
        titleLabel_->setFont(titleFont());
        titleLabel_->setTextColor(titleColor());
        titleLabel_->setText(std::move(text));
    }
    internalTextAlpha_ = 0;
}

// Once the label exists it is the source of the text, and the base's stored copy is no longer
// read.
std::string NUVLearnAssetDetailCollectionViewCellUIManagerTavix::titleText() const {
    if (!titleLabel_) return NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::titleText();
    return titleLabel_->text().value_or("");
}

void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::updateTableViewSize() {
    updateTableViewForOrientation(tavixWindowIsLandscape());
    // The band lines up with where the column is now, not where the last pass left it.
    if (auto content = contentView()) content->layoutIfNeeded();
    updateLabelConstraints();
}

// The gradient is fitted after the column is sized, because sizing can change the header's width.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::layoutSubviews() {
    updateTableViewSize();
    updateGradientPositions(verticalScreenSpacingTavix());
}

// The first call with both views present moves the table into the column and creates its
// constraints; later calls only adjust widths. tableViewWidthConstraint_ doubles as the sign that
// the table is attached.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::updateTableViewForOrientation(bool landscape) {
    auto content = contentView();
    auto table = tableView();
    if (!content || !table) return;
    double orientationWidth = landscape ? widthForLandscape() : widthForPortrait();
    // The spacing is taken off both sides and the page's width is the ceiling. With an orientation
    // width of 1024 and a spacing of 100 the column is 824 wide, but in a page only 700 wide it is
    // 700.
    double width = std::min(orientationWidth - 2 * horizontalTableViewSpacing(), content->bounds().size.width);
    if (!tableViewWidthConstraint_) {
        // The manager holds the table weakly, so the local strong pointer is what surely keeps it
        // alive between leaving its old parent and joining the content view.
        table->removeFromSuperview();
        table->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(table);
        auto app = platform::Application::shared();
        bool upright = !app || platform::isPortrait(app->interfaceOrientation());
        // Only a starting value; the width worked out above replaces it before this method
        // returns.
        tableViewWidthConstraint_ =
            tavixActive(table->widthAnchor().constraintEqualToConstant(upright ? widthForPortrait() : widthForLandscape()));
        tableViewTopConstraint_ = tavixActive(table->topAnchor().constraintEqualTo(content->topAnchor()));
        tableViewBottomConstraint_ = tavixActive(content->bottomAnchor().constraintEqualTo(table->bottomAnchor()));
        // Outside the modal the column sits in the middle of the page (the modal centres it on
        // the header, which wins).
        tableViewMiddleConstraint_ = table->centerXAnchor().constraintEqualTo(content->centerXAnchor());
        // Set before activation, so the page centring never acts as a required constraint against
        // the modal's.
        tableViewMiddleConstraint_->setPriority(platform::LayoutPriority::DefaultLow);
        tableViewMiddleConstraint_->setActive(true);
        if (isShownAsModalOnTavix() && backgroundImageView_ && !tableViewCenterConstraint_)
            tableViewCenterConstraint_ = tavixActive(table->centerXAnchor().constraintEqualTo(backgroundImageView_->centerXAnchor()));
    }
    tableViewWidthConstraint_->setConstant(width);
    if (backgroundImageView_ && blurViewWidthConstraint_) {
        // The header spans the full orientation width, not the narrower column. The picture fills
        // its view by aspect and can overflow it, hence the clipping.
        blurViewWidthConstraint_->setConstant(orientationWidth);
        backgroundImageView_->setClipsToBounds(true);
        backgroundImageView_->setNeedsDisplay();
    }
}

// Switches the column between centring on the header and centring on the page. Leaving the modal
// drops the header constraint, and the low-priority page constraint takes over by itself.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::setShownAsModalOnTavix(bool shown) {
    NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::setShownAsModalOnTavix(shown);
    auto table = tableView();
    // Before the column is attached its attach step centres it.
    if (shown && !tableViewCenterConstraint_ && backgroundImageView_ && table && tableViewWidthConstraint_) {
        tableViewCenterConstraint_ = tavixActive(table->centerXAnchor().constraintEqualTo(backgroundImageView_->centerXAnchor()));
    } else if (!shown && tableViewCenterConstraint_) {
        tableViewCenterConstraint_->setActive(false);
        // Cleared as well as switched off, because a null pointer is the condition for making the
        // constraint again.
        tableViewCenterConstraint_.reset();
    }
    if (auto content = contentView()) content->layoutIfNeeded();
}

// The same value becomes the header's height and the place of its foot, so its top lands on the
// page's top. Any rise from scrolling is undone until the next scroll callback.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::setVerticalScreenSpacingTavix(double spacing) {
    NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::setVerticalScreenSpacingTavix(spacing);
    if (blurViewHeightConstraint_) blurViewHeightConstraint_->setConstant(spacing);
    if (verticalSpacingConstraint_) verticalSpacingConstraint_->setConstant(spacing);
    if (auto content = contentView()) content->layoutIfNeeded();
}

void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::setHorizontalTableViewSpacing(double spacing) {
    NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::setHorizontalTableViewSpacing(spacing);
    updateTableViewSize();
}

// Lines up the title band with the table column. It reads laid-out frames, so pending layout must
// be done first, as updateTableViewSize does.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::updateLabelConstraints() {
    auto content = contentView();
    auto table = tableView();
    if (!content || !table || !backgroundImageView_ || !titleViewLeadingConstraint_) return;
    // The band's constraints are relative to the header, so the table's origin is converted from
    // page to header coordinates.
    double x = backgroundImageView_->convertPointFrom(table->frame().origin, content.get()).x;
    // Narrowing to float absorbs tiny layout errors before rounding down: 99.99999999 becomes 100
    // and stays 100, where a plain floor would give 99. An x of 100 with a leading space of 16.5
    // gives 116.
    double leading = std::floor(static_cast<float>(x + titleLeadingSpace()));
    titleViewLeadingConstraint_->setConstant(leading);
    if (isShownAsModalOnTavix()) {
        double header = backgroundImageView_->frame().size.width;
        // In the modal the band ends at the column's right edge: a header 800 wide with a column
        // 600 wide at x 100 leaves 100. Otherwise the leading inset is mirrored.
        titleViewTrailingConstraint_->setConstant(
            std::floor(static_cast<float>(header - (x + table->frame().size.width))));
    } else {
        titleViewTrailingConstraint_->setConstant(leading);
    }
    completionTrailingConstraint_->setConstant(backgroundImageView_->frame().origin.x < 0 ? std::floor(static_cast<float>(x)) : 0);
    tavixBlurView_->setNeedsUpdateConstraints();
}

// Raises the header above the table, which was added over it, so that rows pass beneath the
// picture. It does nothing once hasScrolled_ is set, so callers set the flag after this call, not
// before.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::insertScrollUnderView() {
    if (hasScrolled_) return;
    if (auto content = contentView()) content->bringSubviewToFront(backgroundImageView_);
}

void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::updateDisplayWithScrollView(platform::ScrollView& scrollView) {
    if (!verticalSpacingConstraint_) return;
    double y = scrollView.contentOffset().y;
    double header = verticalScreenSpacingTavix();
    // The header rises point for point with the rows up to HeaderRiseLimit and then stops; pulling
    // down past the top does not move it. With a header of 300, an offset of -10 gives 300, an
    // offset of 20 within the limit gives 280, and at the limit both branches agree.
    verticalSpacingConstraint_->setConstant(y < 0 ? header : y <= HeaderRiseLimit ? header - y : header - HeaderRiseLimit);
}

// Raises the header while the rows are still exactly at the top, before the first movement can
// draw them over the picture.
void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::scrollViewWillScroll(platform::ScrollView& scrollView) {
    if (!hasScrolled_ && scrollView.contentOffset().y == 0) {
        insertScrollUnderView();
        hasScrolled_ = true;
    }
    updateDisplayWithScrollView(scrollView);
}

void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::scrollViewDidScroll(platform::ScrollView& scrollView) {
    double y = scrollView.contentOffset().y;
    // Catches a first scroll whose start was not seen at offset 0, such as a jump made in code.
    if (!hasScrolled_ && y != 0) {
        insertScrollUnderView();
        hasScrolled_ = true;
    }
    updateDisplayWithScrollView(scrollView);
    if (y != 0) internalTextAlpha_ = 0;
}

void NUVLearnAssetDetailCollectionViewCellUIManagerTavix::scrollViewWillEndDragging(platform::ScrollView& /*scrollView*/,
                                                                                    platform::Point /*velocity*/,
                                                                                    platform::Point& targetContentOffset) {
    // A drag may not come to rest above the first row. Targets further down are left as they are,
    // so the tablet has no settling points like the phone's.
    if (targetContentOffset.y <= 0) targetContentOffset.y = 0;
}

}  // namespace zova
