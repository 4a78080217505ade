/*
 * Builds and fills the card that offers a program to join: a gradient behind a picture, a title, a
 * description and a join capsule. The registered layout makes the views and connects them to the
 * outlets the constructor declares; awakeFromNib then sets the fonts and lets configureLayout
 * choose line limits, axis and capsule. Configuring stores the program and starts its picture, and
 * a trait change repeats layout and picture from that stored program. The wanted picture's path
 * links each load to the program on show, so a late picture cannot land on a reused card.
 */
#include "Zova/programs/cells/OptInProgramCell.hpp"

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ButtonConfiguration.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/GradientView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/OptInProgramPicture.hpp"
#include "Zova/programs/cells/OptInProgramSpokenLabel.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

constexpr const char* OptInCardDescriptionKey = "VST.DISCOVER.PROGRAMS.DESCRIPTION";
constexpr const char* OptInCardJoinKey = "VST.PROGRAM.OPT-IN.ALERT.JOIN";

// A card being measured is in no window: it takes the key window's traits then.
platform::TraitCollection optInCardTraits(const platform::View& view) {
    // Both values have to be unspecified before the current traits step in; one that is set is
    // enough to keep the view's own.
    const auto& own = view.traitCollection();
    if (own.preferredContentSizeCategory == platform::ContentSizeCategory::Unspecified &&
        own.userInterfaceStyle == platform::UserInterfaceStyle::Unspecified)
        return platform::TraitCollection::current();
    return own;
}

// The gradient's deep blue, so the capsule's title reads as part of the card.
const platform::Color OptInCardJoinTitleColor = platform::Color::fromHex(0x1F6FD1);

std::string optInCardLocalized(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// Goes through the other constructor, so the outlets are declared whichever one is used.
OptInProgramCell::OptInProgramCell() : OptInProgramCell(platform::Rect{}) {}

// These names have to match the ones registerLayout connects at its end, letter for letter.
OptInProgramCell::OptInProgramCell(platform::Rect frame) : GridCell(frame) {
    declareOutlet("programImageView", programImageView_);
    declareOutlet("programTitleLabel", programTitleLabel_);
    declareOutlet("programSubtitleLabel", programSubtitleLabel_);
    declareOutlet("joinButton", joinButton_);
    declareOutlet("gradientView", gradientView_);
    declareOutlet("labelsStackView", labelsStackView_);
    declareOutlet("focusHighlightView", focusHighlightView_);
}

// Stores a recipe under the layout's name; the views are made when it is loaded. Fonts, gradient
// direction, line limits and the capsule are left to awakeFromNib, because they depend on traits
// or on connected outlets.
void OptInProgramCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // The starting frame only; the constraints decide the final size. At a width of 322 the
        // texts and the button share 322 - 14 - 56 - 12 - 14 = 226.
        constexpr double width = 322, height = 120, margin = 14, picture = 56;
        auto cell = build.makeTopLevel<OptInProgramCell>(platform::Rect{0, 0, width, height});
        auto content = cell->contentView();

        auto gradient = build.make<GradientView>();
        gradient->setFirstColor(platform::Color::dynamic(platform::Color::fromHex(0x1F6FD1), platform::Color::fromHex(0x16407A)));
        gradient->setSecondColor(platform::Color::dynamic(platform::Color::fromHex(0x5FA8F5), platform::Color::fromHex(0x2A6FB8)));
        // Without this, constraints derived from the frame would conflict with the ones activated
        // below. The same goes for the other views pinned by hand; a stack view takes care of
        // those it arranges.
        gradient->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(gradient);

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::ScaleAspectFill);
        // A picture that fills its square can reach beyond it, and the rounded corners need the
        // clipping too.
        image->setClipsToBounds(true);
        image->layer()->setCornerRadius(8);
        // Faint white marks the picture's place while there is none.
        image->setBackgroundColor(platform::Color(1, 1, 1, 0.2));
        image->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(image);

        auto title = build.make<platform::Label>();
        title->setTextColor(platform::Color::white());
        auto subtitle = build.make<platform::Label>();
        subtitle->setTextColor(platform::Color(1, 1, 1, 0.85));
        auto texts = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, subtitle});
        texts->setAxis(platform::LayoutAxis::Vertical);
        texts->setSpacing(2);
        // The texts hug at 240 and the button at 760, so spare width goes to the texts. When width
        // is short the texts give way first, at 740 against 760, so they wrap while the join title
        // stays whole.
        texts->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        texts->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);

        auto join = build.make<platform::Button>(platform::Button::Type::Custom);
        join->setTitleColor(platform::Color::fromHex(0x1F6FD1));
        join->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
        join->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);

        auto labels = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{texts, join});
        labels->setSpacing(10);
        labels->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(labels);

        // Over everything, shown by the screen while the card has keyboard or pointer focus.
        auto focus = build.make<platform::View>(platform::Rect{});
        focus->setBackgroundColor(platform::Color::clear());
        focus->layer()->setBorderWidth(3);
        focus->layer()->setBorderColor(NUVColorAdditions::namedColor("GlobalTint"));
        focus->layer()->setCornerRadius(8);
        focus->setHidden(true);
        // The frame covers the whole card and would otherwise take the taps meant for the join
        // button.
        focus->setUserInteractionEnabled(false);
        focus->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(focus);

        // Pins a view to all four edges of the content; used for the gradient at the back and the
        // focus frame at the front.
        auto pin = [&](const std::shared_ptr<platform::View>& view) {
            return std::vector<std::shared_ptr<platform::LayoutConstraint>>{
                view->topAnchor().constraintEqualTo(content->topAnchor()), view->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
                content->trailingAnchor().constraintEqualTo(view->trailingAnchor()),
                content->bottomAnchor().constraintEqualTo(view->bottomAnchor())};
        };
        // The bottom distances of picture and labels are minimums, so the taller of the two
        // decides the height. With labels 40 high the picture needs 14 + 56 + 14 = 84; with labels
        // 100 high the card grows to 128. Equal distances for both would conflict whenever their
        // heights differ.
        auto constraints = pin(gradient);
        for (auto& c : pin(focus)) constraints.push_back(c);
        for (auto& c : std::vector<std::shared_ptr<platform::LayoutConstraint>>{
                 image->leadingAnchor().constraintEqualTo(content->leadingAnchor(), margin),
                 image->topAnchor().constraintEqualTo(content->topAnchor(), margin),
                 image->widthAnchor().constraintEqualToConstant(picture), image->heightAnchor().constraintEqualToConstant(picture),
                 content->bottomAnchor().constraintGreaterThanOrEqualTo(image->bottomAnchor(), margin),
                 labels->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 12),
                 content->trailingAnchor().constraintEqualTo(labels->trailingAnchor(), margin),
                 labels->topAnchor().constraintEqualTo(content->topAnchor(), margin),
                 content->bottomAnchor().constraintGreaterThanOrEqualTo(labels->bottomAnchor(), margin)})
            constraints.push_back(c);
        // Comes after all views have been added, since a constraint can only be activated between
        // views that share an ancestor.
        platform::LayoutConstraint::activate(constraints);

        build.outlet(cell, "programImageView", image);
        build.outlet(cell, "programTitleLabel", title);
        build.outlet(cell, "programSubtitleLabel", subtitle);
        build.outlet(cell, "joinButton", join);
        build.outlet(cell, "gradientView", gradient);
        build.outlet(cell, "labelsStackView", labels);
        build.outlet(cell, "focusHighlightView", focus);
    });
}

