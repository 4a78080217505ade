/*
 * Checks that the description row's static height calculation agrees with its real layout.
 * Expected heights come from measuring the text separately through boundingRect, first against the
 * static methods and then against a row that is filled, fitted and laid out with the same text.
 * The fixture makes an application with the phone profile the shared one before it registers the
 * row's layout, and clears the shared pointer again before dropping its own reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailDescriptionTableViewCell.hpp"

namespace descriptionrowtest {
namespace {

using Row = zova::NUVLearnAssetDetailDescriptionTableViewCell;

constexpr const char* LongText =
    "Check the delivery note against the pallets, count the cases and sign for what arrived. Anything damaged goes "
    "back with the driver, and the note says so before anyone signs.";

double textHeightIn(const std::string& text, double width) {
    // The unlimited height leaves the width as the only limit on the text. The height is narrowed
    // to float before it is rounded up, so a tiny excess in the double is dropped: 40.0000000001
    // becomes 40 and not 41.
    auto rect = platform::boundingRect(text, platform::Font::systemFont(17), {width, std::numeric_limits<double>::max()});
    return std::ceil(static_cast<float>(rect.height()));
}

class DescriptionRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        Row::registerLayout();
    }
    void TearDown() override {
        platform::Application::setShared(nullptr);
        app.reset();
    }
    std::shared_ptr<platform::Application> app;
};

// The note cut to where it takes more lines in 335 points than in 375, so measuring in the wrong
// width shows.
std::string wrapsDifferently() {
    const std::string note = LongText;
    // Tries ever longer prefixes, each cut just before a space, and returns the first that is
    // taller in 335 points than in 375. If none is, the whole note comes back, so a test that
    // depends on the difference has to assert it first.
    for (std::size_t end = note.find(' '); end != std::string::npos; end = note.find(' ', end + 1)) {
        const std::string text = note.substr(0, end);
        if (textHeightIn(text, 335) > textHeightIn(text, 375)) return text;
    }
    return note;
}

TEST_F(DescriptionRowTest, TheTextIsMeasuredFortyPointsNarrowerThanTheTable) {
    const std::string text = wrapsDifferently();
    ASSERT_GT(textHeightIn(text, 335), textHeightIn(text, 375)) << "the text must wrap differently";
    struct Case {
        std::string text;
        double width;
        double textHeight;
    } cases[] = {
        {text, 375, textHeightIn(text, 335)},
        {LongText, 768, textHeightIn(LongText, 728)},
        {"One line.", 375, textHeightIn("One line.", 335)},
        {"", 375, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + " in " + std::to_string(c.width));
        // The text gets the table's width less 40, so 375 measures in 335 and 768 in 728. The row
        // then adds a fixed 74, which is all that remains for an empty text.
        EXPECT_DOUBLE_EQ(Row::heightForDescription(c.text, c.width), c.textHeight);
        EXPECT_DOUBLE_EQ(Row::heightForCellWithDescription(c.text, c.width), c.textHeight + 74);
    }
    // Without a width: the main screen's.
    const double screen = app->screenBounds().width();
    EXPECT_DOUBLE_EQ(Row::heightForCellWithDescription(LongText), textHeightIn(LongText, screen - 40) + 74);
}

TEST_F(DescriptionRowTest, TheRowLaysTheTextOutAsItWasMeasured) {
    for (const std::string& text : {wrapsDifferently(), std::string("Short."), std::string()}) {
        SCOPED_TRACE(text.substr(0, 12));
        auto row = Row::make();
        ASSERT_TRUE(row);
        row->assetDescriptionLabel()->setText(text);
        row->overviewLabel()->setText("Overview");
        // The width is asked for at priority 1000 and the height at only 50, so the row's own
        // constraints decide the height.
        const auto fitted = row->systemLayoutSizeFitting({375, 0}, 1000, 50);
        EXPECT_NEAR(fitted.height, Row::heightForCellWithDescription(text, 375), 1);
        // The label's frame can be compared only once the row has the fitted height and a layout
        // pass has run.
        row->setFrame({0, 0, 375, fitted.height});
        row->layoutIfNeeded();
        EXPECT_DOUBLE_EQ(row->assetDescriptionLabel()->frame().width(), 335);
        EXPECT_NEAR(row->assetDescriptionLabel()->frame().height(), Row::heightForDescription(text, 375), 1);
        // The page thins the separator away on phones.
        ASSERT_TRUE(row->separatorLayoutConstraintH());
        EXPECT_DOUBLE_EQ(row->separatorLayoutConstraintH()->constant(), 1);
    }
}

}  // namespace
}  // namespace descriptionrowtest
