/*
 * Builds and fills the knowledge boost card. A registered layout creates the view tree and
 * connects it to the cell's outlets, and awakeFromNib then sets the fonts and takes ownership of
 * the ring. Each configure call rescales the measures, works out the completed share and the
 * number of open resources, and derives from those two the state, the texts, the capsule or
 * chevron and the accessibility label. It ends in adaptLayout, which places the capsule for the
 * text size and also runs when the traits change. Both progress_ and the order of the arranged
 * views carry over between calls, so a reused cell starts from where its last configure left it.
 */
#include "Zova/streaks/ui/boost/KnowledgeBoostCell.hpp"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <set>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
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
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "Zova/streaks/ui/boost/KnowledgeBoostHeaderView.hpp"

namespace zova {

namespace {

std::string boostCardLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Every constructed cell passes through here, so the contains check keeps later cells from
// registering the name again.
void registerBoostCardClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("KnowledgeBoostCell")) registry.registerClass("KnowledgeBoostCell", "GridCell");
}

// The larger of the base and its scaled value, so small text sizes never shrink a measure: a base
// of 44 that scales to 40 stays 44, one that scales to 60 becomes 60.
double boostCardScaled(const platform::View& view, double base, platform::TextStyle style) {
    return std::max(base, platform::FontMetrics(style).scaledValue(base, ViewHelpers::contentSizeCategory(view)));
}

// Each word starts with a capital and goes on in lower case; the spaces stay as they were.
std::string boostCardCapitalised(std::string_view text) {
    // Copies the gap before each word, then the word itself, so "START  now" becomes "Start  Now"
    // with both spaces kept.
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t wordStart = text.find_first_not_of(" \t\n", at);
        // With no word left, wordStart is npos; the min turns that into the end of the text, so
        // trailing spaces are still copied before the loop breaks.
        result += text.substr(at, std::min(wordStart, text.size()) - at);
        if (wordStart == std::string_view::npos) break;
        // The last word has no space after it, so npos is clamped to the text's size, which also
        // ends the loop.
        const std::size_t wordEnd = std::min(text.find_first_of(" \t\n", wordStart), text.size());
        const auto word = text.substr(wordStart, wordEnd - wordStart);
        // Cuts by grapheme rather than by byte, so a first letter of several bytes or with a
        // combining accent is raised whole.
        result += platform::Text::uppercased(platform::Text::graphemeSubstring(word, 0, 1));
        result += platform::Text::lowercased(platform::Text::graphemeSubstring(word, 1, std::numeric_limits<std::size_t>::max()));
        at = wordEnd;
    }
    return result;
}

// The separator depends on whether anything has been joined so far, so the parts should not be
// empty: "a" followed by an empty part would give "a, ". configure filters out blank parts first.
std::string boostCardJoined(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

}  // namespace

KnowledgeBoostCell::KnowledgeBoostCell() : KnowledgeBoostCell(platform::Rect{}) {}

