#pragma once
// The learner's account record, kept in the learner's folder (without its auth details, which
// live in the secure store).

#include <functional>
#include <memory>

#include "Platform/foundation/Error.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

struct NUVLearnerDetails;

class NUVLearnerDetailsPersistentService : public NUVPersistentService {
public:
    using Success = std::function<void()>;
    using Failure = std::function<void(const platform::Error&)>;

    // A failed write reports NUVDomain 9000 naming the path.
    static void saveLearnerDetails(const NUVLearnerDetails& details, const Success& success, const Failure& failure);
    // Nothing for a missing or damaged file. Sets the session's corporate-user flag from the
    // record (false without one).
    [[nodiscard]] static std::shared_ptr<NUVLearnerDetails> learnerDetails();
    // Removes the file only while a learner is signed in; the completion is called in every case.
    static void deleteLearnerDetailsWithCompletionBlock(const CompletionBlock& completion);
};

}  // namespace zova
