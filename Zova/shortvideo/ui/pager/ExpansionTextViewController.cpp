/*
 * Shows one text in a read-only, full-screen text view with a Done button that dismisses the
 * screen. The storyboard registry makes the controller, the caller hands it the text, loadView
 * builds the view and viewDidLoad copies the text in. The text must therefore be set before the
 * view loads, as a later setText changes only the stored string.
 */
#include "Zova/shortvideo/ui/pager/ExpansionTextViewController.hpp"

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {
constexpr const char* DoneTitleKey = "VST.DONE.TITLE";
constexpr double TextInset = 16;
}  // namespace

bool ExpansionTextViewController::registerScreen() {
    // The factory makes a shared pointer, which viewDidLoad needs for shared_from_this.
    return NUVStoryboardAdditions::addScreen(NUVStoryboardAdditions::DiscoverStoryboardName, StoryboardIdentifier,
                                             [] { return std::make_shared<ExpansionTextViewController>(); });
}

void ExpansionTextViewController::loadView() {
    // The scene: a read-only text view filling the screen.
    auto root = std::make_shared<platform::View>();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    auto text = std::make_shared<platform::TextView>();
    // Turned off because the text view is placed by the constraints that pin it to the root.
    text->setTranslatesAutoresizingMaskIntoConstraints(false);
    text->setEditable(false);
    text->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body));
    text->setTextColor(platform::SystemColor::label());
    text->setTextContainerInset({TextInset, TextInset, TextInset, TextInset});
    ViewHelpers::addSubviewPinned(text, root);
    // Held weakly: the view hierarchy owns the text view, and textView() gives null once that is
    // gone.
    textView_ = text;
    setView(root);
}

void ExpansionTextViewController::viewDidLoad() {
    if (auto text = textView()) text->setText(text_);
    // The button's action captures the controller weakly, since the controller's own navigation
    // item holds the button and a strong capture would close a cycle.
    std::weak_ptr<ExpansionTextViewController> weak = std::static_pointer_cast<ExpansionTextViewController>(shared_from_this());
    navigationItem()->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
        NUVLocalization::sharedLocalizer().localizedValueForKey(DoneTitleKey), platform::BarButtonItem::Style::Done, shared_from_this(),
        platform::Action("done", [weak](platform::Object*, const platform::Event*) {
            if (auto self = weak.lock()) self->done();
        })));
}

void ExpansionTextViewController::done() { dismiss(true); }

}  // namespace zova
