/*
 * Builds and runs the grid cell for a learning item in two forms, a tall card on tablets and a
 * list row on other devices. Two builder functions create the views and connect them by outlet
 * name to one cell class; an outlet that a form doesn't have stays empty, so the code checks for
 * null before using one. awakeFromNib does the one-time styling and creates the download handler,
 * an update call fills in an item, and prepareForReuse clears it before the next. The current
 * index path ties these together, since a picture loaded in the background is applied only if the
 * path is still the one it was requested for.
 */
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellTavix.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVCommonScreens.hpp"
#include "Zova/kit/NUVRadialProgressIndicator.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionHeaderView.hpp"
#include "Zova/learn/ui/NUVLearnAssetCellDownloadHandler.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowPicture.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace Mask = platform::AutoresizingMask;

namespace {

// Passed along with the placeholder image, and later compared with the name of the picture shown
// to tell a placeholder from a real picture.
constexpr const char* cardPlaceholderName = "learnAssetDetailMediumPlaceholder";

// Callers divide by this, so a missing application or a scale of zero gives 1. At scale 2, one
// device pixel is 1 / 2 = 0.5 points.
double cardCellScreenScale() {
    auto app = platform::Application::shared();
    return app && app->screenScale() > 0 ? app->screenScale() : 1;
}

// The card's corner flag: a right triangle in the top trailing corner, in the tint.
std::shared_ptr<platform::Image> cardCellFlagImage() {
    // Equal to the 60 point width and height that the card's constraints give the flag view.
    constexpr std::uint32_t side = 60;
    // Four bytes per pixel, all zero, so whatever the loop skips stays transparent.
    platform::Data pixels(side * side * 4, 0);
    const auto tint = NUVColorAdditions::globalTintColor();
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            // Leaves out the diagonal and everything below and left of it. Row 0 is painted from x
            // = 1 to 59, and row 59 is not painted at all.
            if (x <= y) continue;
            auto* p = &pixels[(y * side + x) * 4];
            p[0] = static_cast<std::uint8_t>(tint.r * 255);
            p[1] = static_cast<std::uint8_t>(tint.g * 255);
            p[2] = static_cast<std::uint8_t>(tint.b * 255);
            // Full opacity regardless of the tint's own alpha.
            p[3] = 255;
        }
    auto image = platform::Image::withPixels(side, side, std::move(pixels));
    // The result is null if the image can't be made from the pixels.
    return image ? image->withName("assetFlag") : nullptr;
}

std::string cardCellText(const std::optional<std::string>& text) { return text.value_or(""); }

// Accepts null because each layout connects only some of the constraints. An equal value is not
// written again, so refilling a cell with the same sizes leaves its constraints untouched.
void cardCellSetConstant(const std::shared_ptr<platform::LayoutConstraint>& constraint, double value) {
    if (constraint && constraint->constant() != value) constraint->setConstant(value);
}

// The same null and no-change rules as for constants.
void cardCellSetPriority(const std::shared_ptr<platform::LayoutConstraint>& constraint, float priority) {
    if (constraint && constraint->priority() != priority) constraint->setPriority(priority);
}

