#pragma once
// The invisible controller that brings the store's product sheet for the store edition into a
// declarative screen, and the sheet's delegate. Made only by StorvexProductViewControllerRepresentable.
// presentStoreProduct asks the sheet to load the product and presents it on the next main-queue
// turn (before the product loaded), then sets the screen's flag back to false. A load that fails
// opens the store page outside the app and logs "Error: " with the reason; one that failed
// within the load request presents nothing (and sets the flag back as well). Main thread; the load may answer on another queue.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/storefront/StoreProductViewControllerDelegate.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/declarative/Binding.hpp"

namespace zova {

class StorvexProductViewDelegate : public platform::ViewController, public platform::StoreProductViewControllerDelegate {
public:
    // The category of the "Error: " line.
    static constexpr const char* LogCategory = "storvex";

    StorvexProductViewDelegate(platform::declarative::Binding<bool> isPresentStoreProduct, std::int64_t productID,
                               std::string storvexURL);
    std::string_view className() const override { return "StorvexProductViewDelegate"; }

    void presentStoreProduct();

    // The sheet closes itself when the learner is done; nothing else to do.
    void productViewControllerDidFinish(platform::StoreProductViewController&) override {}

    platform::declarative::Binding<bool> isPresentStoreProduct;
    std::int64_t productID;
    std::string storvexURL;
};

}  // namespace zova
