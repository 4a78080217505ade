/*
 * Shows two custom presentation styles over a plain list of modules: a sheet in a half modal, and
 * a notice and a download card in an alert modal. The catalogue entries pick a presentation
 * controller type and a screen, and one shared function builds the list, attaches a transitioning
 * delegate to the screen and presents it without animation. The delegate is what turns the chosen
 * type into an actual controller. The screens lay themselves out with constraints, so they adapt
 * to whatever frame the presentation gives them.
 */
#include "Zova/kit/gallery/KitPresentationsGallery.hpp"

#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/ByteCountFormatter.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/AlertModalPresentationController.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/HalfModalPresentationController.hpp"
#include "Zova/kit/ModalProgressViewController.hpp"
#include "Zova/kit/VestraNavigationController.hpp"

namespace zova {

namespace {

using platform::Label;
using platform::View;

// One delegate serves any presentation controller that can be constructed from the presented and
// the source controllers, which is what the template parameter must offer.
template <class Presentation>
class CustomPresenting : public platform::TransitioningDelegate {
public:
    std::shared_ptr<platform::PresentationController> presentationControllerFor(
        const std::shared_ptr<platform::ViewController>& presented, const std::shared_ptr<platform::ViewController>&,
        const std::shared_ptr<platform::ViewController>& source) override {
        // The presenting controller is left unnamed and unused; the source, the controller on
        // which present was called, is passed on instead.
        return std::make_shared<Presentation>(presented, source);
    }
};

// Zero lines together with word wrap let the text grow downwards at large text sizes instead of
// being cut off, which is why the screens below leave the heights to their content.
std::shared_ptr<Label> label(const std::string& text, platform::TextStyle style, platform::Color colour,
                             platform::FontWeight weight = platform::FontWeight::Regular) {
    auto made = std::make_shared<Label>();
    made->setText(text);
    made->setFont(FontHelpers::preferredFontForTextStyle(style, weight));
    made->setAdjustsFontForContentSizeCategory(true);
    made->setTextColor(colour);
    made->setNumberOfLines(0);
    made->setLineBreakMode(platform::LineBreakMode::WordWrap);
    return made;
}

// What is presented over: a titled list of modules.
class ModulesScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        setTitle("Modules");
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::systemBackground());
        std::vector<std::shared_ptr<View>> rows;
        for (const char* name : {"Safety at work", "Customer care", "Product basics", "Team leadership", "Store opening"})
            rows.push_back(label(name, platform::TextStyle::Body, platform::SystemColor::label()));
        auto stack = std::make_shared<platform::StackView>(rows);
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(18);
        // Without this the stack's autoresizing mask would be turned into constraints of its own,
        // which would conflict with the ones activated below. The same holds for the other stacks
        // and the card.
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(stack);
        auto margins = root->layoutMarginsGuide();
        // There is no bottom constraint: the stack takes the height of its rows and ends where
        // they end.
        platform::LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(root->safeAreaLayoutGuide()->topAnchor(), 16),
            stack->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
            stack->trailingAnchor().constraintEqualTo(margins->trailingAnchor()),
        });
    }
};

// A sheet with a heading and a few lines, its top corners rounded.
class SheetScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        root->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
        root->layer()->setCornerRadius(12);
        // Clipping keeps the sheet's subviews inside the rounded outline as well as its
        // background.
        root->setClipsToBounds(true);
        auto stack = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<View>>{
            label("Safety", platform::TextStyle::Title2, platform::SystemColor::label(), platform::FontWeight::Bold),
            label("Six short lessons about working safely on the shop floor.", platform::TextStyle::Body,
                  platform::SystemColor::secondaryLabel()),
            label("About 25 minutes", platform::TextStyle::Footnote, platform::SystemColor::secondaryLabel())});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(10);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(stack);
        auto margins = root->layoutMarginsGuide();
        // The bottom is a limit and not an equality: a short text leaves free space below it,
        // while a long one must stop 16 above the sheet's lower edge. An equality would stretch
        // the stack to fill the sheet.
        platform::LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(root->topAnchor(), 24),
            stack->leadingAnchor().constraintEqualTo(margins->leadingAnchor()),
            stack->trailingAnchor().constraintEqualTo(margins->trailingAnchor()),
            stack->bottomAnchor().constraintLessThanOrEqualTo(root->bottomAnchor(), -16),
        });
    }
};

