/*
 * Builds and fills a card that shows a weekly streak: a picture with a count badge, a title and
 * message, and a footer with the best streak. The layout function creates the views and connects
 * them by name to the outlets the constructor declares; awakeFromNib then sets fonts and fixed
 * text. configure stores the records, picks one of three looks by progress and finishes with the
 * accessibility labels. Text size changes go through updateLayout, while the badge's shape and
 * shadow are worked out again on each layout pass in which the badge is visible.
 */
#include "Zova/programs/ui/journeys/StreakCell.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/AttributedTextHelpers.hpp"
#include "Zova/kit/ConstraintHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"

namespace zova {

namespace {

using StreakImage = StreakCell::StreakImage;

// The order matters: streakImageCase keeps the last entry that is not above its value, so the raw
// values must rise along this table. A new picture belongs at its place in that order, and needs a
// name in imageName too.
constexpr std::array<StreakImage, 7> StreakImageCases = {StreakImage::pending, StreakImage::lost,    StreakImage::level0,
                                                         StreakImage::level1,  StreakImage::level4,  StreakImage::level16,
                                                         StreakImage::level32};
constexpr double StreakCardInset = 16;
constexpr double StreakImageWidth = 60;
constexpr double StreakFooterImageWidth = 14;
constexpr double StreakBadgeInset = 3;
// The space under the card's content, in points. The smaller value goes with the best streak
// footer; the code that shows or hides the footer writes the matching constant.
constexpr double StreakBottomWithoutFooter = 20;
constexpr double StreakBottomWithFooter = 10;
constexpr const char* StreakFooterSymbol = "flame.fill";

std::string streakText(std::string_view key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(std::string(key)); }

// A cell being made or measured is in no window: it takes the key window's text size then.
platform::ContentSizeCategory streakCategory(const platform::TraitCollection& traits) {
    auto category = traits.preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    return category;
}

// Joins the parts that nonBlankStrings lets through. The comma goes in front of a part once
// something is already in the result, so "A" and "B" give "A, B" and a single part comes out bare.
std::string streakJoined(const std::vector<std::optional<std::string>>& parts) {
    std::string joined;
    for (const auto& part : StringListAdditions::nonBlankStrings(parts)) joined += (joined.empty() ? "" : ", ") + part;
    return joined;
}

// Layout margins affect a stack's arranged views only with relative arrangement switched on. The
// margins are read first and just the right one is changed, so the other three keep their values.
void streakSetMargins(platform::StackView& stack, double trailing) {
    stack.setLayoutMarginsRelativeArrangement(true);
    auto margins = stack.layoutMargins();
    margins.right = trailing;
    stack.setLayoutMargins(margins);
}

// Makes the card's views and their constraints, then publishes the ones the cell needs later as
// outlets. Values set here are starting values: updateLayout and the configure methods change
// axes, widths and the bottom space afterwards.
void buildStreakCellLayout(platform::LayoutBuilder& build) {
    auto cell = build.makeTopLevel<StreakCell>(platform::Rect{0, 0, 343, 150});
    auto content = cell->contentView();
    content->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
    content->layer()->setCornerRadius(12);
    // Clips the content to the rounded corners set on the line above.
    content->layer()->setMasksToBounds(true);

    // The picture with the count badge on its lower trailing corner.
    auto container = build.make<platform::View>();
    container->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto picture = build.make<platform::ImageView>();
    picture->setContentMode(platform::ContentMode::ScaleAspectFit);
    picture->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(picture);
    // Added before the number, so it lies behind it. The number clips its own layer for its round
    // corners, which would cut off a shadow drawn there; this separate view carries the shadow
    // instead.
    auto shadow = build.make<platform::View>();
    shadow->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(shadow);
    auto number = build.make<PaddingLabel>();
    number->setTranslatesAutoresizingMaskIntoConstraints(false);
    number->setTextAlignment(platform::TextAlignment::Center);
    number->setTextColor(platform::Color::white());
    // Falls back to the system orange when the named colour cannot be found.
    number->setBackgroundColor(platform::Color::named("Pumpkin").value_or(platform::SystemColor::systemOrange()));
    container->addSubview(number);

    auto title = build.make<platform::Label>();
    title->setTextColor(platform::SystemColor::label());
    title->setNumberOfLines(0);
    auto message = build.make<platform::Label>();
    message->setNumberOfLines(0);
    auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, message});
    labels->setAxis(platform::LayoutAxis::Vertical);
    labels->setSpacing(4);

