/*
 * Fills and arranges the top of a collection, task or sublevel screen: picture, title, shortened
 * description, badge and date, counts and progress bar. The layout file connects its views to the
 * outlets declared in the constructor, awakeFromNib prepares them, and updateLayout then arranges
 * them by width class and text size, again after each trait change. The screen passes an item to
 * one of three setters, and counts and progress separately. Pictures come from the fetcher's file,
 * else from a fetch that holds the header weakly and returns to the main queue. Outlets are weak
 * and checked before use.
 */
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"

#include <cmath>
#include <string>
#include <utility>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/collections/ui/MMMAttributedLabel.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/ui/CollectionImageView.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

std::string detailHeaderLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// A header being measured outside a window takes the key window's traits.
platform::TraitCollection detailHeaderTraits(const platform::View& view) {
    // Both values must be unspecified for the fallback. A view that knows its width class but not
    // its text size keeps its own traits.
    const auto& own = view.traitCollection();
    if (own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified &&
        own.horizontalSizeClass == platform::SizeClass::Unspecified)
        return platform::TraitCollection::current();
    return own;
}

// Takes the text size as an argument, so a header measured outside a window uses the size found by
// detailHeaderTraits.
platform::Font detailHeaderSubheadline(platform::ContentSizeCategory category) {
    return platform::Font::preferredFont(platform::TextStyle::Subheadline, category);
}

platform::Font detailHeaderCountFont(platform::ContentSizeCategory category) {
    return FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Semibold, true, category);
}

}  // namespace

CollectionDetailHeaderView::CollectionDetailHeaderView() : CollectionDetailHeaderView(platform::Rect{}) {}

// The strings are the names by which the layout file connects its views, so they have to match it
// exactly; the members may be renamed freely. The declarations belong in the constructor because
// the connections are made before awakeFromNib reads them.
CollectionDetailHeaderView::CollectionDetailHeaderView(platform::Rect frame) : View(frame) {
    declareOutlet("mainStackView", mainStackView_);
    declareOutlet("collectionImageView", collectionImageView_);
    declareOutlet("collectionImageShadowView", collectionImageShadowView_);
    declareOutlet("collectionImageViewLeadingConstraint", collectionImageViewLeadingConstraint_);
    declareOutlet("collectionImageViewTrailingConstraint", collectionImageViewTrailingConstraint_);
    declareOutlet("collectionTitleLabel", collectionTitleLabel_);
    declareOutlet("collectionDescription", collectionDescription_);
    declareOutlet("blankSectionHeaderHidingViewHeightConstraint", blankSectionHeaderHidingViewHeightConstraint_);
    declareOutlet("blankSectionHeaderHidingView", blankSectionHeaderHidingView_);
    declareOutlet("levelStackView", levelStackView_);
    declareOutlet("levelButton", levelButton_);
    declareOutlet("dateLabel", dateLabel_);
    declareOutlet("levelStackSpacerView", levelStackSpacerView_);
    declareOutlet("levelStackTrailingSpacerView", levelStackTrailingSpacerView_);
    declareOutlet("levelStackViewWidthConstraint", levelStackViewWidthConstraint_);
    declareOutlet("viewTopConstraintToDescriptionLabel", viewTopConstraintToDescriptionLabelSlot_);
    declareOutlet("collectionProgressStackView", collectionProgressStackView_);
    declareOutlet("requiredLabel", requiredLabel_);
    declareOutlet("completedLabel", completedLabel_);
    declareOutlet("separatorTrailingConstraint", separatorTrailingConstraint_);
    declareOutlet("separatorLeadingConstraint", separatorLeadingConstraint_);
    declareOutlet("sectionBarStackView", sectionBarStackView_);
    declareOutlet("requiredStackView", requiredStackView_);
    declareOutlet("completedStackView", completedStackView_);
    declareOutlet("gradientProgressView", gradientProgressView_);
    declareOutlet("gradientProgressViewHeightConstraint", gradientProgressViewHeightConstraint_);
}

CollectionDetailHeaderView::~CollectionDetailHeaderView() = default;

