/*
 * Shows an asset's picture, title and, for privileged learners, part number above a grouped list
 * of actions, and carries out the tapped one after the sheet has closed. Loading the view builds
 * the layout, then configureView works out the parent collections, from them the sections, and
 * reloads the list. The list asks rowsForSection for the rows a section allows and
 * availableActions contains, and rowKindAt turns each into the form that matches the asset's
 * marks. A tap runs through performOption and dismissThen, with asset and delegate read again once
 * the dismissal has finished.
 */
#include "Zova/discover/ui/OptionsViewController.hpp"

#include <algorithm>
#include <set>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/OptionCell.hpp"
#include "Zova/discover/ui/OptionsDelegate.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

namespace {

constexpr double optionsHeaderInset = 16;
constexpr double optionsHeaderSpacing = 12;
constexpr double optionsCloseSide = 30;
constexpr const char* optionsCopyPartNumberImage = "CopyPartNumber";

struct OptionsRowInfo {
    RowKind row;
    int displayKey;
    const char* titleKey;
    const char* symbol;
};

// Looked up by the RowKind's numeric value, so the entries must stay in the enum's order. The
// order on screen is displayKey's instead: share is listed before copyPartNumber here, but their
// keys 3 and 2 put the part number row first.
constexpr OptionsRowInfo optionsRowTable[] = {
    {RowKind::parentCollection, 0, "VST.VIEWPARENTCOLLECTION.TITLE", "square.stack"},
    {RowKind::copy, 1, "VST.COPY.TITLE", "doc.on.doc"},
    {RowKind::share, 3, "VST.SHARE.TITLE", "square.and.arrow.up"},
    {RowKind::copyPartNumber, 2, "VST.COPYPARTNUMBER.TITLE", "arrow.right.doc.on.clipboard"},
    {RowKind::save, 4, "VST.SAVE.TITLE", "bookmark"},
    {RowKind::saved, 5, "VST.SAVED.TITLE", "bookmark.fill"},
    {RowKind::like, 6, "VST.LIKE.TITLE", "hand.thumbsup"},
    {RowKind::liked, 7, "VST.LIKED.TITLE", "hand.thumbsup.fill"},
    {RowKind::dislike, 8, "VST.DISLIKE.TITLE", "hand.thumbsdown"},
    {RowKind::disliked, 9, "VST.DISLIKED.TITLE", "hand.thumbsdown.fill"},
    {RowKind::reportIssue, 10, "VST.REPORTANISSUE.TITLE", "exclamationmark.bubble"},
};

const OptionsRowInfo& optionsRowInfo(RowKind row) { return optionsRowTable[static_cast<std::size_t>(row)]; }

std::string optionsText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// The row as its cell shows it: like, dislike and save by the asset's state.
RowKind optionsShownRow(RowKind row, const std::optional<Asset>& asset) {
    // Without an asset all three marks count as off, which gives the plain forms. An asset with
    // isLiked set turns like into liked, which changes both the title and the symbol of the cell.
    const bool liked = asset && asset->isLiked, disliked = asset && asset->isDisliked, saved = asset && asset->isSaved;
    switch (row) {
    case RowKind::like:
    case RowKind::liked: return liked ? RowKind::liked : RowKind::like;
    case RowKind::dislike:
    case RowKind::disliked: return disliked ? RowKind::disliked : RowKind::dislike;
    case RowKind::save: return saved ? RowKind::saved : RowKind::save;
    default: return row;
    }
}

// The subheadline's size at the standard text size, semibold, scaled for the current one.
platform::Font optionsTitleFont(platform::ContentSizeCategory category) {
    // The size is taken at the Large category because scaledFont does the scaling; starting from
    // the current size would scale the text twice.
    const double size =
        platform::Font::preferredFont(platform::TextStyle::Subheadline, platform::ContentSizeCategory::Large).pointSize();
    return platform::FontMetrics(platform::TextStyle::Subheadline)
        .scaledFont(platform::Font::systemFont(size, platform::FontWeight::Semibold), category);
}

platform::AttributedString optionsSpelledOut(const std::string& text) {
    // Makes the screen reader read the text character by character, since a part number is not a
    // word.
    platform::TextAttributes spell;
    spell.stored.emplace(platform::AccessibilitySpeechSpellOutAttribute, platform::Value(true));
    return platform::AttributedString(text, spell);
}

}  // namespace