// The screens keep the app's light background in either appearance, so the texts are fixed
// dark colours.
// The card: picture above, title and the type line below, the flag with its button in the top
// trailing corner.
void cardCellTavixLayout(platform::LayoutBuilder& build) {
    using Cell = NUVLearnMultipleAssetCollectionViewCellTavix;
    // The same size as the default frame in the constructor. The views inside are tied to the
    // container's edges, so the card can be given another size.
    constexpr double width = 190, height = 345;
    auto cell = build.makeTopLevel<Cell>(platform::Rect{0, 0, width, height});
    auto content = cell->contentView();
    auto container = build.make<platform::View>(content->bounds());
    // The container follows the content view by its resizing mask, while the views inside it are
    // placed by constraints; this is why they turn the mask translation off and the container
    // doesn't.
    container->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleHeight);
    content->addSubview(container);
    auto image = build.make<platform::ImageView>(nullptr);
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(image);
    auto title = build.make<platform::Label>();
    title->setFont(platform::Font::boldSystemFont(16));
    title->setTextColor(platform::Color(0.11, 0.11, 0.12));
    // Zero means no line limit. How much of the title is visible depends on the height constraint,
    // which loadTextForCell sets to the measured text height.
    title->setNumberOfLines(0);
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(title);
    auto type = build.make<platform::Label>();
    type->setFont(platform::Font::systemFont(13));
    type->setTextColor(platform::Color(0.43, 0.43, 0.45));
    type->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(type);
    auto flag = build.make<platform::ImageView>(nullptr);
    flag->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(flag);
    auto download = build.make<platform::Button>(platform::Button::Type::System);
    download->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(download);
    auto mark = build.make<platform::ImageView>(nullptr);
    mark->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Hidden from the start, and the update methods hide it again.
    mark->setHidden(true);
    container->addSubview(mark);

    // A starting value that loadTextForCell replaces with the measured height. It is connected as
    // "labelBottomConstraint", but it sets the title's height, not its bottom.
    auto labelHeight = title->heightAnchor().constraintEqualToConstant(40);
    auto typeHeight = type->heightAnchor().constraintEqualToConstant(0);
    // Two competing ties to the bottom edge, one from the title and one from the type line. They
    // can't both hold, because the type line sits 2 points below the title, so the one with the
    // higher priority wins. loadTextForCell swaps the priorities according to the kind of item.
    auto titleToBottom = title->bottomAnchor().constraintEqualTo(container->bottomAnchor(), -12);
    titleToBottom->setPriority(Cell::LowPriority);
    auto descriptionToBottom = type->bottomAnchor().constraintEqualTo(container->bottomAnchor(), -12);
    descriptionToBottom->setPriority(Cell::HighPriority);
    // The picture has no height of its own and takes what the texts leave. With the starting
    // values on a 345 point card, the type line ends at 333 with no height, the title runs from
    // 291 to 331, and the picture gets the 281 points above the 10 point gap. Trailing distances
    // are written from the container to the child, which keeps their constants positive.
    platform::LayoutConstraint::activate(
        {image->topAnchor().constraintEqualTo(container->topAnchor()),
         image->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
         image->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
         title->topAnchor().constraintEqualTo(image->bottomAnchor(), 10),
         title->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 12),
         container->trailingAnchor().constraintEqualTo(title->trailingAnchor(), 12),
         type->topAnchor().constraintEqualTo(title->bottomAnchor(), 2),
         type->leadingAnchor().constraintEqualTo(title->leadingAnchor()),
         type->trailingAnchor().constraintEqualTo(title->trailingAnchor()), labelHeight, typeHeight, titleToBottom,
         descriptionToBottom, flag->topAnchor().constraintEqualTo(container->topAnchor()),
         flag->trailingAnchor().constraintEqualTo(container->trailingAnchor()), flag->widthAnchor().constraintEqualToConstant(60),
         flag->heightAnchor().constraintEqualToConstant(60), download->topAnchor().constraintEqualTo(container->topAnchor(), 4),
         container->trailingAnchor().constraintEqualTo(download->trailingAnchor(), 4),
         download->widthAnchor().constraintEqualToConstant(28), download->heightAnchor().constraintEqualToConstant(28),
         mark->topAnchor().constraintEqualTo(container->topAnchor(), 8),
         mark->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 8),
         mark->widthAnchor().constraintEqualToConstant(24), mark->heightAnchor().constraintEqualToConstant(24)});
    // These names must match the ones declared in the cell's constructor, since the connection is
    // made by string.
    build.outlet(cell, "view", container);
    build.outlet(cell, "assetImageView", image);
    build.outlet(cell, "assetTitleLabel", title);
    build.outlet(cell, "assetType", type);
    build.outlet(cell, "flagView", flag);
    build.outlet(cell, "downloadButton", download);
    build.outlet(cell, "completionImageView", mark);
    build.outlet(cell, "labelBottomConstraint", labelHeight);
    build.outlet(cell, "assetTypeLabelHeight", typeHeight);
    build.outlet(cell, "assetTypeTitleToBottom", titleToBottom);
    build.outlet(cell, "assetTypeDescriptionToBottom", descriptionToBottom);
    // Reaches the cell's method through the action of the same name declared in the constructor.
    build.action(download, "downloadButtonClicked", platform::ControlEvent::TouchUpInside, cell);
}

