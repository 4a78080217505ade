#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"

#include <atomic>
#include <utility>

#include "Platform/store/LazyContext.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"

namespace zova {

namespace {

using Service = NUVStreaksPersistentService;

std::atomic<NUVPersistentStore*> streaksStore{nullptr};

platform::LazyContext& background() {
    static auto* context = new platform::LazyContext([]() -> Service::Context {  // lives for the process
        // The store's contexts keep the property-object-trump merge policy.
        return Service::store().newBackgroundContext();
    });
    return *context;
}

}  // namespace

void NUVStreaksPersistentService::useStore(NUVPersistentStore* store) {
    streaksStore = store;
    background().setContext(nullptr);
}

NUVPersistentStore& NUVStreaksPersistentService::store() {
    NUVPersistentStore* store = streaksStore.load();
    return store ? *store : NUVPersistentStore::sharedStore();
}

Service::Context NUVStreaksPersistentService::backgroundContext() { return background().context(); }

void NUVStreaksPersistentService::saveMonthlyStreaks(platform::Array streaks, std::function<void()> callback) {
    Context context = backgroundContext();
    if (!context) {
        if (callback) callback();
        return;
    }
    context->perform([context, streaks = std::move(streaks), callback = std::move(callback)] {
        NUVMonthlyStreak::saveMonthlyStreak(streaks, context, store(), context, callback);
    });
}

}  // namespace zova
