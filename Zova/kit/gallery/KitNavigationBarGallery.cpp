/*
 * Shows one screen inside a navigation controller in three states: a learner's own profile, a
 * view-as selection, and loading. An entry first writes a fixture learner into the shared session,
 * then builds the screen, whose profile button is set up when its traits change. The session
 * outlives the screen, so the order of these two steps matters.
 */
#include "Zova/kit/gallery/KitNavigationBarGallery.hpp"

#include <memory>
#include <string>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/kit/TabScreenContent.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace zova {

namespace {

// Each entry sets the whole session it shows, whatever ran before it.
void signInAnnLee(bool viewAs) {
    auto& session = NUVAppSession::sharedSession();
    // Both selections are cleared because the session is shared: without this, opening the
    // initials entry after the view-as one would still find learner 2002 selected.
    session.setViewAsSelection(nullptr);
    session.setUserSelectedAudiences(nullptr);
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = 1001;
    details->firstName = "Ann";
    details->lastName = "Lee";
    details->preferredName = "Ann";
    session.setLearnerDetails(details);
    if (viewAs) {
        auto selection = std::make_shared<NUVProfileViewAsSelection>();
        // The selection is filled in before the session receives it, and its learner, 2002,
        // differs from the signed-in 1001.
        selection->viewAsOn = true;
        selection->learnerID = 2002;
        session.setViewAsSelection(selection);
    }
}

// A tab-like screen with a large title and a line of text, its profile button set when its traits come.
class BarScreen : public platform::ViewController {
public:
    explicit BarScreen(bool loading) : loading_(loading) {}
    void viewDidLoad() override {
        TabScreenContent::setTitle(*this, "VST.DISCOVER.TAB.TITLE", true);
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        body_ = std::make_shared<platform::Label>();
        body_->setText(std::string("New spring range arrives in stores on Monday"));
        body_->setNumberOfLines(0);
        view()->addSubview(body_);
        if (loading_) setActivityIndicatorVisible(*this, true);
    }
    // The width is known once the screen's traits come from the window.
    void traitCollectionDidChange(const platform::TraitCollection& /*previous*/) override {
        // Runs again at later trait changes, so the button is configured anew for the new width.
        configureProfileInitialsBarButtonItemWithSelector(*this, TabScreenContent::ShowProfileAction);
    }
    void viewDidLayoutSubviews() override {
        platform::Rect area = view()->bounds().insetBy(view()->safeAreaInsets());
        // The 40 is a margin of 20 on both sides; the text is measured at the same width it is
        // then given, so that its wrapped lines fit the height.
        double width = area.width() - 40;
        body_->setFrame({area.minX() + 20, area.minY() + 20, width, body_->sizeThatFits({width, 0}).height});
    }

private:
    bool loading_;
    std::shared_ptr<platform::Label> body_;
};

void show(platform::Window& window, bool loading) {
    // The navigation controller supplies the bar in which the title and the profile button appear.
    window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<BarScreen>(loading)));
}

}  // namespace

void registerKitNavigationBarScreens(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("kit.navbar.initials", [](platform::Window& window) {
        // The session is filled before the screen exists, so the screen cannot pick up the learner
        // state of an entry run earlier.
        signInAnnLee(false);
        show(window, false);
    });
    catalogue.registerScreen("kit.navbar.viewas", [](platform::Window& window) {
        signInAnnLee(true);
        show(window, false);
    });
    catalogue.registerScreen("kit.navbar.loading", [](platform::Window& window) {
        signInAnnLee(false);
        show(window, true);
    });
}

}  // namespace zova