int OptionsRows::displayKey(RowKind row) { return optionsRowInfo(row).displayKey; }

bool OptionsRows::isPrivileged() {
    auto& session = NUVAppSession::sharedSession();
    auto details = session.learnerDetails();
    // Either access flag is enough, and a session in view-as mode counts even when no learner
    // details are loaded.
    return (details && (details->hasStagingAccess || details->hasViewAsAccess)) || session.isViewAsMode();
}

// Lists what a section may hold at most; rowsForSection narrows it by availableActions. The saved,
// liked and disliked forms are not listed, since optionsShownRow derives them from the asset
// later, so naming them in availableActions adds no row.
std::vector<RowKind> OptionsRows::rows(SectionKind section) {
    switch (section) {
    case SectionKind::viewParent: return {RowKind::parentCollection};
    case SectionKind::copyShare:
        if (isPrivileged()) return {RowKind::copy, RowKind::copyPartNumber, RowKind::share};
        return {RowKind::copy, RowKind::share};
    case SectionKind::save: return {RowKind::save, RowKind::like, RowKind::dislike};
    case SectionKind::reportIssue: return {RowKind::reportIssue};
    }
    return {};
}

const char* OptionsRows::titleKey(RowKind row) { return optionsRowInfo(row).titleKey; }
const char* OptionsRows::imageName(RowKind row) { return optionsRowInfo(row).symbol; }
std::string OptionsRows::title(RowKind row) { return optionsText(titleKey(row)); }

std::shared_ptr<platform::Image> OptionsRows::image(RowKind row) {
    const char* name = imageName(row);
    // The system symbol wins when the platform has it. The bundled glyph backs up copyPartNumber
    // alone; another row whose symbol is missing gets no image and shows just its title.
    if (platform::hasSystemImage(name)) return platform::systemImageNamed(name);
    // Our glyph is a template: the row tints it as it tints the symbols.
    if (row == RowKind::copyPartNumber)
        if (auto glyph = platform::Image::named(optionsCopyPartNumberImage))
            return glyph->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
    return nullptr;
}

OptionsViewController::OptionsViewController() = default;

bool OptionsViewController::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<OptionsViewController>(); });
}

