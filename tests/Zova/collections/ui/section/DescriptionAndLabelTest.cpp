/*
 * Checks two views of text: a screen that shows a description, and a label whose links can be
 * tapped. The screen is tried presented, pushed in a split view, and as the root of a navigation
 * stack, where its text is measured, scrolled and restyled. The label is checked for what it tells
 * a screen reader and for the addresses its links report to the tap handler.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/text/TextLink.hpp"
#include "Zova/collections/ui/DescriptionViewController.hpp"
#include "Zova/collections/ui/MMMAttributedLabel.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace descriptiontest {
namespace {

using namespace platform;
using zova::DescriptionViewController;
using zova::MMMAttributedLabel;

// Thirty copies of an 86-character sentence, 2580 characters in all, enough to be taller than the
// phone's screen so that the scrolling test has something to scroll.
std::string longDescription() {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "Every colleague works through the store basics before their first shift on the floor. ";
    return text;
}

class DescriptionViewControllerTest : public UITest {};

// Two controllers of the same class are shown in two ways, and each must choose its own bar
// buttons: Done on the right when presented, the display mode button on the left when pushed.
TEST_F(DescriptionViewControllerTest, PresentedItHasDoneWhichDismissesItAndPushedInASplitItHasTheDisplayModeButton) {
    // Presented in a stack of its own, as the collection screen opens it.
    auto host = std::make_shared<ViewController>();
    // The host has to be in the window before it can present anything.
    window->setRootViewController(host);
    driver->runUntilIdle();
    auto presented = std::make_shared<DescriptionViewController>();
    presented->setText(std::string("Short."));
    presented->setTitle("Store Essentials");
    host->present(NavigationController::withRoot(presented), false);
    driver->settle();
    auto right = presented->navigationItem()->rightBarButtonItems();
    // The size is asserted, not just expected, because the next lines index the first button and
    // would read past an empty list.
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0]->title(), "Done");
    EXPECT_EQ(right[0]->style(), BarButtonItem::Style::Done);
    EXPECT_TRUE(presented->navigationItem()->leftBarButtonItems().empty());
    ASSERT_TRUE(driver->tapBarItem("Done")) << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(host->presentedViewController()) << "Done dismissed it";

    // Pushed onto a split view's detail stack at regular width.
    driver->applyProfile(DeviceProfile::tablet());
    driver->resizeWindow({1024, 768});
    auto menu = NavigationController::withRoot(std::make_shared<ViewController>());
    auto first = std::make_shared<ViewController>();
    first->setTitle("Programs");
    auto content = NavigationController::withRoot(first);
    auto split = std::make_shared<SplitViewController>();
    // The order matters: the menu's stack comes first and the detail stack second. The description
    // is later pushed onto the second.
    split->setViewControllers({menu, content});
    window->setRootViewController(split);
    driver->runUntilIdle();
    auto pushed = std::make_shared<DescriptionViewController>();
    pushed->setText(std::string("Level one summary."));
    content->pushViewController(pushed, false);
    driver->settle();
    EXPECT_TRUE(pushed->navigationItem()->rightBarButtonItems().empty()) << "no Done when pushed";
    auto left = pushed->navigationItem()->leftBarButtonItems();
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(left[0]->image());
    // This button is recognised by the name of its symbol image.
    EXPECT_EQ(left[0]->image()->name(), "sidebar.left");
}

// Follows one text view through a change of text size and then a change from plain to styled text.
// The same view is read throughout, so the controller has to update it in place.
TEST_F(DescriptionViewControllerTest, APlainTextShowsInTheBodyStyleFollowingTheTextSizeAndALongOneScrolls) {
    auto description = std::make_shared<DescriptionViewController>();
    description->setText(longDescription());
    window->setRootViewController(NavigationController::withRoot(description));
    driver->settle();
    auto text = description->textView();
    EXPECT_FALSE(text->isEditable());
    EXPECT_EQ(text->text(), longDescription());
    EXPECT_EQ(text->textContainerInset(), (EdgeInsets{24, 0, 5, 0}));
    EXPECT_EQ(text->font(), Font::preferredFont(TextStyle::Body, ContentSizeCategory::Large));
    // Pinned 20 points inside the safe area's sides, from the top to the bottom of the view.
    Rect inRoot = text->convertRect(text->bounds(), description->view().get());
    EXPECT_EQ(inRoot.minX(), 20);
    // The phone's width of 375 less 20 points on each side leaves 335.
    EXPECT_EQ(inRoot.width(), 375 - 40);
    auto scroller = std::dynamic_pointer_cast<ScrollView>(text->superview());
    ASSERT_TRUE(scroller);
    EXPECT_EQ(scroller->frame().minY(), 0);
    EXPECT_EQ(scroller->frame().height(), description->view()->bounds().height());
    EXPECT_GT(scroller->contentSize().height, scroller->bounds().height()) << "the whole text can be scrolled to";
    // Equal heights mean the text view is laid out in full and the surrounding scroll view does
    // the scrolling.
    EXPECT_EQ(scroller->contentSize().height, text->frame().height());
    // It opens at the text's top, below the navigation bar the scroll view runs under.
    double barBottom = description->navigationController()->navigationBar()->convertRect(
        description->navigationController()->navigationBar()->bounds(), nullptr).maxY();
    // Both rectangles are converted with the same null target, so their edges can be compared in
    // one coordinate space.
    EXPECT_EQ(text->convertRect(text->bounds(), nullptr).minY(), barBottom);

    // Measured before the text size changes, to have something to compare the new height with.
    double before = text->frame().height();
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityMedium);
    driver->settle();
    EXPECT_EQ(text->font(), Font::preferredFont(TextStyle::Body, ContentSizeCategory::AccessibilityMedium));
    EXPECT_GT(text->frame().height(), before) << "the larger text is measured again";

    // A styled text is shown as it is, its fonts kept.
    TextAttributes title;
    // A fixed bold font that differs from the body font, so if the body font were applied over the
    // styled text, the comparison at the end would fail.
    title.font = Font::boldSystemFont(22);
    AttributedString styled("Summary", title);
    description->setAttributedText(styled);
    // The size changes after the styled text is set. This is the moment when a controller that
    // follows the text size could overwrite the fonts.
    driver->setContentSizeCategory(ContentSizeCategory::Large);
    driver->settle();
    ASSERT_TRUE(text->attributedText());
    EXPECT_EQ(*text->attributedText(), styled);
}

class MMMAttributedLabelTest : public UITest {};

// The label decides its own accessibility values. Whatever a caller assigns, it stays a single
// element that reads its full text, and the links are not offered as separate elements.
TEST_F(MMMAttributedLabelTest, ALabelWithLinksIsOneElementReadingItsWholeTextWhateverIsAssigned) {
    const std::string text = "Read www.example.com/start and https://example.com/faq first.";
    auto label = std::make_shared<MMMAttributedLabel>();
    label->setFrame({20, 200, 335, 80});
    // Zero lines means no limit, so the text can wrap and both links stay visible to be tapped.
    label->setNumberOfLines(0);
    label->setText(text);
    label->setUserInteractionEnabled(true);
    std::vector<std::string> tapped;
    label->setLinkTapHandler([&](const TextLink& link) { tapped.push_back(link.url); });
    window->addSubview(label);
    window->layoutIfNeeded();

    // Covers no label, a different label and an empty one, with the element flag both on and off.
    // None of them may replace the text.
    struct Assigned {
        std::optional<std::string> label;
        bool element;
    } assigned[] = {{std::nullopt, true}, {std::string("Two links"), false}, {std::string(""), true}};
    for (auto& a : assigned) {
        label->setAccessibilityLabel(a.label);
        label->setIsAccessibilityElement(a.element);
        label->setAccessibilityRespondsToUserInteraction(true);
        auto elements = Accessibility::elements(*window);
        ASSERT_EQ(elements.size(), 1u);
        EXPECT_EQ(elements[0], label);
        EXPECT_EQ(label->accessibilityLabel(), std::optional<std::string>(text));
        EXPECT_FALSE(label->accessibilityRespondsToUserInteraction());
    }
    // The links still work for a finger.
    ASSERT_TRUE(driver->tapLink("https://example.com/faq")) << driver->lastFailure();
    ASSERT_TRUE(driver->tapLink("www.example.com/start")) << driver->lastFailure();
    EXPECT_EQ(tapped, (std::vector<std::string>{"https://example.com/faq", "http://www.example.com/start"}));

    // Without text there is nothing to read, so the label is absent and not an empty string. Null
    // and empty text are treated alike.
    label->setText(std::nullopt);
    EXPECT_FALSE(label->accessibilityLabel());
    label->setText(std::string(""));
    EXPECT_FALSE(label->accessibilityLabel());
}

}  // namespace
}  // namespace descriptiontest