// The list row: thumbnail, title, the download button, the disclosure arrow and a hairline.
void cardCellPalmetLayout(platform::LayoutBuilder& build) {
    using Cell = NUVLearnMultipleAssetCollectionViewCellTavix;
    // Only the starting size; the grid's size for the item decides the real one.
    constexpr double width = 375, height = 60;
    auto cell = build.makeTopLevel<Cell>(platform::Rect{0, 0, width, height});
    auto content = cell->contentView();
    auto container = build.make<platform::View>(content->bounds());
    container->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleHeight);
    content->addSubview(container);
    auto image = build.make<platform::ImageView>(nullptr);
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    image->layer()->setCornerRadius(4);
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(image);
    auto title = build.make<platform::Label>();
    title->setFont(platform::Font::systemFont(15));
    title->setTextColor(platform::Color(0.11, 0.11, 0.12));
    // The row's height doesn't follow its text, so the title is held to two lines, unlike on the
    // card.
    title->setNumberOfLines(2);
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(title);
    auto type = build.make<platform::Label>();
    type->setFont(platform::Font::systemFont(12));
    type->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(type);
    auto download = build.make<platform::Button>(platform::Button::Type::System);
    download->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(download);
    auto arrow = build.make<platform::ImageView>(platform::systemImageNamed("chevron.right", platform::SymbolConfiguration::withPointSize(13)));
    arrow->setTintColor(platform::Color(0.68, 0.68, 0.7));
    arrow->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(arrow);
    auto mark = build.make<platform::ImageView>(nullptr);
    mark->setTranslatesAutoresizingMaskIntoConstraints(false);
    mark->setHidden(true);
    container->addSubview(mark);
    auto hairline = build.make<platform::View>(platform::Rect{});
    hairline->setBackgroundColor(NUVColorAdditions::cellLineColor());
    hairline->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(hairline);

    // One point to begin with; awakeFromNib reduces it to one device pixel.
    auto hairlineHeight = hairline->heightAnchor().constraintEqualToConstant(1);
    // awakeFromNib remembers this 15 as the inset to return to after the line has been drawn at
    // full width.
    auto hairlineLeading = hairline->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 15);
    auto typeHeight = type->heightAnchor().constraintEqualToConstant(0);
    // The right side is chained from the edge inwards: 15 points, the arrow, 8 points, then the 28
    // point button. The title must end at least 8 points before the button, so a long title wraps
    // or is cut instead of running under it. The completion mark shares the button's trailing edge
    // and so occupies the same place.
    platform::LayoutConstraint::activate(
        {image->leadingAnchor().constraintEqualTo(container->leadingAnchor(), 15),
         image->centerYAnchor().constraintEqualTo(container->centerYAnchor()), image->widthAnchor().constraintEqualToConstant(44),
         image->heightAnchor().constraintEqualToConstant(44), title->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 12),
         title->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
         download->leadingAnchor().constraintGreaterThanOrEqualTo(title->trailingAnchor(), 8),
         type->topAnchor().constraintEqualTo(title->bottomAnchor()), type->leadingAnchor().constraintEqualTo(title->leadingAnchor()),
         typeHeight, arrow->leadingAnchor().constraintEqualTo(download->trailingAnchor(), 8),
         container->trailingAnchor().constraintEqualTo(arrow->trailingAnchor(), 15),
         arrow->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
         download->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
         download->widthAnchor().constraintEqualToConstant(28), download->heightAnchor().constraintEqualToConstant(28),
         mark->centerYAnchor().constraintEqualTo(container->centerYAnchor()),
         mark->trailingAnchor().constraintEqualTo(download->trailingAnchor()), mark->widthAnchor().constraintEqualToConstant(22),
         mark->heightAnchor().constraintEqualToConstant(22), hairlineHeight, hairlineLeading,
         hairline->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
         hairline->bottomAnchor().constraintEqualTo(container->bottomAnchor())});
    // There is no flag, title height or bottom tie in this form, so those accessors return null on
    // a row and the code for them is skipped.
    build.outlet(cell, "view", container);
    build.outlet(cell, "assetImageView", image);
    build.outlet(cell, "assetTitleLabel", title);
    build.outlet(cell, "assetType", type);
    build.outlet(cell, "downloadButton", download);
    build.outlet(cell, "disclosureView", arrow);
    build.outlet(cell, "completionImageView", mark);
    build.outlet(cell, "bottompHairlineSizeConstraint", hairlineHeight);
    build.outlet(cell, "bottomHairlineToLeading", hairlineLeading);
    build.outlet(cell, "assetTypeLabelHeight", typeHeight);
    build.action(download, "downloadButtonClicked", platform::ControlEvent::TouchUpInside, cell);
}

}  // namespace

