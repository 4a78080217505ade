#pragma once
// The store product sheet's gallery page ("gallery.storeProductSheet"): the sheet presented over a
// plain screen, with a product of the catalogue loaded (its name in the middle, Done at the top).

namespace platform {

class ScreenCatalogue;

void registerStoreProductGallery(ScreenCatalogue& catalogue);

}  // namespace platform
