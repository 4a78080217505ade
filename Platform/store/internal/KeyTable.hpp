#pragma once
// Values by the primary key of one table, in one flat array (open addressing, linear probing,
// at most three quarters full): a context keeps one entry per record it holds or changes, and an
// import adds thousands at a time; a node per entry made each of them an allocation and a cache
// miss. Entries move when the table grows or an entry is erased: a pointer to a value lasts
// until the next insertion or erasure. Any key but the lowest 64-bit number, which marks a free
// slot (the store's keys start at 1).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "Platform/store/ObjectID.hpp"

namespace platform::detail {

template <class V>
class KeyTable {
public:
    static constexpr std::int64_t Free = std::numeric_limits<std::int64_t>::min();

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        slots_.clear();
        size_ = 0;
    }

    V* find(std::int64_t key) {
        if (slots_.empty() || key == Free) return nullptr;
        for (std::size_t at = home(key);; at = next(at)) {
            Slot& slot = slots_[at];
            if (slot.key == key) return &slot.value;
            if (slot.key == Free) return nullptr;
        }
    }
    const V* find(std::int64_t key) const { return const_cast<KeyTable*>(this)->find(key); }

    // The key's value, made empty when the key was not there (the second member then true).
    std::pair<V*, bool> tryEmplace(std::int64_t key) {
        if ((size_ + 1) * 4 > slots_.size() * 3) grow();
        for (std::size_t at = home(key);; at = next(at)) {
            Slot& slot = slots_[at];
            if (slot.key == key) return {&slot.value, false};
            if (slot.key == Free) {
                slot.key = key;
                ++size_;
                return {&slot.value, true};
            }
        }
    }

    bool erase(std::int64_t key) {
        if (slots_.empty() || key == Free) return false;
        std::size_t hole = home(key);
        for (;; hole = next(hole)) {
            if (slots_[hole].key == Free) return false;
            if (slots_[hole].key == key) break;
        }
        // Close the run up behind the hole, so that no look-up stops short of its key.
        for (std::size_t at = next(hole); slots_[at].key != Free; at = next(at)) {
            std::size_t want = home(slots_[at].key);
            bool between = hole <= at ? (hole < want && want <= at) : (hole < want || want <= at);
            if (between) continue;
            slots_[hole].key = slots_[at].key;
            slots_[hole].value = std::move(slots_[at].value);
            hole = at;
        }
        slots_[hole].key = Free;
        slots_[hole].value = V();
        --size_;
        return true;
    }

    template <class F>
    void forEach(F&& take) const {
        for (const Slot& slot : slots_)
            if (slot.key != Free) take(slot.key, slot.value);
    }
    // Keeps the entries `keep` accepts, in a table sized for them.
    template <class Keep>
    void retain(Keep&& keep) {
        std::size_t kept = 0;
        for (Slot& slot : slots_) {
            if (slot.key == Free) continue;
            if (keep(slot.value)) {
                ++kept;
            } else {
                slot.key = Free;
                slot.value = V();
            }
        }
        if (kept == 0) clear();
        else rebuild(kept);
    }

private:
    struct Slot {
        std::int64_t key = Free;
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
    // The entries again, in a table at most three quarters full with `count` of them.
    void rebuild(std::size_t count) {
        std::size_t capacity = 16;
        unsigned bits = 4;
        while (count * 4 > capacity * 3) {
            capacity *= 2;
            ++bits;
        }
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        bits_ = bits;
        size_ = 0;
        for (Slot& slot : old) {
            if (slot.key == Free) continue;
            std::size_t at = home(slot.key);
            while (slots_[at].key != Free) at = next(at);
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

    // Each entry as (key, value), table by table.
    template <class F>
    void forEach(F&& take) const {
        for (const KeyTable<V>& table : tables_) table.forEach(take);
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
