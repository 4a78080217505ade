#pragma once
// The learner's saved items (both IDs and the type text), read from the main context at once and
// held, so that a list's saved check for each row does not scan the saved table (it has no index).
// The set is dropped by any context's save that writes saved content, by the logout broadcast (its
// sweep deletes rows without a save) and by a change of store or learner; while the main context
// has unsaved changes it does not answer, as only a fetch sees those. Main thread, except that the
// drop may come from any thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_set>

#include "Platform/runtime/NotificationCenter.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class SavedIdentitySet {
public:
    static SavedIdentitySet& shared();

    // Nothing when it cannot answer (unsaved changes, a failed read): the caller asks the store.
    std::optional<bool> contains(std::int64_t learnerID, const std::shared_ptr<platform::ManagedObjectContext>& context,
                                 std::int64_t assetID, std::int64_t principalAssetID, const std::string& type);
    void drop() { generation_.fetch_add(1, std::memory_order_acq_rel); }

private:
    SavedIdentitySet();
    bool rebuild(std::int64_t learnerID, const std::shared_ptr<platform::ManagedObjectContext>& context);

    struct Identity {
        std::int64_t assetID;
        std::int64_t principalAssetID;
        std::string type;
        bool operator==(const Identity& other) const {
            return std::tie(assetID, principalAssetID, type) == std::tie(other.assetID, other.principalAssetID, other.type);
        }
    };
    struct IdentityHash {
        std::size_t operator()(const Identity& identity) const;
    };

    std::atomic<std::uint64_t> generation_{1};
    std::uint64_t builtAt_ = 0;
    std::weak_ptr<platform::ManagedObjectContext> builtFor_;
    std::int64_t learnerID_ = 0;
    std::unordered_set<Identity, IdentityHash> saved_;
    platform::NotificationCenter::Observation saves_;
    platform::NotificationCenter::Observation logouts_;
};

}  // namespace zova