void CollectionDetailHeaderView::awakeFromNib() {
    viewTopConstraintToDescriptionLabel_ = viewTopConstraintToDescriptionLabelSlot_.lock();
    // Switched off in regular width: an inactive constraint is held by nothing else.
    levelStackViewWidthConstraintKept_ = levelStackViewWidthConstraint_.lock();

    // The badge and its row start hidden, which suits a collection and a sublevel. setTask shows
    // the row, and showStatusBadge shows the button.
    if (auto level = levelButton()) level->setHidden(true);
    if (auto level = levelStackView()) level->setHidden(true);
    // The picture's own progress and shadow are turned off because the header has its own bar and
    // its own shadow view for them.
    if (auto image = collectionImageView()) {
        image->setShouldShowProgress(false);
        image->setShouldShowImageShadow(false);
        image->setupImageView();
        image->setupProgressBar();
    }
    if (auto title = collectionTitleLabel())
        title->setAccessibilityTraits(title->accessibilityTraits() | platform::AccessibilityTrait::Header);
    // No offset, so the shadow spreads evenly on all sides of the picture.
    if (auto shadow = collectionImageShadowView()) {
        auto layer = shadow->layer();
        layer->setShadowColor(platform::Color::black());
        layer->setShadowOpacity(0.3f);
        layer->setShadowOffset({0, 0});
        layer->setShadowRadius(6);
    }
    // Keeps the description from being announced as a button, although it takes taps for its
    // links.
    if (auto description = collectionDescription())
        description->setAccessibilityTraits(description->accessibilityTraits() & ~platform::AccessibilityTrait::Button);
    // One spoken element per count; the stacks themselves answer no interaction.
    for (const auto& stack : {completedStackView(), requiredStackView()})
        if (stack) stack->setIsAccessibilityElement(true);
    // Clipping is what lets the corner radius set in updateLayout round the coloured fill as well.
    if (auto bar = gradientProgressView()) {
        bar->setTranslatesAutoresizingMaskIntoConstraints(false);
        bar->setClipsToBounds(true);
        bar->setIsAccessibilityElement(true);
        // The colours in place while the bar has no width (nothing is drawn then), so that the
        // first layout draws one picture rather than one per colour.
        if (bar->bounds().size.width <= 0) bar->setGradientTintColor(GradientProgressView::blueGradientColors());
    }
    // Set before the first updateLayout. Trait changes that came earlier were ignored, and this
    // call makes up for them by reading the current traits.
    awake_ = true;
    updateLayout();
}

void CollectionDetailHeaderView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    // Traits can change while the layout file is still being loaded, before the outlets and the
    // kept constraint are ready.
    if (!awake_) return;
    updateLayout();
    // The change may be between light and dark, and a collection can have a picture for each. Task
    // and sublevel pictures have a single kind, so they are not loaded again.
    if (collection_) loadCollectionImage();
    configureSeparators();
}

// Redraws the bar's gradient when its width has changed, since the gradient is a picture made for
// one width.
void CollectionDetailHeaderView::layoutSubviews() {
    View::layoutSubviews();
    auto bar = gradientProgressView();
    if (!bar) return;
    const double width = bar->bounds().size.width;
    // Layout runs often, and this skips passes with nothing to draw. With widths of 0, 350, 350
    // and 700 the gradient is drawn on the second and fourth pass.
    if (width <= 0 || width == gradientDrawnWidth_) return;
    // Recorded before the colours are set, so a layout pass started by the setters finds this
    // width already handled.
    gradientDrawnWidth_ = width;
    const auto& blue = GradientProgressView::blueGradientColors();
    // Already in these colours: one picture at the new width.
    if (bar->gradientTintColor() == blue && bar->firstColor() == blue.start && bar->secondColor() == blue.stop)
        bar->setFirstColor(blue.start);
    else
        bar->setGradientTintColor(blue);
}

