#pragma once
// The learner as the video services see them: never the learner id itself, but the SHA-256 of
// "<learner id>_<environment name>" as 64 lowercase hex digits, so one learner has another id in
// each environment. The playback positions' viewer id and the engagement tracker's user id are
// this one text. Any thread.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVPseudonymousID {
    // "<id>_<environment>" ("<id>_" without an environment name), the text the digest is made of.
    static std::string digestInput(std::int64_t learnerID);
    // None when the input is not UTF-8 (an environment name that is not).
    [[nodiscard]] static std::optional<std::string> forLearner(std::int64_t learnerID);
    // Two lowercase hex digits per byte, in order, no separators.
    static std::string digestHex(const platform::Data& digest);
};

}  // namespace zova
