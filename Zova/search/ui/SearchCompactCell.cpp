/*
 * Lays out, fills and describes the compact row, and loads its picture from the cache or the
 * network. buildLayout makes the views and connects them to the outlets declared in the
 * constructor; configureCompact then copies an entry into them and starts loadPicture. The picture
 * kind and id stored there identify what the cell currently wants, and applyPicture checks a
 * fetched image against them, because cells are reused while fetches are under way. A change of
 * appearance runs loadPicture again from the stored URLs.
 */
#include "Zova/search/ui/SearchCompactCell.hpp"

#include <string>
#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/search/ui/SearchCollectionsCollectionViewCell.hpp"
#include "Zova/search/ui/SearchResourcesCollectionViewCell.hpp"

namespace zova {

namespace {

constexpr double CompactThumbnailSize = 56;
constexpr double CompactTickSize = 22;

// Uses the current trait collection while the view's own appearance is unspecified.
bool compactCellIsDark(const platform::View& view) {
    auto style = view.traitCollection().userInterfaceStyle;
    if (style == platform::UserInterfaceStyle::Unspecified) style = platform::TraitCollection::current().userInterfaceStyle;
    return style == platform::UserInterfaceStyle::Dark;
}

std::string compactCellLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

SearchCompactCell::SearchCompactCell() {
    // These names have to match the ones buildLayout passes when it connects the outlets.
    declareOutlet("thumbnailImageView", thumbnailImageView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("detailLabel", detailLabel_);
    declareOutlet("completedImageView", completedImageView_);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
}

// The subclass creates the cell and passes it in, so both layouts share these views while each
// resource yields its own cell type.
void SearchCompactCell::buildLayout(platform::LayoutBuilder& build, const std::shared_ptr<SearchCompactCell>& cell) {
    auto content = cell->contentView();
    auto thumbnail = build.make<platform::ImageView>();
    thumbnail->setContentMode(platform::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    thumbnail->layer()->setCornerRadius(6);
    thumbnail->setBackgroundColor(platform::SystemColor::systemFill());
    auto title = build.make<platform::Label>();
    title->setFont(platform::Font::preferredFont(platform::TextStyle::Headline));
    title->setAdjustsFontForContentSizeCategory(true);
    title->setNumberOfLines(2);
    auto detail = build.make<platform::Label>();
    detail->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
    detail->setAdjustsFontForContentSizeCategory(true);
    detail->setTextColor(platform::SystemColor::secondaryLabel());
    detail->setNumberOfLines(1);
    auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, detail});
    labels->setAxis(platform::LayoutAxis::Vertical);
    labels->setSpacing(4);
    auto tick = build.make<platform::ImageView>(platform::systemImageNamed(CompletedSymbolName));
    tick->setTintColor(platform::SystemColor::systemGreen());
    tick->setContentMode(platform::ContentMode::ScaleAspectFit);
    // Hidden until configureCompact finds a completed entry. The tick is not in the stack, so its
    // constraints keep its place and the labels have the same width with or without it.
    tick->setHidden(true);
    // These three are positioned by the constraints below, so their autoresizing masks must not
    // add constraints of their own. The title and detail are arranged by the stack.
    for (const std::shared_ptr<platform::View>& view : std::vector<std::shared_ptr<platform::View>>{thumbnail, labels, tick}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(view);
    }
    // Centring together with a least top margin also keeps that margin at the bottom. The
    // thumbnail thus asks for a content height of at least 56 + 2 * 12 = 80 points, and taller
    // labels make the row grow.
    platform::LayoutConstraint::activate(
        {thumbnail->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
         thumbnail->widthAnchor().constraintEqualToConstant(CompactThumbnailSize),
         thumbnail->heightAnchor().constraintEqualToConstant(CompactThumbnailSize),
         thumbnail->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
         thumbnail->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), 12),
         labels->leadingAnchor().constraintEqualTo(thumbnail->trailingAnchor(), 12),
         labels->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
         labels->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), 12),
         tick->leadingAnchor().constraintEqualTo(labels->trailingAnchor(), 8),
         content->trailingAnchor().constraintEqualTo(tick->trailingAnchor(), 16),
         tick->widthAnchor().constraintEqualToConstant(CompactTickSize),
         tick->heightAnchor().constraintEqualToConstant(CompactTickSize),
         tick->centerYAnchor().constraintEqualTo(content->centerYAnchor())});
    build.outlet(cell, "thumbnailImageView", thumbnail);
    build.outlet(cell, "titleLabel", title);
    build.outlet(cell, "detailLabel", detail);
    build.outlet(cell, "completedImageView", tick);
}

