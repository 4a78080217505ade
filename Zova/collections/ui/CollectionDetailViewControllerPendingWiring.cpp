// Least forms of the collection screen's header and footer wiring until its own files land: no
// badges, no related collections, header and footer left as loaded.

#include "Zova/collections/ui/CollectionDetailViewController.hpp"

namespace zova {

void CollectionDetailViewController::updateAssociatedBadges() {}

void CollectionDetailViewController::updateAlsoFeaturedInCollections() {}

CollectionDetailViewController::Collection CollectionDetailViewController::referenceCollection() {
    return parentCollection ? parentCollection : primaryCollection;
}

void CollectionDetailViewController::configureHeader() {}

void CollectionDetailViewController::configureFooter() {}

void CollectionDetailViewController::loadHeaderAndFooter() {}

void CollectionDetailViewController::sizeHeaderToFit() {}

void CollectionDetailViewController::sizeFooterToFit() {}

void CollectionDetailViewController::updateBlankSectionHeaderHidingView() {}

}  // namespace zova