// Declares the outlets by name. The names must match those that registerLayout passes to
// build.outlet, so rename them in both places.
KnowledgeBoostCell::KnowledgeBoostCell(platform::Rect frame) : GridCell(frame) {
    registerBoostCardClass();
    // This outlet fills the weak progressOutlet_, not progressView_; awakeFromNib turns it into
    // the owning pointer.
    declareOutlet("progressView", progressOutlet_);
    declareOutlet("knowledgeBoostHeaderView", knowledgeBoostHeaderView_);
    declareOutlet("fullStackView", fullStackView_);
    declareOutlet("mainStackView", mainStackView_);
    declareOutlet("imageStackView", imageStackView_);
    declareOutlet("titleStackView", titleStackView_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("descriptionLabel", descriptionLabel_);
    declareOutlet("button", button_);
    declareOutlet("chevron", chevron_);
    declareOutlet("progressViewWidthConstraint", progressViewWidthConstraint_);
}

// The card at the normal sizes: [header over (ring | title and description)] [capsule] [chevron].
// At the accessibility sizes (and on a compact tablet above Large) the capsule moves under the
// texts in the vertical main stack.
void KnowledgeBoostCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<KnowledgeBoostCell>(platform::Rect{0, 0, 343, 120});
        auto content = cell->contentView();
        content->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        content->layer()->setCornerRadius(12);
        content->layer()->setMasksToBounds(true);

        auto header = build.make<KnowledgeBoostHeaderView>(platform::Rect{0, 0, 311, 40});
        header->setTranslatesAutoresizingMaskIntoConstraints(false);

        auto ring = build.make<StreakProgressView>();
        ring->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto images = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{ring});
        images->setAxis(platform::LayoutAxis::Vertical);
        images->setAlignment(platform::StackView::Alignment::Fill);

        auto title = build.make<platform::Label>();
        title->setNumberOfLines(0);
        title->setTextColor(platform::SystemColor::label());
        title->setAdjustsFontForContentSizeCategory(true);
        auto description = build.make<platform::Label>();
        description->setNumberOfLines(0);
        description->setAdjustsFontForContentSizeCategory(true);
        auto titles = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, description});
        titles->setAxis(platform::LayoutAxis::Vertical);
        titles->setSpacing(2);
        // Hugging and compression resistance are both below those of the capsule (760) and the
        // chevron (770), so the texts take up spare width and are the first to wrap when width
        // runs short.
        titles->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        titles->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);

        auto main = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{images, titles});
        main->setAxis(platform::LayoutAxis::Horizontal);
        main->setAlignment(platform::StackView::Alignment::Center);
        main->setSpacing(12);
        auto column = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{header, main});
        column->setAxis(platform::LayoutAxis::Vertical);
        column->setAlignment(platform::StackView::Alignment::Fill);
        column->setSpacing(12);
        column->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);

        // Takes no touches: the card's tap goes to the list.
        auto capsule = build.make<platform::Button>();
        capsule->setUserInteractionEnabled(false);
        capsule->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
        capsule->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        // The capsule and the chevron both start hidden; configure decides which one shows, if
        // either.
        capsule->setHidden(true);
        auto chevron = build.make<platform::ImageView>(
            platform::systemImageNamed("chevron.right", platform::SymbolConfiguration::withTextStyle(platform::TextStyle::Footnote)));
        chevron->setContentMode(platform::ContentMode::ScaleAspectFit);
        chevron->setTintColor(platform::SystemColor::tertiaryLabel());
        chevron->setContentHuggingPriority(770, platform::LayoutAxis::Horizontal);
        chevron->setContentCompressionResistancePriority(770, platform::LayoutAxis::Horizontal);
        chevron->setHidden(true);

        // adaptLayout relies on this order: the capsule is at index 1 and the chevron follows it.
        // Three views here mean the capsule is in its normal place, two mean it has moved into the
        // main stack.
        auto full = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{column, capsule, chevron});
        full->setAxis(platform::LayoutAxis::Horizontal);
        full->setAlignment(platform::StackView::Alignment::Center);
        full->setSpacing(12);
        full->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(full);

        // The only constant that sizes the ring, since its height follows its width. It is also an
        // outlet, so that applyMeasures can rescale it.
        auto width = ring->widthAnchor().constraintEqualToConstant(ProgressViewWidth);
        // A card held too low for its texts overflows rather than squeezing the ring.
        auto bottom = content->bottomAnchor().constraintEqualTo(full->bottomAnchor(), 16);
        bottom->setPriority(999);
        platform::LayoutConstraint::activate({
            full->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
            full->topAnchor().constraintEqualTo(content->topAnchor(), 16),
            content->trailingAnchor().constraintEqualTo(full->trailingAnchor(), 16),
            bottom,
            width,
            ring->heightAnchor().constraintEqualTo(ring->widthAnchor()),
        });

        // Connects the views to the cell's weak members; the accessors return null for a view that
        // is left out here.
        build.outlet(cell, "progressView", ring);
        build.outlet(cell, "knowledgeBoostHeaderView", header);
        build.outlet(cell, "fullStackView", full);
        build.outlet(cell, "mainStackView", main);
        build.outlet(cell, "imageStackView", images);
        build.outlet(cell, "titleStackView", titles);
        build.outlet(cell, "titleLabel", title);
        build.outlet(cell, "descriptionLabel", description);
        build.outlet(cell, "button", capsule);
        build.outlet(cell, "chevron", chevron);
        build.outlet(cell, "progressViewWidthConstraint", width);
    });
}

// Returns null when the layout is not registered, when loading yields no objects, or when the
// first object is not this cell, so callers must check the result.
std::shared_ptr<KnowledgeBoostCell> KnowledgeBoostCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<KnowledgeBoostCell>(objects.front());
}

// Runs once the outlets are connected. The ring is used through progressView_, so until this has
// run applyMeasures and configure leave it alone.
void KnowledgeBoostCell::awakeFromNib() {
    GridCell::awakeFromNib();
    progressView_ = progressOutlet_.lock();
    const auto category = ViewHelpers::contentSizeCategory(*this);
    if (auto title = titleLabel())
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Semibold, true, category));
    if (auto description = descriptionLabel()) {
        description->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote, category));
        description->setTextColor(platform::SystemColor::secondaryLabel());
    }
    if (auto capsule = button()) {
        capsule->setBackgroundColor(platform::Color::clear());
        capsule->titleLabel()->setAdjustsFontForContentSizeCategory(true);
    }
    // Makes the outer stack the one accessibility element of the card; configure gives it its
    // label and its button trait.
    if (auto full = fullStackView()) full->setIsAccessibilityElement(true);
}