platform::Size CollectionDetailHeaderView::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                   float verticalPriority) {
    // Settles pending layout first. updateLayout only marks the header as needing layout, and a
    // size taken before that pass could belong to the former arrangement.
    layoutIfNeeded();
    return View::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// Arranges the header in two steps: first by width class, then by text size, which may overrule
// the axis, the alignment and the picture's priorities. It must be able to run any number of
// times, so whatever one branch changes the other has to set back.
void CollectionDetailHeaderView::updateLayout() {
    const auto traits = detailHeaderTraits(*this);
    const auto category = traits.preferredContentSizeCategory;
    const bool regular = traits.horizontalSizeClass == platform::SizeClass::Regular;

    if (auto bar = gradientProgressView()) {
        // The bar is 10 high at the standard text size and grows with it. Half the height as
        // radius keeps the ends round: a height of 14 gives a radius of 7.
        const double height = platform::FontMetrics(platform::TextStyle::Caption1).scaledValue(10, category);
        if (auto constraint = gradientProgressViewHeightConstraint()) constraint->setConstant(height);
        bar->layer()->setCornerRadius(height / 2);
        bar->setClipsToBounds(true);
    }
    if (auto title = collectionTitleLabel())
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title1, platform::FontWeight::Bold, true, category));
    if (auto date = dateLabel()) date->setFont(detailHeaderSubheadline(category));

    auto main = mainStackView();
    auto image = collectionImageView();
    auto shadow = collectionImageShadowView();
    auto leading = collectionImageViewLeadingConstraint();
    auto trailing = collectionImageViewTrailingConstraint();
    // Moves the picture's two side constraints together so that it stays centred. A priority of
    // 1000 is binding, while 250 gives way to stronger constraints.
    auto setImageEdgePriority = [&](float priority) {
        if (leading) leading->setPriority(priority);
        if (trailing) trailing->setPriority(priority);
    };
    if (image) image->setCollectionImageType(regular ? CollectionImageType::CollectionDetailRegular : CollectionImageType::CollectionDetailCompact);
    if (shadow) shadow->layer()->setCornerRadius(regular ? 12 : 6);
    if (main) {
        main->setAxis(regular ? platform::LayoutAxis::Horizontal : platform::LayoutAxis::Vertical);
        main->setSpacing(regular ? 20 : 10);
        // Side by side, the texts start at the picture's top.
        main->setAlignment(regular ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
    }
    if (auto title = collectionTitleLabel()) title->setTextAlignment(regular ? platform::TextAlignment::Natural : platform::TextAlignment::Center);
    // The width class's choice: binding edges when the picture stands beside the texts, yielding
    // ones when it stands above them.
    setImageEdgePriority(regular ? 1000 : 250);

    // Run on each layout because the line limit depends on the width class and the \"more\" token
    // carries a font for the text size.
    configureDescriptionLabel();
    // The font is part of the attributed text, so the same words are set again to take the new
    // size. Missing or empty text is left as it is.
    if (auto description = collectionDescription())
        if (auto text = description->text(); text && !text->empty()) setDescriptionText(*text);

    // The text size decides last: its priorities replace the width class's.
    auto counts = sectionBarStackView();
    auto level = levelStackView();
    // A hidden badge row is not arranged. That is why setTask calls updateLayout again after
    // showing it.
    const bool levelShown = level && !level->isHidden();
    // At the accessibility sizes everything is stacked, even in regular width, since texts that
    // large do not fit side by side.
    if (platform::isAccessibilityCategory(category)) {
        if (counts) counts->setAxis(platform::LayoutAxis::Vertical);
        if (main) {
            main->setAxis(platform::LayoutAxis::Vertical);
            main->setAlignment(platform::StackView::Alignment::Center);
        }
        // The reverse of the priorities set above: in regular width the picture's edges go from
        // 1000 to 250, in compact width from 250 to 1000.
        setImageEdgePriority(regular ? 250 : 1000);
        if (levelShown) {
            level->setAxis(platform::LayoutAxis::Vertical);
            level->setAlignment(platform::StackView::Alignment::Center);
            if (auto spacer = levelStackSpacerView()) spacer->setHidden(true);
            if (auto spacer = levelStackTrailingSpacerView()) spacer->setHidden(true);
        }
    } else {
        // Sets back what the accessibility branch changed, for a reader who returns to a smaller
        // text size. The main stack's alignment needs no line here, as the width class step has
        // already set it.
        if (counts) counts->setAxis(platform::LayoutAxis::Horizontal);
        if (main) main->setAxis(regular ? platform::LayoutAxis::Horizontal : platform::LayoutAxis::Vertical);
        setImageEdgePriority(regular ? 1000 : 250);
        if (levelShown) {
            level->setAxis(platform::LayoutAxis::Horizontal);
            level->setAlignment(platform::StackView::Alignment::Fill);
            level->setDistribution(platform::StackView::Distribution::Fill);
            if (auto spacer = levelStackTrailingSpacerView()) spacer->setHidden(false);
            if (auto spacer = levelStackSpacerView()) spacer->setHidden(regular);
            // Uses the kept pointer and not the outlet: once inactive, the constraint would be
            // gone from a weak outlet and could not be switched on again for compact width.
            // Compact width has it active, regular width does not.
            if (levelStackViewWidthConstraintKept_) levelStackViewWidthConstraintKept_->setActive(!regular);
        }
    }
    setNeedsUpdateConstraints();
    setNeedsLayout();
}

