// The options sheet's registration: its screen in the "Discover" scene and the web viewer's sheet;
// in the catalogue the sheet over a content screen, as a half sheet on a phone and a popover on a
// tablet, for a plain learner, a privileged one and one in view-as mode.

#include <memory>
#include <string>

#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/discover/ui/OptionsHandler.hpp"
#include "Zova/discover/ui/OptionsViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

// Makes the options sheet that the web viewer asks for through the hook installed below. The sheet
// comes from the storyboard helper and is then filled with the asset, the optional lists and a
// handler built around the viewer.
std::shared_ptr<platform::ViewController> optionsSheetForViewer(const std::shared_ptr<WebViewViewController>& host,
                                                                const Asset& asset,
                                                                const std::optional<std::vector<SectionKind>>& sections,
                                                                const std::optional<std::vector<RowKind>>& actions) {
    // The cast yields null both when no screen is returned and when it is another class, and the
    // caller then gets null instead of a sheet.
    auto sheet = std::dynamic_pointer_cast<OptionsViewController>(NUVStoryboardAdditions::instantiateOptionsVC());
    if (!sheet) return nullptr;
    sheet->asset = asset;
    // An absent list leaves what the sheet set up for itself, while a list that is present but
    // empty still replaces it. Absent and empty are therefore different requests, here and for the
    // actions.
    if (sections) sheet->availableSections = *sections;
    if (actions) sheet->availableActions = *actions;
    sheet->delegate = OptionsHandler::make(host);
    return sheet;
}

// The content screen under the sheet: it supplies the half-height sheet, as the viewer does.
class OptionsGalleryHost : public platform::ViewController, public platform::TransitioningDelegate {
public:
    std::string_view className() const override { return "OptionsGalleryHost"; }
    std::shared_ptr<platform::PresentationController> presentationControllerFor(
        const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>& presenting,
        const std::shared_ptr<platform::ViewController>& source) override {
        // The presenting controller can be null when this is asked, so the source controller takes
        // its place.
        return std::make_shared<HalfModalPresentationController>(presented, presenting ? presenting : source);
    }
};

std::shared_ptr<platform::Image> optionsGalleryPicture() {
    // Drawn on the first call and shared by every later one, so the screens show the same image
    // object.
    static const auto picture = [] {
        platform::ImageRenderer renderer({128, 128}, 2);
        return renderer.image([](platform::GraphicsContext& g) {
            g.setFillColor(platform::Color{0.20, 0.45, 0.78, 1});
            g.fillRect({0, 0, 128, 128});
            g.setFillColor(platform::Color{0.98, 0.80, 0.30, 1});
            g.fillEllipse({70, 18, 36, 36});
            g.setFillColor(platform::Color{0.22, 0.55, 0.33, 1});
            // The ellipse runs from x -30 to 160 and from y 74 to 184, past the 128 by 128 canvas
            // on three sides. Only its top shows, as a hill along the bottom.
            g.fillEllipse({-30, 74, 190, 110});
        });
    }();
    return picture;
}

// Puts one variant of the sheet on the window: it fills the shared session, builds the host inside
// a navigation stack, then presents the sheet over it. The three flags are independent: the first
// picks popover or half sheet, the other two change only the session.
void optionsGalleryShow(platform::Window& window, bool popover, bool privileged, bool viewAsMode) {
    // This is the app-wide session and it is not put back afterwards, so each variant has to set
    // every value it depends on.
    auto& session = NUVAppSession::sharedSession();
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = 501;
    details->setStagingAccess(privileged);
    session.setLearnerDetails(details);
    std::shared_ptr<NUVProfileViewAsSelection> viewAs;
    if (viewAsMode) {
        viewAs = std::make_shared<NUVProfileViewAsSelection>();
        viewAs->viewAsOn = true;
    }
    // Set even when null: showing the plain screen after the admin one must clear the selection
    // that the admin one left behind.
    session.setViewAsSelection(viewAs);

    auto host = std::make_shared<OptionsGalleryHost>();
    host->setTitle("Inventory Counts");
    host->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    auto options = std::make_shared<platform::BarButtonItem>("Options", platform::BarButtonItem::Style::Plain, nullptr,
                                                             platform::Action("moreOptions:"));
    host->navigationItem()->setRightBarButtonItems({options});
    auto stack = std::make_shared<platform::NavigationController>();
    stack->setViewControllers({host}, false);
    // The host has to be in the window and laid out before it presents, and the popover's bar
    // button gets its place in the same pass.
    window.setRootViewController(stack);
    window.layoutIfNeeded();

    Asset asset = Asset::keyForm(AssetType::Resource, 2008, 12008, std::string("PN-20081"));
    asset.title = "Inventory Counts Simulation";
    asset.deepLink = "https://zova.test/home/discover/asset/PN-20081";
    asset.image = optionsGalleryPicture();
    asset.isSaved = true;
    auto sheet = std::make_shared<OptionsViewController>();
    sheet->asset = asset;
    sheet->subtitleText = "12 min";
    sheet->delegate = OptionsHandler::make(host);
    if (popover) {
        sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        // The popover points at the same Options button that the navigation bar shows. Without a
        // popover controller the anchor is skipped.
        if (auto anchor = sheet->popoverPresentationController()) anchor->setBarButtonItem(options);
        const platform::FontMetrics metrics(platform::TextStyle::Title1);
        // The base size of 375 by 350 is scaled with the Title1 text style, so the popover grows
        // along with larger text.
        sheet->setPreferredContentSize({metrics.scaledValue(375), metrics.scaledValue(350)});
    } else {
        sheet->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
        // With the custom style the host is asked for the presentation controller, which is how
        // the half-height sheet comes in.
        sheet->setTransitioningDelegate(host);
    }
    // Animations end at once during the presentation and its layout, so the finished sheet is
    // there on return. The earlier setting is put back because it is shared by all animations.
    const bool before = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    host->present(sheet, false);
    window.layoutIfNeeded();
    platform::Animation::setEndsImmediately(before);
}

}  // namespace

void registerDiscoverOptionsLayouts() {
    OptionsViewController::registerScreen();
    // The viewer reaches the sheet through this hook, so it must be installed before the viewer
    // wants its options.
    WebViewViewController::optionsSheetHook().install(optionsSheetForViewer);
}

void registerDiscoverOptionsGallery(platform::ScreenCatalogue& catalogue) {
    // The flags after the window are popover, privileged and view-as. The admin screen, for
    // example, passes false, true, true: a half sheet, staging access and view-as on.
    catalogue.registerScreen("discover.options-sheet", [](platform::Window& window) { optionsGalleryShow(window, false, false, false); });
    catalogue.registerScreen("discover.options-sheet.privileged",
                             [](platform::Window& window) { optionsGalleryShow(window, false, true, false); });
    catalogue.registerScreen("discover.options-sheet.admin",
                             [](platform::Window& window) { optionsGalleryShow(window, false, true, true); });
    catalogue.registerScreen("discover.options-sheet.tablet",
                             [](platform::Window& window) { optionsGalleryShow(window, true, true, false); });
}

}  // namespace zova