// Gives null when the layout is not registered, when it holds no objects, or when its last object
// is not this kind of cell; callers have to check.
std::shared_ptr<OptInProgramCell> OptInProgramCell::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<OptInProgramCell>(objects.back());
}

// Relies on connected outlets, so it suits a card that comes from the layout.
void OptInProgramCell::awakeFromNib() {
    GridCell::awakeFromNib();
    auto gradient = gradientView();
    // Setting the direction is followed by an explicit update, so that the gradient is drawn with
    // it.
    gradient->direction = GradientDirection::horizontal;
    gradient->updateGradient();
    const auto category = optInCardTraits(*this).preferredContentSizeCategory;
    programTitleLabel()->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Subheadline, platform::FontWeight::Semibold, true, category));
    // The fonts are set only here, so the labels have to follow later text size changes by
    // themselves; configureLayout does not touch them.
    programTitleLabel()->setAdjustsFontForContentSizeCategory(true);
    programSubtitleLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Footnote, platform::FontWeight::Regular, true, category));
    programSubtitleLabel()->setAdjustsFontForContentSizeCategory(true);
    // The capsule is the configuration's own background.
    joinButton()->setBackgroundColor(platform::Color::clear());
    layer()->setCornerRadius(8);
    // Cuts the gradient to the card's rounded corners.
    setClipsToBounds(true);
    // The card is one element for a screen reader, announced as a button, with its texts and join
    // title spoken together by accessibilityLabel.
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    // Keeps the picture's own colours when the system inverts the screen.
    programImageView()->setAccessibilityIgnoresInvertColors(true);
    configureLayout();
}

// Keeps the program so that a trait change can choose the picture again. A null program clears the
// title, while the description, the same for every program, is still set.
void OptInProgramCell::configureWithProgram(const std::shared_ptr<NUVProgram>& program) {
    program_ = program;
    programTitleLabel()->setText(program ? std::optional<std::string>(program->title()) : std::nullopt);
    programSubtitleLabel()->setText(optInCardLocalized(OptInCardDescriptionKey));
    loadProgramImage();
}