void CollectionDetailHeaderView::configureDescriptionLabel() {
    auto description = collectionDescription();
    if (!description) return;
    const auto traits = detailHeaderTraits(*this);
    const bool regular = traits.horizontalSizeClass == platform::SizeClass::Regular;
    description->setUserInteractionEnabled(true);
    description->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    // Regular and compact width have their own line limits; text beyond the limit ends in the
    // token built below.
    description->setNumberOfLines(regular ? RegularDescriptionLines : CompactDescriptionLines);
    description->setDetectsLinks(true);

    // The token is \"... \" and the localized word for more, carrying a link attribute so that a
    // tap on it reaches the link handler like a tap on any other link.
    platform::TextAttributes token;
    token.font = detailHeaderSubheadline(traits.preferredContentSizeCategory);
    token.foregroundColor = NUVColorAdditions::globalTintColor();
    token.link = std::string(MoreLinkTarget);
    description->setAttributedTruncationToken(platform::AttributedString("... " + detailHeaderLocalized(MoreKey), token));

    // Weak, because the header holds the label through its view tree and the label holds this
    // handler; a strong pointer would keep all of them alive forever. shared_from_this needs a
    // header already owned by a shared pointer, so this cannot run from the constructor.
    std::weak_ptr<CollectionDetailHeaderView> weakHeader = std::static_pointer_cast<CollectionDetailHeaderView>(shared_from_this());
    description->setLinkTapHandler([weakHeader](const platform::TextLink&) {
        // Whatever was tapped, the screen shows the whole text; no link is opened from here.
        if (auto header = weakHeader.lock()) header->handleDescriptionLink();
    });
}

// The screen decides how to show the full text by setting the block; without one the tap does
// nothing.
void CollectionDetailHeaderView::handleDescriptionLink() {
    if (showDescriptionBlock) showDescriptionBlock();
}

// Colour and font travel inside the attributed text, so each new text has to come through here to
// look right. An empty string clears what a former item showed.
void CollectionDetailHeaderView::setDescriptionText(const std::string& text) {
    auto description = collectionDescription();
    if (!description) return;
    platform::TextAttributes attributes;
    attributes.foregroundColor = platform::SystemColor::systemGray();
    attributes.font = detailHeaderSubheadline(detailHeaderTraits(*this).preferredContentSizeCategory);
    description->setAttributedText(platform::AttributedString(text, attributes));
}

void CollectionDetailHeaderView::configureSeparators() {
    // An unspecified width class counts as compact. The constants are then -20 and 20, against 0
    // on both sides in regular width.
    const bool compact = detailHeaderTraits(*this).horizontalSizeClass != platform::SizeClass::Regular;
    if (auto leading = separatorLeadingConstraint()) leading->setConstant(compact ? -20 : 0);
    if (auto trailing = separatorTrailingConstraint()) trailing->setConstant(compact ? 20 : 0);
}

// Stores the collection before anything else, because loadCollectionImage reads the member. Null
// is stored too: the texts stay as they are, but a picture still on its way is dropped when it
// arrives.
void CollectionDetailHeaderView::setCollection(std::shared_ptr<NUVGuidedLearningUserData> collection) {
    collection_ = std::move(collection);
    if (!collection_) return;
    // The metadata can be missing. The title and description then become empty, so nothing from an
    // earlier collection remains.
    auto meta = collection_->guidedLearningMetaData();
    if (auto title = collectionTitleLabel()) title->setText(meta ? meta->title().value_or("") : "");
    configureSeparators();
    setDescriptionText(meta ? meta->desc().value_or("") : "");
    loadCollectionImage();
    if (auto level = levelStackView()) level->setHidden(true);
    if (auto button = levelButton()) button->setHidden(true);

    // Built just to look up the saved state: type, id, principal id and part number, with an id of
    // 0 when the collection has none.
    auto item = Asset::keyForm(AssetType::Collection, collection_->guidedLearningID().value_or(0),
                               meta ? std::optional<std::int64_t>(meta->principalID()) : std::nullopt,
                               meta ? std::optional<std::string>(meta->partNumber()) : std::nullopt);
    if (auto image = collectionImageView()) {
        image->setSaved(DiscoverPersistentService::assetWithUserState(item));
        image->setCompleted(collection_->isCompleted().value_or(false));
    }
}

