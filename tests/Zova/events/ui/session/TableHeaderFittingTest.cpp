// The table header fitting: a header whose content changed takes its fitting height at the
// table's width and is given to the table again (the rows move below it); an unchanged one is
// left alone; a table without a header is untouched.
#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/ui/session/TableHeaderFitting.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace tableheadertest {
namespace {

class TableHeaderFittingTest : public UITest {};

// A header of one wrapping label inset by 10.
std::pair<std::shared_ptr<platform::View>, std::shared_ptr<platform::Label>> labelledHeader() {
    auto header = std::make_shared<platform::View>();
    auto label = std::make_shared<platform::Label>();
    label->setNumberOfLines(0);
    label->setText("Short");
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    header->addSubview(label);
    platform::LayoutConstraint::activate({
        label->topAnchor().constraintEqualTo(header->topAnchor(), 10),
        label->leadingAnchor().constraintEqualTo(header->leadingAnchor(), 10),
        header->trailingAnchor().constraintEqualTo(label->trailingAnchor(), 10),
        header->bottomAnchor().constraintEqualTo(label->bottomAnchor(), 10),
    });
    return {header, label};
}

TEST_F(TableHeaderFittingTest, AChangedHeaderIsRefittedAndGivenAgain) {
    auto table = std::make_shared<platform::ListView>(platform::Rect{0, 0, 320, 600});
    EXPECT_FALSE(zova::sizeTableHeaderToFit(*table)) << "no header";

    auto [header, label] = labelledHeader();
    header->setFrame({0, 0, 0, 500});
    table->setTableHeaderView(header);
    ASSERT_TRUE(zova::sizeTableHeaderToFit(*table)) << "a header without a width takes the table's";
    const auto shortFrame = header->frame();
    EXPECT_EQ(shortFrame.width(), 320);
    EXPECT_LT(shortFrame.height(), 100);
    EXPECT_GT(shortFrame.height(), 20);
    table->layoutIfNeeded();
    EXPECT_EQ(table->contentSize().height, shortFrame.height()) << "the table took the new height (no rows below it)";

    EXPECT_FALSE(zova::sizeTableHeaderToFit(*table)) << "nothing changed";
    EXPECT_EQ(header->frame(), shortFrame);

    label->setText("A much longer text that wraps onto several lines at this narrow width, line after line after line.");
    ASSERT_TRUE(zova::sizeTableHeaderToFit(*table));
    EXPECT_GT(header->frame().height(), shortFrame.height());
    EXPECT_EQ(header->frame().origin.y, shortFrame.origin.y);
    table->layoutIfNeeded();
    EXPECT_EQ(table->contentSize().height, header->frame().height());
}

}  // namespace
}  // namespace tableheadertest