// Sets the sizes that depend on the text size: the ring's width and the capsule's style. configure
// calls it first, so the new style is in place before setButtonTitle writes a title into it.
void KnowledgeBoostCell::applyMeasures() {
    if (auto width = progressViewWidthConstraint()) width->setConstant(boostCardScaled(*this, ProgressViewWidth, platform::TextStyle::Body));
    if (progressView_) {
        // Lays the ring out at once instead of waiting for the next pass, because configure goes
        // on to animate it in the same call.
        progressView_->setNeedsLayout();
        progressView_->layoutIfNeeded();
    }
    auto capsule = button();
    if (!capsule) return;
    const auto category = ViewHelpers::contentSizeCategory(*this);
    // The style is rebuilt from scratch on each call and replaces the earlier one, so anything set
    // on the old configuration alone is lost.
    auto style = platform::ButtonConfiguration::filled();
    style.baseBackgroundColor = platform::SystemColor::label();
    style.baseForegroundColor = platform::SystemColor::systemBackground();
    style.buttonSize = platform::ButtonConfiguration::ButtonSize::Medium;
    style.cornerStyle = platform::ButtonConfiguration::CornerStyle::Capsule;
    const double vertical = boostCardScaled(*this, 4, platform::TextStyle::Body);
    const double horizontal = boostCardScaled(*this, 12, platform::TextStyle::Body);
    style.contentInsets = platform::EdgeInsets{vertical, horizontal, vertical, horizontal};
    // Captures the category by value because the button keeps the transformer after this method
    // returns.
    style.titleTextAttributesTransformer = [category](platform::TextAttributes attributes) {
        attributes.font = FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, category);
        return attributes;
    };
    // The style shows the button's own title, which a paused card keeps.
    style.title = capsule->titleForState(platform::ControlState::Normal);
    capsule->setConfiguration(std::move(style));
}

// Writes the title twice: as the button's normal title, which applyMeasures and the accessibility
// text read back, and into the current configuration, which is what shows. Setting only one would
// let the two drift apart.
void KnowledgeBoostCell::setButtonTitle(const std::string& title) {
    auto capsule = button();
    if (!capsule) return;
    capsule->setTitle(title, platform::ControlState::Normal);
    if (auto style = capsule->configuration()) {
        style->title = title;
        capsule->setConfiguration(std::move(style));
    }
}

std::vector<std::shared_ptr<NUVLearnAssetUserData>> KnowledgeBoostCell::openResources(const NUVBoost& boost) {
    // Missing or unreadable ids become an empty list, so the steps below need no separate case for
    // them.
    const auto ids = NUVJSONFields::integersOf(boost.principalAssetIds().value_or(platform::Value())).value_or(std::vector<std::int64_t>{});
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> open;
    std::set<const NUVLearnAssetUserData*> seen;
    for (const auto& record : NUVLearnPersistentService::fetchAssetsForPrincipalAssetIDs(ids)) {
        // Drops null records and repeats of the same object. The comparison is by pointer, so two
        // separate records for one asset would both stay.
        if (!record || !seen.insert(record.get()).second) continue;
        auto meta = record->metaData();
        if (!NUVCommonContent::isExpired(meta ? meta->expirationTimestamp() : std::nullopt)) open.push_back(record);
    }
    // The position of a record's asset in the boost's id list. With ids 7, 3, 9, asset 3 gives 1
    // and asset 9 gives 2; a record with no metadata or an unlisted id gives 3, one past the last
    // position, and so sorts to the end.
    auto place = [&ids](const std::shared_ptr<NUVLearnAssetUserData>& record) {
        auto meta = record->metaData();
        const auto principal = meta ? meta->principalAssetID() : std::nullopt;
        const auto found = principal ? std::find(ids.begin(), ids.end(), *principal) : ids.end();
        return std::size_t(found - ids.begin());
    };
    // The stable sort keeps records with equal positions, such as several without metadata, in the
    // order they were fetched.
    std::stable_sort(open.begin(), open.end(), [&place](const auto& a, const auto& b) { return place(a) < place(b); });
    return open;
}