// Depends on the traits alone and not on the program, so it can run before the card is configured.
void OptInProgramCell::configureLayout() {
    const auto category = optInCardTraits(*this).preferredContentSizeCategory;
    // The larger limit is tested first, as sizes above it would also pass the second test. Large
    // keeps 2 and 2 lines, ExtraLarge gets 3 and 4, and AccessibilityLarge gets 4 and 5.
    int titleLines = 2, subtitleLines = 2;
    if (category >= platform::ContentSizeCategory::AccessibilityLarge) {
        titleLines = 4;
        subtitleLines = 5;
    } else if (category >= platform::ContentSizeCategory::ExtraLarge) {
        titleLines = 3;
        subtitleLines = 4;
    }
    programTitleLabel()->setNumberOfLines(titleLines);
    programSubtitleLabel()->setNumberOfLines(subtitleLines);

    // A separate test from the line limits: AccessibilityMedium still has 3 and 4 lines, but the
    // button already moves below the texts.
    const bool accessible = platform::isAccessibilityCategory(category);
    auto labels = labelsStackView();
    labels->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
    labels->setAlignment(accessible ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Center);
    labels->setDistribution(platform::StackView::Distribution::Fill);

    // The white capsule with the upper-cased join title, made anew for the text size.
    auto join = platform::ButtonConfiguration::filled();
    join.baseBackgroundColor = platform::Color::white();
    join.baseForegroundColor = OptInCardJoinTitleColor;
    join.buttonSize = platform::ButtonConfiguration::ButtonSize::Small;
    join.cornerStyle = platform::ButtonConfiguration::CornerStyle::Capsule;
    join.title = platform::Text::uppercased(optInCardLocalized(OptInCardJoinKey));
    join.contentInsets = platform::EdgeInsets{4, 11, 4, 11};
    // Holds the category by value because it can run after this method has returned. The font is
    // thus fixed to one text size, and a change of size needs a new configuration.
    join.titleTextAttributesTransformer = [category](platform::TextAttributes attributes) {
        attributes.font = FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Semibold, true, category);
        return attributes;
    };
    joinButton()->setConfiguration(std::move(join));
}

// Does nothing without a program, as when the traits change on a card waiting for reuse.
void OptInProgramCell::loadProgramImage() {
    if (!program_) return;
    auto level = program_->currentLevel();
    const bool dark = optInCardTraits(*this).userInterfaceStyle == platform::UserInterfaceStyle::Dark;
    const auto darkURL = level ? std::optional<std::string>(level->darkModeImageURL()) : std::nullopt;
    OptInProgramPicture picture;
    // Falls back to 0 when there is no level or the level has no id; without a level the address
    // stays unset too.
    picture.levelID = level ? level->levelID().value_or(0) : 0;
    // The dark kind needs both the dark style and a dark address. The address below is chosen by
    // the same test, so kind and address agree: in dark style without a dark address, both are the
    // ordinary ones.
    picture.kind = dark && darkURL ? NUVImageTypeProgramLevelDark : NUVImageTypeProgramLevel;
    if (level) picture.url = dark && darkURL ? darkURL : std::optional<std::string>(level->imageURL());
    // Set before the load starts, because the check passed to it compares against this path.
    wantedPicture_ = picture.path();
    // A weak pointer, so a load under way does not keep the card alive. The check fails once the
    // card is gone or wants another path, for example after reuse for a program with another
    // level. The card has to be owned by a shared pointer here.
    std::weak_ptr<OptInProgramCell> weakCell = std::static_pointer_cast<OptInProgramCell>(shared_from_this());
    picture.load(programImageView(), [weakCell](const std::string& path) {
        auto cell = weakCell.lock();
        return cell && cell->wantedPicture_ == path;
    });
}

// Locks the outlets itself, so a view that is missing only leaves its part out. The order is
// title, description, join.
std::optional<std::string> OptInProgramCell::accessibilityLabel() const {
    auto title = programTitleLabel_.lock();
    auto subtitle = programSubtitleLabel_.lock();
    auto join = joinButton_.lock();
    return optInProgramSpokenLabel({title ? title->text() : std::nullopt, subtitle ? subtitle->text() : std::nullopt,
                                    join ? join->titleLabel()->text() : std::nullopt});
}

// Clearing the wanted path makes a load still under way for the old program fail its check, and
// dropping the program keeps a trait change from bringing its picture back. The description stays,
// since configuring sets the same text again.
void OptInProgramCell::prepareForReuse() {
    GridCell::prepareForReuse();
    programImageView()->setImage(nullptr);
    programTitleLabel()->setText(std::nullopt);
    program_.reset();
    wantedPicture_.clear();
    focusHighlightView()->setHidden(true);
}

// A new text size needs other line limits and a new capsule, and a new style may need the other
// picture, so both are redone for any change.
void OptInProgramCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    configureLayout();
    loadProgramImage();
}

// Measures the content view, because the constraints that decide the height are attached there.
platform::Size OptInProgramCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

// Adds a word only for what is present, so a card without a title, or one whose focus frame is
// hidden, says nothing about it.
void OptInProgramCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    if (auto title = programTitleLabel_.lock(); title && title->text()) node.addWord("title: " + *title->text());
    if (auto join = joinButton_.lock(); join && join->titleLabel()->text()) node.addWord("button: " + *join->titleLabel()->text());
    if (auto focus = focusHighlightView_.lock(); focus && !focus->isHidden()) node.addWord("focused");
}

}  // namespace zova
