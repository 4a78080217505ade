#pragma once
// The one way the streak records are stored: on the service's background context, made on the
// first use that finds a learner signed in and kept for the process. Class operations only.

#include <functional>
#include <memory>

#include "Platform/foundation/Value.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVPersistentStore;

class NUVStreaksPersistentService {
public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;

    // The store the streak records live in: the app's unless a test gives its own (none goes back
    // to the app's). A new store also drops the background context.
    static void useStore(NUVPersistentStore* store);
    static NUVPersistentStore& store();
    // None until a learner is signed in (a later call makes it then).
    static Context backgroundContext();

    // Stores the monthly streaks on the background context and calls back on its queue after the
    // save. Without a background context the callback comes at once, nothing stored, so that a
    // caller waiting for it goes on.
    static void saveMonthlyStreaks(platform::Array streaks, std::function<void()> callback);
};

}  // namespace zova
