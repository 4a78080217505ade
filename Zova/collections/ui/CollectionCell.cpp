/*
 * Shows one learning collection as a card with a square picture, a kind line and a title, plus
 * marks for saved, completed and progress. The registered layout builds the views, awakeFromNib
 * styles them, and configure fills them for a given collection. Texts and marks are set at once,
 * while the picture comes later from disk or the network and enters through applyImage on the main
 * queue. The stored collection id ties a late picture to the right card, since grid cells are
 * reused. The saved and completed flags are kept for the accessibility label and the test
 * description.
 */
#include "Zova/collections/ui/CollectionCell.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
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

// The kind has two keys: this one is for the visible line, shown in capitals, and the next is for
// the spoken label, where each word is capitalized.
constexpr const char* CollectionCellKindKey = "NUV.LEARN.COLLECTION.TITLE";
constexpr const char* CollectionCellSpokenKindKey = "VST.COLLECTION.TITLE";
constexpr const char* CollectionCellCompletedKey = "VST.ACCESSIBILITY.COMPLETED.TITLE";
constexpr const char* CollectionCellSavedKey = "VST.SAVED.TITLE";

std::string collectionCellLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Each word's first letter upper-cased, the rest lower-cased, as a title is spoken.
std::string collectionCellCapitalized(std::string_view text) {
    // Lower-cases the whole text first, so that only the first character of each word has to be
    // changed afterwards.
    std::string lowered = platform::Text::lowercased(text);
    std::string out;
    bool wordStart = true;
    std::size_t i = 0;
    while (i < lowered.size()) {
        const auto byte = static_cast<unsigned char>(lowered[i]);
        // Finds the length of a UTF-8 character from its first byte, so an accented letter is
        // upper-cased whole and not split. For example 0xC3 shifted right by 5 is 6, which means
        // two bytes.
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xE ? 3 : 4;
        // Text cut off inside a character would otherwise make the view read past the end of the
        // string.
        length = std::min(length, lowered.size() - i);
        std::string_view unit(lowered.data() + i, length);
        // Only single-byte white space ends a word, so "new-hire" becomes "New-hire" and the
        // letter after the hyphen stays small.
        const bool space = length == 1 && std::isspace(byte);
        out += wordStart && !space ? platform::Text::uppercased(unit) : std::string(unit);
        wordStart = space;
        i += length;
    }
    return out;
}

// A card being measured is in no window: it takes the key window's traits then.
platform::TraitCollection collectionCellTraits(const platform::View& view) {
    const auto& own = view.traitCollection();
    // Both values must be unspecified; a card that knows either one keeps its own traits.
    if (own.horizontalSizeClass == platform::SizeClass::Unspecified &&
        own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified)
        return platform::TraitCollection::current();
    return own;
}

}  // namespace

CollectionCell::CollectionCell() : CollectionCell(platform::Rect{}) {}

// These names must match the ones given to build.outlet in registerLayout, or the outlets stay
// unconnected.
CollectionCell::CollectionCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("subtitleLabel", subtitleLabel_);
    declareOutlet("imageView", imageView_);
}

// The parts hang from the top of the content view, and its bottom only has to lie at or below the
// title. A card stretched to match a taller neighbour therefore keeps its parts at the top and
// leaves the spare room below.
void CollectionCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        constexpr double width = 134, height = 200;
        auto cell = build.makeTopLevel<CollectionCell>(platform::Rect{0, 0, width, height});
        auto content = cell->contentView();

        auto image = build.make<CollectionImageView>(platform::Rect{0, 0, width, width});
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(image);

        auto subtitle = build.make<platform::Label>();
        subtitle->setFont(platform::Font::preferredFont(platform::TextStyle::Caption2));
        subtitle->setAdjustsFontForContentSizeCategory(true);
        subtitle->setTextColor(platform::SystemColor::secondaryLabel());
        subtitle->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(subtitle);

        auto title = build.make<platform::Label>();
        // The title gets no font here because awakeFromNib sets a scaled one that depends on the
        // traits.
        title->setTextColor(platform::SystemColor::label());
        title->setNumberOfLines(3);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);

        // A square picture, the kind line and up to three lines of title under it.
        platform::LayoutConstraint::activate(
            {image->topAnchor().constraintEqualTo(content->topAnchor()),
             image->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
             image->heightAnchor().constraintEqualTo(image->widthAnchor()),
             subtitle->topAnchor().constraintEqualTo(image->bottomAnchor(), 8),
             subtitle->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(subtitle->trailingAnchor()),
             title->topAnchor().constraintEqualTo(subtitle->bottomAnchor(), 2),
             title->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
             content->trailingAnchor().constraintEqualTo(title->trailingAnchor()),
             content->bottomAnchor().constraintGreaterThanOrEqualTo(title->bottomAnchor())});

        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "subtitleLabel", subtitle);
        build.outlet(cell, "imageView", image);
    });
}