// Uses the card's design size.
NUVLearnMultipleAssetCollectionViewCellTavix::NUVLearnMultipleAssetCollectionViewCellTavix()
    : NUVLearnMultipleAssetCollectionViewCellTavix(platform::Rect{0, 0, 190, 345}) {}

// Declares the outlets of both forms together, as the same class serves the card and the row. A
// name used by a builder function but not declared here would have nothing to connect to.
NUVLearnMultipleAssetCollectionViewCellTavix::NUVLearnMultipleAssetCollectionViewCellTavix(platform::Rect frame) : GridCell(frame) {
    declareOutlet("disclosureView", disclosureView_);
    declareOutlet("view", view_);
    declareOutlet("downloadButton", downloadButton_);
    declareOutlet("flagView", flagView_);
    declareOutlet("completionImageView", completionImageView_);
    declareOutlet("labelBottomConstraint", labelBottomConstraint_);
    declareOutlet("bottompHairlineSizeConstraint", bottompHairlineSizeConstraint_);
    declareOutlet("bottomHairlineToLeading", bottomHairlineToLeading_);
    declareOutlet("assetType", assetType_);
    declareOutlet("assetTypeLabelHeight", assetTypeLabelHeight_);
    declareOutlet("assetTypeTitleToBottom", assetTypeTitleToBottom_);
    declareOutlet("assetTypeDescriptionToBottom", assetTypeDescriptionToBottom_);
    declareOutlet("assetTitleLabel", assetTitleLabel_);
    declareOutlet("assetImageView", assetImageView_);
    declareAction("downloadButtonClicked", [this](platform::Object*, const platform::Event*) { downloadButtonClicked(); });
}

NUVLearnMultipleAssetCollectionViewCellTavix::~NUVLearnMultipleAssetCollectionViewCellTavix() = default;

// Both forms are registered whatever the device; nibNameForCurrentIdiom picks the one to load.
void NUVLearnMultipleAssetCollectionViewCellTavix::registerLayouts() {
    platform::LayoutResource::registerLayout(TavixNibName, cardCellTavixLayout);
    platform::LayoutResource::registerLayout(PalmetNibName, cardCellPalmetLayout);
}

// The builders and the device checks in this class must agree: a tablet gets the card and any
// other device gets the row.
const char* NUVLearnMultipleAssetCollectionViewCellTavix::nibNameForCurrentIdiom() {
    return NUVDeviceAdditions::isTavix() ? TavixNibName : PalmetNibName;
}

// Has to run before a grid loads a cell or header by these names.
void registerLearnCardLayouts() {
    NUVLearnMultipleAssetCollectionViewCellTavix::registerLayouts();
    NUVGuidedLearningSectionHeaderView::registerLayout();
}