void OptionsViewController::loadView() {
    // The scene's layout: picture leading, the three labels stacked beside it, close trailing,
    // the grouped list below.
    auto root = std::make_shared<platform::View>();
    root->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    auto picture = std::make_shared<platform::ImageView>();
    picture->setContentMode(platform::ContentMode::ScaleAspectFill);
    picture->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
    auto title = std::make_shared<platform::Label>();
    auto subtitle = std::make_shared<platform::Label>();
    subtitle->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote));
    subtitle->setAdjustsFontForContentSizeCategory(true);
    subtitle->setTextColor(platform::SystemColor::secondaryLabel());
    // Held in a member of its own because configureView may take the label out of the stack and
    // its superview, and still has to reach it between those two calls.
    heldPartNumberLabel_ = std::make_shared<platform::Label>();
    heldPartNumberLabel_->setFont(platform::Font::preferredFont(platform::TextStyle::Caption1));
    heldPartNumberLabel_->setAdjustsFontForContentSizeCategory(true);
    heldPartNumberLabel_->setTextColor(platform::SystemColor::secondaryLabel());
    auto stack = std::make_shared<platform::StackView>();
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setSpacing(2);
    stack->addArrangedSubview(title);
    stack->addArrangedSubview(subtitle);
    stack->addArrangedSubview(heldPartNumberLabel_);
    auto close = std::make_shared<platform::Button>();
    auto table = std::make_shared<platform::ListView>(platform::Rect{}, platform::ListView::Style::InsetGrouped);
    table->setRowHeight(platform::ListView::AutomaticDimension);
    table->registerCell(OptionCell::ReuseIdentifier, [] { return std::static_pointer_cast<platform::ReusableView>(OptionCell::make()); });
    for (const auto& view : std::vector<std::shared_ptr<platform::View>>{picture, stack, close, table}) {
        // Turned off for each view that gets constraints below; left on, the views' frames would
        // add constraints of their own that conflict with these.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(view);
    }
    auto guide = root->safeAreaLayoutGuide();
    // The list's top is bound to both the picture and the label stack, at least 12 / 2 = 6 points
    // below each, so the taller of the two pushes it down when the text grows.
    platform::LayoutConstraint::activate({
        picture->leadingAnchor().constraintEqualTo(guide->leadingAnchor(), optionsHeaderInset),
        picture->topAnchor().constraintEqualTo(guide->topAnchor(), optionsHeaderInset),
        picture->widthAnchor().constraintEqualToConstant(PictureSide),
        picture->heightAnchor().constraintEqualToConstant(PictureSide),
        stack->leadingAnchor().constraintEqualTo(picture->trailingAnchor(), optionsHeaderSpacing),
        stack->centerYAnchor().constraintEqualTo(picture->centerYAnchor()),
        stack->topAnchor().constraintGreaterThanOrEqualTo(guide->topAnchor(), optionsHeaderInset),
        stack->trailingAnchor().constraintEqualTo(close->leadingAnchor(), -optionsHeaderSpacing),
        close->trailingAnchor().constraintEqualTo(guide->trailingAnchor(), -optionsHeaderInset),
        close->topAnchor().constraintEqualTo(guide->topAnchor(), optionsHeaderInset),
        close->widthAnchor().constraintEqualToConstant(optionsCloseSide),
        close->heightAnchor().constraintEqualToConstant(optionsCloseSide),
        table->topAnchor().constraintGreaterThanOrEqualTo(picture->bottomAnchor(), optionsHeaderSpacing / 2),
        table->topAnchor().constraintGreaterThanOrEqualTo(stack->bottomAnchor(), optionsHeaderSpacing / 2),
        table->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        table->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        table->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
    });
    assetImageView_ = picture;
    assetTitleLabel_ = title;
    subtitleLabel_ = subtitle;
    partNumberLabel_ = heldPartNumberLabel_;
    closeButton_ = close;
    titleStackView_ = stack;
    tableView_ = table;
    // The button belongs to this controller's view, so a strong reference in its action would be a
    // cycle that keeps the sheet alive.
    std::weak_ptr<OptionsViewController> weak = std::static_pointer_cast<OptionsViewController>(shared_from_this());
    close->addTarget(nullptr,
                     platform::Action("closeButtonTapped:",
                                      [weak](platform::Object*, const platform::Event*) {
                                          if (auto self = weak.lock()) self->closeButtonTapped();
                                      }),
                     platform::ControlEvent::TouchUpInside);
    setView(root);
}

void OptionsViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // Reads asset, subtitleText and the available sections as they are now, so the presenter has
    // to set them before the view loads.
    configureView();
}

void OptionsViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    updateNumberOfLines();
}

void OptionsViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::ViewController::traitCollectionDidChange(previous);
    // Traits can change before the view is loaded; configureView then sets the font and picture
    // from the current traits anyway.
    if (!isViewLoaded()) return;
    if (auto title = assetTitleLabel()) title->setFont(optionsTitleFont(view()->traitCollection().preferredContentSizeCategory));
    updateAssetImage();
    updateNumberOfLines();
}

