// A label's text with a picture inline: the order and the one space, a symbol sized by the
// label's font, the app's own picture, and an unknown name leaving an empty attachment.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/AttributedTextHelpers.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/kit/KitTestImages.hpp"

namespace attributedtextimagetest {

using platform::AttributedString;
using zova::AttributedTextHelpers;

// Null means the character carries no attachment at all. An attachment whose image is empty still
// gives a pointer, and the tests for unknown names depend on telling those two results apart.
const platform::TextAttachment* attachmentAt(const AttributedString& text, std::size_t index) {
    const auto& attributes = text.attributesAt(index);
    return attributes.attachment ? &*attributes.attachment : nullptr;
}

class AttributedTextImageTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        platform::Bundle::setMainPath("");
    }
    // One label serves every call within a test, so each setTextWithImage replaces what the call
    // before it left. GoogleTest builds a new fixture for each test, so nothing carries over
    // between tests.
    platform::Label label;
};

TEST_F(AttributedTextImageTest, PictureFirstOrTextFirstWithOneSpaceBetween) {
    struct Case {
        bool imageAfterText;
        const char* text;
        std::u16string expected;
        std::size_t pictureAt;
    };
    const char16_t mark = AttributedString::AttachmentCharacter;
    // "Checklists" has 10 characters, so with the text first the space sits at index 10 and the
    // picture at 11. With the picture first it is always at index 0. The last case shows that the
    // space stays even when the text is empty.
    for (const Case& c : {Case{false, "Checklists", std::u16string(1, mark) + u" Checklists", 0},
                          Case{true, "Checklists", u"Checklists " + std::u16string(1, mark), 11},
                          Case{false, "", std::u16string(1, mark) + u" ", 0}}) {
        AttributedTextHelpers::setTextWithImage(label, "checklist", c.imageAfterText, c.text, true);
        auto text = label.attributedText();
        ASSERT_TRUE(text);
        EXPECT_EQ(text->utf16(), c.expected);
        auto* picture = attachmentAt(*text, c.pictureAt);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(picture->image);
        EXPECT_TRUE(picture->image->isTemplate()) << "drawn in the label's tint";
        EXPECT_EQ(picture->image->name(), "checklist");
        // A found symbol has a real width; the unknown name further down gives a width of exactly
        // 0.
        EXPECT_GT(picture->bounds.width(), 0);
        // The text parts carry nothing of their own: the label's font and colour apply.
        for (std::size_t i = 0; i < text->length(); ++i) {
            // The picture's own index is skipped because it holds the attachment. In the second
            // case that means 0 to 10 are checked and 11 is not.
            if (i != c.pictureAt) {
                EXPECT_TRUE(text->attributesAt(i).empty()) << i;
            }
        }
    }
}

TEST_F(AttributedTextImageTest, TheSymbolFollowsTheLabelsFontAndTheAppsPictureFitsTheLine) {
    label.setFont(platform::Font::systemFont(12));
    AttributedTextHelpers::setTextWithImage(label, "network", false, "Other", true);
    const double small = attachmentAt(*label.attributedText(), 0)->bounds.height();
    label.setFont(platform::Font::systemFont(36));
    // The text is set again after the font change, so the second height comes from a picture made
    // while the 36-point font was in place.
    AttributedTextHelpers::setTextWithImage(label, "network", false, "Other", true);
    const double large = attachmentAt(*label.attributedText(), 0)->bounds.height();
    // 36 / 12 = 3. The tolerance accepts ratios from 2.5 to 3.5, since a symbol's height need not
    // scale exactly with the point size.
    EXPECT_NEAR(large / small, 3, 0.5);

    // The last argument selects the source: false takes the app's own picture, true takes a
    // symbol.
    AttributedTextHelpers::setTextWithImage(label, "dashboard_calendar", false, "Monthly", false);
    auto* picture = attachmentAt(*label.attributedText(), 0);
    ASSERT_TRUE(picture && picture->image);
    EXPECT_EQ(picture->image->name(), "dashboard_calendar");
    EXPECT_TRUE(picture->image->isTemplate());
    const auto& font = label.font();
    // The label still has the 36-point font set above, so the expected height is that font's span
    // from ascender to descender.
    EXPECT_NEAR(picture->bounds.height(), font.ascender() - font.descender(), 0.01);
    // The app's pictures are not symbols, nor symbols the app's pictures.
    AttributedTextHelpers::setTextWithImage(label, "dashboard_calendar", false, "Monthly", true);
    // The same name that worked as an app picture finds nothing as a symbol. The attachment
    // exists, but its image is empty.
    EXPECT_FALSE(attachmentAt(*label.attributedText(), 0)->image);
}

TEST_F(AttributedTextImageTest, AnUnknownNameStillSetsTheTextWithAnEmptyAttachment) {
    AttributedTextHelpers::setTextWithImage(label, "no.such.picture", false, "Resources", true);
    auto text = label.attributedText();
    ASSERT_TRUE(text);
    // Only the last 10 bytes are compared, the space and the nine letters of the word, so the
    // check does not depend on how many bytes the attachment mark takes in front of them.
    EXPECT_EQ(text->string().substr(text->string().size() - 10), " Resources");
    auto* picture = attachmentAt(*text, 0);
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->image);
    EXPECT_EQ(picture->bounds.width(), 0);
}

}  // namespace attributedtextimagetest

namespace attributedtextimagetest {

// Drawn, the picture is a template in the label's tint (whatever the text's colour), as tall as
// the label's line.
TEST_F(AttributedTextImageTest, ThePictureIsDrawnInTheLabelsTintAtItsFontSize) {
    auto shown = std::make_shared<platform::Label>(platform::Rect{0, 0, 120, 50});
    window->addSubview(shown);
    shown->setFont(platform::Font::systemFont(30));
    // Green is neither of the tints used below, so a picture that took the text's colour would
    // fail the channel checks.
    shown->setTextColor(platform::Color(0, 1, 0));
    struct Case {
        platform::Color tint;
        int r, g, b;
    };
    const platform::TextAttachment* picture = nullptr;
    for (const Case& c : {Case{platform::Color(1, 0, 0), 255, 0, 0}, Case{platform::Color(0, 0, 1), 0, 0, 255}}) {
        shown->setTintColor(c.tint);
        // With an empty text there are no letters to draw, so whatever is inked in the scanned
        // area belongs to the picture.
        AttributedTextHelpers::setTextWithImage(*shown, "checklist", false, "", true);
        picture = attachmentAt(*shown->attributedText(), 0);
        ASSERT_TRUE(picture && picture->image);
        driver->runUntilIdle();
        auto drawn = platform::snapshot(*shown, 1);
        int inked = 0;
        for (double y = 0; y < 50; y += 1)
            for (double x = 0; x < picture->bounds.width(); x += 1) {
                const auto pixel = kittest::pixelAt(*drawn, x, y);
                // Partly covered edge pixels are skipped, as their channels need not match the
                // tint closely. Only pixels with an alpha of 250 or more are compared.
                if (pixel.a < 250) continue;
                ++inked;
                EXPECT_NEAR(pixel.r, c.r, 8);
                EXPECT_NEAR(pixel.g, c.g, 8);
                EXPECT_NEAR(pixel.b, c.b, 8);
            }
        // Without this count the test would pass on a blank snapshot, because the loop would skip
        // every pixel and compare nothing.
        EXPECT_GT(inked, 30) << "the picture is drawn";
    }
    EXPECT_GT(picture->bounds.height(), 24) << "sized by the 30-point font";
}

}  // namespace attributedtextimagetest