    auto main = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{container, labels});
    main->setSpacing(12);
    main->setAlignment(platform::StackView::Alignment::Center);

    auto footerImage = build.make<platform::ImageView>(platform::systemImageNamed(StreakFooterSymbol));
    footerImage->setContentMode(platform::ContentMode::ScaleAspectFit);
    footerImage->setTintColor(platform::SystemColor::systemOrange());
    footerImage->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto info = build.make<platform::Label>();
    info->setTextColor(platform::SystemColor::secondaryLabel());
    info->setNumberOfLines(0);
    auto weeks = build.make<platform::Label>();
    weeks->setTextColor(platform::SystemColor::label());
    weeks->setNumberOfLines(0);
    auto footerContent = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{footerImage, info, weeks});
    footerContent->setSpacing(6);
    footerContent->setAlignment(platform::StackView::Alignment::Center);
    auto rule = build.make<platform::View>();
    rule->setBackgroundColor(platform::SystemColor::separator());
    rule->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto footer = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{rule, footerContent});
    footer->setAxis(platform::LayoutAxis::Vertical);
    footer->setSpacing(10);

    auto outer = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{main, footer});
    outer->setAxis(platform::LayoutAxis::Vertical);
    outer->setSpacing(12);
    outer->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(outer);

    // These four constraints are kept in variables because they are also outlets: their constants,
    // or for the ratio the whole constraint, are changed after loading.
    auto containerWidth = container->widthAnchor().constraintEqualToConstant(StreakImageWidth);
    auto footerImageWidth = footerImage->widthAnchor().constraintEqualToConstant(StreakFooterImageWidth);
    // Written from the content's bottom to the stack's, so a positive constant means free space:
    // with 20, the stack ends 20 points above the card's lower edge.
    auto bottom = content->bottomAnchor().constraintEqualTo(outer->bottomAnchor(), StreakBottomWithoutFooter);
    // Ties the badge's width to its height; updateNumberBadge exchanges this constraint when the
    // count gets longer.
    auto ratio = number->widthAnchor().constraintEqualTo(number->heightAnchor(), StreakCell::RoundRatio, 0);
    // Heights of the picture container and the footer image follow their widths, so changing one
    // constant resizes both sides. The badge reaches past the container by 4 points at the
    // trailing edge and 2 at the bottom, and the shadow view is pinned to the badge on all four
    // sides to share its frame.
    platform::LayoutConstraint::activate({
        containerWidth,
        container->heightAnchor().constraintEqualTo(container->widthAnchor()),
        picture->topAnchor().constraintEqualTo(container->topAnchor()),
        picture->leadingAnchor().constraintEqualTo(container->leadingAnchor()),
        picture->trailingAnchor().constraintEqualTo(container->trailingAnchor()),
        picture->bottomAnchor().constraintEqualTo(container->bottomAnchor()),
        number->trailingAnchor().constraintEqualTo(container->trailingAnchor(), 4),
        number->bottomAnchor().constraintEqualTo(container->bottomAnchor(), 2),
        ratio,
        shadow->topAnchor().constraintEqualTo(number->topAnchor()),
        shadow->leadingAnchor().constraintEqualTo(number->leadingAnchor()),
        shadow->trailingAnchor().constraintEqualTo(number->trailingAnchor()),
        shadow->bottomAnchor().constraintEqualTo(number->bottomAnchor()),
        footerImageWidth,
        footerImage->heightAnchor().constraintEqualTo(footerImage->widthAnchor()),
        rule->heightAnchor().constraintEqualToConstant(0.5),
        outer->topAnchor().constraintEqualTo(content->topAnchor(), StreakCardInset),
        outer->leadingAnchor().constraintEqualTo(content->leadingAnchor(), StreakCardInset),
        content->trailingAnchor().constraintEqualTo(outer->trailingAnchor(), StreakCardInset),
        bottom,
    });

    // Each name has to be spelled as in the constructor's declareOutlet calls, since the name is
    // what links a view to its member.
    build.outlet(cell, "mainStackView", main);
    build.outlet(cell, "fullFooterStackView", footer);
    build.outlet(cell, "footerContentStackView", footerContent);
    build.outlet(cell, "stackViewBottomConstraint", bottom);
    build.outlet(cell, "imageContainerWidthConstraint", containerWidth);
    build.outlet(cell, "footerImageWidthConstraint", footerImageWidth);
    build.outlet(cell, "imageView", picture);
    build.outlet(cell, "numberLabelShadowView", shadow);
    build.outlet(cell, "numberLabel", number);
    build.outlet(cell, "titleLabel", title);
    build.outlet(cell, "descriptionLabel", message);
    build.outlet(cell, "maxStreakWeeksLabel", weeks);
    build.outlet(cell, "maxStreakInfoMessage", info);
    build.outlet(cell, "aspectRatioConstraint", ratio);
    build.outlet(cell, "labelStackView", labels);
}

}  // namespace

