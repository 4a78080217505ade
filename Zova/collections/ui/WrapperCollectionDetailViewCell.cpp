/*
 * Shows one child collection as a list row with title, description and picture, plus saved,
 * completed and progress marks. The registered layout builds the views and connects them to the
 * cell by outlet name, and awakeFromNib sets what stays the same for each child. configure then
 * stores the record and its id, fills the texts and runs updateContent and updateLayout, which a
 * trait change runs again. Pictures come from a local file or from the network, and both paths end
 * in applyImage, where the stored id decides whether the picture still belongs to this cell.
 */
#include "Zova/collections/ui/WrapperCollectionDetailViewCell.hpp"

#include <algorithm>
#include <cctype>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// The collection pictures' in-memory cache.
constexpr std::size_t WrapperChildImageCache = 2;

std::string wrapperChildLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Each word's first letter upper-cased, the rest lower-cased, as a kind is spoken.
std::string wrapperChildCapitalized(std::string_view text) {
    // The whole text is lowered first, so the loop only has to raise the first character of each
    // word: "GUIDED collection" becomes "Guided Collection".
    std::string lowered = platform::Text::lowercased(text);
    std::string out;
    bool wordStart = true;
    std::size_t i = 0;
    while (i < lowered.size()) {
        const auto byte = static_cast<unsigned char>(lowered[i]);
        // The lead byte gives the length of the UTF-8 character, so that a character of several
        // bytes is upper-cased whole. For example, "é" starts with 0xC3, and 0xC3 >> 5 is 6, so
        // two bytes are taken.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : 4;
        // A text cut off in the middle of a character must not be read past its end.
        length = std::min(length, lowered.size() - i);
        std::string_view unit(lowered.data() + i, length);
        // Only single-byte spaces count; isspace is not asked about a part of a longer character.
        const bool space = length == 1 && std::isspace(byte);
        out += wordStart && !space ? platform::Text::uppercased(unit) : std::string(unit);
        wordStart = space;
        i += length;
    }
    return out;
}

// A cell being measured is in no window: it takes the key window's traits then.
platform::TraitCollection wrapperChildTraits(const platform::View& view) {
    // An unspecified text size is the sign that the view has no traits of its own yet. The current
    // traits then stand in, but a light or dark style already set on the view is kept.
    const auto& own = view.traitCollection();
    if (own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified) {
        auto traits = platform::TraitCollection::current();
        if (own.userInterfaceStyle != platform::UserInterfaceStyle::Unspecified) traits.userInterfaceStyle = own.userInterfaceStyle;
        return traits;
    }
    return own;
}

}  // namespace

WrapperCollectionDetailViewCell::WrapperCollectionDetailViewCell() : WrapperCollectionDetailViewCell(platform::Rect{}) {}

// Declares the names under which the layout connects its views. They must match the names in
// registerLayout exactly, as the two are linked only by these strings.
WrapperCollectionDetailViewCell::WrapperCollectionDetailViewCell(platform::Rect frame) {
    setFrame(frame);
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("rootImageContainerStackView", rootImageContainerStackView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("collectionImageView", collectionImageView_);
    declareOutlet("titleDescriptionLabel", titleDescriptionLabel_);
    declareOutlet("collectionImageViewWidthConstraint", widthConstraint_);
    declareOutlet("collectionImageViewHeightConstraint", heightConstraint_);
}

// Describes the cell's view tree under the reuse identifier. The order here is the one for normal
// text sizes, texts first and picture last; updateLayout rearranges it for accessibility sizes.
void WrapperCollectionDetailViewCell::registerLayout() {
    platform::LayoutResource::registerLayout(ReuseIdentifier, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<WrapperCollectionDetailViewCell>(platform::Rect{0, 0, 390, MinimumHeight});
        auto content = cell->contentView();

        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        auto description = build.make<platform::Label>();
        description->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        description->setAdjustsFontForContentSizeCategory(true);
        description->setTextColor(platform::SystemColor::secondaryLabel());
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, description});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(4);

        auto image = build.make<CollectionImageView>(platform::Rect{0, 0, ImageSide, ImageSide});
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Both constraints are also outlets, because updateLayout changes their constants when the
        // picture's size changes.
        auto width = image->widthAnchor().constraintEqualToConstant(ImageSide);
        auto height = image->heightAnchor().constraintEqualToConstant(ImageSide);
        // The picture has a stack of its own, so updateLayout can move it within the root as one
        // piece.
        auto container = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{image});
        container->setAxis(platform::LayoutAxis::Vertical);

        auto root = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{texts, container});
        root->setAxis(platform::LayoutAxis::Horizontal);
        root->setAlignment(platform::StackView::Alignment::Center);
        root->setSpacing(16);
        root->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(root);

        auto margins = content->layoutMarginsGuide();
        // The bottom constraint is written from the content to the root, which keeps its constant
        // positive. The root thus has 16 above and below: a root 70 high asks for a row of 102,
        // and systemLayoutSizeFitting raises anything under the minimum.
        platform::LayoutConstraint::activate({width, height, root->topAnchor().constraintEqualTo(content->topAnchor(), 16),
                                              root->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
                                              margins->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
                                              content->bottomAnchor().constraintEqualTo(root->bottomAnchor(), 16)});

        build.outlet(cell, "rootStackView", root);
        build.outlet(cell, "rootImageContainerStackView", container);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "collectionImageView", image);
        build.outlet(cell, "titleDescriptionLabel", description);
        build.outlet(cell, "collectionImageViewWidthConstraint", width);
        build.outlet(cell, "collectionImageViewHeightConstraint", height);
    });
}

