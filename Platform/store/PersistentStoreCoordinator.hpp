#pragma once
// One coordinator over the model's configurations, each kept in its own SQLite file.
//
// All files are reached through one SQLite connection: the first file that opens is the main
// database and the others are ATTACHed to it. Every file uses a rollback journal
// (journal_mode=DELETE), with which SQLite commits a transaction that writes several attached
// files atomically (a master journal ties them together); a write-ahead log would not. So a save
// that spans two files leaves both as before or both as after, also when the process is killed.
//
// Before the first file opens, master journals that a crash left beside the files and that no
// journal names any more are removed (see internal/MasterJournal.hpp); the coordinator expects to
// be the one process using its files.
//
// Loading migrates each file in place (lightweight migration): a new entity gets its table, a new
// attribute or to-one its column, a new to-many its join table. A file that cannot be opened or
// is not a database is reported to the load handler and left out; the others work, and fetches
// and saves that need the missing configuration fail with StoreUnavailable.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/store/Model.hpp"

namespace platform {

namespace detail {
struct CoordinatorState;
}

struct PersistentStoreDescription {
    std::string configuration;
    std::string path;  // the database file
};

class PersistentStoreCoordinator {
public:
    using LoadHandler = std::function<void(const PersistentStoreDescription&, const std::optional<Error>&)>;

    // How long loading a store waits for another connection's lock on its file.
    static constexpr int LoadBusyTimeoutMilliseconds = 5000;

    explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    // Once, before the first context uses the coordinator. The handler runs for each store, in order.
    void loadPersistentStores(const std::vector<PersistentStoreDescription>& stores, const LoadHandler& handler);
    bool hasStore(const std::string& configuration) const;

    const std::shared_ptr<const ManagedObjectModel>& model() const { return model_; }
    detail::CoordinatorState& state() const { return *state_; }

private:
    std::shared_ptr<const ManagedObjectModel> model_;
    std::unique_ptr<detail::CoordinatorState> state_;
};

}  // namespace platform
