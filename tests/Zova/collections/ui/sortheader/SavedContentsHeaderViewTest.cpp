/*
 * Checks the header that lets a list be sorted: a label showing the current order and a control
 * with three segments. The order a new header starts with comes from the shared session, and the
 * label's text is then built from a title passed in plus the direction of the order the header
 * holds. Taps are sent through the window as a finger's would be. Because the session outlives a
 * test, the fixture remembers its sort order in SetUp and puts it back in TearDown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Zova/collections/ui/SavedContentsHeaderView.hpp"
#include "Zova/collections/ui/SegmentedControl.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace sortheadertest {
namespace {

using namespace platform;
using zova::SavedContentsHeaderView;
using zova::SegmentedControl;
using zova::SortByType;

// Expected titles and spoken words are looked up by key, so the tests do not depend on the
// language in use.
std::string localized(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

class SavedContentsHeaderViewTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        keptOrder = zova::NUVAppSession::sharedSession().savedContentSortBy();
    }
    void TearDown() override {
        // Restored before anything else is torn down, so a test that changed the order cannot
        // affect the next one.
        zova::NUVAppSession::sharedSession().setSavedContentSortBy(keptOrder);
        header.reset();
        LayoutResource::reset();
        UITest::TearDown();
    }
    std::shared_ptr<SavedContentsHeaderView> showHeader() {
        header = SavedContentsHeaderView::make({0, 120, window->bounds().width(), 60});
        window->addSubview(header);
        window->layoutIfNeeded();
        return header;
    }
    // Needs a header already shown by showHeader. The segment's rectangle is in the control's
    // coordinates, so its centre is converted to the window's, where the driver taps.
    bool tapSegment(int index) {
        auto control = header->sortBySegmentControl();
        auto rect = control->segmentRect(std::size_t(index));
        driver->tapAt(control->convertPoint(rect.center(), window.get()));
        // Lets the tap be handled before the caller reads the index or the count.
        driver->runUntilIdle();
        return true;
    }
    std::shared_ptr<SavedContentsHeaderView> header;
    std::int64_t keptOrder = 0;
};

TEST_F(SavedContentsHeaderViewTest, ANewHeaderIsGreyUntouchableAndTitlesItsThreeSegments) {
    showHeader();
    auto label = header->sortbyLabel();
    auto control = header->sortBySegmentControl();
    ASSERT_TRUE(label && control && header->contentView());
    // Both names must return the same object, not equal copies.
    EXPECT_EQ(header->sortByLabel(), label);
    EXPECT_EQ(header->segmentedControl(), control);
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->textColor(), SystemColor::systemGray3());
    ASSERT_EQ(control->numberOfSegments(), 3u);
    EXPECT_EQ(control->titleForSegment(0), localized(SavedContentsHeaderView::DateSavedTitleKey));
    EXPECT_EQ(control->titleForSegment(1), localized(SavedContentsHeaderView::TitleTitleKey));
    EXPECT_EQ(control->titleForSegment(2), localized(SavedContentsHeaderView::ContentTypeTitleKey));
    EXPECT_EQ(header->contentView()->superview(), header) << "the content fills the header";
    EXPECT_EQ(header->contentView()->frame().size, header->bounds().size);
    // A tap on the grey label reaches nothing of its own.
    EXPECT_NE(window->hitTest(label->convertPoint(label->bounds().center(), window.get()), nullptr), label);
}

TEST_F(SavedContentsHeaderViewTest, TheHeaderStartsAtTheSessionsOrderOrAtDateSavedAscending) {
    // Stored numbers 4 and 5 give their own orders. 9 and -3 match no order and must fall back to
    // date saved ascending, which 0 gives as well.
    struct Case {
        std::int64_t session;
        SortByType order;
    } cases[] = {{4, SortByType::TitleDescending}, {5, SortByType::ContentTypeDescending},
                 {9, SortByType::DateSavedAscending}, {-3, SortByType::DateSavedAscending},
                 {0, SortByType::DateSavedAscending}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        zova::NUVAppSession::sharedSession().setSavedContentSortBy(c.session);
        // A new header is made for each case, after the session is set, because this checks the
        // order it starts with.
        EXPECT_EQ(SavedContentsHeaderView::make()->selectedSortOption(), c.order);
    }
}

TEST_F(SavedContentsHeaderViewTest, TheSortLabelShowsTheTitleAndChevronAndSpeaksTheDirection) {
    showHeader();
    const std::string ascending = localized(SavedContentsHeaderView::AscendingKey);
    const std::string descending = localized(SavedContentsHeaderView::DescendingKey);
    // The title is independent of the order, so odd titles can be tried. One that is empty or only
    // spaces is still drawn as given, but the spoken text is then the direction alone, without a
    // leading comma.
    struct Case {
        SortByType order;
        std::string title;
        const char* chevron;
        std::string spoken;
    };
    const Case cases[] = {
        {SortByType::TitleDescending, "T", "chevron.down", "T, " + descending},
        {SortByType::DateSavedAscending, "Date saved", "chevron.up", "Date saved, " + ascending},
        {SortByType::ContentTypeAscending, "Type", "chevron.up", "Type, " + ascending},
        {SortByType::DateSavedDescending, "Date saved", "chevron.down", "Date saved, " + descending},
        {SortByType::TitleAscending, "   ", "chevron.up", ascending},
        {SortByType::ContentTypeDescending, "", "chevron.down", descending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + " " + std::string(zova::sortByTypeName(c.order)));
        // The order goes first: updateSortLabel is given only the title and takes the direction
        // from the order already set.
        header->setSelectedSortOption(c.order);
        header->updateSortLabel(c.title);
        auto label = header->sortbyLabel();
        ASSERT_TRUE(label->attributedText());
        const auto& text = *label->attributedText();
        // The two extra units are the space and the chevron's attachment character. "T" gives 3
        // and an empty title gives 2.
        ASSERT_EQ(text.length(), Text::utf16Length(c.title) + 2);
        EXPECT_EQ(text.string().substr(0, c.title.size() + 1), c.title + " ");
        EXPECT_EQ(text.utf16().back(), AttributedString::AttachmentCharacter);
        // With an empty title, position 0 is the space, which must be plain too.
        EXPECT_TRUE(text.attributesAt(0).empty()) << "the title carries no attributes";
        const auto& attachment = text.attributesAt(text.length() - 1).attachment;
        ASSERT_TRUE(attachment && attachment->image);
        EXPECT_EQ(attachment->image->name(), c.chevron);
        EXPECT_TRUE(attachment->image->isTemplate());
        EXPECT_EQ(label->accessibilityLabel(), c.spoken);
    }
}

// A tap on the segment that is already selected must be reported too, since it leaves the index
// unchanged and would otherwise go unnoticed. A tap on another segment must still be reported only
// once.
TEST_F(SavedContentsHeaderViewTest, ATapOnTheSelectedSegmentReportsOnceAndKeepsTheIndex) {
    showHeader();
    auto control = header->sortBySegmentControl();
    int changes = 0;
    control->addTarget(nullptr, Action("changed", [&](Object*, const Event*) { ++changes; }), ControlEvent::ValueChanged);
    // Set after the counter is attached. The first step expects a total of 1 after its tap, so
    // selecting in code must not be counted.
    control->setSelectedSegmentIndex(1);
    struct Step {
        const char* name;
        int tapped;
        // The count is a running total. Each tap adds exactly one, so going from 2 to 3 on a new
        // segment shows that the extra report for a repeated tap is not added to the ordinary one.
        int index, changes;
    } steps[] = {
        {"the selected one", 1, 1, 1},
        {"again", 1, 1, 2},
        {"another: only the picker's own", 2, 2, 3},
        {"the new selection", 2, 2, 4},
        {"the first", 0, 0, 5},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(tapSegment(s.tapped));
        EXPECT_EQ(control->selectedSegmentIndex(), s.index);
        EXPECT_EQ(changes, s.changes);
    }
}

}  // namespace
}  // namespace sortheadertest
