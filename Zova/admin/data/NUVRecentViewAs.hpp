#pragma once
// A learner an administrator recently viewed as: one record per administrator (learnerID) and
// viewed learner, never pruned; the list shown is cut when it is read.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;

class NUVRecentViewAs : public platform::ManagedObject {
    STORE_ENTITY(NUVRecentViewAs, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, viewAsLearnerID, setViewAsLearnerID)
    STORE_ATTRIBUTE(Text, firstName, setFirstName)
    STORE_ATTRIBUTE(Text, lastName, setLastName)
    STORE_ATTRIBUTE(Text, email, setEmail)
    // Milliseconds since 1970 of the last switch to this learner.
    STORE_ATTRIBUTE(Integer, timestamp, setTimestamp)

public:
    static constexpr const char* MaxRecentsKey = "MAX_VIEWAS_RECENTS";
    static constexpr std::int64_t DefaultMaxRecents = 100;

    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Completion = std::function<void()>;
    using Recents = std::vector<std::shared_ptr<NUVRecentViewAs>>;

    // The administrator the records belong to: the principal learner while view-as is on, else
    // the signed-in learner.
    [[nodiscard]] static std::optional<std::int64_t> ownerLearnerID();

    // Update-or-insert of entries {"viewAsLearnerID": integer, "firstName", "lastName", "email",
    // "timestamp": milliseconds} for the owner, on the context's queue; then the context is saved
    // through the store (when given) and the completion called. Without an owner nothing is
    // written.
    static void saveRecentViewAs(const platform::Array& entries, const Context& context, NUVPersistentStore* store,
                                 const Completion& completion);

    // On the Discover service's background context; the completion comes also when there is none.
    static void addToViewAsRecents(platform::Array entries, Completion completion);
    // The owner's records newest first, at most "MAX_VIEWAS_RECENTS" (100 when it is missing or
    // no integer), read on the main context while the caller waits; empty without an owner.
    [[nodiscard]] static Recents fetchViewAsRecents();
};

}  // namespace zova
