/*
 * Passes a badge question to the one installed hook and turns a missing answer into an empty list.
 */
#include "Zova/achievements/data/NUVLearnBadgeIDs.hpp"

namespace zova {

NUVLearnBadgeIDs::Hook& NUVLearnBadgeIDs::learnBadgeIDsHook() {
    static Hook hook;
    return hook;
}

std::vector<std::int64_t> NUVLearnBadgeIDs::ask(Question question, const Context& context) {
    return learnBadgeIDsHook()(question, context).value_or(std::vector<std::int64_t>{});
}

}  // namespace zova
