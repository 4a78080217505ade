#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/text/LinkDetection.hpp"
#include "Platform/ui/text/TextLink.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace linkdetectiontest {

using namespace platform;

struct Found {
    std::string shown;
    std::string url;
};

std::vector<Found> foundIn(const std::string& text) {
    auto units = Text::toUTF16(text);
    std::vector<Found> found;
    for (auto& link : detectLinks(units))
        found.push_back({Text::fromUTF16(std::u16string_view(units).substr(link.range.location, link.range.length)), link.url});
    return found;
}

TEST(LinkDetectionTest, WebAddressesInRunningTextAreFoundWithoutTheirSentencePunctuation) {
    struct Case {
        std::string text;
        std::vector<Found> links;
    } cases[] = {
        {"", {}},
        {"No links here, not even example.com.", {}},
        {"See https://example.com/help.", {{"https://example.com/help", "https://example.com/help"}}},
        {"Plain http://example.com/a?b=1&c=2#top works", {{"http://example.com/a?b=1&c=2#top", "http://example.com/a?b=1&c=2#top"}}},
        {"Visit www.example.com, then rest", {{"www.example.com", "http://www.example.com"}}},
        {"Case: WWW.Example.COM and HTTPS://EXAMPLE.COM", {{"WWW.Example.COM", "http://WWW.Example.COM"}, {"HTTPS://EXAMPLE.COM", "HTTPS://EXAMPLE.COM"}}},
        {"(see www.example.com/a_(b))", {{"www.example.com/a_(b)", "http://www.example.com/a_(b)"}}},
        {"((www.example.com/x)))!", {{"www.example.com/x", "http://www.example.com/x"}}},
        {"[see https://example.com/a[1]].", {{"https://example.com/a[1]", "https://example.com/a[1]"}}},
        {"two: https://a.example/x\nhttps://b.example/y", {{"https://a.example/x", "https://a.example/x"}, {"https://b.example/y", "https://b.example/y"}}},
        {"\"https://quoted.example\"", {{"https://quoted.example", "https://quoted.example"}}},
        {"Caf\xC3\xA9 www.caf\xC3\xA9.example!", {{"www.caf\xC3\xA9.example", "http://www.caf\xC3\xA9.example"}}},
        // Not at the start of a word, or nothing after the prefix.
        {"mailto:ahttps://x.example nohttp://y.example", {}},
        {"bare https:// and www. alone", {}},
        {"email me at someone@www.example.com", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto found = foundIn(c.text);
        ASSERT_EQ(found.size(), c.links.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].shown, c.links[i].shown);
            EXPECT_EQ(found[i].url, c.links[i].url);
        }
    }
}

TEST(LinkDetectionTest, DetectedLinksGoOverTheTextAndKeepLinksItAlreadyHas) {
    TextAttributes bold;
    bold.font = Font::boldSystemFont(15);
    AttributedString text("Read https://a.example and https://b.example now", bold);
    TextAttributes own;
    own.link = "app://own";
    text.addAttributes(own, {27, 17});
    auto linked = withDetectedLinks(text);
    EXPECT_EQ(linked.string(), text.string());
    EXPECT_EQ(linked.attributesAt(5).link, std::optional<std::string>("https://a.example"));
    EXPECT_EQ(linked.attributesAt(5).font, bold.font) << "the text's own attributes stay";
    EXPECT_EQ(linked.attributesAt(30).link, std::optional<std::string>("app://own"));
    EXPECT_FALSE(linked.attributesAt(0).link);
    EXPECT_FALSE(linked.attributesAt(23).link);
}

class LabelLinkDetectionTest : public UITest {};

TEST_F(LabelLinkDetectionTest, WithDetectionOnTheLabelsWebAddressesAreTappedLinksAndOffTheyArePlainText) {
    auto label = std::make_shared<Label>(Rect{20, 200, 335, 120});
    window->addSubview(label);
    label->setNumberOfLines(0);
    label->setText(std::string("Details at www.example.com/more or https://example.com/faq."));
    label->setUserInteractionEnabled(true);
    std::vector<TextLink> tapped;
    label->setLinkTapHandler([&](const TextLink& link) { tapped.push_back(link); });
    window->layoutIfNeeded();
    EXPECT_FALSE(driver->tapLink("www.example.com/more")) << "off: plain text";

    label->setDetectsLinks(true);
    window->layoutIfNeeded();
    ASSERT_TRUE(driver->tapLink("www.example.com/more")) << driver->lastFailure();
    ASSERT_TRUE(driver->tapLink("https://example.com/faq")) << driver->lastFailure();
    ASSERT_EQ(tapped.size(), 2u);
    EXPECT_EQ(tapped[0].url, "http://www.example.com/more");
    EXPECT_EQ(tapped[0].range, (TextRange{11, 20}));
    EXPECT_EQ(tapped[1].url, "https://example.com/faq");
    EXPECT_EQ(label->text(), std::optional<std::string>("Details at www.example.com/more or https://example.com/faq."));
    // A tap on the plain words reports nothing.
    auto first = label->rectsForLink(tapped[0]).front();
    driver->tapAt(label->convertPoint({first.minX() - 30, first.midY()}, nullptr));
    EXPECT_EQ(tapped.size(), 2u);
}

}  // namespace linkdetectiontest
