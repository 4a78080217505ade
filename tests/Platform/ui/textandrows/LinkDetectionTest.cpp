/*
 * Finds web addresses and phone numbers in running text and follows them through a label to the
 * tap. The first tests feed plain strings to the detector and compare the words shown with the
 * address made from them, then check how detected links are laid over attributed text. The label
 * tests put a label into the fixture's window, switch detection on, lay the window out and tap
 * through the driver or send a touch by hand. What arrives at the delegate and the handler, and
 * the colours of the displayed text, are the results checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/text/LinkDetection.hpp"
#include "Platform/ui/text/TextLink.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace linkdetectiontest {

using namespace platform;

struct Found {
    std::string shown;
    std::string url;
};

std::vector<Found> foundIn(const std::string& text, LinkKinds kinds = WebLinks) {
    auto units = Text::toUTF16(text);
    std::vector<Found> found;
    for (auto& link : detectLinks(units, kinds))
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
        // Stops this test on a mismatch, because the loop below indexes both lists with the same
        // i.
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
    // Unit 23 is the "a" of "and", between the two links, so neither may spill over onto it.
    EXPECT_FALSE(linked.attributesAt(23).link);
}

// The address keeps the digits and a plus sign directly before them, and drops spaces, dots,
// dashes and brackets. In "+ 5550109999" the plus stands apart, so it is neither shown nor put
// into the address. The numbers accepted here have 10 to 12 digits; the date 2024-01-15 with 8 and
// the id with 16 are refused.
TEST(LinkDetectionTest, PhoneNumbersStandingApartAreFoundAndAddressedByTheirDigits) {
    struct Case {
        std::string text;
        std::vector<Found> numbers;
    } cases[] = {
        {"Call +1 (555) 010-9999 today", {{"+1 (555) 010-9999", "tel:+15550109999"}}},
        {"Dial in: +1 (555) 010-9999\nSlides", {{"+1 (555) 010-9999", "tel:+15550109999"}}},
        {"(555) 010-9999, ask for Sam", {{"(555) 010-9999", "tel:5550109999"}}},
        {"office 555.010.9999.", {{"555.010.9999", "tel:5550109999"}}},
        {"+44 20 7946 0958 or 030 1234 5678", {{"+44 20 7946 0958", "tel:+442079460958"}, {"030 1234 5678", "tel:03012345678"}}},
        // A parenthesis of the sentence is not the number's.
        {"(call 555-010-9999)", {{"555-010-9999", "tel:5550109999"}}},
        {"(555-010-9999 ext)", {{"555-010-9999", "tel:5550109999"}}},
        {"5550109999", {{"5550109999", "tel:5550109999"}}},
        // Too few or too many digits, glued to words, or grouped as something else.
        {"room 12 34 56", {}},
        {"id 1234567890123456", {}},
        {"ref A5550109999 and 5550109999B", {}},
        {"on 2024-01-15 and 15.01.2024", {}},
        {"version 1.2.3456789", {}},
        {"order #5550109999 or x/5550109999", {}},
        {"555--010--9999", {}},
        {"+ 5550109999", {{"5550109999", "tel:5550109999"}}},
        // Inside a web address it is the address's.
        {"https://example.com/5550109999 and www.example.com/call/555-010-9999", {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Only phone numbers are asked for, yet the last case expects none. The detector therefore
        // has to recognise web addresses even when it does not report them, or their digits would
        // come out as numbers.
        auto found = foundIn(c.text, PhoneNumberLinks);
        ASSERT_EQ(found.size(), c.numbers.size());
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].shown, c.numbers[i].shown);
            EXPECT_EQ(found[i].url, c.numbers[i].url);
        }
    }
}

// The whole string has to be one number, so a word before it or a second number after it gives no
// address, and neither does an empty string.
TEST(LinkDetectionTest, ANumberAsWrittenGetsItsAddressOnlyWhenTheWholeTextIsOneNumber) {
    const struct {
        const char* written;
        std::optional<std::string> address;
    } cases[] = {
        {"+1 (555) 010-9999", "tel:+15550109999"},
        {"555.010.9999", "tel:5550109999"},
        {"5550109999", "tel:5550109999"},
        {"call 5550109999", std::nullopt},
        {"5550109999 or 5550108888", std::nullopt},
        {"2024-01-15", std::nullopt},
        {"555", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(phoneNumberAddress(c.written), c.address);
    }
}

TEST(LinkDetectionTest, TheKindsAskedForAreFoundInTextOrder) {
    const std::string text = "Ring 555-010-9999 or see https://example.com/help, then 555 010 8888.";
    // Returns just the shown words, in the order the detector reports them, so that one comparison
    // covers both the choice of kinds and their order.
    auto kindsOf = [&](LinkKinds kinds) {
        std::vector<std::string> shown;
        for (auto& found : foundIn(text, kinds)) shown.push_back(found.shown);
        return shown;
    };
    EXPECT_EQ(kindsOf(0), std::vector<std::string>{});
    EXPECT_EQ(kindsOf(WebLinks), std::vector<std::string>{"https://example.com/help"});
    EXPECT_EQ(kindsOf(PhoneNumberLinks), (std::vector<std::string>{"555-010-9999", "555 010 8888"}));
    EXPECT_EQ(kindsOf(AllLinkKinds), (std::vector<std::string>{"555-010-9999", "https://example.com/help", "555 010 8888"}));
    auto all = detectLinks(Text::toUTF16(text), AllLinkKinds);
    // The entries are indexed from here on. The first number starts after "Ring ", so its range is
    // {5, 12}.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].kind, LinkKind::PhoneNumber);
    EXPECT_EQ(all[1].kind, LinkKind::Web);

    AttributedString attributed(text);
    auto linked = withDetectedLinks(attributed, AllLinkKinds);
    EXPECT_EQ(linked.attributesAt(5).link, std::optional<std::string>("tel:5550109999"));
    // The link itself carries only "tel:" and the digits. The number as written, with its dashes,
    // is got back from the text by way of the range.
    EXPECT_EQ(detectedPhoneNumberAt(linked, all[0].range), std::optional<std::string>("555-010-9999"));
    EXPECT_FALSE(detectedPhoneNumberAt(linked, all[1].range)) << "a web link is no number";
    // A range one unit short of the number, {5, 11}, yields nothing: part of a detected number
    // does not count as that number.
    EXPECT_FALSE(detectedPhoneNumberAt(linked, {all[0].range.location, all[0].range.length - 1}));
}

class LabelLinkDetectionTest : public UITest {};

// Records what a label tells its delegate.
class RecordingLinkDelegate : public LabelLinkDelegate {
public:
    // Web links and numbers go into separate lists, so a link reported through the wrong method
    // shows up as one entry too many in one list and one too few in the other.
    void labelDidSelectLink(Label&, const TextLink& link) override { links.push_back(link.url); }
    void labelDidSelectPhoneNumber(Label&, const std::string& number) override { numbers.push_back(number); }
    std::vector<std::string> links, numbers;
};

TEST_F(LabelLinkDetectionTest, TheDelegateHearsATappedPhoneNumberAsWrittenAndATappedWebLinkAsItsAddress) {
    auto label = std::make_shared<Label>(Rect{20, 200, 335, 120});
    window->addSubview(label);
    label->setNumberOfLines(0);
    label->setUserInteractionEnabled(true);
    label->setText(std::string("Dial +1 (555) 010-9999 or open https://meet.example.com/j/44"));
    auto delegate = std::make_shared<RecordingLinkDelegate>();
    label->setLinkDelegate(delegate);
    window->layoutIfNeeded();
    EXPECT_FALSE(driver->tapLink("+1 (555) 010-9999")) << "detection off: plain text";

    // Switching detection on finds web addresses only. Phone numbers stay plain text until the
    // kinds are widened below.
    label->setDetectsLinks(true);
    window->layoutIfNeeded();
    EXPECT_FALSE(driver->tapLink("+1 (555) 010-9999")) << "web links only";
    label->setLinkDetectionKinds(AllLinkKinds);
    window->layoutIfNeeded();
    ASSERT_TRUE(driver->tapLink("+1 (555) 010-9999")) << driver->lastFailure();
    ASSERT_TRUE(driver->tapLink("https://meet.example.com/j/44")) << driver->lastFailure();
    // The number arrives as the user reads it, not as its "tel:" address, and it does not appear
    // among the links as well.
    EXPECT_EQ(delegate->numbers, std::vector<std::string>{"+1 (555) 010-9999"});
    EXPECT_EQ(delegate->links, std::vector<std::string>{"https://meet.example.com/j/44"});

    // A handler beside the delegate hears every link too; a delegate gone leaves the handler.
    std::vector<std::string> handled;
    // The handler gets the link itself, so for the same tap it sees "tel:+15550109999" while the
    // delegate is told the written number.
    label->setLinkTapHandler([&](const TextLink& link) { handled.push_back(link.url); });
    ASSERT_TRUE(driver->tapLink("+1 (555) 010-9999"));
    EXPECT_EQ(handled, std::vector<std::string>{"tel:+15550109999"});
    EXPECT_EQ(delegate->numbers.size(), 2u);
    // This drops the test's reference to the delegate. The tap that follows must still reach the
    // handler, bringing its count to two.
    delegate.reset();
    ASSERT_TRUE(driver->tapLink("https://meet.example.com/j/44"));
    EXPECT_EQ(handled.size(), 2u);

    auto described = describe(*label);
    EXPECT_NE(described.find("phone=\"+1 (555) 010-9999\""), std::string::npos) << described;
    EXPECT_NE(described.find("link=\"https://meet.example.com/j/44\""), std::string::npos) << described;
}

TEST_F(LabelLinkDetectionTest, LinksTakeTheLinkColourAndThePressedColourWhileATouchIsDownOnThem) {
    auto label = std::make_shared<Label>(Rect{20, 200, 335, 60});
    window->addSubview(label);
    label->setNumberOfLines(0);
    label->setUserInteractionEnabled(true);
    label->setText(std::string("Call 555-010-9999 or www.example.com now"));
    // Choosing the kinds is enough to start detection here; setDetectsLinks is not called in this
    // test.
    label->setLinkDetectionKinds(AllLinkKinds);
    label->setLinkTapHandler([](const TextLink&) {});
    const Color plain = label->textColor(), link = Color{0, 0.4, 0.8, 1},
                pressed = Color{0.5, 0.5, 0.5, 1};
    // Until a link colour is set, a link explicitly carries the label's text colour.
    EXPECT_EQ(label->displayedText().attributesAt(6).foregroundColor, std::optional<Color>(plain)) << "no link colour: as the text";
    label->setLinkColor(link);
    label->setPressedLinkColor(pressed);
    window->layoutIfNeeded();
    // Offsets into the text: "Call " puts the number at 5 to 16 and " or " puts the web address at
    // 21. So 6 and 22 lie inside the two links, and 1 lies in "Call".
    const std::size_t number = 6, web = 22, words = 1;
    EXPECT_EQ(label->displayedText().attributesAt(number).foregroundColor, std::optional<Color>(link));
    EXPECT_EQ(label->displayedText().attributesAt(web).foregroundColor, std::optional<Color>(link));
    EXPECT_EQ(label->displayedText().attributesAt(words).foregroundColor, std::optional<Color>(plain));

    // A touch goes down on the number and stays.
    auto shown = label->linkShowing("555-010-9999");
    ASSERT_TRUE(shown);
    // The touch needs window coordinates, which a null target view stands for. A link can cover
    // several rectangles; the middle of the first one is sure to lie on it.
    auto rect = label->convertRect(label->rectsForLink(*shown).front(), nullptr);
    auto touch = std::make_shared<Touch>();
    touch->setWindow(window);
    touch->setLocationInWindow({rect.midX(), rect.midY()});
    // The touch is built and sent by hand because a tap through the driver would be over before
    // the pressed colour could be looked at.
    touch->setPhase(TouchPhase::Began, Clock::shared().now().timeIntervalSince1970);
    Event event;
    event.type = EventType::Touches;
    event.timestamp = Clock::shared().now().timeIntervalSince1970;
    event.allTouches = {touch};
    app->sendEvent(event);
    // The pressed link is dereferenced next, so the test must stop here if the touch missed.
    ASSERT_TRUE(label->pressedLink());
    EXPECT_EQ(label->pressedLink()->range, shown->range);
    EXPECT_EQ(label->displayedText().attributesAt(number).foregroundColor, std::optional<Color>(pressed));
    EXPECT_EQ(label->displayedText().attributesAt(web).foregroundColor, std::optional<Color>(link)) << "only the pressed one";
    // The event holds this same touch, so changing its phase turns the second sending into the
    // release.
    touch->setPhase(TouchPhase::Ended, Clock::shared().now().timeIntervalSince1970);
    app->sendEvent(event);
    driver->runUntilIdle();
    EXPECT_FALSE(label->pressedLink());
    EXPECT_EQ(label->displayedText().attributesAt(number).foregroundColor, std::optional<Color>(link));
}

TEST_F(LabelLinkDetectionTest, WithDetectionOnTheLabelsWebAddressesAreTappedLinksAndOffTheyArePlainText) {
    auto label = std::make_shared<Label>(Rect{20, 200, 335, 120});
    window->addSubview(label);
    label->setNumberOfLines(0);
    label->setText(std::string("Details at www.example.com/more or https://example.com/faq."));
    label->setUserInteractionEnabled(true);
    // Keeps whole links, not just their addresses, because the range is checked and the first link
    // is used again to find its place on screen.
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
    // Detection affects what is displayed and tapped; the label's own text reads back as it was
    // set.
    EXPECT_EQ(label->text(), std::optional<std::string>("Details at www.example.com/more or https://example.com/faq."));
    // A tap on the plain words reports nothing.
    auto first = label->rectsForLink(tapped[0]).front();
    // Thirty points left of the link's start, on the same line, lie the words "Details at", so the
    // tap lands on text without a link and the count stays at two.
    driver->tapAt(label->convertPoint({first.minX() - 30, first.midY()}, nullptr));
    EXPECT_EQ(tapped.size(), 2u);
}

}  // namespace linkdetectiontest
