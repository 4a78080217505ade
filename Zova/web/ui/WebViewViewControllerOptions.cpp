#include "Zova/web/ui/WebViewViewController.hpp"

#include <vector>

#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/RowKind.hpp"
#include "Zova/discover/data/SectionKind.hpp"
#include "Zova/kit/AlertModalPresentationController.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"
#include "Zova/kit/ModalProgressViewController.hpp"

namespace zova {

namespace {

// The popover's size at the standard text size; it grows with the learner's.
constexpr double optionsPopoverWidth = 375;
constexpr double optionsPopoverHeight = 350;

}  // namespace

platform::Hook<WebViewViewController::OptionsSheetFactory>& WebViewViewController::optionsSheetHook() {
    static platform::Hook<OptionsSheetFactory> hook;
    return hook;
}

void WebViewViewController::moreOptions() {
    // The sheet is about the asset shown; a page without one has nothing to offer.
    if (!asset_) return;
    const Asset asset = Asset::resource(asset_);
    std::optional<std::vector<SectionKind>> sections;
    std::optional<std::vector<RowKind>> actions;
    // Program content: saving and reporting, no copying or sharing out of the program.
    if (program_) {
        sections = std::vector<SectionKind>{SectionKind::save, SectionKind::reportIssue};
        actions = std::vector<RowKind>{RowKind::like, RowKind::dislike, RowKind::reportIssue};
    }
    auto made = optionsSheetHook()(sharedViewer(), asset, sections, actions);
    if (!made || !*made) return;
    auto sheet = *made;

    auto traits = view()->traitCollection();
    if (traits.horizontalSizeClass != platform::SizeClass::Regular) {
        sheet->setModalPresentationStyle(ModalPresentationStyle::Custom);
        sheet->setTransitioningDelegate(sharedViewer());
    } else {
        sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
        const auto& right = navigationItem()->rightBarButtonItems();
        if (auto popover = sheet->popoverPresentationController(); popover && !right.empty())
            popover->setBarButtonItem(right.front());
        const platform::FontMetrics metrics(platform::TextStyle::Title1);
        const auto category = traits.preferredContentSizeCategory;
        sheet->setPreferredContentSize(
            {metrics.scaledValue(optionsPopoverWidth, category), metrics.scaledValue(optionsPopoverHeight, category)});
    }
    present(sheet, true);
}

std::shared_ptr<platform::PresentationController> WebViewViewController::presentationControllerFor(
    const std::shared_ptr<platform::ViewController>& presented,
    const std::shared_ptr<platform::ViewController>& presenting,
    const std::shared_ptr<platform::ViewController>& source) {
    // The presenting controller is the navigation controller whose bar the backdrop dims.
    const auto& host = presenting ? presenting : source;
    // The download's progress card sits centred over everything; whatever else the viewer
    // presents in its own style (the options sheet) takes the lower half.
    if (std::dynamic_pointer_cast<ModalProgressViewController>(presented))
        return std::make_shared<AlertModalPresentationController>(presented, host);
    return std::make_shared<HalfModalPresentationController>(presented, host);
}

}  // namespace zova