// Runs once per cell after the outlets are connected, so what is set here has to survive reuse or
// be restored by the update methods.
void NUVLearnMultipleAssetCollectionViewCellTavix::awakeFromNib() {
    GridCell::awakeFromNib();
    const bool tablet = NUVDeviceAdditions::isTavix();
    // The width of one device pixel in points, used for the border and the row's hairline.
    const double pixel = 1 / cardCellScreenScale();
    if (tablet) {
        setBackgroundColor(NUVColorAdditions::contentUnavailableBackgroundColor());
    } else {
        setBackgroundColor(platform::Color::clear());
        cardCellSetConstant(bottompHairlineSizeConstraint(), pixel);
    }
    // Read before setHairlineFullLength can change the constant, because the original inset is not
    // stored anywhere else. On the card there is no such constraint and the stored value has no
    // effect.
    if (auto leading = bottomHairlineToLeading()) initialBottomHairlineLeadingValue_ = leading->constant();
    auto container = view();
    if (container) {
        // The container is drawn once into a bitmap and reused while scrolling. The scale must
        // match the screen, or the bitmap would look blurred on a high-density display.
        container->layer()->setShouldRasterize(true);
        container->layer()->setRasterizationScale(cardCellScreenScale());
    }
    if (auto title = assetTitleLabel()) title->setBackgroundColor(platform::Color::clear());
    if (auto button = downloadButton()) {
        // Later subviews lie on top, and the completion mark was added after the button, so the
        // button is raised above it.
        if (container) container->bringSubviewToFront(button);
        // As a template the image takes its colour from the button's tint, set below.
        button->setImage(NUVLearnAssetCellDownloadHandler::downloadButtonImage()->withRenderingMode(
            platform::ImageRenderingMode::AlwaysTemplate));
        // White on the card's coloured flag; the row has no flag, so the app's tint there.
        const auto tint = tablet ? platform::Color::white() : NUVColorAdditions::globalTintColor();
        button->setTintColor(tint);
        // The handler exists only if the button does, which is why its later uses check for null.
        // It is given the tint, the view to work in and the button before any asset arrives.
        downloadHandler_ = NUVLearnAssetCellDownloadHandler::make();
        downloadHandler_->setTintColor(tint);
        // Without a container the cell itself serves as the content view, which requires the cell
        // to be owned by a shared_ptr.
        downloadHandler_->setContentView(container ? container : std::static_pointer_cast<platform::View>(shared_from_this()));
        downloadHandler_->setDownloadButton(button);
    }
    if (tablet) {
        if (auto flag = flagView()) {
            flag->setImage(cardCellFlagImage());
            if (downloadHandler_) downloadHandler_->setFlagView(flag);
        }
    } else if (NUVApplicationAdditions::userInterfaceLayoutDirection() == platform::Device::LayoutDirection::RightToLeft) {
        // In right-to-left layouts the row's arrow is mirrored, so that it still points in the
        // reading direction.
        if (auto arrow = disclosureView(); arrow && arrow->image())
            arrow->setImage(arrow->image()->withScale(1)->withOrientation(platform::ImageOrientation::UpMirrored));
    }
    layer()->setBorderWidth(pixel);
    layer()->setBorderColor(platform::Color(0, 0, 0, 0.15));
}

// Removes what belongs to the previous item. The update methods rely on this state, and undo the
// parts they need, such as the transparent button and the missing flag image.
void NUVLearnMultipleAssetCollectionViewCellTavix::prepareForReuse() {
    GridCell::prepareForReuse();
    if (auto image = assetImageView()) image->setImage(nullptr);
    pictureKind_.clear();
    if (auto mark = completionImageView()) {
        mark->setImage(nullptr);
        mark->setHidden(true);
    }
    // A picture still loading for the old item compares its path with this one. Once it is empty
    // the two differ, and the late picture is dropped.
    currentIndexPath_.reset();
    if (auto flag = flagView()) {
        flag->setImage(nullptr);
        flag->setAlpha(0);
    }
    if (auto button = downloadButton()) {
        // The button is both transparent and hidden. updateWithAssetDetails restores the alpha and
        // leaves the hidden state to the download handler.
        button->setAlpha(0);
        button->setHidden(true);
    }
    // Brings back the inset line, since the next item may not be the last in its section.
    setHairlineFullLength(false);
}

