/*
 * Turns a learner id into a repeatable hex text: digestInput builds the input, SHA-256 hashes it
 * and digestHex writes it out.
 */
#include "Zova/media/data/NUVPseudonymousID.hpp"

#include "Platform/foundation/Encoding.hpp"
#include "Platform/foundation/Text.hpp"
#include "Zova/foundation/NUVCommon.hpp"

namespace zova {

// Learner 42 in environment "test" gives "42_test"; changing this format changes the resulting
// ids.
std::string NUVPseudonymousID::digestInput(std::int64_t learnerID) {
    return std::to_string(learnerID) + "_" + NUVCommon::environment().value_or("");
}

std::optional<std::string> NUVPseudonymousID::forLearner(std::int64_t learnerID) {
    std::string input = digestInput(learnerID);
    if (!platform::Text::isValidUTF8(input)) return std::nullopt;
    return digestHex(platform::Digest::sha256(input));
}

std::string NUVPseudonymousID::digestHex(const platform::Data& digest) { return platform::Hex::encode(digest); }

}  // namespace zova
