#include "Zova/programs/data/NUVProgramPersistenceService.hpp"

#include <atomic>

#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

std::atomic<NUVPersistentStore*> programStore{nullptr};

}  // namespace

void NUVProgramPersistenceService::useStore(NUVPersistentStore* store) { programStore = store; }

NUVPersistentStore& NUVProgramPersistenceService::store() {
    NUVPersistentStore* store = programStore.load();
    return store ? *store : NUVPersistentStore::sharedStore();
}

}  // namespace zova