// Fills the cell for one asset. The path is stored even when the asset is null, so a picture
// requested for an earlier item can't appear, but in that case nothing else changes.
void NUVLearnMultipleAssetCollectionViewCellTavix::updateWithAssetDetails(const std::shared_ptr<NUVLearnAssetUserData>& asset,
                                                                          bool asyncLoadImage, const platform::IndexPath& indexPath) {
    currentIndexPath_ = indexPath;
    if (!asset) return;
    // Held while the cell is filled: the context keeps records weakly, so the download handler's
    // look-up finds this one instead of reading the row again.
    auto meta = asset->metaData();
    // Reuse made the control transparent: the handler decides only whether it is hidden.
    if (auto button = downloadButton()) button->setAlpha(1);
    if (auto flag = flagView()) {
        flag->setAlpha(1);
        // prepareForReuse took the image away, so it is made again here. On a new cell the one
        // from awakeFromNib is still present and is kept.
        if (!flag->image() && NUVDeviceAdditions::isTavix()) flag->setImage(cardCellFlagImage());
    }
    // Comes before the content type check below, so that hiding the button for courses has the
    // last word over what the handler decides here.
    if (downloadHandler_) downloadHandler_->setAsset(asset);
    if (auto mark = completionImageView()) mark->setHidden(true);
    showPicture(asset, asyncLoadImage);
    // Without metadata both title and type are empty, and the item is laid out as an ordinary
    // asset.
    const std::string contentType = meta ? cardCellText(meta->assetContentType()) : std::string();
    loadTextForCell(meta ? cardCellText(meta->title()) : std::string(), contentType == CourseContentType ? Course : LearnAsset);
    // Courses and training shells offer no download from the cell, so the button and the flag
    // behind it are hidden.
    if (contentType == CourseContentType || contentType == NUVLearnAssetCellDownloadHandler::TrainingShellContentType) {
        if (auto button = downloadButton()) button->setHidden(true);
        if (auto flag = flagView()) flag->setHidden(true);
    }
}