// Needs the title, description and picture outlets connected, as it uses them without a check.
void WrapperCollectionDetailViewCell::awakeFromNib() {
    ListCell::awakeFromNib();
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    // The row is read as a single button with the combined text of accessibilityLabel, so
    // configure takes the picture out as an element of its own.
    setIsAccessibilityElement(true);
    auto title = titleLabel();
    // The font is built for an explicit size category, because a cell that is only being measured
    // has none of its own.
    title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Headline, platform::FontWeight::Semibold, true,
                                                 wrapperChildTraits(*this).preferredContentSizeCategory));
    title->setAdjustsFontForContentSizeCategory(true);
    // These line limits are starting values; updateLayout sets them again for the text size in
    // use.
    title->setNumberOfLines(2);
    titleDescriptionLabel()->setNumberOfLines(3);
    auto image = collectionImageView();
    image->setCollectionImageType(CollectionImageType::Common);
    image->setupImageView();
    image->setupProgressBar();
    image->setAccessibilityIgnoresInvertColors(true);
}

// A null child changes nothing. The record and the id must both be stored before updateContent,
// which builds the picture request and the saved lookup from them.
void WrapperCollectionDetailViewCell::configure(const std::shared_ptr<NUVGuidedLearningUserData>& child) {
    if (!child) return;
    // A record not read yet is read here (its first attribute read loads it): a reused cell must
    // never keep the previous child's texts.
    const auto childID = child->guidedLearningID();
    collection_ = child;
    auto metadata = child->guidedLearningMetaData();
    // Without metadata the texts are cleared, so those of the previous child do not stay.
    titleLabel()->setText(metadata ? std::optional<std::string>(metadata->title()) : std::nullopt);
    titleDescriptionLabel()->setText(metadata ? std::optional<std::string>(metadata->desc()) : std::nullopt);
    guidedLearningID_ = childID.value_or(0);
    updateContent();
    collectionImageView()->setIsAccessibilityElement(false);
    updateLayout();
}

