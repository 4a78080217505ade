/*
 * Taps links in a Label and in a TextView through the driver, in a window that has a tap
 * recogniser of its own. A tap on a link has to land in `tapped`, while one beside it has to pass
 * through to the window and raise `behindTaps`, so the tests read the two together. Both keep
 * growing through a test, which makes the order of its taps part of what it expects.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/TextView.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Platform/ui/text/TextLink.hpp"
#include "UITestFixture.hpp"

namespace ui_textlinktest {

using namespace platform;

class TextLinkTest : public UITest {
protected:
    // "Read the terms and the privacy policy." with two links, in a label narrow enough that the
    // second link runs over two lines.
    std::shared_ptr<Label> termsLabel() {
        TextAttributes plain;
        plain.font = Font::systemFont(17);
        AttributedString text("Read the terms and the privacy policy.", plain);
        TextAttributes terms = plain, privacy = plain;
        terms.link = "https://example.com/terms";
        privacy.link = "https://example.com/privacy";
        // Ranges are location and length: "Read the " takes 9 units, so "terms" is {9, 5}. It ends
        // at 14, and " and the " takes 9 more, so "privacy policy" starts at 23.
        text.addAttributes(terms, {9, 5});
        text.addAttributes(privacy, {23, 14});
        // Measured unwrapped up to "privacy", plus 2 points of slack: "privacy" still fits on the
        // first line and "policy" has to go to the second.
        double width = boundingRect("Read the terms and the privacy", *plain.font,
                                    {TextLayoutOptions::Unlimited, TextLayoutOptions::Unlimited}).width() + 2;
        auto label = add<Label>(window, {20, 200, width, 80});
        label->setNumberOfLines(0);
        label->setAttributedText(text);
        label->setUserInteractionEnabled(true);
        label->setLinkTapHandler([this](const TextLink& link) { tapped.push_back(link); });
        // Behind the label: what a tap beside the links reaches.
        auto behind = GestureRecognizer::make<TapGesture>(nullptr, Action("behind", [this](Object*, const Event*) { ++behindTaps; }));
        window->addGestureRecognizer(behind);
        window->layoutIfNeeded();
        return label;
    }
    // GoogleTest builds a new fixture object for each test, so the list starts empty and the count
    // at 0.
    std::vector<TextLink> tapped;
    int behindTaps = 0;
};

TEST_F(TextLinkTest, ATapOnALinkReportsItAndATapBesideItGoesToWhatIsBehind) {
    auto label = termsLabel();
    ASSERT_TRUE(driver->tapLink("terms")) << driver->lastFailure();
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], (TextLink{"https://example.com/terms", {9, 5}}));
    EXPECT_EQ(behindTaps, 0);

    // The second link over two lines is one link wherever it is touched.
    auto privacy = label->linkShowing("privacy policy");
    ASSERT_TRUE(privacy);
    auto rects = label->rectsForLink(*privacy);
    ASSERT_EQ(rects.size(), 2u) << "it wraps";
    // The rectangles are in the label's coordinates and the driver taps in the window's, hence the
    // conversion. One tap goes to the middle of each line's piece, which brings the count from 1
    // to 3.
    for (const auto& r : rects) {
        Rect at = label->convertRect(r, nullptr);
        driver->tapAt({at.midX(), at.midY()});
    }
    ASSERT_EQ(tapped.size(), 3u);
    EXPECT_EQ(tapped[1], tapped[2]);
    EXPECT_EQ(tapped[1].url, "https://example.com/privacy");

    // Beside the links: on "Read", and right of the first line's end.
    auto termsRect = label->rectsForLink(tapped[0]).front();
    // Going 40 points left of "terms" on the same line stays within the text, so it is the missing
    // link there that lets the tap through.
    driver->tapAt(label->convertPoint({termsRect.minX() - 40, termsRect.midY()}, nullptr));
    EXPECT_EQ(tapped.size(), 3u);
    EXPECT_EQ(behindTaps, 1) << "the label let it through";

    // Pressed on a link and let go off it reports nothing.
    Point on = label->convertPoint({termsRect.midX(), termsRect.midY()}, nullptr);
    // The finger goes down in the middle of "terms" and comes up 60 points lower, well below that
    // line.
    driver->pan(on, {on.x, on.y + 60}, 4);
    EXPECT_EQ(tapped.size(), 3u);

    // A failed lookup has to name the text it looked for, as the other tests print lastFailure()
    // when a tap fails.
    EXPECT_FALSE(driver->tapLink("cookies"));
    EXPECT_NE(driver->lastFailure().find("cookies"), std::string::npos);
}

TEST_F(TextLinkTest, WithoutAHandlerTheLabelTakesEveryTouchAsBefore) {
    auto label = termsLabel();
    label->setLinkTapHandler(nullptr);
    Rect bounds = label->convertRect(label->bounds(), nullptr);
    // The point is 2 points in from the left edge at mid height, away from both links' handling:
    // with no handler the hit test returns the label itself.
    EXPECT_EQ(window->hitTest({bounds.minX() + 2, bounds.midY()}, nullptr), label);
}

// A text view's links work as a label's, inside its insets.
TEST_F(TextLinkTest, ATextViewsLinksAreTappedInsideItsInsets) {
    TextAttributes plain;
    plain.font = Font::systemFont(15);
    AttributedString text("Questions? Contact support any time.", plain);
    TextAttributes support = plain;
    support.link = "mailto:help@example.com";
    text.addAttributes(support, {19, 7});
    auto view = add<TextView>(window, {10, 300, 340, 120});
    // Top and bottom are 20, left and right 30, so the checks below expect the link at x 30 or
    // more and y 20 or more.
    view->setTextContainerInset({20, 30, 20, 30});
    view->setAttributedText(text);
    view->setUserInteractionEnabled(true);
    view->setLinkTapHandler([this](const TextLink& link) { tapped.push_back(link); });
    auto behind = GestureRecognizer::make<TapGesture>(nullptr, Action("behind", [this](Object*, const Event*) { ++behindTaps; }));
    window->addGestureRecognizer(behind);
    window->layoutIfNeeded();
    auto rects = view->rectsForLink(*view->linkShowing("support"));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_GE(rects[0].minX(), 30) << "inside the insets";
    EXPECT_GE(rects[0].minY(), 20);
    ASSERT_TRUE(driver->tapLink("support")) << driver->lastFailure();
    EXPECT_EQ(tapped, (std::vector<TextLink>{{"mailto:help@example.com", {19, 7}}}));
    // The point (15, 10) is within the view's bounds but in its inset, where no text lies, so the
    // window's recogniser gets the tap.
    driver->tapAt(view->convertPoint({15, 10}, nullptr));
    EXPECT_EQ(tapped.size(), 1u);
    EXPECT_EQ(behindTaps, 1);
}

}  // namespace ui_textlinktest
