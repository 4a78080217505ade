/*
 * Checks how a person's initials, or a person symbol where there are none, appear on a gradient
 * disc. Names go into the shared session as learner details, the initials are derived from them,
 * and the result is shown by a view of its own or by a button that the helpers dress up. With
 * initials the gradient fills the disc behind the letters; without them the symbol masks the
 * gradient and the letters are cleared. The session and the layout registry outlive a test, so the
 * fixture clears both afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "KitTestImages.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Zova/kit/ButtonHelpers.hpp"
#include "Zova/kit/Common.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/kit/UserInitialsView.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace userinitialstest {
namespace {

using kittest::pixelAt;
using platform::Button;
using platform::Color;
using platform::Rect;
using zova::ButtonHelpers;
using zova::UserInitialsView;

// Compares the edges with a small tolerance, because frames such as -10/3 have no exact binary
// value. The label tells which rectangle failed.
void expectRect(Rect actual, Rect expected, const char* what) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 0.01) << what;
    EXPECT_NEAR(actual.minY(), expected.minY(), 0.01) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 0.01) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 0.01) << what;
}

class UserInitialsTest : public UITest {
protected:
    // The layouts are registered for every test, since the tear-down empties the registry.
    void SetUp() override {
        UITest::SetUp();
        zova::registerKitLayouts();
    }
    // Signs the learner out and drops the registered layouts, those a test added included, before
    // the base fixture goes.
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        platform::LayoutResource::reset();
        UITest::TearDown();
    }
    // Builds a new details object at each call, so no name from an earlier row remains. The
    // session has to be filled before initials are asked for.
    static void signIn(std::optional<std::string> first, std::optional<std::string> last, std::optional<std::string> preferred) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 77;
        details->firstName = std::move(first);
        details->lastName = std::move(last);
        details->preferredName = std::move(preferred);
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // Makes a square button, whose full rounding is half its side: 20 for the default 40. It is
    // put into the window, so a test that makes several in a loop removes each one again.
    std::shared_ptr<Button> roundButton(double side = 40) {
        auto button = std::make_shared<Button>(Button::Type::Custom, Rect{20, 120, side, side});
        window->addSubview(button);
        return button;
    }
};

TEST_F(UserInitialsTest, TheLearnersInitialsComeFromTheFirstAndLastNameElseThePreferredName) {
    using Names = std::tuple<std::optional<std::string>, std::optional<std::string>, std::optional<std::string>>;
    // The preferred name counts only when the first or last name is missing. Once both are there
    // they settle the answer, even if it is none: "Mary Ann" and "Lee" make three letters and so
    // give nothing, although "Molly Lee" would have given two.
    const std::vector<std::tuple<Names, std::optional<std::string>, const char*>> cases{
        {{"Ann", "Lee", std::nullopt}, "AL", "first and last name"},
        {{"Ann", "Lee", "Nancy Wu"}, "AL", "the names win over the preferred name"},
        {{"Mary Ann", "Lee", "Molly Lee"}, std::nullopt, "three letters: none, the preferred name not tried"},
        {{std::nullopt, std::nullopt, "Jo Park"}, "JP", "only a preferred name"},
        {{"Ann", std::nullopt, "Jo Park"}, "JP", "a first name alone falls to the preferred name"},
        {{std::nullopt, std::nullopt, std::nullopt}, std::nullopt, "no names"},
    };
    for (const auto& [names, expected, what] : cases) {
        const auto& [first, last, preferred] = names;
        signIn(first, last, preferred);
        EXPECT_EQ(zova::Common::learnerInitials(), expected) << what;
    }
    // Having no learner at all is a different case from a learner without names, which the last
    // row covers.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    EXPECT_FALSE(zova::Common::learnerInitials()) << "nobody signed in";
}

TEST_F(UserInitialsTest, TheDiscShowsInitialsOnTheGradientOrTheSymbolShapedGradient) {
    auto view = UserInitialsView::make({10, 100, 40, 40});
    window->addSubview(view);
    driver->runUntilIdle();
    // The parts are checked together first, since the lines below use them without asking again.
    ASSERT_TRUE(view->contentView() && view->initialsLabel() && view->gradientView());
    EXPECT_EQ(view->contentView()->superview().get(), view.get());
    // Half the side of 40 makes a full circle. The content view is rounded as well and clips, so
    // what it holds stays inside the disc.
    EXPECT_DOUBLE_EQ(view->layer()->cornerRadius(), 20);
    EXPECT_DOUBLE_EQ(view->contentView()->layer()->cornerRadius(), 20);
    EXPECT_TRUE(view->contentView()->clipsToBounds());
    auto gradientHost = view->gradientView();
    ASSERT_FALSE(gradientHost->layer()->sublayers().empty());
    EXPECT_EQ(gradientHost->layer()->sublayers().front(), view->gradientLayer()) << "under everything";
    EXPECT_EQ(view->gradientLayer()->colors, (std::vector<Color>{{0.71, 0.72, 0.76, 1.0}, {0.52, 0.54, 0.58, 1.0}}));
    // The gradient is decoration and must not take touches.
    EXPECT_FALSE(gradientHost->isUserInteractionEnabled());
    EXPECT_FALSE(view->text());
    // A missing and an empty label text both count as no text.
    EXPECT_FALSE(view->initialsLabel()->text().value_or("").size());

    view->setText("AL");
    EXPECT_EQ(view->initialsLabel()->text(), "AL");
    // With initials there is no mask, so the gradient shows across the whole disc.
    EXPECT_FALSE(gradientHost->maskView());

    view->setText(std::nullopt);
    EXPECT_FALSE(view->initialsLabel()->text().value_or("").size()) << "the label cleared";
    auto mask = std::dynamic_pointer_cast<platform::ImageView>(gradientHost->maskView());
    ASSERT_TRUE(mask);
    // A twelfth of 40 is 10/3, so the mask starts at -10/3 and is 40 + 2 x 10/3 = 140/3 wide. It
    // reaches past the disc on purpose of the expected layout, not by rounding.
    expectRect(mask->frame(), {-10.0 / 3, -10.0 / 3, 140.0 / 3, 140.0 / 3}, "a twelfth of the width on every side");
    ASSERT_TRUE(mask->image());
    EXPECT_EQ(mask->image()->size(), platform::systemImageNamed(ButtonHelpers::PersonSymbolName)->size());

    view->setFrame({10, 100, 80, 80});
    // The gradient layer gets its new size during layout, so a layout pass has to run before its
    // frame is read.
    window->layoutIfNeeded();
    expectRect(view->gradientLayer()->frame(), {0, 0, 80, 80}, "the gradient follows the size");
}

TEST_F(UserInitialsTest, ADiscMadeByALayoutFileBuildsItselfAndWakesWithAnEmptyLabel) {
    // The layout is a function stored under a name and run when that name is loaded. It gives the
    // disc only a frame, so the label found later must come from the disc itself and not from
    // make().
    platform::LayoutResource::registerLayout("InitialsHost", [](platform::LayoutBuilder& build) {
        auto host = build.makeTopLevel<platform::View>();
        host->setFrame({0, 0, 100, 100});
        auto disc = build.make<UserInitialsView>(Rect{30, 30, 40, 40});
        host->addSubview(disc);
    });
    auto objects = platform::LayoutResource::load("InitialsHost", nullptr);
    ASSERT_FALSE(objects.empty());
    // The top-level view comes first among the loaded objects, and the disc is its first subview.
    auto host = std::dynamic_pointer_cast<platform::View>(objects.front());
    ASSERT_TRUE(host && !host->subviews().empty());
    auto disc = std::dynamic_pointer_cast<UserInitialsView>(host->subviews().front());
    ASSERT_TRUE(disc && disc->initialsLabel());
    EXPECT_FALSE(disc->initialsLabel()->text().value_or("").size());
    disc->setText("JP");
    EXPECT_EQ(disc->initialsLabel()->text(), "JP");
}

TEST_F(UserInitialsTest, AButtonBecomesTheDiscWithTheInitialsOrWithTheSymbol) {
    auto button = roundButton();
    auto gradient = std::make_shared<platform::GradientLayer>();
    // The gradient starts in another layer, so that the move into the button can be seen.
    auto elsewhere = std::make_shared<platform::Layer>();
    elsewhere->addSublayer(gradient);

    ButtonHelpers::configureWithInitials(*button, "AL", gradient, nullptr);
    EXPECT_EQ(button->backgroundColor(), Color::white());
    EXPECT_DOUBLE_EQ(button->layer()->cornerRadius(), 20);
    EXPECT_EQ(gradient->superlayer(), button->layer()) << "moved from where it was";
    // First among the sublayers means drawn at the back, behind the title.
    EXPECT_EQ(button->layer()->sublayers().front(), gradient);
    expectRect(gradient->frame(), {0, 0, 40, 40}, "the button's bounds");
    EXPECT_DOUBLE_EQ(gradient->cornerRadius(), 20);
    EXPECT_EQ(button->currentTitle(), "AL");

    // Without initials: the given symbol view takes the gradient, masked by the symbol.
    auto symbol = std::make_shared<platform::View>();
    window->addSubview(symbol);
    // The same button and gradient are used again, so this also covers the change from initials to
    // symbol: the old title goes, the gradient moves to the symbol view's layer, and that view
    // moves from the window into the button.
    ButtonHelpers::configureWithInitials(*button, std::nullopt, gradient, symbol);
    EXPECT_FALSE(button->currentTitle().value_or("").size()) << "the initials no longer shown over the symbol";
    EXPECT_EQ(symbol->superview().get(), button.get());
    EXPECT_EQ(gradient->superlayer(), symbol->layer());
    EXPECT_FALSE(symbol->isUserInteractionEnabled());
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::ImageView>(symbol->maskView()));
    expectRect(symbol->maskView()->frame(), {-10.0 / 3, -10.0 / 3, 140.0 / 3, 140.0 / 3}, "the symbol's frame");

    // None given: a new one is made, a subview that takes no touches.
    auto other = roundButton(60);
    ButtonHelpers::configureWithInitials(*other, std::nullopt);
    // The new view is not handed back, so it is recognised among the subviews by its mask.
    std::shared_ptr<platform::View> made;
    for (const auto& subview : other->subviews())
        if (subview->maskView()) made = subview;
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->isUserInteractionEnabled());
    expectRect(made->frame(), {0, 0, 60, 60}, "the button's bounds");
}

TEST_F(UserInitialsTest, NamedPeopleAndTheLearnerGetTheirInitialsOrTheSymbol) {
    // A missing name and an empty one must both lead to the symbol.
    const std::vector<std::tuple<std::optional<std::string>, std::optional<std::string>>> names{
        {"Ann Lee", "AL"}, {std::nullopt, std::nullopt}, {"", std::nullopt}};
    for (const auto& [name, expected] : names) {
        auto button = roundButton();
        ButtonHelpers::configureInitialsTitleWithName(*button, name);
        auto title = button->currentTitle();
        // No title and an empty title are treated as the same thing before the comparison.
        EXPECT_EQ(title && !title->empty() ? title : std::nullopt, expected) << name.value_or("(none)");
        bool masked = false;
        for (const auto& subview : button->subviews()) masked = masked || subview->maskView();
        EXPECT_EQ(masked, !expected.has_value()) << "the symbol only without initials";
        // Every row uses the same frame, so the button is removed before the next one is placed
        // there.
        button->removeFromSuperview();
    }

    // This helper takes no name and reads the learner from the session, so the sign-in comes
    // first.
    signIn("Ann", "Lee", std::nullopt);
    auto learner = roundButton();
    ButtonHelpers::configureUserInitialsWithTitleGradientLayer(*learner);
    EXPECT_EQ(learner->currentTitle(), "AL");
}

TEST_F(UserInitialsTest, TheLargeContentImageIsTheSymbolOrADiscWithTheLettersCutOut) {
    auto bare = roundButton();
    ButtonHelpers::configureUserInitialsLargeContentImageWithBounds(*bare, {0, 0, 100, 100});
    ASSERT_TRUE(bare->largeContentImage());
    auto symbol = platform::systemImageNamed(ButtonHelpers::PersonSymbolName);
    // Without a title the symbol is used at its own size and the bounds passed in do not stretch
    // it.
    EXPECT_EQ(bare->largeContentImage()->size(), symbol->size());
    EXPECT_EQ(bare->largeContentImage()->rgba(), symbol->rgba());

    auto titled = roundButton();
    titled->setTitle("AL");
    // Lets the work that follows from setting the title finish before the image is drawn from the
    // button.
    driver->runUntilIdle();
    ButtonHelpers::configureUserInitialsLargeContentImageWithBounds(*titled, {0, 0, 100, 100});
    auto image = titled->largeContentImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{100, 100}));
    // The disc has its centre at (50, 50) and a radius of 50. The corner point is about 69 away
    // and so outside; the other two are 42 away, inside the disc but clear of the letters.
    EXPECT_EQ(pixelAt(*image, 1, 1).a, 0) << "outside the disc";
    EXPECT_EQ(pixelAt(*image, 50, 8).a, 255) << "the disc above the letters";
    EXPECT_EQ(pixelAt(*image, 50, 92).a, 255) << "the disc below the letters";
    int cut = 0, covered = 0;
    // Walks along the middle row from 15 to 84, at most 35 from the centre and so well within the
    // disc; a clear pixel there can only belong to a letter. The limits of 40 and 215 leave out
    // the half-covered pixels at the letters' edges.
    for (int x = 15; x < 85; ++x) {
        int alpha = pixelAt(*image, x, 50).a;
        cut += alpha < 40;
        covered += alpha > 215;
    }
    EXPECT_GT(cut, 3) << "the letters are holes through the disc";
    EXPECT_GT(covered, 3) << "with the disc between them";
}

TEST_F(UserInitialsTest, TitlesSetWithoutButtonShapesStayUnderlineFree) {
    // The settings are copied, changed in one field and set again, so the others keep their
    // values.
    auto settings = platform::Accessibility::shared().settings();
    settings.buttonShapes = true;
    platform::Accessibility::shared().setSettings(settings);

    auto plain = roundButton();
    plain->setTitle("AL");
    // A control: it shows that the setting is in force, without which the missing underline below
    // would mean nothing.
    EXPECT_TRUE(plain->isTitleUnderlined()) << "button shapes underline a plain title";

    auto button = roundButton();
    button->setTitle("Kept");
    // Here a missing title changes nothing, unlike configureWithInitials, where it clears the
    // title.
    ButtonHelpers::setTitleWithoutAccessibilityButtonShapes(*button, std::nullopt);
    EXPECT_EQ(button->currentTitle(), "Kept") << "no title leaves the title alone";

    ButtonHelpers::setTitleWithoutAccessibilityButtonShapes(*button, "AL");
    EXPECT_EQ(button->currentTitle(), "AL");
    EXPECT_FALSE(button->isTitleUnderlined());
    // The underline is kept away by an attributed title, so that is what must exist, not just the
    // plain text.
    auto attributed = button->attributedTitleForState(platform::ControlState::Normal);
    ASSERT_TRUE(attributed);
    EXPECT_EQ(attributed->attributesAt(0).underlineStyle, platform::UnderlineStyle::None) << "an explicit 0";
    // The style has to cover the whole title, so both letters are checked.
    EXPECT_EQ(attributed->attributesAt(1).underlineStyle, platform::UnderlineStyle::None);
}

}  // namespace
}  // namespace userinitialstest
