// The kit's link row, registered by class in a real list: the body font and the app's tint
// whatever style it is made with, kept across reuse and following the text size.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/ShowMoreCell.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace showmorecelltest {
namespace {

using platform::ContentSizeCategory;
using zova::ShowMoreCell;

// Builds no cell itself: rows come from the list's reuse queue, so the test sees cells as the list
// makes and recycles them.
class LinkRows : public platform::ListViewController {
public:
    LinkRows() : ListViewController(platform::ListView::Style::InsetGrouped) {}
    void viewDidLoad() override {
        ListViewController::viewDidLoad();
        // The identifier must be the one cellForRow dequeues with.
        listView()->registerCell<ShowMoreCell>("LinkRow");
    }
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return rows; }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        auto cell = list.dequeueReusableCell("LinkRow", path);
        // Sets the text and nothing else, so a font or colour the test finds was not put there by
        // this controller.
        cell->textLabel()->setText("Link " + std::to_string(path.row));
        return cell;
    }
    // numberOfRows reads this when the list asks, so a new value needs a reloadData to take
    // effect.
    std::size_t rows = 3;
};

class ShowMoreCellTest : public UITest {};

TEST_F(ShowMoreCellTest, ALinkRowIsBodyTextInTheTintWhateverItsStyle) {
    for (auto style : {platform::ListCell::Style::Default, platform::ListCell::Style::Subtitle, platform::ListCell::Style::Value1}) {
        // Made directly, without a list, because a list offers no choice of style here.
        ShowMoreCell cell(style, "x");
        EXPECT_EQ(cell.style(), style);
        EXPECT_EQ(cell.textLabel()->font(), platform::Font::preferredFont(platform::TextStyle::Body));
        EXPECT_EQ(cell.textLabel()->textColor(), zova::NUVColorAdditions::globalTintColor());
    }
}

TEST_F(ShowMoreCellTest, InAListItKeepsItsLookAndFollowsTheTextSize) {
    auto screen = std::make_shared<LinkRows>();
    window->setRootViewController(screen);
    // The list has to be laid out before cellForRow can return a visible cell.
    driver->runUntilIdle();
    auto list = screen->listView();
    // The cast gives null both for a missing cell and for a cell of another class, so the
    // assertion below covers the two.
    auto first = std::dynamic_pointer_cast<ShowMoreCell>(list->cellForRow(platform::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(first) << "registered by class";
    EXPECT_EQ(first->textLabel()->text(), "Link 0");
    EXPECT_EQ(first->textLabel()->textColor(), zova::NUVColorAdditions::globalTintColor());
    // Kept as a number, because the same cell may be given a new font when the text size changes.
    const double before = first->textLabel()->font().pointSize();

    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    driver->runUntilIdle();
    // Asked for again, since the list may have replaced its cells after the size change.
    auto grown = std::dynamic_pointer_cast<ShowMoreCell>(list->cellForRow(platform::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(grown);
    // The first check shows that the font grew at all; the second pins it to the body size of the
    // new category.
    EXPECT_GT(grown->textLabel()->font().pointSize(), before);
    EXPECT_EQ(grown->textLabel()->font().pointSize(),
              platform::Font::preferredFont(platform::TextStyle::Body, ContentSizeCategory::AccessibilityLarge).pointSize());

    // Rows reused after a reload keep the tint.
    screen->rows = 1;
    // The list goes from three rows to one, which leaves cells free for reuse, and row 0 is then
    // looked up afresh.
    list->reloadData();
    driver->runUntilIdle();
    auto reused = std::dynamic_pointer_cast<ShowMoreCell>(list->cellForRow(platform::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->textLabel()->textColor(), zova::NUVColorAdditions::globalTintColor());
}

}  // namespace
}  // namespace showmorecelltest
