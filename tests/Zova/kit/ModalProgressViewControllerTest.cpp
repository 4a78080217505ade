/*
 * Presents the modal progress card in a test window and checks its texts, layout and cancel
 * handling. The fixture registers the screen and puts a navigation controller in the window; a
 * test then calls present, which makes the card through the screen factory. After that the driver
 * changes the window, text size or bold text and settles before frames are measured, because
 * layout has to catch up first. A recording delegate collects the cancels. The last test stands
 * apart from the fixture and covers the navigation controller's large titles and status bar
 * choice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/presentations/TransitioningDelegate.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/AlertModalPresentationController.hpp"
#include "Zova/kit/ModalProgressViewController.hpp"
#include "Zova/kit/ModalProgressViewControllerDelegate.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace kitmodalprogresstest {

using namespace platform;
using zova::AlertModalPresentationController;
using zova::ModalProgressViewController;
using zova::NUVStoryboardAdditions;
using zova::VestraNavigationController;

// One recorded cancel. The raw pointers own nothing and serve only to compare identity, while the
// fixture keeps the card alive.
struct Cancel {
    ModalProgressViewController* screen;
    Object* sender;
};

class RecordingDelegate : public zova::ModalProgressViewControllerDelegate {
public:
    void modalProgressDidCancel(ModalProgressViewController& controller, Object* sender) override {
        cancels.push_back({&controller, sender});
    }
    std::vector<Cancel> cancels;
};

// Supplies the alert presentation for a card shown with the Custom style. It is built from the
// presented and the source controllers; the one in between is not used.
class AlertPresenting : public TransitioningDelegate {
public:
    std::shared_ptr<PresentationController> presentationControllerFor(const std::shared_ptr<ViewController>& presented,
                                                                      const std::shared_ptr<ViewController>&,
                                                                      const std::shared_ptr<ViewController>& source) override {
        return std::make_shared<AlertModalPresentationController>(presented, source);
    }
};

// Counts direct subviews only. A blur view left over from an earlier layout would push the result
// above one.
int blurViewsAmongSubviews(const View& view) {
    int count = 0;
    for (const auto& subview : view.subviews()) count += std::dynamic_pointer_cast<VisualEffectView>(subview) != nullptr;
    return count;
}

class ModalProgressViewControllerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Screen registrations are shared state, so they are reset before this test registers its
        // screen and again in TearDown, leaving nothing for the next test.
        NUVStoryboardAdditions::resetForTesting();
        ASSERT_TRUE(ModalProgressViewController::registerScreen());
        navigation = NavigationController::withRoot(root);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
    }
    void TearDown() override {
        // The fixture lets go of its controllers before the base class tears down, so it holds no
        // screen past that point.
        card.reset();
        root.reset();
        navigation.reset();
        NUVStoryboardAdditions::resetForTesting();
        UITest::TearDown();
    }
    // Made by the screen factory and presented with the alert presentation, as the downloading
    // screens do.
    void present() {
        card = std::dynamic_pointer_cast<ModalProgressViewController>(
            NUVStoryboardAdditions::discoverStoryboard()->instantiateViewController(
                ModalProgressViewController::StoryboardIdentifier));
        ASSERT_TRUE(card);
        // Delegate, style and transitioning delegate are all set before present, because
        // presenting is the moment when the custom presentation is asked for. The fixture holds
        // both delegates for the whole test.
        card->setCancelDelegate(delegate);
        card->setModalPresentationStyle(ViewController::ModalPresentationStyle::Custom);
        card->setTransitioningDelegate(presenting);
        root->present(card, true);
        driver->settle();
        ASSERT_EQ(root->presentedViewController(), card);
    }
    // Gives a view's bounds in the coordinates of the card's root view. The cancel button changes
    // its superview between layouts, so plain frames could not be compared with each other.
    Rect inRoot(const std::shared_ptr<View>& view) const { return view->convertRect(view->bounds(), card->view().get()); }
    // The button has to be the last arranged subview and also a child of the stack. A stack view
    // tracks the two separately, so one of them alone would not prove that the button is laid out
    // as the bottom row.
    bool buttonIsInsideTheCard() const {
        const auto& arranged = card->stackView()->arrangedSubviews();
        return !arranged.empty() && arranged.back() == card->cancelButton() &&
               card->cancelButton()->superview() == card->stackView();
    }

    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<AlertPresenting> presenting = std::make_shared<AlertPresenting>();
    std::shared_ptr<ModalProgressViewController> card;
};

TEST_F(ModalProgressViewControllerTest, TheCardShowsItsTextsAndFocusesTheTitle) {
    // Earlier posts are dropped first, so a screen change found below was posted during this
    // presentation.
    Accessibility::shared().clearPosts();
    present();
    auto& texts = zova::NUVLocalization::sharedLocalizer();
    EXPECT_EQ(card->titleLabel()->text(), texts.localizedValueForKey(ModalProgressViewController::TitleKey));
    EXPECT_EQ(card->titleLabel()->text(), "Downloading…");
    EXPECT_TRUE(card->titleLabel()->accessibilityTraits() & AccessibilityTrait::Header);
    EXPECT_EQ(card->cancelButton()->currentTitle(), "Cancel");
    EXPECT_EQ(card->cancelButton()->titleColorForState(ControlState::Normal), zova::NUVColorAdditions::globalTintColor());
    EXPECT_EQ(card->descriptionLabel()->text(), "0 KB");
    EXPECT_TRUE(card->descriptionLabel()->accessibilityTraits() & AccessibilityTrait::UpdatesFrequently);
    EXPECT_EQ(card->containerView()->layer()->cornerRadius(), 10);
    EXPECT_TRUE(card->containerView()->clipsToBounds());
    EXPECT_EQ(card->view()->frame(), window->bounds()) << "the alert presentation gives it the whole window";

    bool focusedTitle = false;
    // Other posts may come before or after, so one match anywhere is enough. The element is held
    // weakly; one that is gone locks to null and cannot match the title.
    for (const auto& post : Accessibility::shared().posts())
        focusedTitle |= post.kind == Accessibility::PostKind::ScreenChanged && post.element.lock() == card->titleLabel();
    EXPECT_TRUE(focusedTitle);
}

TEST_F(ModalProgressViewControllerTest, ACompactWidthFloatsABlurredCancelButtonUnderTheCard) {
    present();
    Rect root = card->view()->bounds();
    Rect button = inRoot(card->cancelButton());
    Rect box = inRoot(card->containerView());
    EXPECT_FALSE(buttonIsInsideTheCard());
    EXPECT_EQ(card->cancelButton()->superview(), card->view());
    EXPECT_NEAR(button.minX(), 8, 0.01);
    EXPECT_NEAR(button.maxX(), root.width() - 8, 0.01);
    // The vertical chain runs upward from the bottom edge. In a root 800 points high, a 56-point
    // button would span 694 to 750, and the card would end 10 points above it, at 684.
    EXPECT_NEAR(button.maxY(), root.height() - 50, 0.01);
    EXPECT_GE(button.height(), 56);
    EXPECT_EQ(card->cancelButton()->layer()->cornerRadius(), 10);
    EXPECT_NEAR(box.minX(), 8, 0.01);
    EXPECT_NEAR(box.maxX(), root.width() - 8, 0.01);
    EXPECT_NEAR(box.maxY(), button.minY() - 10, 0.01) << "one tie: the 10-point gap";
    // Both accessors return the same constraint, so a change to the gap through either one affects
    // button and card together.
    EXPECT_EQ(card->cancelButtonTop(), card->containerBottom());
    ASSERT_TRUE(card->cancelVFX());
    EXPECT_EQ(card->cancelVFX()->effect(), BlurStyle::SystemChromeMaterial);
    EXPECT_FALSE(card->cancelVFX()->isHidden());
    EXPECT_EQ(inRoot(card->cancelVFX()), button) << "behind the button, edge to edge";
    EXPECT_TRUE(card->lineView()->isHidden());
}

TEST_F(ModalProgressViewControllerTest, ARegularWidthPutsTheButtonInTheCardUnderItsLine) {
    // The tablet profile is applied before the card is presented, so its first layout is already
    // the regular one and no switch from compact is involved.
    app->applyProfile(DeviceProfile::tablet());
    driver->runUntilIdle();
    present();
    EXPECT_TRUE(buttonIsInsideTheCard());
    Rect root = card->view()->bounds();
    Rect box = inRoot(card->containerView());
    EXPECT_NEAR(box.width(), 270, 0.01);
    EXPECT_NEAR(box.midX(), root.midX(), 0.01);
    EXPECT_NEAR(box.midY(), root.midY(), 0.01);
    EXPECT_FALSE(card->lineView()->isHidden());
    // The line is a child of the button, so its frame is in the button's coordinates: a top of 0
    // is the button's upper edge, and the line travels with the button.
    EXPECT_EQ(card->lineView()->superview(), card->cancelButton());
    Rect line = card->lineView()->frame();
    EXPECT_EQ(line.minY(), 0);
    EXPECT_EQ(line.height(), 1);
    EXPECT_EQ(line.width(), card->cancelButton()->bounds().width());
    EXPECT_NEAR(inRoot(card->cancelButton()).maxY(), box.maxY(), 0.01) << "the card's last row";
    // A card that has been wide from the start may have no blur view at all, so both a missing and
    // a hidden one are accepted.
    EXPECT_TRUE(!card->cancelVFX() || card->cancelVFX()->isHidden());
}

TEST_F(ModalProgressViewControllerTest, ResizingBetweenWidthsMovesTheButtonOutAndBackWithOneBlurView) {
    app->applyProfile(DeviceProfile::tablet());
    driver->runUntilIdle();
    present();
    Size wide = window->bounds().size;
    // The first round shows that the button can leave and return. The second would expose a blur
    // view added again on each change to the narrow width.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Only the width changes, to 375 points, which is narrow enough for the compact layout.
        // The height stays, so the switch comes from the width alone.
        driver->resizeWindow({375, wide.height});
        driver->settle();
        EXPECT_FALSE(buttonIsInsideTheCard());
        EXPECT_EQ(card->cancelButton()->superview(), card->view());
        EXPECT_EQ(blurViewsAmongSubviews(*card->view()), 1);
        EXPECT_FALSE(card->cancelVFX()->isHidden());
        EXPECT_NEAR(inRoot(card->containerView()).maxY(), inRoot(card->cancelButton()).minY() - 10, 0.01);
        driver->resizeWindow(wide);
        driver->settle();
        EXPECT_TRUE(buttonIsInsideTheCard());
        // In the wide layout the blur view may stay, hidden, or be removed; the check is only that
        // no second one piles up.
        EXPECT_LE(blurViewsAmongSubviews(*card->view()), 1);
        EXPECT_NEAR(inRoot(card->containerView()).width(), 270, 0.01);
    }
}

TEST_F(ModalProgressViewControllerTest, BoldTextThickensTheBar) {
    present();
    EXPECT_NEAR(card->progressView()->frame().height(), ProgressView::NaturalHeight, 0.01);
    // The height has to follow the setting while the card is on screen. A bar of 4 points would go
    // to 6 and then back to 4, so the factor must not build up over repeated changes.
    driver->setBoldText(true);
    driver->settle();
    EXPECT_NEAR(card->progressView()->frame().height(), ProgressView::NaturalHeight * 1.5, 0.01);
    driver->setBoldText(false);
    driver->settle();
    EXPECT_NEAR(card->progressView()->frame().height(), ProgressView::NaturalHeight, 0.01);
}

TEST_F(ModalProgressViewControllerTest, TextSizesSetTheDescriptionLinesAndTheRegularCardWidth) {
    app->applyProfile(DeviceProfile::tablet());
    driver->runUntilIdle();
    present();
    // What one text size should give: the number of description lines and the card's width on a
    // tablet. A width of 0 selects the checks for a card that is tied to the margins.
    struct Case {
        ContentSizeCategory category;
        int lines;
        double width;  // 0: the layout margins
    };
    // The sizes sit at the edges of three bands: 270 points wide up to the largest standard size,
    // 310 for the first two accessibility sizes, and the margins with two lines from
    // AccessibilityExtraLarge on. Moving a threshold by one size breaks a row.
    for (auto c : {Case{ContentSizeCategory::Large, 1, 270}, Case{ContentSizeCategory::ExtraExtraExtraLarge, 1, 270},
                   Case{ContentSizeCategory::AccessibilityMedium, 1, 310},
                   Case{ContentSizeCategory::AccessibilityLarge, 1, 310},
                   Case{ContentSizeCategory::AccessibilityExtraLarge, 2, 0},
                   Case{ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 2, 0}}) {
        SCOPED_TRACE(std::string(contentSizeCategoryName(c.category)));
        // One card goes through all rows in order, so a change of band has to remove the
        // constraints of the band before it as well as add its own.
        driver->setContentSizeCategory(c.category);
        driver->settle();
        EXPECT_EQ(card->descriptionLabel()->numberOfLines(), c.lines);
        double subheadline = Font::preferredFont(TextStyle::Subheadline, c.category).pointSize();
        // The container's height is the subheadline's point size times the lines: a 15-point font
        // on one line gives 15, a 30-point font on two lines gives 60.
        EXPECT_NEAR(card->progressLabelContainerView()->frame().height(), subheadline * c.lines, 0.01);
        Rect box = inRoot(card->containerView());
        if (c.width > 0) {
            EXPECT_NEAR(box.width(), c.width, 0.01);
            // Fixed width and edge constraints exclude each other. The accessor of the kind not in
            // use returns null, which the other branch checks for the width.
            EXPECT_EQ(card->leadingConstraint(), nullptr);
        } else {
            ASSERT_TRUE(card->leadingConstraint());
            EXPECT_EQ(card->leadingConstraint()->priority(), 750);
            EXPECT_EQ(card->trailingConstraint()->priority(), 750);
            EXPECT_EQ(card->widthConstraint(), nullptr);
            auto margins = card->view()->layoutMargins();
            EXPECT_NEAR(box.minX(), margins.left, 0.01);
            EXPECT_NEAR(box.maxX(), card->view()->bounds().width() - margins.right, 0.01);
        }
    }
}

TEST_F(ModalProgressViewControllerTest, CancelAndEscapeReachTheDelegateAndTheCardStays) {
    present();
    ASSERT_TRUE(driver->tap(card->cancelButton())) << driver->lastFailure();
    driver->settle();
    ASSERT_EQ(delegate->cancels.size(), 1u);
    EXPECT_EQ(delegate->cancels[0].screen, card.get());
    EXPECT_EQ(delegate->cancels[0].sender, card->cancelButton().get());

    // The focus is put on an element inside the card before the escape is sent. The sender then
    // tells the two routes apart: the button for a tap, the card itself for an escape.
    Accessibility::shared().setFocusedElement(card->titleLabel());
    EXPECT_TRUE(driver->escape());
    ASSERT_EQ(delegate->cancels.size(), 2u);
    EXPECT_EQ(delegate->cancels[1].screen, card.get());
    EXPECT_EQ(delegate->cancels[1].sender, card.get());
    driver->settle();
    EXPECT_EQ(root->presentedViewController(), card) << "the card never dismisses itself";

    card->setCancelDelegate(nullptr);
    EXPECT_TRUE(driver->escape()) << "handled without a delegate too";
    ASSERT_TRUE(driver->tap(card->cancelButton()));
    driver->settle();
    // Still two: the detached delegate hears of neither the escape nor the tap.
    EXPECT_EQ(delegate->cancels.size(), 2u);
    EXPECT_EQ(root->presentedViewController(), card);
}

TEST(VestraNavigationControllerTest, AListGivesLargeTitlesBeforeTheStackAndTheTopScreenDecidesTheStatusBar) {
    // Notes the title setting at the moment the controller joins the stack. Reading it afterwards
    // could not show whether it was set before or after the controllers went in. The value stays
    // empty if the parent is never a navigation controller, and a null parent does not overwrite
    // it.
    struct Watching : ViewController {
        std::optional<bool> largeTitlesWhenAdded;
        void willMoveToParent(ViewController* parent) override {
            if (auto* navigation = dynamic_cast<NavigationController*>(parent))
                largeTitlesWhenAdded = navigation->navigationBar()->prefersLargeTitles();
        }
    };
    auto first = std::make_shared<Watching>();
    auto second = std::make_shared<ViewController>();
    auto third = std::make_shared<ViewController>();
    auto navigation = VestraNavigationController::withViewControllers({first, second, third});
    EXPECT_TRUE(navigation->navigationBar()->prefersLargeTitles());
    // Comparing the optional with true fails for an empty value as well as for false, so this also
    // proves that the callback ran.
    EXPECT_EQ(first->largeTitlesWhenAdded, true);
    EXPECT_EQ(navigation->childViewControllerForStatusBarStyle(), third);
    EXPECT_EQ(navigation->childViewControllerForStatusBarHidden(), third);

    // With no controllers the large titles are still on, and the status bar questions have no
    // screen to point to, so they answer null.
    auto empty = VestraNavigationController::withViewControllers({});
    EXPECT_TRUE(empty->navigationBar()->prefersLargeTitles());
    EXPECT_EQ(empty->childViewControllerForStatusBarStyle(), nullptr);
    EXPECT_EQ(empty->childViewControllerForStatusBarHidden(), nullptr);

    auto rooted = VestraNavigationController::withRoot(second);
    EXPECT_FALSE(rooted->navigationBar()->prefersLargeTitles()) << "only the list form turns them on";
    EXPECT_EQ(rooted->childViewControllerForStatusBarStyle(), second);
}

}  // namespace kitmodalprogresstest
