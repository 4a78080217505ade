#pragma once
// A fixture store for the program screens' and cells' catalogue entries: the model of everything the
// dashboards read (the store's own, telemetry, learn, programs, streaks, achievements). Each gallery
// keeps its own, so one entry's fixture records never show in another's.

#include <memory>

namespace zova {

class NUVPersistentStore;

std::unique_ptr<NUVPersistentStore> makeProgramGalleryStore();

}  // namespace zova
