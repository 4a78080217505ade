/*
 * Registers two catalogue screens that show the same sample task rows, one at the Large text size
 * and one at an accessibility size. Opening either sets the text size on the application's
 * profile, then builds a new screen and makes it the window's root inside a navigation controller.
 * The screen lays out its rows once, when its view loads, each with a wrapping title beside a
 * StatusLabel pill.
 */
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/collections/ui/StatusLabel.hpp"

namespace zova {

namespace {

// One sample row. The two texts are plain pointers and must outlive the row; the string literals
// used below live as long as the program.
struct StatusLabelGalleryRow {
    const char* title;
    const char* status;
    platform::Color fill;
    platform::Color text;
};

// Program task rows: a title with its pill on the first baseline, one of them a long status that
// wraps in a narrow pill.
class StatusLabelGalleryScreen : public platform::ViewController {
public:
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        // The fills differ, and the text colour is chosen per row: the blue, red and purple pills
        // take the background colour, the orange and green ones the label colour.
        const std::vector<StatusLabelGalleryRow> rows = {
            {"Welcome to the store", "NEW", platform::SystemColor::systemBlue(), platform::SystemColor::systemBackground()},
            {"Returns desk walkthrough", "DUE SOON", platform::SystemColor::systemOrange(), platform::SystemColor::label()},
            {"Your first shift", "OVERDUE", platform::SystemColor::systemRed(), platform::SystemColor::systemBackground()},
            {"Product care guide", "COMPLETED", platform::SystemColor::systemGreen(), platform::SystemColor::label()},
            {"Customer care in depth", "DUE IN TWO DAYS, BEFORE THE STORE OPENS", platform::SystemColor::systemPurple(),
             platform::SystemColor::systemBackground()},
        };
        std::vector<std::shared_ptr<platform::View>> lines;
        for (const auto& row : rows) {
            auto title = std::make_shared<platform::Label>();
            title->setText(std::string(row.title));
            title->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
            title->setAdjustsFontForContentSizeCategory(true);
            // No line limit, so a title wraps at the accessibility size instead of being cut.
            title->setNumberOfLines(0);
            auto pill = std::make_shared<StatusLabel>();
            // StatusLabel has no fill of its own, so the pill's colour is simply the view's
            // background.
            pill->setBackgroundColor(row.fill);
            pill->setTextColor(row.text);
            pill->setText(std::string(row.status));
            // Keeps the pill close to the width of its text, so spare width in the line goes to
            // the title as long as the title hugs less strongly.
            pill->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
            pill->setTranslatesAutoresizingMaskIntoConstraints(false);
            // Caps the pill so that the long status has to wrap. With the unscaled side insets of
            // 4, that leaves at most 140 - 4 - 4 = 132 for the text.
            pill->widthAnchor().constraintLessThanOrEqualToConstant(140)->setActive(true);
            auto line = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, pill});
            line->setAxis(platform::LayoutAxis::Horizontal);
            // Lines up the first line of both texts. StatusLabel reports the baseline of its inner
            // label moved by the top inset, so a pill of several lines still aligns by its first.
            line->setAlignment(platform::StackView::Alignment::FirstBaseline);
            line->setSpacing(12);
            lines.push_back(line);
        }
        stack_ = std::make_shared<platform::StackView>(lines);
        stack_->setAxis(platform::LayoutAxis::Vertical);
        stack_->setSpacing(20);
        stack_->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(stack_);
        auto guide = view()->safeAreaLayoutGuide();
        // The leading edge is fixed and the trailing one is only a limit: the stack may end
        // earlier but stays at least 20 inside the guide. There is no bottom constraint, so the
        // rows keep their natural height.
        platform::LayoutConstraint::activate({stack_->leadingAnchor().constraintEqualTo(guide->leadingAnchor(), 20),
                                              guide->trailingAnchor().constraintGreaterThanOrEqualTo(stack_->trailingAnchor(), 20),
                                              stack_->topAnchor().constraintEqualTo(guide->topAnchor(), 24)});
    }

private:
    std::shared_ptr<platform::StackView> stack_;
};

// The text size is applied before the screen is made, so its fonts and pills are created at the
// requested size. Without a shared application the screen is still shown, at whatever size is in
// force.
void statusLabelGalleryShow(platform::Window& window, platform::ContentSizeCategory category) {
    if (auto app = platform::Application::shared()) {
        auto profile = app->profile();
        // The change is made on a copy and takes effect through applyProfile. It applies to the
        // whole application, which is why the plain screen asks for Large itself and does not rely
        // on a default: it may be opened after the accessibility one.
        profile.contentSizeCategory = category;
        app->applyProfile(profile);
    }
    auto screen = std::make_shared<StatusLabelGalleryScreen>();
    screen->setTitle(std::string("Program tasks"));
    window.setRootViewController(platform::NavigationController::withRoot(screen));
}

}  // namespace

// The handlers capture nothing and build a new screen each time, so a screen can be opened
// repeatedly and in any order.
void registerStatusLabelGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("collections.statuslabel", [](platform::Window& window) {
        statusLabelGalleryShow(window, platform::ContentSizeCategory::Large);
    });
    catalogue.registerScreen("collections.statuslabel.accessibility", [](platform::Window& window) {
        statusLabelGalleryShow(window, platform::ContentSizeCategory::AccessibilityExtraLarge);
    });
}

}  // namespace zova