// A null boost returns at once and leaves the card as it was. Otherwise everything the card shows
// is set again, since a reused cell still holds the previous boost's texts and visibility.
void KnowledgeBoostCell::configure(const std::shared_ptr<NUVBoost>& boost, const std::shared_ptr<NUVStreakLevel>& level, bool animated,
                                   const std::shared_ptr<NUVWeeklyStreak>& streak) {
    if (!boost) return;
    applyMeasures();

    auto title = titleLabel();
    // The title comes from the stored topic with this boost's id, not from the boost passed in;
    // without a stored topic or a title the label is emptied.
    auto topic = NUVStreaksPersistentService::fetchBoostSynchronously(boost->boostID().value_or(0));
    if (title) title->setText(topic && topic->title() ? std::string(*topic->title()) : std::string());

    const auto principalIDs = NUVJSONFields::integersOf(boost->principalAssetIds().value_or(platform::Value()));
    const auto completedIDs = NUVJSONFields::integersOf(boost->completedPrincipalAssetIds().value_or(platform::Value()));
    const float completed = completedIDs ? float(completedIDs->size()) : 0.0F;
    // Missing ids count as one resource for the share; an empty list shows the paused card below
    // and must not divide by zero on the way.
    const float total = principalIDs ? float(principalIDs->size()) : 1.0F;
    // Two completed ids out of five give 0.4. The share counts ids, whether or not their resources
    // have expired.
    progress_ = total > 0 ? double(completed / total) : 0.0;

    // Counts only unexpired resources, so it can be lower than the total above: with five ids and
    // two of them expired, n is 3 while the share is still taken over five.
    const std::size_t n = openResources(*boost).size();

    auto description = descriptionLabel();
    std::string descriptionText;
    // With nothing open, the share is overridden to 1, which fills the ring and makes adaptLayout
    // leave the capsule where it is. The state still becomes paused, because completed also
    // requires an open resource.
    if (n == 0) {
        progress_ = 1.0;
        descriptionText = platform::TextTemplate::fill(boostCardLocalized(PausedKey), {"0"});
        if (title) title->setText(std::string());
    } else if (n == 1) {
        descriptionText = platform::TextTemplate::fill(boostCardLocalized(ResourceCountKey), {"1"});
    } else {
        descriptionText = platform::TextTemplate::fill(boostCardLocalized(ResourcesCountKey), {std::to_string(n)});
    }
    if (description) description->setText(descriptionText);

    if (auto header = knowledgeBoostHeaderView()) header->configure(NUVBoost::weekDateRangeText());
    if (progressView_) {
        progressView_->configure(StreakProgressView::ProgressType::boostCell, "", true, boost->count().value_or(0),
                                 level ? level->level().value_or(0) : 0);
        // A lost streak empties only the drawn ring. progress_ keeps the real share, so the state,
        // the capsule and the status text still follow the completed resources.
        const bool lost = streak && streak->progressValue() == WeeklyStreakProgress::lost && n >= 1;
        progressView_->animateProgress(animated, lost ? 0.0 : progress_);
    }

    auto capsule = button();
    auto disclosure = chevron();
    // Hides both and clears the button text before the state is chosen, so nothing from an earlier
    // configure shows through.
    if (capsule) capsule->setHidden(true);
    if (disclosure) disclosure->setHidden(true);
    buttonText_.clear();
    // The test on n separates completed from paused, as both have a progress of 1 by now.
    if (n >= 1 && progress_ >= 1) {
        state_ = State::completed;
        if (disclosure) disclosure->setHidden(false);
        statusText_ = boostCardLocalized(CompletedKey);
    } else {
        if (capsule) capsule->setHidden(false);
        if (n == 0) {
            state_ = State::paused;
            statusText_.clear();
            if (capsule) capsule->setHidden(true);
        } else if (progress_ == 0) {
            state_ = State::notStarted;
            setButtonTitle(boostCardLocalized(StartKey));
            statusText_ = boostCardLocalized(NotStartedKey);
        } else {
            state_ = State::inProgress;
            setButtonTitle(boostCardLocalized(ResumeKey));
            char percent[32];
            // Rounds to a whole percent: one of three gives 33, two of three give 67. A very small
            // share can read 0 while the state is still inProgress.
            std::snprintf(percent, sizeof percent, "%.0f", progress_ * 100);
            statusText_ = platform::TextTemplate::fill(boostCardLocalized(PercentKey), {percent});
        }
        // Reads the title back after setButtonTitle has run, so the order matters. A paused card
        // skips this and keeps an empty button text, even though the hidden capsule still has its
        // old title.
        if (state_ != State::paused && capsule) buttonText_ = boostCardCapitalised(capsule->titleForState(platform::ControlState::Normal).value_or(""));
    }

    // Reads out title, description, status and button text in that order, with blank ones dropped;
    // a paused card has only its description left.
    if (auto full = fullStackView()) {
        const auto titleText = title ? title->text() : std::nullopt;
        full->setAccessibilityLabel(
            boostCardJoined(StringListAdditions::nonBlankStrings({titleText, descriptionText, statusText_, buttonText_})));
        // Without a title the input labels are cleared, so a reused cell does not answer to the
        // previous topic's name.
        if (titleText && !titleText->empty())
            full->setAccessibilityUserInputLabels(StringListAdditions::nonBlankStrings({titleText, buttonText_}));
        else
            full->setAccessibilityUserInputLabels({});
        // Adds the button trait to those already set, so repeated calls change nothing further.
        full->setAccessibilityTraits(full->accessibilityTraits() | platform::AccessibilityTrait::Button);
    }
    // Comes last because it decides from progress_, which is only final at this point.
    adaptLayout();
}

