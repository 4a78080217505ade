#pragma once
// What an open or committed transaction tracks: the animations still running, and its completion.

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui_detail {

struct TransactionRecord {
    int pending = 0;
    bool committed = false;
    std::function<void()> completion;
    void animationStopped();
    void commit();
};

// The open transactions, outermost first (the implicit one made when needed).
std::vector<std::shared_ptr<TransactionRecord>> openTransactions();

// Installs (once) the end-of-turn work of the toolkit: the implicit transaction's commit and the
// layout pass.
void ensureTurnHook();

// Work for the end of each turn before the implicit transaction commits and the windows lay out
// (the declarative screens' re-evaluation); run in the order added. Installs the turn hook.
void addBeforeLayoutStep(std::function<void()> step);

}  // namespace platform::ui_detail