// Collects the collections that contain the asset, the primary one first and each ID once. With
// primary 7 and candidates 3, 7, null and 3, the result is 7, 3. Needs an asset: configureView
// returns before this call when there is none.
void OptionsViewController::computeParentCollections() {
    std::vector<std::shared_ptr<NUVGuidedLearningUserData>> candidates;
    std::shared_ptr<NUVGuidedLearningUserData> primary;
    switch (asset->assetType) {
    case AssetType::Resource:
        if (auto resource = std::dynamic_pointer_cast<NUVLearnAssetUserData>(asset->asset)) {
            primary = resource->primaryCollection();
            if (auto meta = resource->metaData()) candidates = meta->parentCollections();
        }
        break;
    case AssetType::Collection:
        if (auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(asset->asset)) {
            primary = collection->primaryCollection();
            if (auto meta = collection->guidedLearningMetaData()) candidates = meta->parentCollections();
        }
        break;
    case AssetType::Course:
        if (auto course = std::dynamic_pointer_cast<NUVTrainingCourse>(asset->asset)) {
            primary = course->primaryCollection();
            candidates = course->collectionsContainingCourse();
        }
        break;
    // These kinds have no parents to show, so parentCollections_ ends up empty and computeSections
    // leaves the viewParent section out.
    case AssetType::CollectionSection:
    case AssetType::ZovaPlus: break;
    }
    parentCollections_.clear();
    if (primary) parentCollections_.push_back(primary);
    for (const auto& candidate : candidates) {
        if (!candidate) continue;
        const auto id = candidate->guidedLearningID();
        // IDs are optional and two missing ones compare equal, so at most one collection without
        // an ID is kept.
        const bool listed = std::any_of(parentCollections_.begin(), parentCollections_.end(),
                                        [&](const auto& kept) { return kept->guidedLearningID() == id; });
        if (!listed) parentCollections_.push_back(candidate);
    }
}

// The order of the pushes is the order of the sections in the list. parentCollections_ must be
// filled first. A course without parents, outside admin mode and with every section allowed, gets
// reportIssue alone.
void OptionsViewController::computeSections() {
    const auto allows = [this](SectionKind section) {
        return std::find(availableSections.begin(), availableSections.end(), section) != availableSections.end();
    };
    const bool savable = asset->assetType == AssetType::Resource || asset->assetType == AssetType::Collection;
    sections_.clear();
    if (!parentCollections_.empty() && allows(SectionKind::viewParent)) sections_.push_back(SectionKind::viewParent);
    if (savable && allows(SectionKind::copyShare)) sections_.push_back(SectionKind::copyShare);
    if (!NUVAppSession::sharedSession().isInAdminMode()) {
        if (savable && allows(SectionKind::save)) sections_.push_back(SectionKind::save);
        if (allows(SectionKind::reportIssue)) sections_.push_back(SectionKind::reportIssue);
    }
}