void KnowledgeBoostCell::moveArranged(std::shared_ptr<platform::View> view, const std::shared_ptr<platform::StackView>& to,
                                      std::size_t index) {
    if (auto from = std::dynamic_pointer_cast<platform::StackView>(view->superview())) from->removeArrangedSubview(view);
    // The index is clamped after the view has left its old stack, so a target with fewer views
    // gets it at the end.
    to->insertArrangedSubview(view, std::min(index, to->arrangedSubviews().size()));
}

// Safe to call repeatedly: the counts of arranged views show where the capsule is, and it moves
// only if it is in the wrong stack. Before the outlets are connected it does nothing.
void KnowledgeBoostCell::adaptLayout() {
    auto main = mainStackView();
    auto full = fullStackView();
    auto images = imageStackView();
    if (!main || !full || !images) return;
    const auto traits = traitCollection();
    const auto category = ViewHelpers::contentSizeCategory(*this);
    auto stackVertically = [&] {
        main->setAxis(platform::LayoutAxis::Vertical);
        main->setAlignment(platform::StackView::Alignment::Leading);
        images->setAlignment(platform::StackView::Alignment::Leading);
        // The main stack holding just the ring and the texts means the capsule is still in the
        // outer stack at index 1. Without that check a second call would move the chevron, which
        // takes index 1 once the capsule has gone.
        if (progress_ < 1 && main->arrangedSubviews().size() == 2 && full->arrangedSubviews().size() >= 2)
            moveArranged(full->arrangedSubviews()[1], main, 2);
    };
    if (platform::isAccessibilityCategory(category)) {
        stackVertically();
        return;
    }
    main->setAxis(platform::LayoutAxis::Horizontal);
    main->setAlignment(platform::StackView::Alignment::Center);
    images->setAlignment(platform::StackView::Alignment::Fill);
    // A completed or paused card shows no capsule, so it stays in whichever stack it is in; a
    // later call with an unfinished boost puts it right.
    if (progress_ >= 1) return;
    if (traits.userInterfaceIdiom == platform::UserInterfaceIdiom::Pad && traits.horizontalSizeClass == platform::SizeClass::Compact &&
        category > platform::ContentSizeCategory::Large) {
        stackVertically();
    } else if (full->arrangedSubviews().size() == 2 && main->arrangedSubviews().size() >= 3) {
        moveArranged(main->arrangedSubviews()[2], full, 1);
    }
}

// A trait change does not run configure again, so the rearranging uses the progress from the last
// configure, or 0 if there was none.
void KnowledgeBoostCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    adaptLayout();
}

// Measures the content view, whose constraints tie its height to the stack inside, so the card
// grows with its wrapped texts.
platform::Size KnowledgeBoostCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void KnowledgeBoostCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // Indexed by the value of State, so the names must keep the enum's order and a new state needs
    // a name here.
    static constexpr const char* names[] = {"paused", "notStarted", "inProgress", "completed"};
    node.addWord(std::string("state=") + names[static_cast<int>(state_)]);
    if (auto title = titleLabel()) node.addWord("title=" + platform::DescribeNode::quoted(title->text().value_or("")));
    if (auto description = descriptionLabel())
        node.addWord("description=" + platform::DescribeNode::quoted(description->text().value_or("")));
    if (!statusText_.empty()) node.addWord("status=" + platform::DescribeNode::quoted(statusText_));
    // A hidden capsule can still carry an earlier title, so the title is written only while the
    // capsule is visible.
    if (auto capsule = button(); capsule && !capsule->isHidden())
        node.addWord("button=" + platform::DescribeNode::quoted(capsule->titleForState(platform::ControlState::Normal).value_or("")));
    if (auto disclosure = chevron(); disclosure && !disclosure->isHidden()) node.addWord("chevron");
}

}  // namespace zova