// ---- Pictures -------------------------------------------------------------------------------------

std::optional<StreakImage> StreakCell::streakImageFromRawValue(std::int64_t raw) {
    // Accepts exact raw values only, unlike streakImageCase, which rounds down to a case.
    for (auto image : StreakImageCases)
        if (static_cast<std::int64_t>(image) == raw) return image;
    return std::nullopt;
}

const char* StreakCell::imageName(StreakImage image) {
    // Without a default, compilers can warn when a new enumerator has no name here. The empty
    // string below is reached only by a value outside the enumerators.
    switch (image) {
        case StreakImage::pending: return "streak_pending";
        case StreakImage::lost: return "streak_lost";
        case StreakImage::level0: return "streak0";
        case StreakImage::level1: return "streak1";
        case StreakImage::level4: return "streak4";
        case StreakImage::level16: return "streak16";
        case StreakImage::level32: return "streak32";
    }
    return "";
}

std::shared_ptr<platform::Image> StreakCell::image(StreakImage image) { return platform::Image::named(imageName(image)); }

// Rounds a number down to a picture: the loop goes on after a match, so the last entry not above
// the value wins. Among entries with the raw values 1, 4 and 16, the value 5 keeps the one with 4.
// A value below every entry gives nullopt.
std::optional<StreakImage> StreakCell::streakImageCase(std::int64_t value) {
    std::optional<StreakImage> found;
    for (auto image : StreakImageCases)
        if (static_cast<std::int64_t>(image) <= value) found = image;
    return found;
}

// Null when no case fits the value, which makes showImage clear the picture.
std::shared_ptr<platform::Image> StreakCell::streakImage(std::int64_t value) {
    auto found = streakImageCase(value);
    return found ? image(*found) : nullptr;
}

// ---- Set-up ---------------------------------------------------------------------------------------

StreakCell::StreakCell() : StreakCell(platform::Rect{}) {}

// Declares the outlets by name so that loading the layout can fill the members. A cell made
// directly from a frame has no views connected yet, which is why the methods below test each
// outlet before using it.
StreakCell::StreakCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("mainStackView", mainStackView_);
    declareOutlet("fullFooterStackView", fullFooterStackView_);
    declareOutlet("footerContentStackView", footerContentStackView_);
    declareOutlet("stackViewBottomConstraint", stackViewBottomConstraint_);
    declareOutlet("imageContainerWidthConstraint", imageContainerWidthConstraint_);
    declareOutlet("footerImageWidthConstraint", footerImageWidthConstraint_);
    declareOutlet("imageView", imageView_);
    declareOutlet("numberLabelShadowView", numberLabelShadowView_);
    declareOutlet("numberLabel", numberLabel_);
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("descriptionLabel", descriptionLabel_);
    declareOutlet("maxStreakWeeksLabel", maxStreakWeeksLabel_);
    declareOutlet("maxStreakInfoMessage", maxStreakInfoMessage_);
    declareOutlet("aspectRatioConstraint", aspectRatioConstraint_);
    declareOutlet("labelStackView", labelStackView_);
}

// Has to run before loadFromLayout, which returns null for a layout name that is not registered.
void StreakCell::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildStreakCellLayout); }

