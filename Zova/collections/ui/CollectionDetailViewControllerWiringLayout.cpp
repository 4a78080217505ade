// Loading the collection screen's table header and footer from their layout resources and fitting
// them to the table; the view that hides the blank first section header under the table header.
// A view is installed again only when its fitted size changed, so the fitting that runs on every
// layout pass starts no new layout by itself.

#include <memory>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/collections/ui/AlsoFeaturedInFooterView.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"

namespace zova {

namespace {

template <class T>
std::shared_ptr<T> wiringLayoutFirstObject(const char* layoutName) {
    auto objects = platform::LayoutResource::load(layoutName, nullptr);
    if (objects.empty()) return nullptr;
    return std::dynamic_pointer_cast<T>(objects.front());
}

// The view's height for its current width; true when its frame took a new size.
bool wiringLayoutFit(platform::View& view) {
    auto frame = view.frame();
    auto fitted = view.systemLayoutSizeFitting({frame.size.width, 0}, platform::LayoutPriority::Required,
                                               platform::LayoutPriority::FittingSizeLevel);
    if (fitted == frame.size) return false;
    frame.size = fitted;
    view.setFrame(frame);
    return true;
}

}  // namespace

void CollectionDetailViewController::loadHeaderAndFooter() {
    auto table = listView();
    headerView = wiringLayoutFirstObject<CollectionDetailHeaderView>(CollectionDetailHeaderView::LayoutName);
    if (headerView) {
        table->setTableHeaderView(headerView);
        headerView->layoutIfNeeded();
    }
    footerView = wiringLayoutFirstObject<AlsoFeaturedInFooterView>(AlsoFeaturedInFooterView::LayoutName);
    if (footerView) {
        table->setTableFooterView(footerView);
        footerView->layoutIfNeeded();
    }
    sizeFooterToFit();
    sizeHeaderToFit();
}

void CollectionDetailViewController::sizeHeaderToFit() {
    auto header = headerView;
    if (!header || !isViewLoaded()) return;
    if (wiringLayoutFit(*header)) listView()->setTableHeaderView(header);
}

void CollectionDetailViewController::sizeFooterToFit() {
    auto footer = footerView;
    if (!collection || !footer || !isViewLoaded()) return;
    if (footer->isConfigured()) {
        const double height = footer->collectionsSectionHeight() + footer->badgesSectionHeight();
        if (height > 1) {
            if (auto constraint = footer->collectionHeightContraint()) constraint->setConstant(height);
        }
    }
    if (wiringLayoutFit(*footer)) listView()->setTableFooterView(footer);
}

void CollectionDetailViewController::updateBlankSectionHeaderHidingView() {
    auto header = headerView;
    if (!header || !isViewLoaded()) return;
    auto constraint = header->blankSectionHeaderHidingViewHeightConstraint();
    if (!constraint) return;
    auto meta = collection ? collection->guidedLearningMetaData() : nullptr;
    if (recommendationType == RecommendationType::Collection && meta && meta->sectionEnabled().value_or(false)) {
        constraint->setConstant(0);
        return;
    }
    auto table = listView();
    if (table->numberOfSections() == 0) return;
    constraint->setConstant(table->rectForHeaderInSection(0).size.height);
}

}  // namespace zova
