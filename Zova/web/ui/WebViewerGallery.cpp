/*
 * Builds the web content viewer in set states for the screen catalogue. A registered builder takes
 * a window, makes a viewer with or without a fixture record and a page file, and hands it to one
 * of two helpers: one presents it in a full-screen stack of its own, the other pushes it above a
 * first screen. A state that exists only once the viewer is on screen, such as a hidden bar, an
 * alert or the options sheet, is brought about after the push with animations cut short, and the
 * window is then laid out again. The record context, the animation switch and the options hook
 * outlive a single builder, so a change to one of them can show in the next screen.
 */
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/web/ui/WebViewerGallery.hpp"

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/RowKind.hpp"
#include "Zova/discover/data/SectionKind.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

using platform::ViewController;

constexpr const char* webViewerGalleryTitle = "Inventory Counts Simulation";

// The catalogue's records live in files of their own in the app's temporary folder, made afresh
// by each process: the learner's store is never touched.
const std::shared_ptr<platform::ManagedObjectContext>& webViewerGalleryContext() {
    return learnGalleryContext("WebViewerGallery");
}

// Inserts a linked pair of records and returns the learner's half. There is no lookup for an
// earlier pair and no save here, so opening three screens that use it inserts three pairs, all
// with asset id 2008.
std::shared_ptr<NUVLearnAssetUserData> webViewerGalleryAsset() {
    const auto& context = webViewerGalleryContext();
    auto meta = context->insert<NUVLearnAssetMetaData>();
    meta->setAssetID(2008);
    meta->setPrincipalAssetID(2008);
    meta->setTitle(webViewerGalleryTitle);
    meta->setPartNumber("INV-2008");
    meta->setAssetContentType("HTML");
    auto user = context->insert<NUVLearnAssetUserData>();
    user->setAssetID(2008);
    user->setLearnerID(1001);
    // The viewer receives only the user record and reaches the title, part number and content type
    // through this link. Without it the viewer's code finds no metadata, and playVideo, for one,
    // would report the content as unavailable.
    user->setMetaData(meta);
    return user;
}

// The asset's page as a file of the app's temporary folder (a headless engine finishes it).
platform::URL webViewerGalleryPage() {
    const std::string folder = platform::AppContainer::temporaryPath() + "/web-viewer-gallery";
    (void)platform::FileManager::defaultManager().createDirectory(folder, true);
    // The path is fixed, so a later call writes the same text over the same file. The results of
    // the folder and file calls are dropped, and the URL is returned whether or not they
    // succeeded.
    const std::string path = folder + "/index.html";
    const std::string page = std::string("<!DOCTYPE html><html><head><title>") + webViewerGalleryTitle +
                             "</title><style>body{font-family:sans-serif;background:#f4f1ea;margin:24px}</style></head>"
                             "<body><h1>Count the back room</h1><p>Scan each shelf and enter what you find.</p></body></html>";
    (void)platform::writeFileAtomically(path, platform::Data(page.begin(), page.end()));
    return platform::URL::fileURL(path);
}

// With an asset the viewer gets both the record and the page; without one it gets neither. The
// unavailable screen depends on that missing URL, while the right-hand Done screen adds the page
// itself and so shows a page with no record behind it.
std::shared_ptr<WebViewViewController> webViewerGalleryViewer(bool withAsset) {
    auto viewer = withAsset ? WebViewViewController::makeForAsset(webViewerGalleryAsset()) : WebViewViewController::init();
    if (withAsset) viewer->setUrl(webViewerGalleryPage());
    return viewer;
}

// In a stack of its own, presented full screen over a plain screen, as the detail router shows it.
void webViewerGalleryPresent(platform::Window& window, const std::shared_ptr<WebViewViewController>& viewer) {
    // The host becomes the root and is laid out before it presents, so the presentation starts
    // from a screen already in the window. Nothing is animated, and the second layout settles the
    // final frames.
    auto host = std::make_shared<ViewController>();
    host->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    window.setRootViewController(host);
    window.layoutIfNeeded();
    // The viewer is the only controller in this stack, so it can be closed only by dismissing the
    // stack, not by a pop.
    auto stack = platform::NavigationController::withRoot(viewer);
    stack->setModalPresentationStyle(ViewController::ModalPresentationStyle::FullScreen);
    host->present(stack, false);
    window.layoutIfNeeded();
}

// Pushed above a first screen, as program and Discover screens open content.
void webViewerGalleryPush(platform::Window& window, const std::shared_ptr<WebViewViewController>& viewer) {
    // The viewer ends up second in a stack of two, so there is a screen to go back to, unlike in
    // the presented form. The stack is made root and laid out first, because the push has to
    // happen on screen.
    auto first = std::make_shared<ViewController>();
    first->setTitle("Store Operations");
    auto stack = platform::NavigationController::withRoot(first);
    window.setRootViewController(stack);
    window.layoutIfNeeded();
    stack->pushViewController(viewer, false);
    window.layoutIfNeeded();
}