std::shared_ptr<StreakCell> StreakCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // Takes the last of the loaded objects; the cast turns an object of another class into null,
    // so callers have to test the result.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<StreakCell>(objects.back());
}

void StreakCell::awakeFromNib() {
    GridCell::awakeFromNib();
    // Looked up once and handed to each font call, so all labels start from the same text size
    // even while the cell is in no window.
    const auto category = streakCategory(traitCollection());
    if (auto title = titleLabel()) {
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Semibold, true, category));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    if (auto message = descriptionLabel()) {
        message->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote, category));
        message->setAdjustsFontForContentSizeCategory(true);
        message->setTextColor(platform::SystemColor::secondaryLabel());
    }
    if (auto number = numberLabel()) {
        number->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Bold, true, category));
        number->setAdjustsFontForContentSizeCategory(true);
        // Needed for the rounded corners to cut the badge's background colour.
        number->layer()->setMasksToBounds(true);
        number->setUsesRoundedCorners(true);
    }
    // Both footer labels share one style; the test skips a label that is not connected.
    for (auto footerLabel : {maxStreakInfoMessage(), maxStreakWeeksLabel()}) {
        if (!footerLabel) continue;
        footerLabel->setFont(platform::Font::preferredFont(platform::TextStyle::Footnote, category));
        footerLabel->setAdjustsFontForContentSizeCategory(true);
    }
    // This text does not depend on the streak, so it is set once here, while the week count beside
    // it is set by updateBestStreak.
    if (auto info = maxStreakInfoMessage()) info->setText(streakText(AllTimeBestKey));
    if (auto labels = labelStackView()) labels->setIsAccessibilityElement(true);
    if (auto footer = fullFooterStackView()) footer->setIsAccessibilityElement(true);
    setIsAccessibilityElement(true);
}

// ---- Filling --------------------------------------------------------------------------------------

void StreakCell::configure(const std::shared_ptr<NUVWeeklyStreak>& streak, const std::shared_ptr<NUVStreakLevel>& level) {
    // Stored first, because the configure helpers and updateBestStreak read the members and take
    // no arguments.
    streak_ = streak;
    streakLevel_ = level;
    // Axes and widths are brought up to date before the content goes in. A badge still hidden from
    // an earlier use is skipped there, so its insets are set again further down.
    updateLayout(traitCollection());
    for (auto stack : {footerContentStackView(), labelStackView()})
        if (stack) streakSetMargins(*stack, trailingStackPadding_);

    // A learner without a streak record has not started one.
    const auto progress = streak ? streak->progressValue() : WeeklyStreakProgress::notStarted;
    if (progress == WeeklyStreakProgress::notStarted) {
        configureNotStarted();
    } else if (progress == WeeklyStreakProgress::lost) {
        configureLost();
    } else {
        // A reused cell may come from one of the other two looks, both of which hide the badge and
        // its shadow.
        if (auto number = numberLabel()) number->setHidden(false);
        if (auto shadow = numberLabelShadowView()) shadow->setHidden(false);
        std::string message;
        // streak cannot be null here, since a missing record was treated as not started above. An
        // unset complete flag counts as a week still pending.
        if (!streak->complete().value_or(false)) {
            message = streakText(PendingMessageKey);
            showImage(static_cast<std::int64_t>(StreakImage::pending));
        } else {
            message = streakText(level && level->messageKey() ? std::string(*level->messageKey()) : std::string());
            const auto levelValue = level ? level->level() : std::nullopt;
            // A level other than 0 chooses the picture by rounding down. With level 0 or none, the
            // best count decides: a best of 3 shows the lost picture, a best of 0 or unset shows
            // level0.
            if (levelValue && *levelValue != 0) showImage(*levelValue);
            else showImage(static_cast<std::int64_t>(streak->maxCount().value_or(0) > 0 ? StreakImage::lost : StreakImage::level0));
        }
        const auto count = streak->count();
        // An unset count becomes empty text. It also fails the comparison with 1 below, so it
        // takes the plural wording.
        const std::string countText = count ? std::to_string(*count) : std::string();
        std::string weeks;
        if (count == 1) {
            // Lowercased because the phrase is inserted into the message; updateBestStreak uses
            // the same keys for a text of its own and keeps their case.
            weeks = platform::Text::lowercased(platform::TextTemplate::fill(streakText(WeekCompletedKey), {countText}));
            currentStreakAccessibilityString_ = platform::TextTemplate::fill(streakText(CurrentWeekAccessibilityKey), {});
        } else {
            weeks = platform::Text::lowercased(platform::TextTemplate::fill(streakText(WeeksCompletedKey), {countText}));
            currentStreakAccessibilityString_ = platform::TextTemplate::fill(streakText(CurrentWeeksAccessibilityKey), {countText});
        }
        // These attributes go on the inserted week phrase alone, so it stands out in bold from the
        // rest of the message.
        platform::TextAttributes bold;
        bold.font = FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Bold, true,
                                                  streakCategory(traitCollection()));
        bold.foregroundColor = platform::SystemColor::label();
        // Fills the footer, and has to come before updateStackLabels, which reads the footer's
        // text.
        updateBestStreak();
        // The message is only ever filled: a downloaded table may replace it.
        if (auto label = descriptionLabel())
            label->setAttributedText(AttributedTextHelpers::formatWithAttributedArguments(
                platform::AttributedString(message), {platform::AttributedString(weeks, bold)}));
        // Without a count the text is removed, so a reused cell does not keep an old number.
        if (auto number = numberLabel()) number->setText(count ? std::optional<std::string>(countText) : std::nullopt);
        if (auto title = titleLabel())
            title->setText(streakText(level && level->titleKey() ? std::string(*level->titleKey()) : std::string()));
        if (auto number = numberLabel()) {
            // The inset grows with the text size but does not fall below 3: a scaled value of 2.5
            // gives 3, a scaled value of 4 stays 4.
            const double inset = std::max(platform::FontMetrics(platform::TextStyle::Body)
                                              .scaledValue(StreakBadgeInset, streakCategory(traitCollection())),
                                          StreakBadgeInset);
            number->setInsets(inset, inset, inset, inset);
        }
        // Runs after the text is set, because the badge's proportions depend on the number's
        // length.
        updateNumberBadge();
    }
    // Reads the finished texts back from the labels, so each branch above has to have set its own
    // by now.
    updateStackLabels();
    // Asks for a layout pass, in which the badge's shadow is drawn again from its final bounds.
    setNeedsLayout();
}

