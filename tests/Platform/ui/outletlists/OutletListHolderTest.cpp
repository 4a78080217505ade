// List outlets: a layout's outlet calls under one name fill the holder's strong list in order, the
// objects living on after the load; an object of another type is refused (and logged), a second
// load into the same owner replaces the list, single outlets of the same holder still connect.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/resources/OutletListHolder.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace outletlistholdertest {

using namespace platform;

// A card a layout makes: one weak label outlet, and two constraint lists it switches.
class SwitchingCard : public View, public OutletHolder, public OutletListHolder {
public:
    SwitchingCard() {
        declareOutlet("title", title);
        declareOutletList("compact", compact);
        declareOutletList("wide", wide);
    }
    std::string_view className() const override { return "SwitchingCard"; }
    void awakeFromNib() override { compactWhenAwake = compact.size(); }
    std::weak_ptr<Label> title;
    std::vector<std::shared_ptr<LayoutConstraint>> compact, wide;
    std::size_t compactWhenAwake = 0;
};

// An owner whose list a layout fills each time it loads.
class ListOwner : public ViewController, public OutletListHolder {
public:
    ListOwner() { declareOutletList("labels", labels); }
    std::string_view className() const override { return "ListOwner"; }
    std::vector<std::shared_ptr<Label>> labels;
};

class OutletListHolderTest : public UITest {
protected:
    void TearDown() override {
        LayoutResource::reset();
        UITest::TearDown();
    }
};

TEST_F(OutletListHolderTest, ALayoutFillsTheListsInOrderAndTheyKeepTheirObjects) {
    std::vector<LayoutConstraint*> made;
    LayoutResource::registerLayout("SwitchingCard", [&made](LayoutBuilder& build) {
        auto card = build.makeTopLevel<SwitchingCard>();
        auto label = build.make<Label>();
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        card->addSubview(label);
        std::vector<std::shared_ptr<LayoutConstraint>> compact{label->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 8),
                                                               label->topAnchor().constraintEqualTo(card->topAnchor(), 8)};
        auto wide = label->leadingAnchor().constraintEqualTo(card->leadingAnchor(), 40);
        for (const auto& constraint : compact) {
            made.push_back(constraint.get());
            build.outlet(card, "compact", constraint);
        }
        made.push_back(wide.get());
        build.outlet(card, "wide", wide);
        build.outlet(card, "title", label);
        // Refused: not a constraint, and a name the card does not declare.
        build.outlet(card, "wide", label);
        build.outlet(card, "narrow", wide);
    });
    LogCapture log;
    auto objects = LayoutResource::load("SwitchingCard", nullptr);
    ASSERT_EQ(objects.size(), 1u);
    auto card = std::dynamic_pointer_cast<SwitchingCard>(objects.front());
    ASSERT_TRUE(card);
    objects.clear();
    // Nothing active holds them: only the lists do.
    ASSERT_EQ(card->compact.size(), 2u);
    ASSERT_EQ(card->wide.size(), 1u);
    EXPECT_EQ(card->compact[0].get(), made[0]);
    EXPECT_EQ(card->compact[1].get(), made[1]);
    EXPECT_EQ(card->wide[0].get(), made[2]);
    EXPECT_FALSE(card->compact[0]->isActive());
    EXPECT_EQ(card->compactWhenAwake, 2u) << "filled before the holder wakes";
    EXPECT_FALSE(card->title.expired()) << "a single outlet of the same holder";
    EXPECT_EQ(log.countContaining("outlet wide of SwitchingCard does not take a Label"), 1u);
    EXPECT_EQ(log.countContaining("outlet narrow of SwitchingCard"), 1u);

    // The lists switch as a cell would switch them.
    LayoutConstraint::activate(card->compact);
    EXPECT_TRUE(card->compact[1]->isActive());
}

TEST_F(OutletListHolderTest, EachLoadIntoTheSameOwnerReplacesItsList) {
    int loads = 0;
    LayoutResource::registerLayout("ListOwnerLabels", [&loads](LayoutBuilder& build) {
        ++loads;
        for (int i = 0; i < loads + 1; ++i) {
            auto label = build.makeTopLevel<Label>();
            label->setText("load " + std::to_string(loads) + " label " + std::to_string(i));
            build.outlet("labels", label);
        }
    });
    auto owner = std::make_shared<ListOwner>();
    (void)LayoutResource::load("ListOwnerLabels", owner);
    ASSERT_EQ(owner->labels.size(), 2u);
    (void)LayoutResource::load("ListOwnerLabels", owner);
    ASSERT_EQ(owner->labels.size(), 3u) << "the first load's labels were kept";
    for (const auto& label : owner->labels) EXPECT_EQ(label->text()->rfind("load 2", 0), 0u) << *label->text();
}

}  // namespace outletlistholdertest
