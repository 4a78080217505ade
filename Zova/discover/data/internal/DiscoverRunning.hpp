#pragma once
// The two ways the Discover persistent service runs its operations.

#include <cstdint>
#include <memory>
#include <utility>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova::discoverrunning {

using Context = DiscoverPersistentService::Context;

// On the main context while the caller waits, with the learner; the empty answer without a main
// context or a learner.
template <class Result, class Body>
Result onMain(Result empty, Body body) {
    Context context = DiscoverPersistentService::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!context || !learnerID) return empty;
    Result result = std::move(empty);
    context->performAndWait([&] { result = body(*learnerID, context); });
    return result;
}

template <class Body>
void onMainDo(Body body) {
    Context context = DiscoverPersistentService::store().mainObjectContext();
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!context || !learnerID) return;
    context->performAndWait([&] { body(*learnerID, context); });
}

// On the background context, asynchronously; without one the import is dropped and `dropped`
// runs at once, so that a caller waiting for the completion goes on.
template <class Import, class Dropped>
void inBackground(Import import, Dropped dropped) {
    Context context = DiscoverPersistentService::backgroundContext();
    if (!context) return dropped();
    context->perform([context, import = std::move(import)] { import(context, &DiscoverPersistentService::store()); });
}

}  // namespace zova::discoverrunning