void StreakCell::updateStackLabels() {
    auto title = titleLabel();
    auto message = descriptionLabel();
    // Both labels are joined into one spoken text for the stack. A label that is missing or has no
    // text contributes nothing.
    if (auto labels = labelStackView())
        labels->setAccessibilityLabel(streakJoined({title ? title->text() : std::nullopt, message ? message->text() : std::nullopt}));
    auto info = maxStreakInfoMessage();
    auto weeks = maxStreakWeeksLabel();
    if (auto footer = fullFooterStackView())
        footer->setAccessibilityLabel(streakJoined({info ? info->text() : std::nullopt, weeks ? weeks->text() : std::nullopt}));
}

// The look without a running streak: no badge, no footer, and title and message from the level
// record. It hides the footer itself and does not call updateBestStreak, so an earlier best streak
// is not shown as text; it still affects the picture.
void StreakCell::configureNotStarted() {
    if (auto number = numberLabel()) number->setHidden(true);
    if (auto shadow = numberLabelShadowView()) shadow->setHidden(true);
    if (auto footer = fullFooterStackView()) footer->setHidden(true);
    // Restores the wider space, which a previous use of the cell with a footer may have reduced.
    if (auto bottom = stackViewBottomConstraint()) bottom->setConstant(StreakBottomWithoutFooter);
    const auto& level = streakLevel_;
    if (auto message = descriptionLabel())
        message->setText(streakText(level && level->messageKey() ? std::string(*level->messageKey()) : std::string()));
    if (auto title = titleLabel())
        title->setText(streakText(level && level->titleKey() ? std::string(*level->titleKey()) : std::string()));
    // A best count of 5 means there was a streak before and gives the lost picture; 0, unset or no
    // record at all gives level0.
    const bool hadOne = streak_ && streak_->maxCount().value_or(0) > 0;
    showImage(static_cast<std::int64_t>(hadOne ? StreakImage::lost : StreakImage::level0));
}