void OptionsViewController::configureView() {
    auto picture = assetImageView();
    auto stack = titleStackView();
    picture->layer()->setCornerRadius(PictureCornerRadius);
    picture->setClipsToBounds(true);
    // Makes the stack one element for the screen reader, which then reads the joined label set
    // below instead of stopping at each label.
    stack->setIsAccessibilityElement(true);
    view()->layer()->setCornerRadius(SheetCornerRadius);
    auto table = tableView();
    auto self = std::static_pointer_cast<OptionsViewController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<platform::ListViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<platform::ListViewDelegate>(self));
    table->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    // The close button before anything else: a sheet without an asset still closes.
    if (auto close = closeButton()) {
        // The shipped picture, else the platform's cross.
        auto picture = platform::Image::named(CloseImageName);
        if (!picture) picture = platform::systemImageNamed("xmark");
        close->setImage(picture, platform::ControlState::Normal);
        // A popover shows no close button; the escape gesture still dismisses it through
        // accessibilityPerformEscape.
        close->setHidden(isPresentedAsPopover());
        close->setAccessibilityLabel(optionsText(CloseKey));
    }
    if (!asset) {
        // Nothing to offer: an empty header and no rows.
        heldPartNumberLabel_->setHidden(true);
        return;
    }
    computeParentCollections();
    computeSections();
    auto title = assetTitleLabel();
    title->setText(asset->title);
    title->setFont(optionsTitleFont(view()->traitCollection().preferredContentSizeCategory));
    subtitleLabel()->setText(subtitleText);
    subtitleLabel()->setHidden(!subtitleText || subtitleText->empty());

    // The test that shows the number here also adds the copyPartNumber row in OptionsRows::rows.
    const bool privileged = OptionsRows::isPrivileged();
    const bool showsPartNumber = privileged && !asset->partNumber.empty();
    if (showsPartNumber) {
        heldPartNumberLabel_->setAttributedText(optionsSpelledOut(asset->partNumber));
    } else {
        // No part number and no room kept for it.
        stack->removeArrangedSubview(heldPartNumberLabel_);
        // Leaving the arranged list does not take the label off the stack's subviews, so it has to
        // be removed from its superview as well.
        heldPartNumberLabel_->removeFromSuperview();
    }
    const auto parts = StringListAdditions::nonBlankStrings({title->text(), subtitleText});
    std::string label;
    // Blank parts are already gone, so a separator never stands alone: a title "Pump Basics" with
    // subtitle "Course" gives "Pump Basics, Course", and a missing subtitle gives "Pump Basics".
    for (const auto& part : parts) label += (label.empty() ? "" : ", ") + part;
    stack->setAccessibilityLabel(label);
    if (showsPartNumber) {
        // The plain label cannot carry speech attributes, so the spoken one repeats it and adds
        // the spelled-out number, as in "Pump Basics, Course, A12".
        platform::AttributedString spoken(label);
        spoken.append(platform::AttributedString(", "));
        spoken.append(optionsSpelledOut(asset->partNumber));
        stack->setAccessibilityAttributedLabel(std::make_shared<const platform::AttributedString>(std::move(spoken)));
    }
    stack->setAccessibilityTraits(stack->accessibilityTraits() | platform::AccessibilityTrait::Header);
    updateAssetImage();
    table->reloadData();
}

// Prefers a picture already in memory for the current appearance, then fetches by URL. With
// neither, the picture shown so far stays.
void OptionsViewController::updateAssetImage() {
    if (!asset || !isViewLoaded()) return;
    auto picture = assetImageView();
    if (!picture) return;
    const bool dark = view()->traitCollection().userInterfaceStyle == platform::UserInterfaceStyle::Dark;
    if (auto image = dark ? asset->darkImage : asset->image) {
        picture->setImage(image);
        return;
    }
    const auto& url = dark ? asset->darkImageURL : asset->imageURL;
    if (!url) return;
    const std::int64_t kind = dark ? Asset::darkImageKind(asset->assetType) : Asset::lightImageKind(asset->assetType);
    const std::int64_t assetID = asset->assetID;
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    // Worked out before the fetch because the callback reads the file from here rather than using
    // the image it is handed. No path becomes an empty string, which the callback ignores.
    const std::string path = fetcher.imagePathForType(kind, assetID).value_or("");
    std::weak_ptr<OptionsViewController> weak = std::static_pointer_cast<OptionsViewController>(shared_from_this());
    fetcher.fetchImageURL(url, kind, assetID,
                          [weak, assetID, path](const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              // The views may be touched on the main thread only, and the
                              // fetcher's callback is not assumed to be on it. The weak reference
                              // lets the sheet go while a fetch is running.
                              platform::DispatchQueue::main()->async([weak, assetID, path, itemID] {
                                  auto self = weak.lock();
                                  // Gone, or an answer for another item: ignored.
                                  if (!self || !itemID || *itemID != assetID || path.empty()) return;
                                  if (auto picture = self->assetImageView())
                                      if (auto image = platform::Image::imageWithContentsOfFile(path)) picture->setImage(image);
                              });
                          });
}

void OptionsViewController::updateNumberOfLines() {
    if (!isViewLoaded()) return;
    // Accessibility text sizes get one more line for each label, as fewer words fit on a line.
    const bool large = platform::isAccessibilityCategory(view()->traitCollection().preferredContentSizeCategory);
    if (auto title = assetTitleLabel()) title->setNumberOfLines(large ? 3 : 2);
    if (auto subtitle = subtitleLabel()) subtitle->setNumberOfLines(large ? 2 : 1);
}

