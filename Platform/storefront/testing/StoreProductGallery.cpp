/*
 * Registers a demonstration screen that loads one store product and presents its sheet over a
 * plain grouped background.
 */
#include "Platform/storefront/testing/StoreProductGallery.hpp"

#include <memory>

#include "Platform/storefront/StoreCatalogue.hpp"
#include "Platform/storefront/StoreProductViewController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"

namespace platform {

namespace {

constexpr std::int64_t galleryProduct = 9'000'001;

void storeProductSheetScreen(Window& window) {
    // Seeds the catalogue only when it lacks this product, so an entry set up beforehand keeps its
    // own name and answer.
    if (!StoreCatalogue::product(galleryProduct))
        StoreCatalogue::setProducts({{galleryProduct, "Zova — store edition", StoreCatalogue::Answer::Loads}});
    auto root = std::make_shared<ViewController>();
    root->view()->setBackgroundColor(SystemColor::systemGroupedBackground());
    window.setRootViewController(root);
    auto sheet = std::make_shared<StoreProductViewController>();
    // The seeded product answers on the main queue's next turn, so the sheet is presented first
    // and takes its name afterwards.
    sheet->loadProduct({{StoreProductViewController::ItemIdentifierParameter, galleryProduct}}, nullptr);
    root->present(sheet, false);
}

}  // namespace

void registerStoreProductGallery(ScreenCatalogue& catalogue) {
    catalogue.registerScreen("gallery.storeProductSheet", storeProductSheetScreen);
}

}  // namespace platform