// A centred notice in the whole, dimmed frame: the alert presentation leaves the placing to it.
class NoticeScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        auto root = view();
        // The root covers the whole frame, so a background here would hide the dimming and the
        // list behind the card.
        root->setBackgroundColor(platform::Color::clear());
        auto card = std::make_shared<View>();
        card->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
        card->layer()->setCornerRadius(14);
        card->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto stack = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<View>>{
            label("Module complete", platform::TextStyle::Headline, platform::SystemColor::label(),
                  platform::FontWeight::Semibold),
            label("Your progress has been saved.", platform::TextStyle::Subheadline, platform::SystemColor::secondaryLabel())});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->addSubview(stack);
        root->addSubview(card);
        auto margins = root->layoutMarginsGuide();
        // The preferred width is 300, at a priority below required, so the required margin limits
        // win on a narrow screen. If the margins left 288, the card would shrink to 288; at a
        // required priority the constraints could not all be met.
        auto width = card->widthAnchor().constraintEqualToConstant(300);
        width->setPriority(platform::LayoutPriority::DefaultHigh);
        // The card has no height of its own: it follows the stack, with 20 above and 20 below. At
        // the full width of 300 the text gets 300 - 2 * 16 = 268. The bottom and trailing
        // constants are negative because they point inwards from those edges.
        platform::LayoutConstraint::activate({
            card->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
            card->centerYAnchor().constraintEqualTo(root->centerYAnchor()),
            card->leadingAnchor().constraintGreaterThanOrEqualTo(margins->leadingAnchor()),
            card->trailingAnchor().constraintLessThanOrEqualTo(margins->trailingAnchor()),
            width,
            stack->topAnchor().constraintEqualTo(card->topAnchor(), 20),
            stack->bottomAnchor().constraintEqualTo(card->bottomAnchor(), -20),
            stack->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 16),
            stack->trailingAnchor().constraintEqualTo(card->trailingAnchor(), -16),
        });
    }
};

// The list in the tabs' navigation controller, presenting `presented` with the custom style; the
// presented screen keeps its (weakly held) transitioning delegate alive.
template <class Presentation>
void presentOverModules(platform::Window& window, const std::shared_ptr<platform::ViewController>& presented) {
    auto modules = std::make_shared<ModulesScreen>();
    window.setRootViewController(VestraNavigationController::withViewControllers({modules}));
    // The list is laid out before anything is presented, so it already has its final frames when
    // the presentation starts over it.
    window.layoutIfNeeded();
    // The presentation type cannot be deduced from the arguments, so callers name it explicitly
    // and it reaches the delegate here.
    auto delegate = std::make_shared<CustomPresenting<Presentation>>();
    // The local pointer goes away when this function returns. The attached value is then what owns
    // the delegate, and it lasts as long as the presented screen does. Without it, the weak
    // reference would be empty when the delegate is next asked for.
    presented->setAttachedValue("gallery.transitioningDelegate", std::shared_ptr<platform::TransitioningDelegate>(delegate));
    // The delegate is asked for a presentation controller only under the custom style, so style
    // and delegate both have to be set before the call to present.
    presented->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Custom);
    presented->setTransitioningDelegate(delegate);
    // Without animation the entry shows the finished presentation at once rather than a moment of
    // the transition.
    modules->present(presented, false);
}

}  // namespace

void registerKitPresentationScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.half-modal", [](platform::Window& window) {
        presentOverModules<HalfModalPresentationController>(window, std::make_shared<SheetScreen>());
    });
    catalogue.registerScreen("kit.alert-modal", [](platform::Window& window) {
        presentOverModules<AlertModalPresentationController>(window, std::make_shared<NoticeScreen>());
    });
    catalogue.registerScreen("kit.progress-card", [](platform::Window& window) {
        auto card = std::make_shared<ModalProgressViewController>();
        // The pointer is kept in a local variable because the card is filled in after it has been
        // presented, through its own progress view and label.
        presentOverModules<AlertModalPresentationController>(window, card);
        // The bar and the text are set separately and nothing here links them, so they have to be
        // changed together: 5,210,000 of 12,400,000 bytes is 0.42.
        card->progressView()->setProgress(0.42f);
        card->descriptionLabel()->setText(platform::ByteCountFormatter::stringFromByteCount(5'210'000) + " / " +
                                          platform::ByteCountFormatter::stringFromByteCount(12'400'000));
    });
}

}  // namespace zova
