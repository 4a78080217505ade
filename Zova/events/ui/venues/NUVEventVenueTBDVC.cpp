/*
 * Shows one centred message in place of venue details. loadView builds the view from a layout
 * registered on first use, with the controller as its owner, and that connects the label and its
 * top constraint to the declared outlets. viewDidLoad then fills in the localized title and
 * message and widens the top distance on tablets, so it relies on the outlets loadView connected.
 */
#include "Zova/events/ui/venues/NUVEventVenueTBDVC.hpp"

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {
constexpr double VenueTBDSideInset = 20;
}

NUVEventVenueTBDVC::NUVEventVenueTBDVC() {
    // Declared in the constructor so that the names exist before loadView loads the layout that
    // connects them.
    declareOutlet("venueTBDDescriptionLabel", venueTBDDescriptionLabel_);
    declareOutlet("venueTBDLabelTopConstraint", venueTBDLabelTopConstraint_);
}

bool NUVEventVenueTBDVC::registerScreen() {
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::EventStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<NUVEventVenueTBDVC>(); });
}

void NUVEventVenueTBDVC::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto root = build.makeTopLevel<platform::View>(platform::Rect{0, 0, 375, 667});
        root->setBackgroundColor(platform::SystemColor::systemBackground());
        auto label = build.make<platform::Label>();
        label->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
        label->setAdjustsFontForContentSizeCategory(true);
        label->setTextColor(platform::SystemColor::secondaryLabel());
        label->setTextAlignment(platform::TextAlignment::Center);
        // Zero lines means no limit, so a long translation or a large text size wraps instead of
        // being cut off.
        label->setNumberOfLines(0);
        // Left on, the label's frame would be turned into constraints of its own that conflict
        // with the ones activated below.
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(label);
        auto safe = root->safeAreaLayoutGuide();
        // Kept in a variable because the constraint is also an outlet: viewDidLoad changes its
        // constant later.
        auto top = label->topAnchor().constraintEqualTo(safe->topAnchor(), LayoutTopDistance);
        // The trailing constraint runs from the safe area to the label, so both side constants are
        // positive. At a width of 375 without side insets the label spans 20 to 355, which is 335
        // wide.
        platform::LayoutConstraint::activate({
            top,
            label->leadingAnchor().constraintEqualTo(safe->leadingAnchor(), VenueTBDSideInset),
            safe->trailingAnchor().constraintEqualTo(label->trailingAnchor(), VenueTBDSideInset),
        });
        // No source object is named, unlike in the row cells, because these outlets belong to the
        // owner passed to load.
        build.outlet("venueTBDDescriptionLabel", label);
        build.outlet("venueTBDLabelTopConstraint", top);
    });
}

void NUVEventVenueTBDVC::loadView() {
    if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
    auto self = std::static_pointer_cast<platform::ViewController>(shared_from_this());
    // The first top-level object that is a view becomes the screen's view; if there is none, the
    // base class supplies one and the outlets stay empty.
    for (auto& object : platform::LayoutResource::load(LayoutName, self))
        if (auto root = std::dynamic_pointer_cast<platform::View>(object)) {
            setView(root);
            return;
        }
    ViewController::loadView();
}

void NUVEventVenueTBDVC::viewDidLoad() {
    ViewController::viewDidLoad();
    auto& localizer = NUVLocalization::sharedLocalizer();
    navigationItem()->setTitle(localizer.localizedValueForKey(TitleKey));
    if (auto label = venueTBDDescriptionLabel()) label->setText(localizer.localizedValueForKey(DescriptionKey));
    // Only the constant changes, from 24 to 48, so the active constraint stays in place. The null
    // check covers the fallback view, which has no such constraint.
    if (auto top = venueTBDLabelTopConstraint(); top && NUVDeviceAdditions::isTavix()) top->setConstant(TabletTopDistance);
}

}  // namespace zova
