#pragma once
// Values by the primary key of one table, in one flat array (open addressing, linear probing,
// at most half full): a context keeps one entry per record it holds or changes, and an import
// adds thousands at a time; a node per entry made each of them an allocation and a cache miss.
// Entries move when the table grows or an entry is erased: a pointer to a value lasts until
// the next insertion or erasure.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/store/ObjectID.hpp"

namespace platform::detail {

template <class V>
class KeyTable {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        slots_.clear();
        size_ = 0;
    }

    V* find(std::int64_t key) {
        if (slots_.empty()) return nullptr;
        for (std::size_t at = home(key);; at = next(at)) {
            Slot& slot = slots_[at];
            if (!slot.used) return nullptr;
            if (slot.key == key) return &slot.value;
        }
    }
    const V* find(std::int64_t key) const { return const_cast<KeyTable*>(this)->find(key); }

    // The key's value, made empty when the key was not there (the second member then true).
    std::pair<V*, bool> tryEmplace(std::int64_t key) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        for (std::size_t at = home(key);; at = next(at)) {
            Slot& slot = slots_[at];
            if (slot.used && slot.key == key) return {&slot.value, false};
            if (!slot.used) {
                slot.used = true;
                slot.key = key;
                ++size_;
                return {&slot.value, true};
            }
        }
    }

    bool erase(std::int64_t key) {
        if (slots_.empty()) return false;
        std::size_t hole = home(key);
        for (;; hole = next(hole)) {
            if (!slots_[hole].used) return false;
            if (slots_[hole].key == key) break;
        }
        // Close the run up behind the hole, so that no look-up stops short of its key.
        for (std::size_t at = next(hole); slots_[at].used; at = next(at)) {
            std::size_t want = home(slots_[at].key);
            bool between = hole <= at ? (hole < want && want <= at) : (hole < want || want <= at);
            if (between) continue;
            slots_[hole].key = slots_[at].key;
            slots_[hole].value = std::move(slots_[at].value);
            hole = at;
        }
        slots_[hole].used = false;
        slots_[hole].value = V();
        --size_;
        return true;
    }

    template <class F>
    void forEach(F&& take) const {
        for (const Slot& slot : slots_)
            if (slot.used) take(slot.key, slot.value);
    }
    // Keeps the entries `keep` accepts, in a table sized for them.
    template <class Keep>
    void retain(Keep&& keep) {
        std::size_t kept = 0;
        for (Slot& slot : slots_) {
            slot.used = slot.used && keep(slot.value);
            kept += slot.used;
        }
        if (kept == 0) clear();
        else rebuild(kept);
    }

private:
    struct Slot {
        std::int64_t key = 0;
        bool used = false;
        V value{};
    };

    // A table hands its keys out one after another: they take slots one after another (a run of
    // inserts touches memory in order), and the bits above the table's size are folded in so
    // that keys far apart by a power of two do not pile up on one slot.
    std::size_t home(std::int64_t key) const {
        auto bits = static_cast<std::uint64_t>(key);
        bits ^= bits >> bits_;
        bits ^= bits >> (2 * bits_);
        return static_cast<std::size_t>(bits) & (slots_.size() - 1);
    }
    std::size_t next(std::size_t at) const { return (at + 1) & (slots_.size() - 1); }
    void grow() { rebuild(size_ + 1); }
    // The used slots again, in a table at most half full with `count` of them.
    void rebuild(std::size_t count) {
        std::size_t capacity = 16;
        unsigned bits = 4;
        while (capacity < count * 2) {
            capacity *= 2;
            ++bits;
        }
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        bits_ = bits;
        size_ = 0;
        for (Slot& slot : old) {
            if (!slot.used) continue;
            std::size_t at = home(slot.key);
            while (slots_[at].used) at = next(at);
            slots_[at].used = true;
            slots_[at].key = slot.key;
            slots_[at].value = std::move(slot.value);
            ++size_;
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    unsigned bits_ = 4;
};

// A KeyTable per table of the model, by the index of its root entity.
template <class V>
class RootTables {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        tables_.clear();
        roots_.clear();
        size_ = 0;
    }

    KeyTable<V>* of(const EntityDescription* root) {
        std::size_t at = root->index();
        return at < tables_.size() && roots_[at] == root ? &tables_[at] : nullptr;
    }
    const KeyTable<V>* of(const EntityDescription* root) const { return const_cast<RootTables*>(this)->of(root); }

    V* find(const ObjectID& id) {
        KeyTable<V>* table = of(id.entity->root());
        return table ? table->find(id.primaryKey) : nullptr;
    }
    const V* find(const ObjectID& id) const { return const_cast<RootTables*>(this)->find(id); }
    std::pair<V*, bool> tryEmplace(const ObjectID& id) {
        const EntityDescription* root = id.entity->root();
        std::size_t at = root->index();
        if (at >= tables_.size()) {
            tables_.resize(at + 1);
            roots_.resize(at + 1, nullptr);
        }
        roots_[at] = root;
        auto made = tables_[at].tryEmplace(id.primaryKey);
        size_ += made.second;
        return made;
    }
    bool erase(const ObjectID& id) {
        KeyTable<V>* table = of(id.entity->root());
        if (!table || !table->erase(id.primaryKey)) return false;
        --size_;
        return true;
    }

    template <class F>
    void forEach(F&& take) const {
        for (const KeyTable<V>& table : tables_) table.forEach([&](std::int64_t, const V& value) { take(value); });
    }
    template <class Keep>
    void retain(Keep&& keep) {
        size_ = 0;
        for (KeyTable<V>& table : tables_) {
            table.retain(keep);
            size_ += table.size();
        }
    }

private:
    std::vector<KeyTable<V>> tables_;
    std::vector<const EntityDescription*> roots_;
    std::size_t size_ = 0;
};

}  // namespace platform::detail