// Fills the header for a program task, which has a badge row with a due date but no counts and no
// bar.
void CollectionDetailHeaderView::setTask(std::shared_ptr<NUVProgramTask> task) {
    task_ = std::move(task);
    if (!task_) return;
    if (auto title = collectionTitleLabel()) title->setText(task_->title().value_or(""));
    setDescriptionText(task_->titleDesc().value_or(""));
    if (auto level = levelStackView()) level->setHidden(false);
    // Hidden until a badge is called for below, so a badge from an earlier task does not stay. The
    // row itself shows even without a badge.
    if (auto button = levelButton()) button->setHidden(true);
    if (auto bar = gradientProgressView()) bar->setHidden(true);
    if (auto progress = collectionProgressStackView()) progress->setHidden(true);
    loadProgramImage(NUVImageTypeProgramTask, task_->recommendationID(), task_->portraitImageURL());

    // Both badges use the one button, so the order is the precedence: a task that is due in an
    // hour and was never viewed ends up with the new badge.
    if (task_->isDueSoon()) showStatusBadge(platform::Text::uppercased(detailHeaderLocalized(DueSoonKey)), DueSoonColorName);
    if (task_->isNew()) showStatusBadge(platform::Text::uppercased(detailHeaderLocalized(NewKey)), NewColorName);

    // A task without an end date clears the label, which might otherwise keep the date of the task
    // before it.
    if (auto date = dateLabel()) {
        if (auto end = task_->endDate())
            date->setText(NUVDateAdditions::epochDateStringFromTimestamp(static_cast<double>(*end), "MMMd, y"));
        else
            date->setText(std::nullopt);
    }
    if (auto image = collectionImageView()) image->setCompleted(task_->completed().value_or(false));
    // The badge row just appeared: arrange it for the width and text size.
    updateLayout();
}

// Leaves the badge row alone, hidden since awakeFromNib, and the bar visible, which the screen
// fills through setProgress.
void CollectionDetailHeaderView::setSublevel(std::shared_ptr<NUVProgramSublevel> sublevel) {
    sublevel_ = std::move(sublevel);
    if (!sublevel_) return;
    if (auto title = collectionTitleLabel()) title->setText(sublevel_->title().value_or(""));
    setDescriptionText(sublevel_->titleDesc().value_or(""));
    loadProgramImage(NUVImageTypeProgramSublevel, sublevel_->recommendationID(), sublevel_->portraitImageURL());
    if (auto image = collectionImageView()) image->setCompleted(sublevel_->completed().value_or(false));
}

void CollectionDetailHeaderView::showStatusBadge(const std::string& title, const std::string& colourName) {
    auto button = levelButton();
    // The row has to be visible as well, since a button inside a hidden stack would not show.
    if (auto level = levelStackView()) level->setHidden(false);
    if (!button) return;
    button->setHidden(false);
    // A colour name that is not found falls back to the label colour, so the white title still has
    // a filled pill behind it in light appearance.
    const auto colour = platform::Color::named(colourName).value_or(platform::SystemColor::label());
    // The filled, small pill with medium corners.
    button->setBackgroundColor(colour);
    button->layer()->setCornerRadius(6);
    button->setClipsToBounds(true);
    button->setTitleColor(platform::Color::white());
    button->setContentEdgeInsets({2, 4, 2, 4});
    button->setTitle(title);
    const auto category = detailHeaderTraits(*this).preferredContentSizeCategory;
    button->titleLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, category));
}