// Refreshes the picture and the marks from the stored record. It is safe to repeat, since each
// mark is set again from its source, and it does nothing before the first configure.
void WrapperCollectionDetailViewCell::updateContent() {
    auto image = collectionImageView();
    if (!collection_ || !image) return;
    auto metadata = collection_->guidedLearningMetaData();

    const bool dark = wrapperChildTraits(*this).userInterfaceStyle == platform::UserInterfaceStyle::Dark;
    std::optional<std::string> darkURL = metadata ? std::optional<std::string>(metadata->darkImageURL()) : std::nullopt;
    // The dark picture needs both a dark style and a dark URL; in any other case the usual
    // portrait picture is chosen.
    const bool useDark = dark && darkURL;
    // The kind is part of the file's path and of the request, so the light and the dark picture of
    // one collection are looked up separately.
    const std::int64_t kind = useDark ? NUVImageTypeCollectionDark : NUVImageTypeCollection;
    const std::optional<std::string> url =
        useDark ? darkURL : metadata ? std::optional<std::string>(metadata->portraitImageURL()) : std::nullopt;

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // No path is treated like a file that does not exist and leads to the network branch.
    const std::string path = fetcher.imagePathForType(kind, guidedLearningID_).value_or("");
    if (!path.empty() && NUVImageAdditions::existsAtPath(path, WrapperChildImageCache)) {
        if (auto cached = NUVImageAdditions::cachedImageOrContentsOfFile(path, WrapperChildImageCache))
            applyImage(guidedLearningID_, std::make_shared<platform::Image>(*cached));
    } else if (url) {
        // The request may outlast the cell, so it holds the cell weakly and a late answer finds
        // nothing to update.
        std::weak_ptr<WrapperCollectionDetailViewCell> weakCell =
            std::static_pointer_cast<WrapperCollectionDetailViewCell>(shared_from_this());
        fetcher.fetchImageURL(url, kind, guidedLearningID_,
                              [weakCell](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& picture) {
                                  // The view is touched on the main queue only. The id travels
                                  // with the picture, because by then the cell may show another
                                  // child.
                                  platform::DispatchQueue::main()->async([weakCell, id = itemID.value_or(0), picture] {
                                      if (auto cell = weakCell.lock()) cell->applyImage(id, picture);
                                  });
                              });
    }

    // The saved state is looked up by the asset's key and not read from the record, whereas
    // completion and progress below come from the record itself.
    const auto asset = Asset::keyForm(AssetType::Collection, guidedLearningID_, metadata ? metadata->principalID() : std::nullopt,
                                      metadata ? std::optional<std::string>(metadata->partNumber()) : std::nullopt);
    image->setSaved(DiscoverPersistentService::assetWithUserState(asset));
    const bool completed = collection_->isCompleted().value_or(false);
    image->setCompleted(completed);

    // The bar is hidden first, so each early way out below leaves no bar from an earlier state.
    image->setShouldShowProgress(false);
    image->setupProgressBar();
    if (completed) return;
    const auto progress = static_cast<float>(collection_->progress().value_or(0));
    // Only a started, unfinished collection shows a bar: 0.4 does, while 0, a missing value and 1
    // do not. Completed ones have already returned above.
    if (progress > 0 && progress < 1) {
        image->setShouldShowProgress(true);
        image->setupProgressBar();
        image->setProgress(progress);
        image->setupProgressBar();
    }
}

// For example, the cell asks for the picture of 12, is reused for 15, and then the answer for 12
// arrives: 12 is not 15, so the picture is dropped.
void WrapperCollectionDetailViewCell::applyImage(std::int64_t requestedID, const std::shared_ptr<platform::Image>& picture) {
    // Reused for another child meanwhile: the picture is not ours to show.
    if (requestedID != guidedLearningID_ || !picture) return;
    auto view = collectionImageView();
    if (!view) return;
    view->setImage(picture);
    view->setupImageView();
    view->setupProgressBar();
}

// Arranges the row for the text size: at accessibility sizes the picture stands above the texts,
// otherwise it follows them on the same line. It can run any number of times, and it leaves the
// row alone while one of the main views is missing.
void WrapperCollectionDetailViewCell::updateLayout() {
    auto root = rootStackView();
    auto container = rootImageContainerStackView();
    auto title = titleLabel();
    auto description = titleDescriptionLabel();
    if (!root || !container || !title || !description) return;
    const auto category = wrapperChildTraits(*this).preferredContentSizeCategory;
    const bool accessible = platform::isAccessibilityCategory(category);
    // Taken out first and put back in one of the branches, so its place depends only on the
    // current text size and not on the last layout.
    root->removeArrangedSubview(container);
    if (accessible) {
        root->setAxis(platform::LayoutAxis::Vertical);
        root->setAlignment(platform::StackView::Alignment::Leading);
        root->insertArrangedSubview(container, 0);
        // At accessibility sizes the description may take as many lines as it needs, while the
        // title is still held to three.
        description->setNumberOfLines(0);
        title->setNumberOfLines(3);
    } else {
        root->setAxis(platform::LayoutAxis::Horizontal);
        root->setAlignment(platform::StackView::Alignment::Center);
        root->addArrangedSubview(container);
        // Relies on the categories being ordered by size: those above Large get a fourth line,
        // Large and smaller keep three.
        description->setNumberOfLines(category > platform::ContentSizeCategory::Large ? 4 : 3);
        title->setNumberOfLines(2);
    }
    // The width and height take the same value, so the picture stays square.
    const double side = accessible ? AccessibilityImageSide : ImageSide;
    if (auto width = collectionImageViewWidthConstraint()) width->setConstant(side);
    if (auto height = collectionImageViewHeightConstraint()) height->setConstant(side);
}

