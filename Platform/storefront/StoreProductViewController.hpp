#pragma once
// The store's sheet for one product, presented like any screen. A least real form: Linux has no
// store, so loading asks the StoreCatalogue setting. An identifier it does not hold (or no
// whole-number identifier) fails at once, on the caller's thread before load returns, with
// ErrorUnavailable (ErrorInvalidParameters); a held product answers as its entry says: loaded on
// the main queue's next turn, ErrorLoadFailed at once, or ErrorLoadFailed later on a global queue.
// The sheet shows the product's name once loaded (until then, or after a failure, that the store
// cannot show it) and a Done button; Done (or finish()) closes the sheet, then tells the delegate.
// Main thread only, except where the completion of a late failure runs.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

class StoreProductViewControllerDelegate;

class StoreProductViewController : public ViewController {
public:
    static constexpr const char* ErrorDomain = "platform.StoreProduct";
    static constexpr std::int64_t ErrorUnavailable = 1;
    static constexpr std::int64_t ErrorInvalidParameters = 2;
    static constexpr std::int64_t ErrorLoadFailed = 3;
    // The load parameter holding the store's item identifier (a whole number).
    static constexpr const char* ItemIdentifierParameter = "itemIdentifier";
    static constexpr const char* UnavailableText = "The store is not available on this device.";
    static constexpr const char* LoadingText = "Loading…";

    using LoadCompletion = std::function<void(bool loaded, const std::optional<Error>& error)>;

    StoreProductViewController();
    std::string_view className() const override { return "StoreProductScreen"; }

    std::shared_ptr<StoreProductViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<StoreProductViewControllerDelegate>& delegate) { delegate_ = delegate; }

    void loadProduct(const Dictionary& parameters, LoadCompletion completion);
    // The item identifier of the last load, when it had one.
    std::optional<std::int64_t> itemIdentifier() const { return itemIdentifier_; }
    // The loaded product's name; none before it loaded or when loading failed.
    const std::optional<std::string>& productName() const { return productName_; }

    // What Done does: dismisses the sheet (animated), then the delegate hears did-finish.
    void finish();

    void loadView() override;

private:
    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
    void showStatus();

    std::optional<std::int64_t> itemIdentifier_;
    std::optional<std::string> productName_;
    bool loading_ = false;
};

}  // namespace platform