// Both numbers are taken over the whole list of sections, so the screen passes all of them again
// after each change and not just the section that changed.
void CollectionDetailHeaderView::updateRequirementCounts(const std::vector<std::shared_ptr<CollectionSection>>& sections) {
    const std::int64_t required = CollectionSection::requiredCount(sections);
    const std::int64_t completed = CollectionSection::completedCount(sections);
    const auto font = detailHeaderCountFont(detailHeaderTraits(*this).preferredContentSizeCategory);
    if (auto label = requiredLabel()) {
        label->setText(std::to_string(required) + " " + platform::Text::lowercased(detailHeaderLocalized(RequiredKey)));
        label->setFont(font);
        // Grey while something is open, the label colour once the counts meet: 3 required with 2
        // completed is grey, with 3 completed it is not. Zero of both counts as met.
        label->setTextColor(required == completed ? platform::SystemColor::label() : platform::SystemColor::systemGray());
    }
    if (auto label = completedLabel()) {
        label->setText(std::to_string(completed) + " " + platform::Text::lowercased(detailHeaderLocalized(CompletedKey)));
        label->setFont(font);
        label->setTextColor(platform::SystemColor::label());
    }
    // The label goes on the stack because awakeFromNib made the stack the spoken element, so the
    // count is heard as one phrase.
    if (auto stack = requiredStackView())
        stack->setAccessibilityLabel(platform::TextTemplate::fill(platform::Text::uppercased(detailHeaderLocalized(RequiredAccessibilityKey)),
                                                                  {std::to_string(required)}));
    if (auto stack = completedStackView())
        stack->setAccessibilityLabel(platform::TextTemplate::fill(platform::Text::uppercased(detailHeaderLocalized(CompletedAccessibilityKey)),
                                                                  {std::to_string(completed)}));
}

// Takes a fraction, where 1.0 is complete, and hands it to the bar before checking it for the
// spoken text.
void CollectionDetailHeaderView::setProgress(double fraction) {
    auto bar = gradientProgressView();
    if (!bar) return;
    bar->setProgress(static_cast<float>(fraction));
    // Rounding a value that is not finite has no defined result, and a negative percentage makes
    // no sense aloud; in both cases the previous spoken label stays.
    if (!std::isfinite(fraction) || fraction < 0) return;
    // Rounds to the nearest whole number: 2 of 3 is 66.67 and is spoken as 67.
    const long percentage = std::lround(fraction * 100);
    bar->setAccessibilityLabel(platform::TextTemplate::fill(detailHeaderLocalized(ProgressAccessibilityKey), {std::to_string(percentage)}));
}

// Shows the picture for the current appearance, from the file when there is one, else by a fetch.
// Called when a collection is set and again after each trait change.
void CollectionDetailHeaderView::loadCollectionImage() {
    if (!collection_) return;
    auto meta = collection_->guidedLearningMetaData();
    const bool dark = detailHeaderTraits(*this).userInterfaceStyle == platform::UserInterfaceStyle::Dark;
    const auto darkURL = meta ? std::optional<std::string>(meta->darkImageURL()) : std::nullopt;
    // The kind and the address below are chosen by the same test, so a light picture is never
    // filed under the dark kind. In dark appearance without a dark address, both fall back to the
    // light one.
    const std::int64_t kind = dark && darkURL ? NUVImageTypeCollectionDark : NUVImageTypeCollection;
    const auto url = dark && darkURL ? darkURL : (meta ? std::optional<std::string>(meta->portraitImageURL()) : std::nullopt);
    // Kept optional beside the plain id, because the reply is checked against it and has to tell
    // no id from an id.
    const std::optional<std::int64_t> collectionID = collection_->guidedLearningID();
    const std::int64_t id = collectionID.value_or(0);

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    if (auto path = fetcher.imagePathForType(kind, id))
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, NUVImageAdditions::ContentImageCache)) {
            // A file that can be read ends the work here, and no request is made.
            if (auto view = collectionImageView()) view->setImage(std::make_shared<platform::Image>(*image));
            return;
        }
    // With neither file nor address the picture on show is left untouched.
    if (!url) return;
    std::weak_ptr<CollectionDetailHeaderView> weakHeader = std::static_pointer_cast<CollectionDetailHeaderView>(shared_from_this());
    // The callback keeps the id that was asked for, not the header's current one, and holds the
    // header weakly so that a slow download does not outlive its screen.
    fetcher.fetchImageURL(url, kind, id, [weakHeader, collectionID](const std::optional<std::int64_t>& itemID,
                                                                    const std::shared_ptr<platform::Image>& image) {
        // A report without an id only fits a collection without one.
        const bool ours = itemID ? collectionID && *itemID == *collectionID : !collectionID || *collectionID == 0;
        // Drops replies for another item and failed ones. With 9101 asked for, a reply naming 9102
        // or no id at all goes no further.
        if (!ours || !image) return;
        // Views are touched on the main queue, so the rest of the work is moved there whatever
        // queue the reply came on.
        platform::DispatchQueue::main()->async([weakHeader, collectionID, image] {
            auto header = weakHeader.lock();
            // The check above compared the reply with the request; this one compares the request
            // with the collection shown now. The header may have received another collection, or
            // been destroyed, while the block was waiting.
            if (!header || !header->collection_ || std::optional<std::int64_t>(header->collection_->guidedLearningID()) != collectionID) return;
            if (auto view = header->collectionImageView()) view->setImage(image);
        });
    });
}