// Differs from the not started look in two ways: the footer can stay, through updateBestStreak,
// and title and message are fixed texts, not the level's.
void StreakCell::configureLost() {
    if (auto number = numberLabel()) number->setHidden(true);
    if (auto shadow = numberLabelShadowView()) shadow->setHidden(true);
    updateBestStreak();
    if (auto message = descriptionLabel()) message->setText(streakText(LostMessageKey));
    if (auto title = titleLabel()) title->setText(streakText(LostTitleKey));
    const bool hadOne = streak_ && streak_->maxCount().value_or(0) > 0;
    showImage(static_cast<std::int64_t>(hadOne ? StreakImage::lost : StreakImage::level0));
}

// Sets the footer's visibility, the space under it, its text and the spoken form together. Both
// accessibilityLabel and describeInto use the footer's hidden flag to decide whether the best
// streak is mentioned.
void StreakCell::updateBestStreak() {
    auto footer = fullFooterStackView();
    auto bottom = stackViewBottomConstraint();
    const auto best = streak_ ? streak_->maxCount() : std::nullopt;
    // Without a stored best count the method ends here. The old spoken text stays in its member,
    // but it is not read while the footer is hidden.
    if (!best) {
        if (footer) footer->setHidden(true);
        if (bottom) bottom->setConstant(StreakBottomWithoutFooter);
        return;
    }
    if (footer) footer->setHidden(*best < 1);
    if (bottom) bottom->setConstant(StreakBottomWithFooter);
    const std::string bestText = std::to_string(*best);
    std::string weeks;
    // One week has its own wording, and its spoken form takes no number; 2 or more, and 0, use the
    // plural texts with the number filled in.
    if (*best == 1) {
        weeks = platform::TextTemplate::fill(streakText(WeekCompletedKey), {bestText});
        bestStreakAccessibilityString_ = platform::TextTemplate::fill(streakText(BestWeekAccessibilityKey), {});
    } else {
        weeks = platform::TextTemplate::fill(streakText(WeeksCompletedKey), {bestText});
        bestStreakAccessibilityString_ = platform::TextTemplate::fill(streakText(BestWeeksAccessibilityKey), {bestText});
    }
    if (auto label = maxStreakWeeksLabel()) label->setText(weeks);
}

void StreakCell::showImage(std::int64_t value) {
    // The case is remembered beside the picture because describeInto prints its name, which cannot
    // be told from the image view.
    shownImage_ = streakImageCase(value);
    if (auto picture = imageView()) picture->setImage(streakImage(value));
}

// ---- Layout ---------------------------------------------------------------------------------------