// Shows the asset's thumbnail or the placeholder and records which in pictureKind_, which
// describeInto reports. The picture is set either before returning or later on the main queue,
// depending on asyncLoadImage.
void NUVLearnMultipleAssetCollectionViewCellTavix::showPicture(const std::shared_ptr<NUVLearnAssetUserData>& asset, bool asyncLoadImage) {
    auto imageView = assetImageView();
    if (!imageView) return;
    // The large card and the small row use different thumbnail files.
    const auto type = NUVDeviceAdditions::isTavix() ? NUVAssetImageTypeBigThumbnailTavix : NUVAssetImageTypeSmallThumbnail;
    const auto relative = NUVPersistentService::relativeLearnAssetImagePathForType(type, asset->assetID().value_or(0));
    auto placeholder = NUVLearnPersistentService::learnAssetDetailMediumPlaceholder();
    // With no path there is nothing to read, so the placeholder is set directly, even when
    // asynchronous loading was requested.
    if (!relative || relative->empty()) {
        imageView->setImage(NUVLearnAssetRowPicture::picture(std::nullopt, placeholder, cardPlaceholderName));
        pictureKind_ = "placeholder";
        return;
    }
    // The same file the absolute form names, without making its folders a second time.
    const std::optional<std::string> path = NUVPersistentService::abslutePathForRelativePath(*relative);
    // Shared by the immediate and the delayed path. It takes the cell as a parameter and captures
    // nothing, so copying it into the queued blocks doesn't keep the cell alive.
    auto apply = [](NUVLearnMultipleAssetCollectionViewCellTavix& cell, const std::shared_ptr<platform::Image>& picture) {
        if (auto view = cell.assetImageView()) view->setImage(picture);
        cell.pictureKind_ = picture && picture->name() == cardPlaceholderName ? "placeholder" : "picture";
    };
    if (!asyncLoadImage) {
        apply(*this, NUVLearnAssetRowPicture::picture(path, placeholder, cardPlaceholderName));
        return;
    }
    // Scrolling: read off the main thread, shown only while the cell still shows this item.
    auto weak = std::weak_ptr<NUVLearnMultipleAssetCollectionViewCellTavix>(
        std::static_pointer_cast<NUVLearnMultipleAssetCollectionViewCellTavix>(shared_from_this()));
    // A copy of the path as it is now; the member may change while the file is being read.
    const auto asked = currentIndexPath_;
    platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::UserInitiated)
        ->async([weak, asked, path, placeholder, apply] {
            // Works from captured values alone. The cell is not touched until the block below runs
            // on the main queue.
            auto picture = NUVLearnAssetRowPicture::picture(path, placeholder, cardPlaceholderName);
            platform::DispatchQueue::main()->async([weak, asked, picture, apply] {
                auto self = weak.lock();
                // The cell may be gone, or may have moved on. If it asked for row 0 and has since
                // been reused for row 6, the paths differ and the picture for row 0 is discarded.
                if (!self || self->currentIndexPath_ != asked) return;
                apply(*self, picture);
            });
        });
}

// Fills the cell for a collection instead of a single asset; a null collection or one without
// metadata gives an empty title. The button is made transparent, which hitTest treats the same as
// having no button.
void NUVLearnMultipleAssetCollectionViewCellTavix::updateWithGuidedLearningDetails(
    const std::shared_ptr<NUVGuidedLearningUserData>& collection, bool /*asyncLoadImage*/, const platform::IndexPath& indexPath) {
    if (auto mark = completionImageView()) mark->setHidden(true);
    if (auto button = downloadButton()) button->setAlpha(0);
    currentIndexPath_ = indexPath;
    auto meta = collection ? collection->guidedLearningMetaData() : nullptr;
    loadTextForCell(meta ? cardCellText(meta->title()) : std::string(), GuidedLearning);
}

// Sets the title and, on the card, fits the layout to it: the title gets its measured height and
// the picture takes what is left. The kind of item decides which of the two bottom ties holds.
void NUVLearnMultipleAssetCollectionViewCellTavix::loadTextForCell(const std::string& title, std::int64_t cellType) {
    auto label = assetTitleLabel();
    if (label) label->setText(title);
    const bool tablet = NUVDeviceAdditions::isTavix();
    if (tablet && label) {
        // Before its first layout the label has no width yet: the card's less the title's insets.
        double width = label->bounds().width();
        // The 24 is the 12 point inset on both sides of the title, so a 190 point card measures
        // its text at 166.
        if (width <= 0) width = bounds().width() - 24;
        const double height = NUVCommonScreens::sizeForText(title, label->font(), {width, TitleMeasureHeight}).height;
        auto titleToBottom = assetTypeTitleToBottom();
        auto descriptionToBottom = assetTypeDescriptionToBottom();
        // Collections and courses tie the title itself to the bottom with the short constant.
        // Other assets tie the type line, which then carries the title 2 points above it. The
        // winning tie is given the high priority and the other the low one.
        if (cellType == GuidedLearning || cellType == Course) {
            cardCellSetConstant(titleToBottom, ShortTitleConstant);
            cardCellSetPriority(titleToBottom, HighPriority);
            cardCellSetPriority(descriptionToBottom, LowPriority);
        } else {
            cardCellSetPriority(titleToBottom, LowPriority);
            cardCellSetPriority(descriptionToBottom, HighPriority);
        }
        // This constraint is the title's height. On a 345 point card for an ordinary asset, a
        // title measured at 60 points leaves the picture 345 - 12 - 2 - 60 - 10 = 261.
        cardCellSetConstant(labelBottomConstraint(), height);
    } else if (!tablet) {
        cardCellSetConstant(bottompHairlineSizeConstraint(), 1 / cardCellScreenScale());
    }
    // The type line is emptied and held at zero height in both forms, so it shows nothing, yet its
    // constraints still take part in placing the title.
    if (auto type = assetType()) type->setText(std::string());
    cardCellSetConstant(assetTypeLabelHeight(), 0);
    if (tablet) {
        // Applies the new heights immediately. It also gives the label a real width, so the next
        // title can be measured without the fallback above.
        setNeedsLayout();
        layoutIfNeeded();
    }
}