// Returns null if the layout is not registered, loads nothing, or ends in an object of another
// type. The builder makes one top-level object, the cell, and it is taken from the back of the
// list.
std::shared_ptr<CollectionCell> CollectionCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<CollectionCell>(objects.back());
}

// Requires connected outlets, since the title and picture are used without a check.
void CollectionCell::awakeFromNib() {
    GridCell::awakeFromNib();
    const auto traits = collectionCellTraits(*this);
    titleLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Semibold, true,
                                                        traits.preferredContentSizeCategory));
    titleLabel()->setAdjustsFontForContentSizeCategory(true);
    auto image = imageView();
    // The type is chosen before the two setup calls so that both run with it in place.
    image->setCollectionImageType(traits.horizontalSizeClass == platform::SizeClass::Regular ? CollectionImageType::LearningNowRegular
                                                                                              : CollectionImageType::LearningNowCompact);
    image->setupImageView();
    image->setupProgressBar();
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    setIsAccessibilityElement(true);
}

// Sets the texts, starts the picture request, then updates the marks. It runs on cells that showed
// something else before, so each text and mark is written even when the collection has no value
// for it.
void CollectionCell::configure(const NUVGuidedLearningUserData& collection) {
    auto metadata = collection.guidedLearningMetaData();
    subtitleLabel()->setText(platform::Text::uppercased(collectionCellLocalized(CollectionCellKindKey)));
    // Without metadata the title is cleared, so a reused card does not keep the previous
    // collection's name.
    titleLabel()->setText(metadata ? std::optional<std::string>(metadata->title()) : std::nullopt);
    // Must be set before the picture is requested, because applyImage compares against it. The
    // local copy travels with the request and keeps its value if the card moves on to another
    // collection.
    guidedLearningID_ = collection.guidedLearningID().value_or(0);
    const std::int64_t requestedID = guidedLearningID_;

    // A weak pointer lets a card go away while its picture is still loading; the late result then
    // finds no cell and is dropped.
    std::weak_ptr<CollectionCell> weakCell = std::static_pointer_cast<CollectionCell>(shared_from_this());
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // Wrappers are fetched as their crop, which the fetcher files under the collection kind's name.
    const std::string path = fetcher.imagePathForType(NUVImageTypeCollection, requestedID).value_or("");
    // A file already on disk wins over the network, and no fetch is started then.
    if (!path.empty() && platform::FileManager::defaultManager().fileExists(path)) {
        // Reading and decoding the file could hold up scrolling, so it happens on a background
        // queue. The view is touched only after the hop back to the main queue.
        platform::DispatchQueue::global(platform::DispatchQueue::QualityOfService::Background)->async([weakCell, path, requestedID] {
            auto image = platform::Image::imageWithContentsOfFile(path);
            platform::DispatchQueue::main()->async([weakCell, image, requestedID] {
                if (auto cell = weakCell.lock()) cell->applyImage(requestedID, image);
            });
        });
    } else if (metadata && metadata->portraitImageURL()) {
        const auto type = metadata->recommendationType();
        // The comparison ignores case, so "WRAPPER" counts as a wrapper, while a missing type is
        // treated as an ordinary collection.
        const bool wrapper = type && platform::Text::lowercased(*type) == "wrapper";
        fetcher.fetchImageURL(metadata->portraitImageURL(), wrapper ? NUVImageTypeCollectionCrop : NUVImageTypeCollection, requestedID,
                              [weakCell](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image) {
                                  // Moves to the main queue whatever thread the fetcher answers
                                  // on. A reply without an id becomes 0, which does not match a
                                  // card showing a collection with a nonzero id.
                                  platform::DispatchQueue::main()->async([weakCell, id = itemID.value_or(0), image] {
                                      if (auto cell = weakCell.lock()) cell->applyImage(id, image);
                                  });
                              });
    }

    auto image = imageView();
    const auto asset = Asset::keyForm(AssetType::Collection, guidedLearningID_, metadata ? metadata->principalID() : std::nullopt,
                                      metadata ? std::optional<std::string>(metadata->partNumber()) : std::nullopt);
    // Kept in a member as well as on the image view, because the accessibility label and the
    // description read it later. The asset serves only as the key for this lookup.
    isSaved_ = DiscoverPersistentService::assetWithUserState(asset);
    image->setSaved(isSaved_);
    isCompleted_ = collection.isCompleted().value_or(false);
    image->setCompleted(isCompleted_);

    // Takes down the bar left from an earlier collection before deciding whether this one needs
    // its own.
    image->setShouldShowProgress(false);
    image->setupProgressBar();
    const auto progress = collection.progress();
    // The bar is for work under way, so both ends are excluded. Progress of 0.4 shows it at 40
    // percent; 0, 1, a missing value or a completed collection shows none.
    if (!isCompleted_ && progress && *progress > 0 && *progress < 1) {
        image->setShouldShowProgress(true);
        image->setupProgressBar();
        image->setProgress(static_cast<float>(*progress));
        image->setupProgressBar();
    }
}

