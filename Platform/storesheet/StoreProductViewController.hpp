#pragma once
// The store's sheet for one product, presented like any screen. Linux has no store: load answers
// at once, on the caller's thread before it returns, with loaded false and ErrorUnavailable (or
// ErrorInvalidParameters without a whole-number item identifier), so a caller that checks right
// after load presents nothing and takes its own fallback. Presented anyway, the sheet says the
// store is not available and has a Done button; Done (or finish()) closes the sheet, then tells
// the delegate. Main thread only.

#include <functional>
#include <memory>
#include <optional>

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
    // The load parameter holding the store's item identifier (a whole number).
    static constexpr const char* ItemIdentifierParameter = "itemIdentifier";
    static constexpr const char* UnavailableText = "The store is not available on this device.";

    using LoadCompletion = std::function<void(bool loaded, const std::optional<Error>& error)>;

    StoreProductViewController();
    std::string_view className() const override { return "StoreProductScreen"; }

    std::shared_ptr<StoreProductViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<StoreProductViewControllerDelegate>& delegate) { delegate_ = delegate; }

    void loadProduct(const Dictionary& parameters, LoadCompletion completion);
    // The item identifier of the last load, when it had one.
    std::optional<std::int64_t> itemIdentifier() const { return itemIdentifier_; }

    // What Done does: dismisses the sheet (animated), then the delegate hears did-finish.
    void finish();

    void loadView() override;

private:
    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
    std::optional<std::int64_t> itemIdentifier_;
};

}  // namespace platform
