/*
 * Checks that a custom token can replace the ellipsis where text is cut at its tail. The first
 * test works on TextLayout alone and inspects the last line's text, attributes and mapping to the
 * source. The others put a Label in the window and go through the driver, where tapping the
 * token's link both tests the tap and serves as a probe for whether the token is shown at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Platform/ui/text/TextLink.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace truncationtokentest {

using namespace platform;

const char* const longText =
    "A collection gathers what a new colleague needs in the first weeks: how the store runs, how we greet "
    "customers and where to find help. Work through the required sections first.";

// Two runs of four characters: plain "... " and a linked, coloured "More". The tests count on this
// split, for the 8 characters at the end of the line and for the link's range.
AttributedString moreToken() {
    TextAttributes tint;
    tint.foregroundColor = Color::fromHex(0x0A7AFF);
    tint.link = "app://more";
    AttributedString token("... ");
    token.append(AttributedString("More", tint));
    return token;
}

TEST(TruncationTokenTest, ATailTruncatedLastLineEndsWithTheTokenInItsOwnAttributesAndOtherModesKeepTheEllipsis) {
    TextAttributes body;
    body.font = Font::systemFont(15);
    body.foregroundColor = Color::fromHex(0x333333);
    AttributedString text(longText, body);
    TextLayoutOptions options;
    options.width = 240;
    options.maximumLines = 3;
    options.lineBreakMode = LineBreakMode::TruncateTail;
    options.truncationToken = moreToken();

    TextLayout layout(text, options);
    ASSERT_EQ(layout.lines().size(), 3u);
    ASSERT_TRUE(layout.isTruncated());
    const auto& last = layout.lines().back();
    // The flag is checked as well as the text, since text alone would not show that the layout
    // knows it placed a token.
    EXPECT_TRUE(last.showsTruncationToken);
    std::string shown = last.text.string();
    ASSERT_GE(shown.size(), 8u);
    EXPECT_EQ(shown.substr(shown.size() - 8), "... More");
    // The bytes are "…" in UTF-8.
    EXPECT_EQ(shown.find("\xE2\x80\xA6"), std::string::npos) << "no ellipsis besides the token";
    EXPECT_LE(last.width, 240 + 1e-9);
    // "More" keeps its colour and link; "... " takes the text's font and colour, not a link.
    std::size_t more = last.text.length() - 4;
    EXPECT_EQ(last.text.attributesAt(more).foregroundColor, Color::fromHex(0x0A7AFF));
    EXPECT_EQ(last.text.attributesAt(more).link, std::optional<std::string>("app://more"));
    // The token sets no font of its own, so even "More" takes the font of the text it ends.
    EXPECT_EQ(last.text.attributesAt(more).font, body.font);
    EXPECT_EQ(last.text.attributesAt(more - 1).foregroundColor, body.foregroundColor);
    EXPECT_FALSE(last.text.attributesAt(more - 1).link);
    EXPECT_EQ(layout.shownTruncationToken()->string(), "... More");
    // The token stands for no source text.
    EXPECT_EQ(last.sourceIndex(more), TextLine::NoEllipsis);
    // Text kept before the token still maps one to one: the character at ellipsisAt - 1 lies that
    // many places after the start of the line's range.
    EXPECT_EQ(last.sourceIndex(last.ellipsisAt - 1), last.range.location + last.ellipsisAt - 1);

    // A text that fits shows no token; head truncation keeps "…".
    TextLayout fits(AttributedString("Short.", body), options);
    EXPECT_FALSE(fits.isTruncated());
    EXPECT_FALSE(fits.shownTruncationToken());
    // The token stays set in the options, so what changes the outcome here is the line break mode
    // alone.
    options.lineBreakMode = LineBreakMode::TruncateHead;
    TextLayout head(text, options);
    ASSERT_TRUE(head.isTruncated());
    EXPECT_FALSE(head.lines().back().showsTruncationToken);
    // A search backwards that may start only at position 0 finds the ellipsis just when the line
    // begins with it.
    EXPECT_EQ(head.lines().back().text.string().rfind("\xE2\x80\xA6", 0), 0u);
}

class LabelTruncationTokenTest : public UITest {};

TEST_F(LabelTruncationTokenTest, ATapOnTheTokensLinkReportsItAndTheTokenGoesOnceTheTextFits) {
    auto label = std::make_shared<Label>(Rect{20, 200, 240, 200});
    window->addSubview(label);
    label->setFont(Font::systemFont(15));
    label->setNumberOfLines(3);
    label->setText(std::string(longText));
    label->setUserInteractionEnabled(true);
    label->setAttributedTruncationToken(moreToken());
    std::vector<TextLink> tapped;
    label->setLinkTapHandler([&](const TextLink& link) { tapped.push_back(link); });
    window->layoutIfNeeded();

    ASSERT_TRUE(driver->tapLink("More")) << driver->lastFailure();
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0].url, "app://more");
    EXPECT_TRUE(tapped[0].inTruncationToken);
    // The range counts within the token, not within the label's text: "More" starts at 4, after
    // "... ", and is 4 long.
    EXPECT_EQ(tapped[0].range, (TextRange{4, 4}));
    // "... " is no link: a tap there reports nothing.
    auto rects = label->rectsForLink(tapped[0]);
    ASSERT_EQ(rects.size(), 1u);
    // The rects are in the label's coordinates, so the point is converted for the driver. Six
    // points left of the link lands on the token's plain part.
    driver->tapAt(label->convertPoint({rects[0].minX() - 6, rects[0].midY()}, nullptr));
    EXPECT_EQ(tapped.size(), 1u);
    // The label's font reaches the token: it ends a line as wide as the label at most.
    EXPECT_LE(rects[0].maxX(), 240 + 1e-9);

    // Zero lifts the line limit, so the text is no longer cut although the token is still set.
    label->setNumberOfLines(0);
    window->layoutIfNeeded();
    EXPECT_FALSE(driver->tapLink("More")) << "the whole text shows: no token";
    label->setNumberOfLines(3);
    label->setAttributedTruncationToken(std::nullopt);
    window->layoutIfNeeded();
    EXPECT_FALSE(driver->tapLink("More"));
    auto layout = label->layoutForWidth(240, 0);
    ASSERT_TRUE(layout.isTruncated());
    auto end = layout.lines().back().text.string();
    EXPECT_EQ(end.substr(end.size() - 3), "\xE2\x80\xA6") << "without a token the ellipsis is back";
}

// One pixel of missing width is forgiven and two are not. A pixel is 1 / displayScale points, so
// at a scale of 2 the cases are 0, 0.5 and 1 point narrower than the natural width. The height
// stays natural, which leaves no room for a second line.
TEST_F(LabelTruncationTokenTest, ALabelUpToAPixelNarrowerThanItsTextAsRoundedFramesLeaveItDrawsTheTextWhole) {
    // A centred label's edges are rounded to pixels one by one, which can take a pixel off its width.
    struct Case {
        double pixelsNarrower;
        bool cut;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixelsNarrower << " pixels narrower");
        auto label = std::make_shared<Label>();
        window->addSubview(label);
        label->setFont(Font::systemFont(13, FontWeight::Semibold));
        label->setNumberOfLines(0);
        label->setText(std::string("Items"));
        label->setUserInteractionEnabled(true);
        label->setAttributedTruncationToken(moreToken());
        double pixel = 1 / label->traitCollection().displayScale;
        Size natural = label->intrinsicContentSize();
        label->setFrame({20, 200, natural.width - c.pixelsNarrower * pixel, natural.height});
        window->layoutIfNeeded();
        // A failed tap is the expected result in the first two cases: without a cut there is no
        // token and so no link to find.
        EXPECT_EQ(driver->tapLink("More"), c.cut) << "the token shows only where the text is cut";
        label->removeFromSuperview();
    }
}

}  // namespace truncationtokentest
