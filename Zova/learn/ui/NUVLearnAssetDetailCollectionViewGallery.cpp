/*
 * Registers a sample screen that shows the asset pager with four plain coloured pages in place of
 * real assets. Loading the screen builds the flow layout and the pager, and its layout pass sizes
 * both and scrolls once to a spot between two pages. The flow layout's attributes then reach each
 * page through applyLayoutAttributes, which stores the offset, and the page's own layoutSubviews
 * moves the band by it.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewGallery.hpp"

#include <memory>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewFlowLayout.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewLayoutAttributes.hpp"

namespace zova {

namespace {

// A page whose coloured band (its "picture") drifts by a third of its distance from the centre,
// as the page's layout manager moves the real picture.
class PagerGalleryPage : public platform::GridCell {
public:
    PagerGalleryPage() {
        // The picture drifts inside its page, as the real one does inside the page's content view.
        contentView()->setClipsToBounds(true);
        contentView()->setBackgroundColor(platform::Color::fromHex(0x23262b));
        picture_ = std::make_shared<platform::View>();
        contentView()->addSubview(picture_);
        label_ = std::make_shared<platform::Label>();
        label_->setFont(platform::Font::boldSystemFont(23));
        label_->setTextColor(platform::Color::white());
        contentView()->addSubview(label_);
    }
    std::string_view className() const override { return "PagerGalleryPage"; }

    // Sets both colour and text on each call, because a dequeued cell may still carry those of the
    // page it showed before.
    void show(std::size_t index) {
        static const platform::Color colours[] = {platform::Color::fromHex(0x2f6f8f), platform::Color::fromHex(0x8f4f2f),
                                                  platform::Color::fromHex(0x4f7f3f), platform::Color::fromHex(0x6f3f7f)};
        // The remainder keeps the index inside the table, so a fifth page would take the first
        // colour again.
        picture_->setBackgroundColor(colours[index % 4]);
        label_->setText("Page " + std::to_string(index + 1));
        setNeedsLayout();
    }
    // Attributes of another type leave the stored offset as it was. The band is not moved here but
    // in layoutSubviews, hence the request for a layout pass.
    void applyLayoutAttributes(const platform::LayoutAttributes& attributes) override {
        if (auto* paged = dynamic_cast<const NUVLearnAssetDetailCollectionViewLayoutAttributes*>(&attributes))
            imageOffset_ = paged->imageOffset();
        setNeedsLayout();
    }
    void layoutSubviews() override {
        // The base goes first because the frames below are taken from the content view's bounds.
        platform::GridCell::layoutSubviews();
        auto bounds = contentView()->bounds();
        // The band moves two thirds of the way back to the centre, which leaves it a third of the
        // distance away. With an offset of 300 the page's centre lies 300 left of the middle; the
        // band's x is 300 - 100 = 200, so its own centre lies 100 left.
        picture_->setFrame({imageOffset_ - imageOffset_ / 3, 0, bounds.width(), bounds.height() * 0.6});
        label_->setFrame({24, bounds.height() * 0.6 + 20, bounds.width() - 48, 32});
    }
    void describeInto(platform::DescribeNode& node) const override {
        node.addWord("imageOffset=" + platform::DescribeNode::number(imageOffset_));
    }

private:
    std::shared_ptr<platform::View> picture_;
    std::shared_ptr<platform::Label> label_;
    double imageOffset_ = 0;
};

class PagerGalleryScreen : public platform::ViewController, public platform::GridViewDataSource {
public:
    std::string_view className() const override { return "PagerGalleryScreen"; }
    void viewDidLoad() override {
        view()->setBackgroundColor(platform::Color::black());
        auto bounds = view()->bounds();
        auto layout = std::make_shared<NUVLearnAssetDetailCollectionViewFlowLayout>();
        layout->setScrollDirection(platform::FlowLayout::ScrollDirection::Horizontal);
        layout->setItemSize(bounds.size);
        // The flow layout's snapping reads the inter-item spacing. With both spacings at 10, a
        // page step is the width plus 10 whichever of the two lies between the pages.
        layout->setMinimumInteritemSpacing(10);
        layout->setMinimumLineSpacing(10);
        layout_ = layout;
        pager_ = std::make_shared<NUVLearnAssetDetailCollectionView>(bounds, layout);
        pager_->setContentInsetAdjustmentBehavior(platform::ScrollView::ContentInsetAdjustment::Never);
        pager_->setBackgroundColor(platform::Color::black());
        pager_->registerCell<PagerGalleryPage>("page");
        // shared_from_this needs the screen to be owned by a shared_ptr already, which the
        // make_shared in registerAssetPagingGallery provides.
        pager_->setDataSource(std::static_pointer_cast<PagerGalleryScreen>(shared_from_this()));
        view()->addSubview(pager_);
    }
    void viewDidLayoutSubviews() override {
        pager_->setFrame(view()->bounds());
        // The size taken in viewDidLoad may not be the final one, so the item size follows the
        // view; it is set only when it differs.
        if (layout_->itemSize() != view()->bounds().size) layout_->setItemSize(view()->bounds().size);
        // An empty view leaves placed_ false, so the scroll waits for the first real size. Once
        // placed, later layout passes leave the scroll position alone.
        if (placed_ || view()->bounds().isEmpty()) return;
        // At a width of 390 the offset becomes 200 and the visible centre 395. The first page's
        // centre is 195, giving it an offset of 200, and the second's is 595, giving it -200, so
        // the two bands shift by about 133 in opposite directions.
        placed_ = true;
        // Half-way from the first page to the second.
        pager_->setContentOffset({(view()->bounds().width() + 10) / 2, 0});
    }
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return 4; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell("page", path);
        if (auto page = std::dynamic_pointer_cast<PagerGalleryPage>(cell)) page->show(path.item());
        return cell;
    }

private:
    std::shared_ptr<NUVLearnAssetDetailCollectionView> pager_;
    std::shared_ptr<NUVLearnAssetDetailCollectionViewFlowLayout> layout_;
    bool placed_ = false;
};

}  // namespace

void registerAssetPagingGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("learn.paging", [](platform::Window& window) {
        window.setRootViewController(std::make_shared<PagerGalleryScreen>());
        window.layoutIfNeeded();
    });
}

}  // namespace zova
