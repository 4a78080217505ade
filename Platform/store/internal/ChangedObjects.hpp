#pragma once
// A context's objects with unsaved inserts, changes or deletions, held strongly and kept by the
// table they belong to: a fetch looks only at those of its own table, not at every record an
// import has inserted elsewhere.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>

#include "Platform/store/ObjectID.hpp"

namespace platform {
class ManagedObject;
}

namespace platform::detail {

class ChangedObjects {
public:
    using Map = std::unordered_map<ObjectID, std::shared_ptr<ManagedObject>, ObjectIDHash>;

    void set(const ObjectID& id, std::shared_ptr<ManagedObject> object) {
        if (byRoot_[id.entity->root()].insert_or_assign(id, std::move(object)).second) ++size_;
    }
    void erase(const ObjectID& id) {
        auto table = byRoot_.find(id.entity->root());
        if (table != byRoot_.end() && table->second.erase(id)) --size_;
    }
    bool contains(const ObjectID& id) const {
        auto table = byRoot_.find(id.entity->root());
        return table != byRoot_.end() && table->second.count(id);
    }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    void clear() {
        byRoot_.clear();
        size_ = 0;
    }
    // Those of the table of the entity's root; nullptr for none.
    const Map* ofRoot(const EntityDescription* root) const {
        auto table = byRoot_.find(root);
        return table == byRoot_.end() ? nullptr : &table->second;
    }
    template <class F>
    void forEach(F&& take) const {
        for (const auto& [root, objects] : byRoot_)
            for (const auto& [id, object] : objects) take(id, object);
    }

private:
    std::unordered_map<const EntityDescription*, Map> byRoot_;
    std::size_t size_ = 0;
};

}  // namespace platform::detail
