/*
 * Counts the animations still running in each open transaction and queues its completion when the
 * last one stops after the commit. Explicit transactions form a stack, while a single implicit
 * record is made on demand and committed by flush.
 */
#include "Platform/ui/core/Transaction.hpp"

#include <memory>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/OnceCallback.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/TransactionRecord.hpp"

namespace platform {

namespace {

struct TransactionStack {
    std::shared_ptr<ui_detail::TransactionRecord> implicit;
    std::vector<std::shared_ptr<ui_detail::TransactionRecord>> explicitOnes;
};

// Allocated once and not freed, so it can still be used while other statics are destroyed.
TransactionStack& transactionStack() {
    static TransactionStack* stack = new TransactionStack();
    return *stack;
}

std::shared_ptr<ui_detail::TransactionRecord>& implicitTransaction() {
    auto& stack = transactionStack();
    if (!stack.implicit) {
        stack.implicit = std::make_shared<ui_detail::TransactionRecord>();
        ui_detail::ensureTurnHook();
    }
    return stack.implicit;
}

}  // namespace

namespace ui_detail {

void TransactionRecord::animationStopped() {
    --pending;
    if (pending == 0 && committed && completion) {
        // Exactly once, on the main queue.
        OnceCallback<void()> once(std::exchange(completion, nullptr));
        DispatchQueue::main()->async([once = std::make_shared<OnceCallback<void()>>(std::move(once))] { (*once)(); });
    }
}

void TransactionRecord::commit() {
    committed = true;
    // The commit counts itself as one more animation. With none running the count goes 0, 1, 0 and
    // the completion is queued now; with two running it goes 2, 3, 2 and the last stop queues it.
    ++pending;
    animationStopped();
}

std::vector<std::shared_ptr<TransactionRecord>> openTransactions() {
    // The implicit record is included even inside explicit ones, then those follow from outermost
    // to innermost.
    std::vector<std::shared_ptr<TransactionRecord>> open{implicitTransaction()};
    for (auto& each : transactionStack().explicitOnes) open.push_back(each);
    return open;
}

}  // namespace ui_detail

void Transaction::begin() {
    ui_detail::requireMainThread("Transaction::begin");
    transactionStack().explicitOnes.push_back(std::make_shared<ui_detail::TransactionRecord>());
}

void Transaction::commit() {
    ui_detail::requireMainThread("Transaction::commit");
    auto& open = transactionStack().explicitOnes;
    if (open.empty()) detail::fatal("Transaction::commit without a matching begin");
    auto record = open.back();
    open.pop_back();
    record->commit();
}

void Transaction::setCompletionBlock(std::function<void()> completion) {
    ui_detail::requireMainThread("Transaction::setCompletionBlock");
    auto& open = transactionStack().explicitOnes;
    (open.empty() ? implicitTransaction() : open.back())->completion = std::move(completion);
}

void Transaction::flush() {
    auto& stack = transactionStack();
    // The slot is emptied before the commit, so whatever is added from then on starts a new
    // implicit record.
    if (auto record = std::exchange(stack.implicit, nullptr)) record->commit();
}

}  // namespace platform
