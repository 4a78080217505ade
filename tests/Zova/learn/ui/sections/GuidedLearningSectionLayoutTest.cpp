/*
 * Checks the guided-learning grid at three levels: the fixed metrics for each idiom, the flow
 * layout working inside a live grid, and the background piece that draws the section panels. The
 * grid tests build a GridView whose data source and delegate are one object, and that object
 * configures the flow layout while answering for section insets. The layout then amends header
 * frames and, on tablets, adds panel attributes, which the grid turns into background views. Index
 * paths count the collection header as section 0, so list data is always looked up at section
 * minus one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionBackgroundView.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionFlowLayout.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionLayout.hpp"
#include "Zova/learn/ui/NUVGuidedLearningSectionLayoutAttributes.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace {

using zova::NUVGuidedLearningSectionBackgroundView;
using zova::NUVGuidedLearningSectionFlowLayout;
using zova::NUVGuidedLearningSectionLayout;
using zova::NUVGuidedLearningSectionLayoutAttributes;
using Idiom = NUVGuidedLearningSectionLayout::Idiom;

constexpr Idiom tabletLandscape{true, true};
constexpr Idiom tabletPortrait{true, false};
constexpr Idiom phone{false, false};

TEST(GuidedLearningSectionMetrics, GridConstantsFollowIdiomAndOrientation) {
    struct Case {
        const char* name;
        Idiom idiom;
        double width;
        std::int64_t across;
        double spacing, edge;
        platform::Size item;
    };
    // The edge is the margin outside the panel, and cells sit one further spacing inside it. In
    // landscape at 1024 the cells get 1024 - 2 * 84 = 856, exactly four items of 190 with three
    // gaps of 32. In portrait at 768 they get 768 - 2 * 75 = 618, exactly three items with two
    // gaps of 24. At 200 just 32 remain, too little for one item, so the count is 0.
    const Case cases[] = {
        {"tablet landscape 1024", tabletLandscape, 1024, 4, 32, 52, {190, 345}},
        {"tablet portrait 768", tabletPortrait, 768, 3, 24, 51, {190, 345}},
        {"tablet portrait 1024", tabletPortrait, 1024, 4, 24, 51, {190, 345}},
        {"tablet narrower than one item", tabletLandscape, 200, 0, 32, 52, {190, 345}},
        {"phone", phone, 375, 1, 0, 0, {0, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NUVGuidedLearningSectionLayout::numberOfItemsAcross(c.idiom, c.width), c.across);
        EXPECT_DOUBLE_EQ(NUVGuidedLearningSectionLayout::minimumSpacing(c.idiom), c.spacing);
        EXPECT_DOUBLE_EQ(NUVGuidedLearningSectionLayout::cellInsetSpacing(c.idiom), c.edge + c.spacing);
        EXPECT_EQ(NUVGuidedLearningSectionLayout::itemSize(c.idiom), c.item);
        // The header spans the panel rather than the cells, so only the edge is taken off on both
        // sides: 1024 - 104 = 920 in landscape, and the full width on a phone.
        EXPECT_DOUBLE_EQ(NUVGuidedLearningSectionLayout::sectionHeaderWidth(c.idiom, c.width), c.width - 2 * c.edge);
        // The 12 passed in is added to the bottom inset, and tablets add 20 more: landscape gives
        // 32 + 12 + 20 = 64 at the bottom against 32 at the top. On a phone the bottom inset is
        // the 12 alone.
        const auto insets = NUVGuidedLearningSectionLayout::sectionInsets(c.idiom, 12);
        EXPECT_EQ(insets, (platform::EdgeInsets{c.spacing, c.edge + c.spacing, c.spacing + 12 + (c.idiom.tablet ? 20.0 : 0.0),
                                                c.edge + c.spacing}));
    }
    // The phone's plain item size has width 0, and this call fills in the grid's width.
    EXPECT_EQ(NUVGuidedLearningSectionLayout::sectionItemSize(phone, 414), (platform::Size{414, 60}));
}

TEST(GuidedLearningSectionMetrics, CollectionHeaderWithAnEmptyDescription) {
    struct Case {
        const char* name;
        Idiom idiom;
        double width, height;
    };
    // The third argument of the size call below is the description height, 0 here, so these
    // heights are what the header takes without any description text.
    const Case cases[] = {{"tablet 768", tabletPortrait, 768, 271}, {"tablet 1024", tabletLandscape, 1024, 336}, {"phone", phone, 375, 216}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NUVGuidedLearningSectionLayout::collectionHeaderSize(c.idiom, c.width, 0, 24), (platform::Size{c.width, c.height}));
    }
    // The description's height adds to it; the phone measures it with a text spacing of 17.
    EXPECT_DOUBLE_EQ(NUVGuidedLearningSectionLayout::collectionHeaderSize(phone, 375, 40, 24).height, 256);
    EXPECT_DOUBLE_EQ(NUVGuidedLearningSectionLayout::collectionHeaderMetrics(phone, 375, 24).textSpacing, 17);
    // The tablet keeps a spacing of 24, where the phone gives 17 for the same 24 passed in.
    EXPECT_DOUBLE_EQ(NUVGuidedLearningSectionLayout::collectionHeaderMetrics(tabletPortrait, 768, 24).textSpacing, 24);
}

// A guided-learning grid: collection section 0 holds only the collection header, section s ≥ 1
// list section s − 1. The delegate answers as the guided-learning data source does.
class SectionGrid : public platform::GridViewDataSource, public platform::GridViewDelegate, public platform::FlowLayoutDelegate {
public:
    // Has no default, so it must be set before the grid asks for anything.
    Idiom idiom;
    std::vector<std::int64_t> items;
    // The height the measured header of list section i has, and the one the delegate answers.
    std::vector<double> measured;
    // Differs from the measured heights the tests use, so a header the layout has resized can be
    // told from one it left alone.
    double answeredHeaderHeight = 100;
    // Goes up whenever a list section's insets are requested, which lets a test see whether the
    // layout is still being prepared.
    int configured = 0;

    // One more than the list sections, for the collection header. An empty item list therefore
    // still gives one section.
    std::size_t numberOfSections(platform::GridView&) override { return items.size() + 1; }
    std::size_t numberOfItems(platform::GridView&, std::size_t section) override {
        return section == 0 ? 0 : static_cast<std::size_t>(items[section - 1]);
    }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        return grid.dequeueReusableCell("cell", path);
    }
    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override {
        return grid.dequeueReusableSupplementaryView(kind, "header", path);
    }
    std::optional<platform::Size> sizeForItem(platform::GridView& grid, platform::FlowLayout&, const platform::IndexPath&) override {
        return NUVGuidedLearningSectionLayout::sectionItemSize(idiom, grid.bounds().width());
    }
    // Answering for insets also configures the layout, so the layout has its column count and
    // header heights from within the grid's own pass. Section 0 returns before that, so a grid
    // without list sections never gets configured here.
    std::optional<platform::EdgeInsets> insetForSection(platform::GridView& grid, platform::FlowLayout& layout, std::size_t section) override {
        if (section == 0) return platform::EdgeInsets{};
        ++configured;
        // The cast requires the grid to have been built with the guided-learning flow layout, as
        // build does. The callback indexes measured by list section without a bounds check, so
        // measured needs an entry for each entry in items.
        NUVGuidedLearningSectionLayout::configureFlowLayout(static_cast<NUVGuidedLearningSectionFlowLayout&>(layout), idiom,
                                                            grid.bounds().width(), 0, items,
                                                            [this](std::size_t i) { return measured[i]; });
        return NUVGuidedLearningSectionLayout::sectionInsets(idiom, 0);
    }
    std::optional<double> minimumLineSpacingForSection(platform::GridView&, platform::FlowLayout&, std::size_t) override {
        return idiom.tablet ? NUVGuidedLearningSectionLayout::minimumSpacing(idiom) : 0;
    }
    std::optional<double> minimumInteritemSpacingForSection(platform::GridView&, platform::FlowLayout&, std::size_t) override {
        return NUVGuidedLearningSectionLayout::minimumSpacing(idiom);
    }
    // The collection header gets the full width and a height of 50. List headers get the panel
    // width and the answered height, which the layout later replaces with the measured one.
    std::optional<platform::Size> referenceSizeForHeader(platform::GridView& grid, platform::FlowLayout&, std::size_t section) override {
        if (section == 0) return platform::Size{grid.bounds().width(), 50};
        return platform::Size{NUVGuidedLearningSectionLayout::sectionHeaderWidth(idiom, grid.bounds().width()), answeredHeaderHeight};
    }
};

class GuidedLearningSectionLayoutTest : public UITest {
protected:
    struct Built {
        std::shared_ptr<SectionGrid> source;
        std::shared_ptr<NUVGuidedLearningSectionFlowLayout> layout;
        std::shared_ptr<platform::GridView> grid;
    };

    // Items and measured heights run in parallel, one entry per list section. The source is filled
    // before the grid receives it, since the grid may ask as soon as it is connected, and cells
    // and headers are registered before the first pass can dequeue them. The grid is 3000 high, so
    // the small sections used here fit without scrolling.
    Built build(Idiom idiom, double width, std::vector<std::int64_t> items, std::vector<double> measured) {
        app->applyProfile(idiom.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone());
        Built built;
        built.source = std::make_shared<SectionGrid>();
        built.source->idiom = idiom;
        built.source->items = std::move(items);
        built.source->measured = std::move(measured);
        built.layout = std::make_shared<NUVGuidedLearningSectionFlowLayout>();
        built.grid = std::make_shared<platform::GridView>(platform::Rect{0, 0, width, 3000}, built.layout);
        built.grid->registerCell<platform::GridCell>("cell");
        built.grid->registerSupplementaryView<platform::ReusableView>(platform::GridView::ElementKindSectionHeader, "header");
        built.grid->setDataSource(built.source);
        built.grid->setDelegate(built.source);
        window->addSubview(built.grid);
        driver->runUntilIdle();
        return built;
    }

    // Keeps the attributes of one category in their original order, sharing the same objects
    // rather than copying them.
    static std::vector<std::shared_ptr<platform::LayoutAttributes>> of(const std::vector<std::shared_ptr<platform::LayoutAttributes>>& all,
                                                                       platform::ElementCategory category) {
        std::vector<std::shared_ptr<platform::LayoutAttributes>> picked;
        std::copy_if(all.begin(), all.end(), std::back_inserter(picked),
                     [&](const auto& a) { return a->representedElementCategory() == category; });
        return picked;
    }
};

TEST_F(GuidedLearningSectionLayoutTest, TabletPanelsFrameEachSectionAndCloseBelowItsLastRow) {
    // 1024 wide in landscape: 4 across. Five items make two rows, four make one, seven two.
    auto built = build(tabletLandscape, 1024, {5, 4, 7}, {90, 90, 90});
    // The first pass changes the grid and asks for one more; after that nothing is asked.
    driver->runUntilIdle();
    // build has already run the grid until idle once, so the count is taken after two runs and
    // must survive a third unchanged.
    const int configured = built.source->configured;
    EXPECT_GT(configured, 0);
    driver->runUntilIdle();
    EXPECT_EQ(built.source->configured, configured) << "a settled grid prepares no more";
    EXPECT_EQ(built.layout->numberOfItemsAcross(), 4);
    // The entries match the number of items in full rows. For five and seven items, 4 is also the
    // index where the last row starts. For four items it equals the item count, and the last row
    // is the full one before it.
    EXPECT_EQ(built.layout->lastRowOfSections(), (std::vector<std::int64_t>{4, 4, 4}));
    EXPECT_TRUE(built.layout->hasSectionBackground());
    auto all = built.layout->layoutAttributesForElementsInRect({0, 0, 1024, 3000});
    auto cells = of(all, platform::ElementCategory::Cell);
    auto panels = of(all, platform::ElementCategory::DecorationView);
    // Five, four and seven items make 16 cells.
    ASSERT_EQ(cells.size(), 16u);
    ASSERT_EQ(panels.size(), cells.size()) << "one panel piece per cell";
    // The landscape spacing and cell inset from the metrics test, so l - s is the panel's edge of
    // 52.
    const double s = 32, l = 84;
    const auto grey = zova::NUVColorAdditions::colorFromHexString("f0f0f0");
    struct Edge {
        std::size_t section, row;
        bool top, bottom;
    };
    // Top edges belong to rows below index 4 and bottom edges to the section's last row. Section 2
    // has a single row, so its pieces carry both. In section 3, rows 4 and 6 are both in the last
    // row, so both close the panel.
    const Edge edges[] = {{1, 0, true, false}, {1, 3, true, false}, {1, 4, false, true}, {2, 0, true, true}, {2, 3, true, true},
                          {3, 3, true, false}, {3, 4, false, true}, {3, 6, false, true}};
    for (const auto& e : edges) {
        SCOPED_TRACE("section " + std::to_string(e.section) + " row " + std::to_string(e.row));
        auto panel = std::find_if(panels.begin(), panels.end(), [&](const auto& p) { return p->indexPath() == platform::IndexPath{e.section, e.row}; });
        auto cell = std::find_if(cells.begin(), cells.end(), [&](const auto& c) { return c->indexPath() == platform::IndexPath{e.section, e.row}; });
        ASSERT_NE(panel, panels.end());
        ASSERT_NE(cell, cells.end());
        // The base attributes have no edge flags or colour, so the layout has to hand out its own
        // attribute type.
        auto* attributes = dynamic_cast<NUVGuidedLearningSectionLayoutAttributes*>(panel->get());
        ASSERT_TRUE(attributes);
        EXPECT_EQ(attributes->representedElementKind(), NUVGuidedLearningSectionFlowLayout::SectionBackgroundKind);
        EXPECT_EQ(attributes->drawTop(), e.top);
        EXPECT_EQ(attributes->drawBottom(), e.bottom);
        EXPECT_EQ(attributes->color(), grey);
        // A piece spans the whole panel, not just its cell: x 52, width 1024 - 104 = 920, height
        // 345 + 64 + 1 = 410. Rows lie 345 + 32 = 377 apart, so pieces of neighbouring rows
        // overlap by 33 and leave no gap between them.
        EXPECT_EQ(attributes->frame(), (platform::Rect{l - s, (*cell)->frame().minY() - s, 1024 - 2 * (l - s), 345 + 2 * s + 1}));
        // Two below the cell, so the panel stays behind it.
        EXPECT_EQ(attributes->zIndex(), (*cell)->zIndex() - 2);
    }
    // The realised pieces draw what their attributes say.
    driver->runUntilIdle();
    int realised = 0, bottoms = 0;
    // Held in a std::function because the lambda calls itself to reach views nested at any depth.
    // The counts need only be above zero, so the test does not depend on how many pieces the grid
    // chooses to realise.
    std::function<void(const platform::View&)> walk = [&](const platform::View& view) {
        for (auto& child : view.subviews()) {
            if (auto* piece = dynamic_cast<NUVGuidedLearningSectionBackgroundView*>(child.get())) {
                ++realised;
                bottoms += piece->drawBottom();
                EXPECT_EQ(piece->backgroundColor(), grey);
                EXPECT_TRUE(piece->borderLayer());
            }
            walk(*child);
        }
    };
    walk(*built.grid);
    EXPECT_GT(realised, 0);
    EXPECT_GT(bottoms, 0);
}

TEST_F(GuidedLearningSectionLayoutTest, SectionHeadersTakeTheirCachedHeightAroundTheSameCentre) {
    auto built = build(tabletPortrait, 768, {3, 2}, {120, 64});
    EXPECT_EQ(built.layout->numberOfItemsAcross(), 3);
    EXPECT_EQ(built.layout->sectionHeaderHeights(), (std::vector<double>{120, 64}));
    // The qualified call skips the override and gives the plain flow placement to compare with.
    auto base = built.layout->platform::FlowLayout::layoutAttributesForElementsInRect({0, 0, 768, 3000});
    auto amended = built.layout->layoutAttributesForElementsInRect({0, 0, 768, 3000});
    // Portrait values: spacing 24 and cell inset 51 + 24 = 75. The headers should therefore start
    // at 51 and be 768 - 102 = 666 wide.
    const double s = 24, l = 75;
    for (std::size_t section : {1u, 2u}) {
        SCOPED_TRACE("section " + std::to_string(section));
        auto isHeader = [&](const auto& a) {
            return a->representedElementKind() == platform::GridView::ElementKindSectionHeader && a->indexPath().section == section;
        };
        auto before = std::find_if(base.begin(), base.end(), isHeader);
        auto after = std::find_if(amended.begin(), amended.end(), isHeader);
        ASSERT_NE(before, base.end());
        ASSERT_NE(after, amended.end());
        // Still 100 although the amended attributes were requested afterwards, so the override
        // must not alter attributes already handed out.
        EXPECT_DOUBLE_EQ((*before)->frame().height(), 100);
        EXPECT_DOUBLE_EQ((*after)->frame().height(), built.layout->sectionHeaderHeights()[section - 1]);
        // With the centre fixed, a change in height is split between top and bottom: 100 to 120
        // moves the top up by 10, and 100 to 64 moves it down by 18.
        EXPECT_DOUBLE_EQ((*after)->center().y, (*before)->center().y);
        EXPECT_DOUBLE_EQ((*after)->frame().minX(), l - s);
        EXPECT_DOUBLE_EQ((*after)->frame().width(), 768 - 2 * (l - s));
    }
    // The collection header of section 0 is left as the base placed it.
    auto first = std::find_if(amended.begin(), amended.end(), [](const auto& a) {
        return a->representedElementKind() == platform::GridView::ElementKindSectionHeader && a->indexPath().section == 0;
    });
    ASSERT_NE(first, amended.end());
    EXPECT_EQ((*first)->frame(), (platform::Rect{0, 0, 768, 50}));
}

TEST_F(GuidedLearningSectionLayoutTest, PhoneHasNoPanelsAndFullWidthHeaders) {
    auto built = build(phone, 375, {3, 1}, {70, 70});
    EXPECT_FALSE(built.layout->hasSectionBackground());
    auto all = built.layout->layoutAttributesForElementsInRect({0, 0, 375, 3000});
    EXPECT_TRUE(of(all, platform::ElementCategory::DecorationView).empty());
    // Covers the collection header as well as the list headers. The phone has no edge margin, so
    // both kinds span the full 375.
    for (auto& a : of(all, platform::ElementCategory::SupplementaryView)) {
        EXPECT_DOUBLE_EQ(a->frame().minX(), 0);
        EXPECT_DOUBLE_EQ(a->frame().width(), 375);
    }
    for (auto& a : of(all, platform::ElementCategory::Cell)) EXPECT_DOUBLE_EQ(a->frame().width(), 375);
    // One across: the entry is the section's item count, so the last item is the last cell.
    EXPECT_TRUE(built.layout->isLastCellInSection({1, 2}));
    // The middle one of three items is not last, while the single item of section 2 is both first
    // and last. Section 0 has no items, so asking about it must give false rather than look up an
    // entry for it.
    EXPECT_FALSE(built.layout->isLastCellInSection({1, 1}));
    EXPECT_TRUE(built.layout->isLastCellInSection({2, 0}));
    EXPECT_FALSE(built.layout->isLastCellInSection({0, 0}));
}

TEST_F(GuidedLearningSectionLayoutTest, AGridWithoutListSectionsDrawsNoPanels) {
    // With no list sections the delegate never configures the layout, so this checks the state a
    // flow layout has by itself, on a tablet where panels would otherwise be drawn.
    auto built = build(tabletLandscape, 1024, {}, {});
    EXPECT_FALSE(built.layout->hasSectionBackground());
    EXPECT_TRUE(of(built.layout->layoutAttributesForElementsInRect({0, 0, 1024, 3000}), platform::ElementCategory::DecorationView).empty());
}

TEST_F(GuidedLearningSectionLayoutTest, PanelPieceStrokesOnePixelFrameOfTheEdgesItIsGiven) {
    app->applyProfile(platform::DeviceProfile::tablet());
    // Falls back to 1 so that the divisions below cannot be by zero.
    const double scale = app->screenScale() > 0 ? app->screenScale() : 1;
    // A stroke is centred on its path, so a line one pixel wide drawn half a pixel inside the edge
    // covers just the outermost pixel. At a scale of 2 the path lies at 0.25 and the stroke covers
    // 0 to 0.5.
    const double half = 0.5 / scale;
    struct Case {
        bool top, bottom;
        std::vector<platform::Path::Element> expected;
    };
    using T = platform::Path::ElementType;
    auto move = [](double x, double y) { return platform::Path::Element{T::MoveTo, {{x, y}}}; };
    auto line = [](double x, double y) { return platform::Path::Element{T::LineTo, {{x, y}}}; };
    const double w = 900, h = 410;
    // The sides and the bottom are inset by half a pixel, while the top line runs at y = 0.
    const std::vector<platform::Path::Element> left{move(half, 0), line(half, h)}, right{move(w - half, 0), line(w - half, h)},
        top{move(0, 0), line(w, 0)}, bottom{move(0, h - half), line(w, h - half)};
    auto join = [](std::initializer_list<std::vector<platform::Path::Element>> parts) {
        std::vector<platform::Path::Element> all;
        for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // The left and right sides are present in all four cases. The comparison is by element order,
    // so the path has to be built as top, left, bottom, right with the unwanted edges left out.
    const Case cases[] = {{false, false, join({left, right})},
                          {true, false, join({top, left, right})},
                          {false, true, join({left, bottom, right})},
                          {true, true, join({top, left, bottom, right})}};
    // One view serves all the cases, as a recycled piece would, so applying new attributes has to
    // replace the earlier border instead of adding to it.
    auto view = std::make_shared<NUVGuidedLearningSectionBackgroundView>(platform::Rect{0, 0, w, h});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("top ") + (c.top ? "yes" : "no") + ", bottom " + (c.bottom ? "yes" : "no"));
        // The index path lies in list section 1, which is what gives the attributes their fill
        // colour; the test never sets one itself.
        auto attributes = NUVGuidedLearningSectionLayoutAttributes::layoutAttributesForDecorationViewOfKind("section_background", {1, 0});
        attributes->setDrawTop(c.top);
        attributes->setDrawBottom(c.bottom);
        attributes->setFrame({0, 0, w, h});
        // Null in the first case if no border exists before attributes are applied, so the removal
        // check below is conditional.
        auto previous = view->borderLayer();
        view->applyLayoutAttributes(*attributes);
        auto border = view->borderLayer();
        ASSERT_TRUE(border);
        EXPECT_NE(border, previous);
        if (previous) {
            EXPECT_FALSE(previous->superlayer()) << "the earlier frame is removed";
        }
        EXPECT_EQ(border->superlayer(), view->layer());
        ASSERT_TRUE(border->path);
        EXPECT_EQ(border->path->elements(), c.expected);
        EXPECT_DOUBLE_EQ(border->lineWidth, 1 / scale);
        EXPECT_EQ(border->strokeColor, zova::NUVColorAdditions::colorFromHexString("b9b9b9"));
        EXPECT_EQ(view->backgroundColor(), zova::NUVColorAdditions::colorFromHexString("f0f0f0"));
    }
    // Collection section 0 has no panel colour.
    EXPECT_FALSE(NUVGuidedLearningSectionLayoutAttributes::layoutAttributesForDecorationViewOfKind("section_background", {0, 0})->color());
}

}  // namespace
