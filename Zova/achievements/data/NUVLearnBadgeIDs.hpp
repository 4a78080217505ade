#pragma once
// The badge IDs that the learner's learning leads to, which the learn library answers from its
// assets, collections, courses and program tasks. That library stands below this one in no
// order it can be called in from here, so it installs its answer in this hook at launch. Without
// one installed both questions answer with no IDs: no custom badge is then applicable and the
// badge list holds no task badge.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/runtime/Hook.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

struct NUVLearnBadgeIDs {
    enum class Question {
        // The badges of the learner's assets, collections, courses and active program tasks.
        ApplicableToLearner,
        // The badges of the task collections that have not expired.
        ActiveTasks,
    };
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    // Called on the context's queue, with the context to read.
    using Hook = platform::Hook<std::vector<std::int64_t>(Question, const Context&)>;

    static Hook& learnBadgeIDsHook();
    // The installed answer, or no IDs.
    static std::vector<std::int64_t> ask(Question question, const Context& context);
};

}  // namespace zova
