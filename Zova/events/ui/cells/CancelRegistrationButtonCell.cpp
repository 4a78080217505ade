/*
 * Builds a one-button row from a registered layout, styles the button and passes its taps to
 * cancelRegistrationHandler. registerLayout has to run before loadFromLayout, which otherwise
 * returns null. Loading connects the button outlet, awakeFromNib wires the tap, and configure
 * applies the look for the current text size. The cell refers to the button only weakly, so
 * configure and awakeFromNib both lock it first and skip their work when there is none.
 */
#include "Zova/events/ui/cells/CancelRegistrationButtonCell.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/ui/cells/EventCellTraits.hpp"
#include "Zova/kit/CellFitting.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

CancelRegistrationButtonCell::CancelRegistrationButtonCell() : CancelRegistrationButtonCell(platform::Rect{}) {}

CancelRegistrationButtonCell::CancelRegistrationButtonCell(platform::Rect frame) : GridCell(frame) {
    // The name must match the one passed to build.outlet in registerLayout. That pairing is what
    // lets cancelRegistrationButton() find the button after loading.
    declareOutlet("cancelRegistrationButton", cancelRegistrationButton_);
}

void CancelRegistrationButtonCell::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto cell = build.makeTopLevel<CancelRegistrationButtonCell>(platform::Rect{0, 0, 335, 50});
        auto content = cell->contentView();
        auto button = build.make<platform::Button>(platform::Button::Type::System);
        // Left on, the autoresizing mask would add constraints of its own that compete with the
        // four below.
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(button);
        // All four edges are pinned with no margin, so the content view and the button always
        // share one height, and a taller title makes a taller row.
        platform::LayoutConstraint::activate({
            button->topAnchor().constraintEqualTo(content->topAnchor()),
            button->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
            content->trailingAnchor().constraintEqualTo(button->trailingAnchor()),
            content->bottomAnchor().constraintEqualTo(button->bottomAnchor()),
        });
        build.outlet(cell, "cancelRegistrationButton", button);
    });
}

std::shared_ptr<CancelRegistrationButtonCell> CancelRegistrationButtonCell::loadFromLayout(
    const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    // The cell is taken from the end of the top-level objects. An empty list or a last object of
    // another class gives null, so callers must check the result.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<CancelRegistrationButtonCell>(objects.back());
}

platform::ButtonConfiguration CancelRegistrationButtonCell::buttonConfiguration(platform::ContentSizeCategory category) {
    auto configuration = platform::ButtonConfiguration::filled();
    // A pale red when the resources lack the colour, so the red title still reads.
    configuration.baseBackgroundColor =
        platform::Color::named(BackgroundColorName).value_or(platform::SystemColor::systemRed().withAlphaComponent(0.12));
    configuration.baseForegroundColor = platform::SystemColor::systemRed();
    configuration.buttonSize = platform::ButtonConfiguration::ButtonSize::Large;
    configuration.cornerStyle = platform::ButtonConfiguration::CornerStyle::Medium;
    configuration.title = NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey);
    configuration.contentInsets = platform::EdgeInsets{12, 0, 12, 0};
    // The font is fixed for the category passed in, so a new text size needs a new configuration;
    // traitCollectionDidChange gets one by calling configure again.
    const platform::Font font = FontHelpers::scaledSystemFont(platform::TextStyle::Headline, platform::FontWeight::Regular, true, category);
    // The font is captured by value because the transformer outlives this call. It replaces the
    // font alone and hands the other attributes back as they came.
    configuration.titleTextAttributesTransformer = [font](platform::TextAttributes attributes) {
        attributes.font = font;
        return attributes;
    };
    return configuration;
}

void CancelRegistrationButtonCell::configure() {
    if (auto button = cancelRegistrationButton()) button->setConfiguration(buttonConfiguration(eventCellContentSizeCategory(*this)));
}

void CancelRegistrationButtonCell::cancelRegistrationButtonTapped() {
    // Calling an empty std::function throws, so a tap with no handler set is ignored here.
    if (cancelRegistrationHandler) cancelRegistrationHandler();
}

void CancelRegistrationButtonCell::awakeFromNib() {
    GridCell::awakeFromNib();
    if (auto button = cancelRegistrationButton()) {
        // The button keeps this action while the cell's view tree keeps the button, so a shared
        // pointer here would form a cycle. shared_from_this also requires that a shared_ptr
        // already owns the cell, which rules out doing this in the constructor.
        std::weak_ptr<CancelRegistrationButtonCell> weakCell = std::static_pointer_cast<CancelRegistrationButtonCell>(shared_from_this());
        button->addTarget(nullptr,
                          platform::Action("cancelRegistrationButtonTapped",
                                           [weakCell](platform::Object*, const platform::Event*) {
                                               if (auto cell = weakCell.lock()) cell->cancelRegistrationButtonTapped();
                                           }),
                          platform::ControlEvent::TouchUpInside);
    }
}

void CancelRegistrationButtonCell::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridCell::traitCollectionDidChange(previous);
    // The previous traits are not compared: whatever changed, the whole configuration is rebuilt.
    configure();
}

platform::Size CancelRegistrationButtonCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                     float verticalPriority) {
    return cellFittingSizeByContent(*this, target, horizontalPriority, verticalPriority);
}

}  // namespace zova