// Draws the row's bottom line from the very edge, or from the inset read in awakeFromNib, which is
// 15 in the row layout. On the card the constraint is missing and only the flag is stored.
void NUVLearnMultipleAssetCollectionViewCellTavix::setHairlineFullLength(bool full) {
    hairlineFullLength_ = full;
    cardCellSetConstant(bottomHairlineToLeading(), full ? 0 : initialBottomHairlineLeadingValue_);
}

// The target of the button's action. The handler does the work; without one the tap has no effect.
void NUVLearnMultipleAssetCollectionViewCellTavix::downloadButtonClicked() {
    if (downloadHandler_) downloadHandler_->downloadButtonClicked();
}

bool NUVLearnMultipleAssetCollectionViewCellTavix::hitTestValid(platform::Point point, platform::Size flagSize) {
    const double x = point.x, y = point.y, w = flagSize.width, h = flagSize.height;
    return (x <= w / 2 && y <= h / 2 && x > y) || (y >= h / 2 && x > w / 2 && x > y);
}

// Sends accepted taps on the card's corner flag to the download control, which is smaller than the
// flag: the button is 28 points wide, the flag 60. A row has no flag and goes straight to the
// normal hit test.
std::shared_ptr<platform::View> NUVLearnMultipleAssetCollectionViewCellTavix::hitTest(platform::Point point, const platform::Event* event) {
    auto flag = flagView();
    if (flag && !flag->isHidden() && flag->alpha() > 0) {
        // The test works in the flag's own coordinates. On a 190 point card the flag starts at x =
        // 130, so the point (150, 10) becomes (20, 10).
        const auto local = flag->convertPointFrom(point, this);
        const auto size = flag->bounds().size;
        // The right and bottom edges are excluded, so in a 60 point flag 59.9 is inside and 60 is
        // not.
        const bool inside = local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
        if (inside && hitTestValid(local, size)) {
            auto button = downloadButton();
            // The button is preferred while it can be seen; otherwise the progress indicator
            // receives the tap, provided it is in a view and not hidden.
            if (button && !button->isHidden() && button->alpha() > 0) return button;
            if (downloadHandler_) {
                const auto& indicator = downloadHandler_->progressIndicator();
                if (indicator && indicator->superview() && !indicator->isHidden()) return indicator;
            }
            // Neither is there (a downloaded asset): the card itself takes the tap.
        }
    }
    return GridCell::hitTest(point, event);
}

// Adds words for the title, the download state and the kind of picture to the description of the
// cell. Parts without a value are left out, so a cell just cleared for reuse has no picture word.
void NUVLearnMultipleAssetCollectionViewCellTavix::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = assetTitleLabel(); title && title->text() && !title->text()->empty()) node.addWord("title: " + *title->text());
    if (downloadHandler_ && downloadHandler_->asset()) {
        auto button = downloadButton();
        // A transparent button can't be seen even though it may not be marked hidden, so it is
        // reported as hidden instead of giving the handler's state.
        const bool transparent = button && button->alpha() == 0;
        node.addWord("download: " + (transparent ? std::string("hidden") : downloadHandler_->stateText()));
    }
    if (!pictureKind_.empty()) node.addWord(pictureKind_);
}

}  // namespace zova