void StreakCell::updateLayout(const std::optional<platform::TraitCollection>& traits) {
    // Given traits win over the cell's own; either way streakCategory fills in an unspecified text
    // size.
    const auto category = streakCategory(traits ? *traits : traitCollection());
    // The comparison relies on the categories being ordered from small to large. ExtraExtraLarge
    // itself still puts picture and text side by side; the next size up stacks them.
    const bool big = category > platform::ContentSizeCategory::ExtraExtraLarge;
    if (auto main = mainStackView()) {
        main->setAxis(big ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        main->setAlignment(big ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
    }
    // The footer turns together with the main stack, so its texts get the full width at large
    // sizes as well.
    if (auto footer = footerContentStackView()) footer->setAxis(big ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    // 14 points is the lower limit: a scaled width of 12 stays at 14, one of 21 is used as it is.
    // The image's height follows through its own constraint.
    if (auto width = footerImageWidthConstraint())
        width->setConstant(std::max(platform::FontMetrics(platform::TextStyle::Caption1).scaledValue(StreakFooterImageWidth, category),
                                    StreakFooterImageWidth));
    // The same rule for the picture, with 60 points as the smallest width; the square container
    // takes its height from it.
    if (auto width = imageContainerWidthConstraint())
        width->setConstant(std::max(platform::FontMetrics(platform::TextStyle::Body).scaledValue(StreakImageWidth, category),
                                    StreakImageWidth));
    auto number = numberLabel();
    // A hidden badge needs no insets or shape now; configure sets both when it shows the badge
    // again.
    if (number && !number->isHidden()) {
        const double inset =
            std::max(platform::FontMetrics(platform::TextStyle::Body).scaledValue(StreakBadgeInset, category), StreakBadgeInset);
        number->setInsets(inset, inset, inset, inset);
        updateNumberBadge();
    }
}

void StreakCell::updateNumberBadge() {
    auto number = numberLabel();
    if (!number) return;
    const auto text = number->text();
    // Up to two characters keep the round shape, three or more get the wide one: "12" is round,
    // "104" is wide. A badge without text counts as round. Length is measured in UTF-16 units.
    const double wanted = (!text || platform::Text::utf16Length(*text) < 3) ? RoundRatio : WideRatio;
    // The multipliers are floating-point numbers, so they are compared with a small tolerance.
    // When the shape already fits, the constraint is left alone, which matters because this runs
    // during layout.
    if (auto ratio = aspectRatioConstraint(); ratio && std::abs(ratio->multiplier() - wanted) > 1e-9) {
        // The ratio is changed by making a new constraint with the wanted multiplier. The old one
        // is switched off before the new one goes on, so two different ratios are not in force at
        // once.
        auto replaced = ConstraintHelpers::withMultiplier(*ratio, wanted);
        ratio->setActive(false);
        replaced->setActive(true);
        // The member must point to the active constraint, since the next call compares against its
        // multiplier and switches it off if needed.
        aspectRatioConstraint_ = replaced;
    }
    auto shadow = numberLabelShadowView();
    if (!shadow) return;
    // Every pass, not only when the ratio changes: the badge's bounds are known only after layout.
    const auto bounds = number->bounds();
    // Half the height as corner radius gives round ends: a badge 20 points high gets a radius of
    // 10. The shadow view has no background of its own, so the path supplies the outline that
    // casts the shadow.
    shadow->layer()->setShadowPath(platform::Path::roundedRect(bounds, bounds.size.height / 2));
    shadow->layer()->setShadowColor(platform::Color::black());
    shadow->layer()->setShadowOffset({1, 1});
    shadow->layer()->setShadowRadius(3);
    shadow->layer()->setShadowOpacity(0.1f);
}

void StreakCell::layoutSubviews() {
    // The base class goes first, so the badge is measured after its pass and not before.
    GridCell::layoutSubviews();
    if (auto number = numberLabel(); number && !number->isHidden()) updateNumberBadge();
}

void StreakCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // The labels adjust their fonts themselves; axes, image widths and badge insets do not, so
    // they are worked out again here.
    updateLayout(traitCollection());
}

platform::Size StreakCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    // The size comes from the content view, which holds the constraints on the card's stack, so a
    // measured height includes the insets and the current bottom space.
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// ---- Accessibility and description ----------------------------------------------------------------

std::optional<std::string> StreakCell::accessibilityLabel() const {
    auto title = titleLabel();
    auto message = descriptionLabel();
    std::string heading = title ? title->text().value_or("") : std::string();
    const std::string body = message ? message->text().value_or("") : std::string();
    // Title and message are joined by a space, and only if both have text, so that they read as
    // one part before the comma-separated rest.
    heading += (heading.empty() || body.empty() ? "" : " ") + body;
    auto number = numberLabel();
    auto footer = fullFooterStackView();
    // Spoken streak texts are included only while their views are visible. This keeps out strings
    // left in the members by an earlier configure, as after a switch from a running streak to one
    // not started.
    return streakJoined({heading, number && !number->isHidden() ? std::optional<std::string>(currentStreakAccessibilityString_) : std::nullopt,
                         footer && !footer->isHidden() ? std::optional<std::string>(bestStreakAccessibilityString_) : std::nullopt});
}

void StreakCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // Adds the picture's name, the badge and the best streak as words, each only when present or
    // visible, so the description matches what the card shows.
    if (shownImage_) node.addWord(std::string("image: ") + imageName(*shownImage_));
    if (auto number = numberLabel(); number && !number->isHidden()) node.addWord("badge: " + number->text().value_or(""));
    if (auto footer = fullFooterStackView(); footer && !footer->isHidden())
        if (auto weeks = maxStreakWeeksLabel()) node.addWord("best: " + weeks->text().value_or(""));
}

}  // namespace zova
