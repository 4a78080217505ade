/*
 * Registers the layouts of seven kit views in one call, each through the view's own static
 * registerLayout. A view that loads its layout by name, as LoadingBackgroundView does, needs this
 * to have run before it sets itself up.
 */
#include "Zova/kit/KitStatesRegistration.hpp"

#include "Zova/kit/DateSectionHeaderView.hpp"
#include "Zova/kit/LoadingBackgroundView.hpp"
#include "Zova/kit/NUVLoadingOverlayView.hpp"
#include "Zova/kit/NoItemCollectionViewCell.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/kit/ReuseableBannerView.hpp"
#include "Zova/kit/SectionHeaderView.hpp"

namespace zova {

void registerKitStateLayouts() {
    LoadingBackgroundView::registerLayout();
    NUVLoadingOverlayView::registerLayout();
    NoResultsView::registerLayout();
    NoItemCollectionViewCell::registerLayout();
    SectionHeaderView::registerLayout();
    DateSectionHeaderView::registerLayout();
    ReuseableBannerView::registerLayout();
}

}  // namespace zova
