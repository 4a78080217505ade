#pragma once
// The store-status poller's reach into the self-service request status, installed at launch.

namespace zova {

void installStoreUpdateHooks();

}  // namespace zova