// The options as the sheet would list them for program content: the asset's title and the rows.
class WebViewerGallerySheet : public ViewController {
public:
    WebViewerGallerySheet(std::string title, bool narrowed) : title_(std::move(title)), narrowed_(narrowed) {}
    std::string_view className() const override { return "WebViewerGallerySheet"; }

    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
        std::vector<std::shared_ptr<platform::View>> rows;
        auto heading = std::make_shared<platform::Label>();
        heading->setText(title_);
        heading->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold));
        // Zero lifts the line limit, so a long asset title wraps instead of being cut.
        heading->setNumberOfLines(0);
        rows.push_back(heading);
        std::vector<const char*> names{"Save", "Like", "Dislike", "Report an issue"};
        // The full list is the narrowed one with Copy link and Share in front: six rows against
        // four. The rows are plain labels with no action attached, enough for a picture.
        if (!narrowed_) names = {"Copy link", "Share", "Save", "Like", "Dislike", "Report an issue"};
        for (const char* name : names) {
            auto row = std::make_shared<platform::Label>();
            row->setText(name);
            row->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body, platform::FontWeight::Regular));
            row->setTextColor(platform::SystemColor::label());
            rows.push_back(row);
        }
        auto stack = std::make_shared<platform::StackView>(rows);
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(16);
        // Otherwise the stack's frame would be turned into constraints of its own, which would
        // clash with the pins below.
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(stack);
        auto margins = root->layoutMarginsGuide();
        // There is no bottom pin: the height follows from the rows, so a sheet of four rows is not
        // stretched to fill the space of six.
        platform::LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(root->topAnchor(), 24),
            stack->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
            stack->trailingAnchor().constraintEqualTo(margins->trailingAnchor()),
        });
    }

private:
    std::string title_;
    bool narrowed_;
};

// The page's command reaches its end state before the picture; animations wait on the clock.
template <class Step>
void webViewerGalleryAtOnce(Step step) {
    // The switch is global, so its earlier value is put back instead of a plain false; a caller
    // that already runs without animations keeps that setting. Only what starts inside the step is
    // cut short, so a step that leads to later work has to wait for it before returning.
    const bool before = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    step();
    platform::Animation::setEndsImmediately(before);
}

}  // namespace

void registerWebViewerGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("web.viewer.asset", [](platform::Window& window) {
        webViewerGalleryPresent(window, webViewerGalleryViewer(true));
    });
    catalogue.registerScreen("web.viewer.loading", [](platform::Window& window) {
        // An engine that never finishes, for as long as the viewer lives: the cover stays up.
        auto engine = std::make_shared<platform::ScriptedWebEngine::Installation>();
        auto viewer = webViewerGalleryViewer(true);
        // The viewer now shares ownership of the engine's installation, which would otherwise end
        // with this builder's local pointer. The engine is made before the viewer and the push, so
        // it is in place before the page is asked for.
        viewer->setAttachedValue("gallery.engine", engine);
        webViewerGalleryPush(window, viewer);
    });
    catalogue.registerScreen("web.viewer.unavailable", [](platform::Window& window) {
        // Pushed: the alert needs the stack on screen when loading ends at the first appearance.
        // It comes one main-queue turn after that, so the picture waits for it.
        webViewerGalleryAtOnce([&] {
            webViewerGalleryPush(window, webViewerGalleryViewer(false));
            // The push made the navigation stack the window's root, and the alert is looked for as
            // the controller that stack presents. The wait sits inside the step so that the alert
            // also appears without animation. If the limit of 2 runs out, the screen is laid out
            // as it stands.
            auto stack = window.rootViewController();
            (void)platform::RunLoop::main().runUntil([&] { return stack && stack->presentedViewController(); }, 2);
        });
        window.layoutIfNeeded();
    });
    catalogue.registerScreen("web.viewer.barHidden", [](platform::Window& window) {
        auto viewer = webViewerGalleryViewer(true);
        webViewerGalleryPush(window, viewer);
        // The bar belongs to the stack, so the viewer has to be pushed before it can hide it. The
        // layout afterwards gives the page its new frame.
        webViewerGalleryAtOnce([&] { viewer->setNavigationBarHidden(true); });
        window.layoutIfNeeded();
    });
    catalogue.registerScreen("web.viewer.rightDone", [](platform::Window& window) {
        auto viewer = webViewerGalleryViewer(false);
        viewer->setUrl(webViewerGalleryPage());
        // Set before the viewer is presented, so the choice is already known when its buttons are
        // first built.
        viewer->setShouldShowRightDoneButtonItem(true);
        webViewerGalleryPresent(window, viewer);
    });
    catalogue.registerScreen("web.viewer.options", [](platform::Window& window) {
        // The real sheet stands above this library; without it, a sheet of the gallery's own.
        auto& hook = WebViewViewController::optionsSheetHook();
        // A sheet that is already installed is kept, and opening this screen twice installs only
        // once. The gallery's own sheet is not removed afterwards, so viewers opened later in the
        // process get it too.
        if (!hook.isInstalled())
            hook.install([](const std::shared_ptr<WebViewViewController>&, const Asset& asset,
                            const std::optional<std::vector<SectionKind>>& sections,
                            const std::optional<std::vector<RowKind>>&) -> std::shared_ptr<ViewController> {
                // Only the presence of a section list counts: an empty list still gives the four
                // narrowed rows, and no list gives all six. An asset without a title gets an empty
                // heading.
                return std::make_shared<WebViewerGallerySheet>(asset.title.value_or(""), sections.has_value());
            });
        auto viewer = webViewerGalleryViewer(true);
        webViewerGalleryPush(window, viewer);
        // The sheet is presented from the viewer, so the viewer must already be on screen.
        webViewerGalleryAtOnce([&] { viewer->moreOptions(); });
        window.layoutIfNeeded();
    });
}

}  // namespace zova
