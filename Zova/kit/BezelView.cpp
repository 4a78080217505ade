/*
 * Builds, fills and times a brief confirmation square. registerLayout supplies the views, load
 * makes a bezel from them, and awakeFromNib styles it and leaves it transparent. Once the caller
 * has set the kind and added it to a view, configureBezel fills and places it, then queues show,
 * which queues hide, which queues the removal. These steps run on the main queue, each holding a
 * shared pointer to the bezel.
 */
#include "Zova/kit/BezelView.hpp"

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

namespace {
// The side in the layout, and the answer for text sizes without one of their own.
constexpr double DefaultSide = 144;
// The symbol's size against the square's side, so it grows with the square.
constexpr double SymbolScale = 0.3;
constexpr double TextInset = 8;
}  // namespace

using platform::ContentSizeCategory;

BezelView::BezelView() : BezelView(platform::Rect{}) {}

// The outlet names must match those connected in registerLayout, or imageView() and label() answer
// null. The fields are weak because the view tree owns both views.
BezelView::BezelView(platform::Rect frame) : View(frame) {
    declareOutlet("imageView", imageView_);
    declareOutlet("label", label_);
}

// The steps are the default 144 times 1.15, 1.25, 1.35, 1.45 and 1.6.
double BezelView::sideForCategory(ContentSizeCategory category) {
    switch (category) {
        case ContentSizeCategory::ExtraLarge:
        case ContentSizeCategory::ExtraExtraLarge: return 165.6;
        case ContentSizeCategory::ExtraExtraExtraLarge: return 180;
        case ContentSizeCategory::AccessibilityMedium:
        case ContentSizeCategory::AccessibilityLarge: return 194.4;
        case ContentSizeCategory::AccessibilityExtraLarge:
        case ContentSizeCategory::AccessibilityExtraExtraLarge: return 208.8;
        case ContentSizeCategory::AccessibilityExtraExtraExtraLarge: return 230.4;
        default: return DefaultSide;
    }
}

// Must run before load, which looks the layout up by the same name.
void BezelView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto bezel = build.makeTopLevel<BezelView>(platform::Rect{0, 0, DefaultSide, DefaultSide});
        bezel->layer()->setCornerRadius(CornerRadius);
        bezel->setClipsToBounds(true);

        auto image = build.make<platform::ImageView>();
        image->setContentMode(platform::ContentMode::Center);
        auto word = build.make<platform::Label>();
        word->setTextAlignment(platform::TextAlignment::Center);
        word->setAdjustsFontForContentSizeCategory(true);
        // One line, shrunk to fit the square at the largest text sizes rather than split mid-word.
        word->setNumberOfLines(1);
        word->setAdjustsFontSizeToFitWidth(true);
        word->setMinimumScaleFactor(0.5);

        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{image, word});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Center);
        stack->setSpacing(8);
        // Left on, the stack's autoresizing mask would turn into constraints that compete with the
        // ones below.
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        bezel->addSubview(stack);
        // The stack is centred and free to be narrower than the square, with at least 8 points
        // left at both sides. The word has its own limit, 128 points in a square of 144, which is
        // what makes its font shrink.
        platform::LayoutConstraint::activate({
            stack->centerXAnchor().constraintEqualTo(bezel->centerXAnchor()),
            stack->centerYAnchor().constraintEqualTo(bezel->centerYAnchor()),
            stack->leadingAnchor().constraintGreaterThanOrEqualTo(bezel->leadingAnchor(), TextInset),
            stack->trailingAnchor().constraintLessThanOrEqualTo(bezel->trailingAnchor(), -TextInset),
            word->widthAnchor().constraintLessThanOrEqualTo(bezel->widthAnchor(), -2 * TextInset),
        });
        build.outlet(bezel, "imageView", image);
        build.outlet(bezel, "label", word);
    });
}

// Answers the first top-level object that is a BezelView, and null when the layout gives none.
std::shared_ptr<BezelView> BezelView::load() {
    for (const auto& object : platform::LayoutResource::load(LayoutName, nullptr))
        if (auto bezel = std::dynamic_pointer_cast<BezelView>(object)) return bezel;
    return nullptr;
}