// Sets or clears each part for the new entry, so nothing of a reused cell's former entry stays
// visible.
void SearchCompactCell::configureCompact(const ProgramMoreResources& resource) {
    if (auto title = titleLabel()) title->setText(resource.title);
    completed_ = resource.isCompleted.value_or(false);
    if (auto tick = completedImageView()) tick->setHidden(!completed_);
    if (auto detail = detailLabel()) {
        // A missing time counts as 0, and so does the time in a cell that shows no duration. With
        // 12 minutes the localized template is filled with "12"; below 1 the text is removed as
        // well as hidden, which also keeps it out of describeInto.
        const std::int64_t minutes = showsDuration() ? resource.timeOnTask.value_or(0) : 0;
        detail->setText(minutes >= 1 ? std::optional<std::string>(platform::TextTemplate::fill(
                                           compactCellLocalized(DurationKey), {std::to_string(minutes)}))
                                     : std::nullopt);
        detail->setHidden(minutes < 1);
    }
    imageURL_ = resource.imageURL;
    darkModeImageURL_ = resource.darkModeImageURL;
    // The URLs and the id have to be stored before loadPicture, which reads them.
    pictureID_ = pictureItemID(resource);
    loadPicture();
}

// Tries the image file named by kind and id first and fetches from the URL only when that gives no
// image. The old picture is cleared at the start, so a cell without a picture shows the plain fill
// colour.
void SearchCompactCell::loadPicture() {
    auto thumbnail = thumbnailImageView();
    if (!thumbnail) return;
    thumbnail->setImage(nullptr);
    // Dark needs both the dark appearance and a dark URL. With only a light URL, a cell in dark
    // appearance uses the light kind and the light URL, so kind and URL stay a pair.
    const bool dark = compactCellIsDark(*this) && darkModeImageURL_;
    const auto& url = dark ? darkModeImageURL_ : imageURL_;
    pictureKind_ = pictureKindFor(dark);
    // Copies for the callback, since the members may already describe another entry when it runs.
    const std::int64_t kind = pictureKind_, id = pictureID_;
    // The cache files are named by item: an entry without a stored id has no picture of its own.
    if (id == 0) return;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(kind, id).value_or("");
    if (!path.empty())
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, NUVImageAdditions::ContentImageCache)) {
            thumbnail->setImage(std::make_shared<platform::Image>(*image));
            return;
        }
    if (!url) return;
    // A weak reference, so a pending fetch does not keep a discarded cell alive.
    std::weak_ptr<SearchCompactCell> weakCell = std::static_pointer_cast<SearchCompactCell>(shared_from_this());
    fetcher.fetchImageURL(url, kind, id, [weakCell, kind, id](const std::optional<std::int64_t>&, const std::shared_ptr<platform::Image>& image) {
        if (!image) return;
        // Moves to the main queue before the cell is locked or touched, as views belong to the
        // main thread.
        platform::DispatchQueue::main()->async([weakCell, kind, id, image] {
            if (auto cell = weakCell.lock()) cell->applyPicture(kind, id, image);
        });
    });
}

// Both values have to match: after a switch from light to dark the id is the same and just the
// kind tells the late light picture apart.
void SearchCompactCell::applyPicture(std::int64_t kind, std::int64_t id, const std::shared_ptr<platform::Image>& image) {
    // Reused for other content (or another appearance) meanwhile: that picture is not ours.
    if (kind != pictureKind_ || id != pictureID_) return;
    if (auto thumbnail = thumbnailImageView()) thumbnail->setImage(image);
}

// A completed entry titled "Sleep" reads "Sleep, " followed by the localized state; without a
// title the state stands alone, with no comma. With neither, the label is an empty string, not an
// absent one.
std::optional<std::string> SearchCompactCell::accessibilityLabel() const {
    auto title = titleLabel();
    std::string label = title ? title->text().value_or(std::string()) : std::string();
    if (completed_) label += (label.empty() ? "" : ", ") + compactCellLocalized(CompletedKey);
    return label;
}

void SearchCompactCell::prepareForReuse() {
    GridCell::prepareForReuse();
    if (auto thumbnail = thumbnailImageView()) thumbnail->setImage(nullptr);
    // loadPicture starts no fetch for id 0, so a picture still under way for the former entry
    // cannot match and is dropped by applyPicture.
    pictureKind_ = pictureID_ = 0;
}

void SearchCompactCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // Other trait changes, such as the text size, leave the picture alone, and a cell that has no
    // URL and no id has nothing to reload.
    if (previous.userInterfaceStyle != traitCollection().userInterfaceStyle && (imageURL_ || darkModeImageURL_ || pictureID_))
        loadPicture();
}

platform::Size SearchCompactCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// The title is written even when empty; the detail and the completed state appear just when
// present.
void SearchCompactCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    auto title = titleLabel();
    node.addWord("title=" + platform::DescribeNode::quoted(title && title->text() ? *title->text() : std::string()));
    auto detail = detailLabel();
    if (detail && detail->text()) node.addWord("detail=" + platform::DescribeNode::quoted(*detail->text()));
    if (completed_) node.addWord("completed");
}

// Has to run before either cell is loaded from its layout resource.
void registerSearchCompactCellLayouts() {
    SearchCollectionsCollectionViewCell::registerLayout();
    SearchResourcesCollectionViewCell::registerLayout();
}

}  // namespace zova