// The shared loader for tasks and sublevels: imageKind picks the folder of pictures and
// recommendationID the item, with 0 standing in for a missing id.
void CollectionDetailHeaderView::loadProgramImage(std::int64_t imageKind, std::optional<std::int64_t> recommendationID,
                                                  std::optional<std::string> url) {
    const std::int64_t id = recommendationID.value_or(0);
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const auto path = fetcher.imagePathForType(imageKind, id);
    if (path)
        if (auto image = platform::Image::imageWithContentsOfFile(*path)) {
            if (auto view = collectionImageView()) view->setImage(image);
            return;
        }
    // The path is needed even for a fetch, because the reply below reads the picture from that
    // file and not from the image it is handed.
    if (!url || !path) return;
    std::weak_ptr<CollectionDetailHeaderView> weakHeader = std::static_pointer_cast<CollectionDetailHeaderView>(shared_from_this());
    // The path is copied into the callback as file, since the local one is gone by the time the
    // reply comes.
    fetcher.fetchImageURL(url, imageKind, id, [weakHeader, id, file = *path](const std::optional<std::int64_t>& itemID,
                                                                            const std::shared_ptr<platform::Image>&) {
        // Stricter than for collections: a reply without an id is dropped, even when the id asked
        // for was 0.
        if (!itemID || *itemID != id) return;
        platform::DispatchQueue::main()->async([weakHeader, file] {
            auto header = weakHeader.lock();
            if (!header) return;
            // If the file still cannot be read, the picture already on show stays.
            if (auto image = platform::Image::imageWithContentsOfFile(file))
                if (auto view = header->collectionImageView()) view->setImage(image);
        });
    });
}

// Describes the header as text from what its views hold at this moment, and leaves out hidden or
// empty parts. Being const, it locks the weak members directly.
void CollectionDetailHeaderView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    if (auto title = collectionTitleLabel_.lock(); title && title->text()) node.addWord("title: " + *title->text());
    if (auto description = collectionDescription_.lock(); description && description->text() && !description->text()->empty())
        node.addWord("description: " + *description->text());
    if (auto button = levelButton_.lock(); button && !button->isHidden() && button->currentTitle())
        node.addWord("badge: " + *button->currentTitle());
    if (auto date = dateLabel_.lock(); date && date->text() && !date->text()->empty()) {
        // The date label can hold text while its row is hidden, so the due date is written only
        // when the row is visible.
        if (auto level = levelStackView_.lock(); level && !level->isHidden()) node.addWord("due: " + *date->text());
    }
    auto progress = collectionProgressStackView_.lock();
    // The counts follow their stack: after setTask has hidden it, they are not written even if the
    // labels still have text.
    if (progress && !progress->isHidden()) {
        if (auto label = requiredLabel_.lock(); label && label->text()) node.addWord(*label->text());
        if (auto label = completedLabel_.lock(); label && label->text()) node.addWord(*label->text());
    }
    // The bar stores a fraction, written as a rounded percentage: 0.667 becomes \"progress: 67%\".
    // A task's hidden bar adds nothing.
    if (auto bar = gradientProgressView_.lock(); bar && !bar->isHidden())
        node.addWord("progress: " + std::to_string(static_cast<int>(std::lround(bar->progress() * 100))) + "%");
}

}  // namespace zova