std::vector<RowKind> OptionsViewController::rowsForSection(std::size_t section) const {
    if (section >= sections_.size()) return {};
    const auto holds = OptionsRows::rows(sections_[section]);
    // The set keeps a row once even if availableActions repeats it; the sort then puts the rows in
    // display order, not in the order the presenter listed them. For share, copy, copy the result
    // is copy (key 1), share (key 3).
    std::set<RowKind> chosen;
    for (RowKind row : availableActions)
        if (std::find(holds.begin(), holds.end(), row) != holds.end()) chosen.insert(row);
    std::vector<RowKind> rows(chosen.begin(), chosen.end());
    std::sort(rows.begin(), rows.end(),
              [](RowKind a, RowKind b) { return OptionsRows::displayKey(a) < OptionsRows::displayKey(b); });
    return rows;
}

std::optional<RowKind> OptionsViewController::rowKindAt(const platform::IndexPath& path) const {
    const auto rows = rowsForSection(path.section);
    // A path past the end gives none, which cellForRow and performOption both treat as nothing to
    // do.
    if (path.row >= rows.size()) return std::nullopt;
    return optionsShownRow(rows[path.row], asset);
}

std::size_t OptionsViewController::numberOfRows(platform::ListView&, std::size_t section) {
    return rowsForSection(section).size();
}

std::shared_ptr<platform::ListCell> OptionsViewController::cellForRow(platform::ListView& list, const platform::IndexPath& path) {
    auto dequeued = list.dequeueReusableCell(OptionCell::ReuseIdentifier, path);
    auto cell = std::dynamic_pointer_cast<OptionCell>(dequeued);
    auto row = rowKindAt(path);
    // The list needs a cell for every path, so one that cannot be filled is returned as it was
    // dequeued.
    if (!cell || !row) return dequeued;
    if (auto title = cell->optionTitle()) title->setText(OptionsRows::title(*row));
    if (auto image = cell->optionImage()) image->setImage(OptionsRows::image(*row));
    cell->setAccessibilityLabel(OptionsRows::title(*row));
    return cell;
}

void OptionsViewController::didSelectRow(platform::ListView&, const platform::IndexPath& path) { performOption(path); }

// Reports a share with the ID pair of the stored entity. An event needs both IDs, so a missing one
// drops it, and entities other than these two types report nothing. The caller has to check that
// asset is set.
void OptionsViewController::recordShareEvent() const {
    platform::Dictionary attributes;
    if (auto resource = std::dynamic_pointer_cast<NUVLearnAssetUserData>(asset->asset)) {
        auto meta = resource->metaData();
        auto id = resource->assetID();
        auto principal = meta ? meta->principalAssetID() : std::nullopt;
        if (!id || !principal) return;
        attributes = {{"assetID", platform::Value(*id)}, {"principalAssetID", platform::Value(*principal)},
                      {"sourceType", platform::Value(std::string("ASSET"))}};
    } else if (auto collection = std::dynamic_pointer_cast<NUVGuidedLearningUserData>(asset->asset)) {
        auto meta = collection->guidedLearningMetaData();
        auto id = collection->guidedLearningID();
        auto principal = meta ? meta->principalID() : std::nullopt;
        if (!id || !principal) return;
        attributes = {{"recommendationID", platform::Value(*id)}, {"principalRecommendationID", platform::Value(*principal)},
                      {"sourceType", platform::Value(std::string("RECOMMENDATION"))}};
    } else {
        return;
    }
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::ShareClickedEvent, attributes);
}

// Runs the action from the dismissal's completion, since share and reportIssue present on the
// screen under this sheet, and that screen can present nothing new while the sheet is up.
void OptionsViewController::dismissThen(std::function<void(OptionsViewController&)> action) {
    auto self = std::static_pointer_cast<OptionsViewController>(shared_from_this());
    // The sheet stays alive until its action ran: the presenter may drop it on dismissal.
    dismiss(true, [self, action = std::move(action)] { action(*self); });
}

