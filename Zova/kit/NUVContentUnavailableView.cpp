/*
 * Shows a panel with an icon, a title and a message over the whole of a view. The content is
 * described once as a named layout, and fill loads it with the view as owner, which connects the
 * title outlet, then pins it to the bounds. Both make and awakeFromNib lead to fill, and a flag
 * lets it run once per view. The layout has to be registered before the first view is filled.
 */
#include "Zova/kit/NUVContentUnavailableView.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {
// Keeps the wrapped texts off the panel's edges (on the phone the readable guide is the width).
constexpr double TextInset = 8;
}  // namespace

using platform::Label;
using platform::View;

std::shared_ptr<NUVContentUnavailableView> NUVContentUnavailableView::make(platform::Rect frame) {
    auto view = std::make_shared<NUVContentUnavailableView>(frame);
    // Filling can't move into the constructor: it calls shared_from_this, which works only once a
    // shared_ptr owns the object. Code that constructs the view directly gets it empty until fill
    // runs.
    view->fill();
    return view;
}

NUVContentUnavailableView::NUVContentUnavailableView() : NUVContentUnavailableView(platform::Rect{}) {}

NUVContentUnavailableView::NUVContentUnavailableView(platform::Rect frame) : View(frame) {
    // The name must match the one given to build.outlet in the layout, or the title label is never
    // connected.
    declareOutlet("titleLabel", titleLabel_);
}

void NUVContentUnavailableView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // Looked up inside the builder, so the texts come from the localizer at the time the
        // layout is built.
        auto& texts = NUVLocalization::sharedLocalizer();
        auto content = build.makeTopLevel<View>();
        // Only a starting size; fill pins the content to the real bounds.
        content->setFrame({0, 0, 320, 240});

        platform::SymbolConfiguration symbol;
        symbol.pointSize = 44;
        auto icon = build.make<platform::ImageView>(platform::systemImageNamed("exclamationmark.bubble", symbol));
        icon->setTintColor(platform::Color::white());
        icon->setContentMode(platform::ContentMode::Center);
        // Left on, the autoresizing mask would turn into constraints of its own and conflict with
        // those activated below. The same holds for the two labels.
        icon->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(icon);

        auto title = build.make<Label>();
        title->setText(texts.localizedValueForKey(TitleKey));
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title2));
        title->setAdjustsFontForContentSizeCategory(true);
        title->setTextColor(platform::Color::white());
        title->setTextAlignment(platform::TextAlignment::Center);
        // Zero means no limit, so a long translation or large text wraps instead of being cut.
        title->setNumberOfLines(0);
        title->setAccessibilityTraits(platform::AccessibilityTrait::Header);
        title->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(title);

        auto message = build.make<Label>();
        message->setText(texts.localizedValueForKey(MessageKey));
        message->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body));
        message->setAdjustsFontForContentSizeCategory(true);
        message->setTextColor(platform::Color::white());
        message->setTextAlignment(platform::TextAlignment::Center);
        message->setNumberOfLines(0);
        message->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(message);

        auto guide = content->readableContentGuide();
        // The title sits in the middle until large text would push the message past the bottom;
        // then the texts move up, and the icon keeps off the top.
        auto centred = title->centerYAnchor().constraintEqualTo(content->centerYAnchor());
        // Low enough to give way to the required limits at top and bottom. In a 240 high panel
        // with a title 28 high, the title spans 106 to 134 and the message starts at 142, leaving
        // 90 down to the limit at 232. A message 110 high pushes the title's centre from 120 up to
        // 100.
        centred->setPriority(250);
        platform::LayoutConstraint::activate({
            centred,
            icon->topAnchor().constraintGreaterThanOrEqualTo(content->topAnchor(), TextInset),
            message->bottomAnchor().constraintLessThanOrEqualTo(content->bottomAnchor(), -TextInset),
            icon->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
            icon->bottomAnchor().constraintEqualTo(title->topAnchor(), -12),
            title->leadingAnchor().constraintEqualTo(guide->leadingAnchor(), TextInset),
            title->trailingAnchor().constraintEqualTo(guide->trailingAnchor(), -TextInset),
            message->topAnchor().constraintEqualTo(title->bottomAnchor(), 8),
            message->leadingAnchor().constraintEqualTo(guide->leadingAnchor(), TextInset),
            message->trailingAnchor().constraintEqualTo(guide->trailingAnchor(), -TextInset),
        });
        build.outlet("titleLabel", title);
    });
}

void NUVContentUnavailableView::awakeFromNib() { fill(); }

void NUVContentUnavailableView::fill() {
    // The flag is set before loading, so a second call adds no second copy, and a load that yields
    // no view isn't tried again.
    if (filled_) return;
    filled_ = true;
    auto self = std::static_pointer_cast<NUVContentUnavailableView>(shared_from_this());
    // The first object that is a view becomes the content; others are passed over. Passing the
    // view itself as owner is what lets the declared outlet be filled.
    for (const auto& object : platform::LayoutResource::load(LayoutName, self)) {
        if (auto view = std::dynamic_pointer_cast<View>(object)) {
            contentView_ = view;
            break;
        }
    }
    // Without content the view stays empty and keeps its own background, and no error is reported.
    if (!contentView_) return;
    // The content fills the bounds wherever the view itself stands in its superview.
    ViewHelpers::addSubviewPinned(contentView_, self);
    contentView_->setBackgroundColor(NUVColorAdditions::contentUnavailableBackgroundColor());
}

void NUVContentUnavailableView::setTitle(const std::string& title) {
    // Without a label the text is dropped, not kept for later, so set the title after the view has
    // been filled. The message has no outlet and keeps its localized text.
    if (auto label = titleLabel()) label->setText(title);
}

}  // namespace zova