// Both the disk and the network path end here, on the main queue. If a card asked for the picture
// of 9104 and was then configured for 9100, the late answer carries 9104, fails the comparison and
// leaves the card alone.
void CollectionCell::applyImage(std::int64_t requestedID, const std::shared_ptr<platform::Image>& image) {
    // Reused for another collection meanwhile: the picture is not ours to show.
    if (requestedID != guidedLearningID_) return;
    auto view = imageView();
    if (!view) return;
    view->setImage(image);
    // The setup calls are repeated after each change of picture so that the image view and its bar
    // match the new content.
    view->setupImageView();
    view->setupProgressBar();
}

// Joins the title, the kind, then progress, completed and saved where they apply. It reads the
// flags stored by configure, so the label follows the last collection configured.
std::optional<std::string> CollectionCell::accessibilityLabel() const {
    auto title = titleLabel_.lock();
    auto image = imageView_.lock();
    std::vector<std::optional<std::string>> parts;
    parts.push_back(title ? title->text() : std::nullopt);
    parts.emplace_back(collectionCellCapitalized(collectionCellLocalized(CollectionCellSpokenKindKey)));
    if (image && image->shouldShowProgress()) parts.emplace_back(image->progressAccessibilityLabel());
    if (isCompleted_) parts.emplace_back(collectionCellLocalized(CollectionCellCompletedKey));
    if (isSaved_) parts.emplace_back(collectionCellLocalized(CollectionCellSavedKey));
    std::string joined;
    // Blank parts are removed before joining, so a card without a title starts directly with the
    // kind and not with a comma.
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// Offers the title alone, so a spoken command does not need the kind or the state. Without a title
// the list holds one empty string.
std::vector<std::string> CollectionCell::accessibilityUserInputLabels() const {
    auto title = titleLabel_.lock();
    return {title && title->text() ? *title->text() : std::string()};
}

// Climbs to the nearest enclosing grid and selects this card there. It returns true on each path,
// so the activation counts as handled even when there is no grid or the grid has no path for the
// card.
bool CollectionCell::accessibilityActivate() {
    std::shared_ptr<platform::GridView> grid;
    for (auto view = superview(); view && !grid; view = view->superview()) grid = std::dynamic_pointer_cast<platform::GridView>(view);
    if (!grid) return true;
    auto path = grid->indexPathForCell(*this);
    if (!path) return true;
    grid->selectItem(*path, false, platform::ScrollPosition::CenteredVertically);
    // The delegate is called directly after the selection, so activation through an assistive tool
    // reaches the same handler as a tap.
    if (auto delegate = grid->delegate()) delegate->didSelectItem(*grid, *path);
    return true;
}

// Clears the picture, the completed mark and the bar so the next collection does not briefly show
// them. The texts and the two stored flags stay until configure, which sets them on each call.
void CollectionCell::prepareForReuse() {
    GridCell::prepareForReuse();
    if (auto image = imageView()) {
        image->setImage(nullptr);
        image->setupImageView();
        image->setupProgressBar();
        image->setCompleted(false);
        image->setShouldShowProgress(false);
        image->setupProgressBar();
    }
    // With the id back at 0, a picture still on its way for the old collection no longer matches
    // and is dropped, even before the card is configured again.
    guidedLearningID_ = 0;
}

// Measures the content view, since the constraints between the picture and the labels are attached
// there.
platform::Size CollectionCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void CollectionCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = titleLabel_.lock(); title && title->text()) node.addWord("title: " + *title->text());
    if (auto image = imageView_.lock()) {
        if (image->image()) node.addWord("picture");
        // Rounds to the nearest whole percent, so 0.4 is written as "progress 40%" and 0.126 as
        // "progress 13%".
        if (image->shouldShowProgress()) node.addWord("progress " + std::to_string(std::lround(image->progress() * 100)) + "%");
    }
    if (isCompleted_) node.addWord("completed");
    if (isSaved_) node.addWord("saved");
}

}  // namespace zova