void OptionsViewController::performOption(const platform::IndexPath& path) {
    auto row = rowKindAt(path);
    if (!row) return;
    // Each action reads the asset and the delegate as they are once the sheet is gone.
    const auto withBoth = [](void (*call)(OptionsDelegate&, const Asset&)) {
        // The returned closure holds only a function pointer, which works because the lambdas
        // passed in capture nothing. If the asset or the delegate is gone by then, the sheet has
        // closed and nothing else happens.
        return [call](OptionsViewController& sheet) {
            if (sheet.asset && sheet.delegate) call(*sheet.delegate, *sheet.asset);
        };
    };
    switch (*row) {
    case RowKind::parentCollection:
        dismissThen([](OptionsViewController& sheet) {
            if (!sheet.asset || !sheet.delegate) return;
            // The delegate's screen may sit inside a navigation controller or be one itself; both
            // cases are tried. With neither there is nowhere to push, and the tap just closes the
            // sheet.
            auto presenter = sheet.delegate->controller();
            auto navigation = presenter ? (presenter->navigationController()
                                               ? presenter->navigationController()
                                               : std::dynamic_pointer_cast<platform::NavigationController>(presenter))
                                        : nullptr;
            if (!navigation) return;
            if (auto screen = ContentScreenHooks::makeParentCollections(sheet.parentCollections()))
                navigation->pushViewController(screen, true);
        });
        break;
    case RowKind::copy: dismissThen(withBoth([](OptionsDelegate& d, const Asset& a) { d.copyLink(a); })); break;
    case RowKind::share:
        // Recorded at the tap, before the dismissal, so it counts the choice even if the delegate
        // is gone later.
        if (asset) recordShareEvent();
        dismissThen(withBoth([](OptionsDelegate& d, const Asset& a) { d.share(a); }));
        break;
    case RowKind::copyPartNumber:
        // Unlike copy and share, this row leaves the sheet open when there is no asset. It needs
        // no delegate, since the pasteboard is written here.
        if (!asset) return;
        dismissThen([](OptionsViewController& sheet) {
            if (sheet.asset) platform::Pasteboard::general().setString(sheet.asset->partNumber);
        });
        break;
    case RowKind::save:
    case RowKind::saved:
        if (!asset) return;
        dismissThen([](OptionsViewController& sheet) {
            if (sheet.asset && sheet.delegate) {
                // Read after the dismissal, so the choice follows the asset's current mark and not
                // the row form that was tapped. The returned asset is dropped because the sheet
                // has closed.
                if (sheet.asset->isSaved)
                    (void)sheet.delegate->unsave(*sheet.asset);
                else
                    (void)sheet.delegate->save(*sheet.asset);
            }
            // Posted also when the call was skipped: observers refresh either way.
            static const std::string emptyObject;
            // The static string gives the notification an object whose address stays valid after
            // this closure is gone.
            platform::NotificationCenter::defaultCenter().post(SavedNotification, &emptyObject);
        });
        break;
    case RowKind::like:
    // Both forms make the same call, because like flips the mark: a tap on liked takes the like
    // back.
    case RowKind::liked: dismissThen(withBoth([](OptionsDelegate& d, const Asset& a) { (void)d.like(a); })); break;
    case RowKind::dislike:
    case RowKind::disliked: dismissThen(withBoth([](OptionsDelegate& d, const Asset& a) { (void)d.dislike(a); })); break;
    case RowKind::reportIssue: dismissThen(withBoth([](OptionsDelegate& d, const Asset& a) { d.reportIssue(a); })); break;
    }
}

void OptionsViewController::closeButtonTapped() { dismiss(true); }

bool OptionsViewController::accessibilityPerformEscape() {
    dismiss(true);
    // Tells the system that the gesture was handled, so it is not passed on.
    return true;
}

}  // namespace zova
