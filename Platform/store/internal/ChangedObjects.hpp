#pragma once
// A context's objects with unsaved inserts, changes or deletions, held strongly and kept by the
// table they belong to: a fetch looks only at those of its own table, not at every record an
// import has inserted elsewhere.

#include <cstddef>
#include <memory>
#include <utility>

#include "Platform/store/ObjectID.hpp"
#include "Platform/store/internal/KeyTable.hpp"

namespace platform {
class ManagedObject;
}

namespace platform::detail {

class ChangedObjects {
public:
    // The record's own entity (its ID's with the table's key) and the record.
    struct Entry {
        const EntityDescription* entity = nullptr;
        std::shared_ptr<ManagedObject> object;
    };
    using Table = KeyTable<Entry>;

    void set(const ObjectID& id, std::shared_ptr<ManagedObject> object) {
        Entry& entry = *tables_.tryEmplace(id).first;
        entry.entity = id.entity;
        entry.object = std::move(object);
    }
    void erase(const ObjectID& id) { tables_.erase(id); }
    bool contains(const ObjectID& id) const { return tables_.find(id) != nullptr; }
    bool empty() const { return tables_.empty(); }
    std::size_t size() const { return tables_.size(); }
    void clear() { tables_.clear(); }
    // Those of the table of the entity's root; nullptr for none.
    const Table* ofRoot(const EntityDescription* root) const { return tables_.of(root); }
    template <class F>
    void forEach(F&& take) const {
        tables_.forEach([&](std::int64_t key, const Entry& entry) { take(ObjectID{entry.entity, key}, entry.object); });
    }

private:
    RootTables<Entry> tables_;
};

}  // namespace platform::detail
