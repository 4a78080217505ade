#pragma once
// Groups the animations added while it is open: its completion runs once every one of them has
// stopped (finished or not), after the commit. Transactions nest; an animation joins every open
// one. An implicit transaction holds what is added outside any, committed at the end of each
// main run-loop turn. Main thread only.

#include <functional>

namespace platform {

class Transaction {
public:
    static void begin();
    // Aborts without a matching begin.
    static void commit();
    // For the innermost open transaction (the implicit one outside any). Runs on the main queue.
    static void setCompletionBlock(std::function<void()> completion);
    // Commits the implicit transaction; the end of each turn does it.
    static void flush();
};

}  // namespace platform