// Joins the parts in a fixed order: title, kind, progress, completed, saved, description. The
// marks are read from the picture view, so the spoken text matches what is shown.
std::optional<std::string> WrapperCollectionDetailViewCell::accessibilityLabel() const {
    auto title = titleLabel_.lock();
    auto description = titleDescriptionLabel_.lock();
    auto image = collectionImageView_.lock();
    std::vector<std::optional<std::string>> parts;
    parts.push_back(title ? title->text() : std::nullopt);
    parts.emplace_back(wrapperChildCapitalized(wrapperChildLocalized(KindKey)));
    // updateContent returns before showing a bar on a completed collection, so after it has run
    // progress and completion are not both spoken.
    if (image && image->shouldShowProgress()) parts.emplace_back(image->progressAccessibilityLabel());
    if (image && image->completed()) parts.emplace_back(wrapperChildLocalized(CompletedKey));
    if (image && image->saved()) parts.emplace_back(wrapperChildLocalized(SavedKey));
    parts.push_back(description ? description->text() : std::nullopt);
    std::string joined;
    // Blank parts are removed before joining, so a missing description leaves no trailing comma.
    // Title "Basics" and kind "Collection" alone give "Basics, Collection".
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// Voice input gets the title alone, so a user need not say the kind and the marks. Without a title
// the list holds one empty string.
std::vector<std::string> WrapperCollectionDetailViewCell::accessibilityUserInputLabels() const {
    auto title = titleLabel_.lock();
    return {title && title->text() ? *title->text() : std::string()};
}

// Clears the marks and the picture at once, so the next child does not briefly appear with them
// while its own picture loads.
void WrapperCollectionDetailViewCell::prepareForReuse() {
    ListCell::prepareForReuse();
    if (auto image = collectionImageView()) {
        image->setCompleted(false);
        image->setSaved(false);
        image->setShouldShowProgress(false);
        image->setupProgressBar();
        image->setImage(nullptr);
        image->setupImageView();
        image->setupProgressBar();
        // The grey background fills the picture's place until applyImage brings a new one.
        image->setBackgroundColor(platform::SystemColor::systemGray5());
    }
    // Resets the id that applyImage compares, so a picture still on its way for an earlier child
    // with a non-zero id is refused even before the next configure.
    guidedLearningID_ = 0;
}

// The content is refreshed as well as the layout, because a switch between light and dark can call
// for another picture.
void WrapperCollectionDetailViewCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListCell::traitCollectionDidChange(previous);
    updateLayout();
    updateContent();
}

// Only the height has a lower bound; the width stays as the base class computed it.
platform::Size WrapperCollectionDetailViewCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                        float verticalPriority) {
    auto size = ListCell::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
    size.height = std::max(size.height, MinimumHeight);
    return size;
}

// Adds what a test may check: the title, the marks and whether a picture is set. A mark that is
// off adds no word.
void WrapperCollectionDetailViewCell::describeInto(platform::DescribeNode& node) const {
    ListCell::describeInto(node);
    if (auto title = titleLabel_.lock(); title && title->text()) node.addWord("title: " + platform::DescribeNode::quoted(*title->text()));
    if (auto image = collectionImageView_.lock()) {
        if (image->saved()) node.addWord("saved");
        if (image->completed()) node.addWord("completed");
        // Adding 0.5 before the cast rounds to the nearest whole percent: 0.456 gives 46.1 and is
        // written as 46%.
        if (image->shouldShowProgress()) node.addWord("progress: " + std::to_string(static_cast<int>(image->progress() * 100 + 0.5)) + "%");
        if (image->image()) node.addWord("picture");
    }
}

}  // namespace zova
