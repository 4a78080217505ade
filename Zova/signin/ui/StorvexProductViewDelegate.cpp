/*
 * Carries out one request to show the store's product sheet. presentStoreProduct starts the load,
 * checks whether it has already failed, and otherwise queues the presentation on the main queue.
 * The load's completion and that check share a locked error holder, since they may run on
 * different threads. Both outcomes reset the screen's flag, as long as the controller still
 * exists.
 */
#include "Zova/signin/ui/StorvexProductViewDelegate.hpp"

#include <mutex>
#include <optional>

#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storefront/StoreProductViewController.hpp"
#include "Platform/ui/core/Application.hpp"

namespace zova {

namespace {

// Written by the load's completion, which may run on another queue, and read right after the
// load request returns.
class StorvexLoadErrorHolder {
public:
    void store(const platform::Error& error) {
        std::lock_guard lock(mutex_);
        error_ = error;
    }
    bool holdsError() const {
        std::lock_guard lock(mutex_);
        return error_.has_value();
    }

private:
    mutable std::mutex mutex_;
    std::optional<platform::Error> error_;
};

// Runs at once on the main thread and is queued there from any other; the closure owns a copy of
// the address, so it can outlive the caller.
void openStorvexPageOutside(const std::string& url) {
    auto open = [url] {
        if (auto app = platform::Application::shared()) app->openURL(url);
    };
    if (platform::isMainThread()) open();
    else platform::DispatchQueue::main()->async(open);
}

}  // namespace

StorvexProductViewDelegate::StorvexProductViewDelegate(platform::declarative::Binding<bool> isPresentStoreProduct,
                                                       std::int64_t productID, std::string storvexURL)
    : isPresentStoreProduct(std::move(isPresentStoreProduct)), productID(productID), storvexURL(std::move(storvexURL)) {}

void StorvexProductViewDelegate::presentStoreProduct() {
    // shared_from_this needs a controller owned by a shared_ptr, which makeController provides
    // through make_shared.
    auto self = std::static_pointer_cast<StorvexProductViewDelegate>(shared_from_this());
    auto sheet = std::make_shared<platform::StoreProductViewController>();
    sheet->setDelegate(std::static_pointer_cast<platform::StoreProductViewControllerDelegate>(self));
    platform::Dictionary parameters{{platform::StoreProductViewController::ItemIdentifierParameter, productID}};
    auto holder = std::make_shared<StorvexLoadErrorHolder>();
    // The completion captures the holder and the address but not the controller, so it still works
    // after the controller is gone. An address that does not parse is not opened, yet the error is
    // logged.
    sheet->loadProduct(parameters, [holder, url = storvexURL](bool, const std::optional<platform::Error>& error) {
        if (!error) return;
        holder->store(*error);
        if (platform::URL::parse(url)) openStorvexPageOutside(url);
        platform::Log::error(LogCategory, "Error: " + error->localizedDescription());
    });
    // Failed within the request: nothing to present. The flag goes back too, or every later
    // evaluation of the screen would try (and open the store page) again.
    if (holder->holdsError()) {
        isPresentStoreProduct.set(false);
        return;
    }
    // The queued block keeps the sheet alive but not the controller; if the controller has gone by
    // then, nothing is presented.
    std::weak_ptr<StorvexProductViewDelegate> weak = self;
    platform::DispatchQueue::main()->async([weak, sheet] {
        auto presenter = weak.lock();
        if (!presenter) return;
        presenter->present(sheet, true);
        presenter->isPresentStoreProduct.set(false);
    });
}

}  // namespace zova
