/*
 * Shows a sheet for one store product and runs its load against StoreCatalogue. A load records the
 * identifier, clears the previous name, then lets the catalogue's answer decide when and on which
 * queue the completion runs. The outcome is held in productName_ and loading_, and showStatus
 * turns those two into the sheet's text, so state is set first and showStatus called after. The
 * Done button leads to finish, which dismisses the sheet if it is presented and then tells the
 * delegate.
 */
#include "Platform/storefront/StoreProductViewController.hpp"

#include "Platform/storefront/StoreProductViewControllerDelegate.hpp"

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storefront/StoreCatalogue.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

namespace {

// The product's name (or why there is none) in the middle, Done at the top right.
class ProductSheetView : public View {
public:
    ProductSheetView() {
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
    // The label is measured at its real width with a practically unlimited height, so wrapped text
    // gets the height it needs. With bounds 390 wide and no insets, the label is 350 wide at x 20
    // and Done spans 310 to 382.
    void layoutSubviews() override {
        const EdgeInsets safe = safeAreaInsets();
        const double width = bounds().width() - safe.left - safe.right - 40;
        const Size fits = message->sizeThatFits({width, 1e6});
        message->setFrame({safe.left + 20, (bounds().height() - fits.height) / 2, width, fits.height});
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
    // No value for the key and a value that gives no whole number both leave the identifier empty,
    // which selects the invalid-parameters error below.
    itemIdentifier_ = item ? item->wholeNumberValue() : std::nullopt;
    productName_.reset();
    loading_ = false;
    // The product is a copy taken under the catalogue's lock, so replacing the catalogue later
    // does not change a load already begun.
    auto product = itemIdentifier_ ? StoreCatalogue::product(*itemIdentifier_) : std::nullopt;
    if (!product) {
        Error error = itemIdentifier_
                          ? makeError(ErrorDomain, ErrorUnavailable, UnavailableText)
                          : makeError(ErrorDomain, ErrorInvalidParameters, "The load parameters name no item identifier");
        showStatus();
        if (completion) completion(false, error);
        return;
    }
    const Error failed = makeError(ErrorDomain, ErrorLoadFailed, "The store could not load product " +
                                                                      std::to_string(product->identifier) + ".");
    // Queued work holds the controller weakly: a pending load does not keep a closed sheet alive,
    // yet its completion still runs. The controller must be owned by a shared_ptr for
    // shared_from_this to work.
    std::weak_ptr<StoreProductViewController> weak =
        std::static_pointer_cast<StoreProductViewController>(shared_from_this());
    switch (product->answer) {
    case StoreCatalogue::Answer::FailsAtOnce:
        showStatus();
        if (completion) completion(false, failed);
        return;
    case StoreCatalogue::Answer::Loads:
        loading_ = true;
        showStatus();
        // The name is in place before the completion runs, so the caller sees the finished state.
        DispatchQueue::main()->async([weak, name = product->name, completion = std::move(completion)] {
            if (auto self = weak.lock()) {
                self->loading_ = false;
                self->productName_ = name;
                self->showStatus();
            }
            if (completion) completion(true, std::nullopt);
        });
        return;
    case StoreCatalogue::Answer::FailsLater: {
        loading_ = true;
        showStatus();
        auto& clock = Clock::shared();
        clock.schedule(clock.now().addingTimeInterval(StoreCatalogue::LaterDelay),
                       [weak, failed, completion = std::move(completion)]() mutable {
                           // Counted before either block is queued, so waitForDueAnswers cannot
                           // find zero while this failure is still on its way.
                           StoreCatalogue::lateAnswerQueued();
                           // The sheet's state changes on the main queue while the completion runs
                           // on a global one; neither waits for the other.
                           DispatchQueue::main()->async([weak] {
                               if (auto self = weak.lock()) {
                                   self->loading_ = false;
                                   self->showStatus();
                               }
                           });
                           DispatchQueue::global()->async([failed, completion = std::move(completion)] {
                               if (completion) completion(false, failed);
                               // Runs even without a completion, to balance the count, and after
                               // it returns, as waiters expect.
                               StoreCatalogue::lateAnswerDelivered();
                           });
                       });
        return;
    }
    }
}

void StoreProductViewController::showStatus() {
    // A load may come before the view exists; loadView calls this again to show the state reached
    // by then.
    if (!isViewLoaded()) return;
    if (auto sheet = std::dynamic_pointer_cast<ProductSheetView>(view())) {
        sheet->message->setText(productName_ ? *productName_ : loading_ ? LoadingText : UnavailableText);
        // The product's name is the sheet's headline; the other texts only say why there is none.
        sheet->message->setFont(productName_ ? Font::preferredFont(TextStyle::Title2).withSymbolicTraits(FontTrait::Bold) : Font::preferredFont(TextStyle::Body));
        sheet->message->setTextColor(productName_ ? SystemColor::label() : SystemColor::secondaryLabel());
        // The label's frame was measured from the old text and font.
        sheet->setNeedsLayout();
    }
}

void StoreProductViewController::finish() {
    ui_detail::requireMainThread("StoreProductViewController::finish");
    std::weak_ptr<StoreProductViewController> weak =
        std::static_pointer_cast<StoreProductViewController>(shared_from_this());
    // The delegate is looked up when told, after any dismissal, and is not told if the controller
    // has gone by then.
    auto tell = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto delegate = self->delegate()) delegate->productViewControllerDidFinish(*self);
    };
    if (presentingViewController()) dismiss(true, tell);
    else tell();
}

void StoreProductViewController::loadView() {
    auto sheet = std::make_shared<ProductSheetView>();
    std::weak_ptr<StoreProductViewController> weak =
        std::static_pointer_cast<StoreProductViewController>(shared_from_this());
    // A strong capture would form a cycle: controller, sheet, button, action, controller.
    sheet->done->addTarget(nullptr, Action("finishProductSheet", [weak](Object*, const Event*) {
                               if (auto self = weak.lock()) self->finish();
                           }),
                           ControlEvent::TouchUpInside);
    // Must precede showStatus, which does nothing until a view is loaded.
    setView(sheet);
    showStatus();
}

}  // namespace platform