// Styling that needs the outlets connected, so it belongs here and not in the constructors. The
// button trait is added to the traits already there.
void BezelView::awakeFromNib() {
    setIsAccessibilityElement(true);
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
    auto tint = NUVColorAdditions::namedColor(TintColorName);
    if (auto word = label()) {
        word->setTextColor(tint);
        word->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold, true));
    }
    if (auto image = imageView()) image->setTintColor(tint);
    setBackgroundColor(platform::SystemColor::systemGray5());
    // Starts transparent so that show has something to fade in from.
    setAlpha(0);
}

// Reads the kind, the text size and the superview as they are now; later changes to them do not
// resize or move the bezel. Without a kind the word and the symbol are cleared. A bezel takes one
// call, since each call inserts a blur and queues a show.
void BezelView::configureBezel() {
    if (auto word = label()) word->setText(optionType ? std::optional<std::string>(title(*optionType)) : std::nullopt);
    double side = sideForCategory(traitCollection().preferredContentSizeCategory);
    if (auto image = imageView()) {
        // The symbol's point size follows the side: 43.2 for a square of 144, 69.12 for one of
        // 230.4.
        image->setImage(optionType ? platform::systemImageNamed(imageName(*optionType),
                                                                platform::SymbolConfiguration::withPointSize(side * SymbolScale))
                                   : nullptr);
    }
    // Before the centre, because setting a frame moves the centre too.
    setFrame({0, 0, side, side});
    // The middle of the superview's own area, wherever the superview itself stands.
    auto parent = superview();
    setCenter(parent ? parent->bounds().center() : platform::Point{0, 0});

    auto blur = std::make_shared<platform::VisualEffectView>(platform::BlurStyle::Prominent);
    blur->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A blur draws its own backdrop: it takes the square's corners itself.
    blur->layer()->setCornerRadius(layer()->cornerRadius());
    blur->setClipsToBounds(true);
    // Index 0 puts the blur behind the symbol and the word.
    insertSubview(blur, 0);
    platform::LayoutConstraint::activate({
        blur->leftAnchor().constraintEqualTo(leftAnchor()),
        blur->rightAnchor().constraintEqualTo(rightAnchor()),
        blur->bottomAnchor().constraintEqualTo(bottomAnchor()),
        blur->topAnchor().constraintEqualTo(topAnchor()),
    });

    // The queued block shares ownership, so the bezel lives until show has run even if its
    // superview lets it go. This needs a bezel owned by a shared_ptr, as load returns it.
    auto self = std::static_pointer_cast<BezelView>(shared_from_this());
    platform::DispatchQueue::main()->async([self] { self->show(); });
}

// Counted from here with displayTime 2, the fade-in ends at 0.25 seconds, the fade-out runs from 2
// to 2.25 and the removal comes at 2.3. displayTime is read now, so it can still be changed until
// this turn of the queue. Without a kind the announcement is empty.
void BezelView::show() {
    platform::Accessibility::shared().announce(optionType ? title(*optionType) : std::string());
    View::animate(FadeDuration, [this] { setAlpha(1); });
    auto self = std::static_pointer_cast<BezelView>(shared_from_this());
    platform::DispatchQueue::main()->asyncAfter(double(displayTime), [self] { self->hide(); });
}

// RemovalDelay must stay longer than FadeDuration, or the bezel would vanish in the middle of its
// fade.
void BezelView::hide() {
    View::animate(FadeDuration, [this] { setAlpha(0); });
    auto self = std::static_pointer_cast<BezelView>(shared_from_this());
    platform::DispatchQueue::main()->asyncAfter(RemovalDelay, [self] { self->removeFromSuperview(); });
}

// The screen reader gets the word on show, and nothing when the label is gone or has no text.
std::optional<std::string> BezelView::accessibilityLabel() const {
    auto word = label();
    return word ? word->text() : std::nullopt;
}

// Holds one entry in all cases, an empty string when there is no word.
std::vector<std::string> BezelView::accessibilityUserInputLabels() const {
    auto word = label();
    return {word ? word->text().value_or("") : std::string()};
}

void BezelView::describeInto(platform::DescribeNode& node) const {
    // Indexed by the kind's numeric value, so the order and number of names must follow
    // OptionTypes.
    static constexpr const char* kinds[] = {"saved", "liked", "disliked"};
    node.addWord(std::string("kind=") + (optionType ? kinds[int(*optionType)] : "none"));
}

}  // namespace zova
