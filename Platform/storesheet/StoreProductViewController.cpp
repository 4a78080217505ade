/*
 * Fails each product load before the call returns, and builds the sheet for a caller that presents
 * it all the same. A load only records the item identifier and reports an error; the sheet's text
 * is fixed and does not depend on it. The Done button and direct callers share finish(), which
 * notifies the delegate from the dismissal's completion.
 */
#include "Platform/storesheet/StoreProductViewController.hpp"

#include "Platform/storesheet/StoreProductViewControllerDelegate.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

namespace {

// The message in the middle, Done at the top right.
class UnavailableSheetView : public View {
public:
    UnavailableSheetView() {
        setBackgroundColor(SystemColor::systemBackground());
        message = std::make_shared<Label>();
        message->setText(StoreProductViewController::UnavailableText);
        message->setTextColor(SystemColor::secondaryLabel());
        message->setTextAlignment(TextAlignment::Center);
        message->setNumberOfLines(0);
        addSubview(message);
        done = std::make_shared<Button>(Button::Type::System);
        done->setTitle("Done");
        addSubview(done);
    }
    void layoutSubviews() override {
        const EdgeInsets safe = safeAreaInsets();
        // The 40 is a margin of 20 on each side: a sheet 390 wide without side insets gives the
        // message 350, starting at x = 20.
        const double width = bounds().width() - safe.left - safe.right - 40;
        // The height of 1e6 is in effect unlimited, so the width alone decides how tall the text
        // becomes.
        const Size fits = message->sizeThatFits({width, 1e6});
        message->setFrame({safe.left + 20, (bounds().height() - fits.height) / 2, width, fits.height});
        // The button is 72 wide and starts 80 from the safe right edge, which leaves a gap of 8.
        done->setFrame({bounds().width() - safe.right - 80, safe.top + 8, 72, 44});
    }
    std::shared_ptr<Label> message;
    std::shared_ptr<Button> done;
};

}  // namespace

StoreProductViewController::StoreProductViewController() = default;

void StoreProductViewController::loadProduct(const Dictionary& parameters, LoadCompletion completion) {
    ui_detail::requireMainThread("StoreProductViewController::loadProduct");
    const Value* item = parameters.find(ItemIdentifierParameter);
    // A missing parameter and one that is not a whole number both leave this empty, which also
    // clears the identifier of an earlier load.
    itemIdentifier_ = item ? item->wholeNumberValue() : std::nullopt;
    Error error = itemIdentifier_
                      ? makeError(ErrorDomain, ErrorUnavailable, UnavailableText)
                      : makeError(ErrorDomain, ErrorInvalidParameters, "The load parameters name no item identifier");
    if (completion) completion(false, error);
}

void StoreProductViewController::finish() {
    ui_detail::requireMainThread("StoreProductViewController::finish");
    // shared_from_this() needs the controller to be owned by a shared_ptr already.
    std::weak_ptr<StoreProductViewController> weak =
        std::static_pointer_cast<StoreProductViewController>(shared_from_this());
    // The weak capture means a dismissal does not keep the controller alive; if it is gone by
    // then, the delegate is not told.
    auto tell = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->delegate()) delegate->productViewControllerDidFinish(*self);
    };
    // A sheet that nobody presented has nothing to dismiss, so the delegate is told at once.
    if (presentingViewController()) dismiss(true, tell);
    else tell();
}

void StoreProductViewController::loadView() {
    auto sheet = std::make_shared<UnavailableSheetView>();
    std::weak_ptr<StoreProductViewController> weak =
        std::static_pointer_cast<StoreProductViewController>(shared_from_this());
    // The controller holds the view and the view holds this button, so a strong capture here would
    // form a cycle.
    sheet->done->addTarget(nullptr, Action("finishProductSheet", [weak](Object*, const Event*) {
                               if (auto self = weak.lock()) self->finish();
                           }),
                           ControlEvent::TouchUpInside);
    setView(sheet);
}

}  // namespace platform
