#pragma once
// The values of one record, by slot: only the slots that hold a value are kept (a record sets a
// few of its entity's many properties), so an import's unsaved records cost what they hold; the
// values and their slot numbers share one allocation.
// Transformable values each live in a place of their own that never moves, made on first use:
// the accessors hand out references to them. A transformable read from the store keeps its bytes
// until the value is first asked for (at once, where a reference to its place is out): most reads
// never look at it, and decoding is the dearest part of a row. A stored record's changed slots keep what is stored beside, until the save or a
// rollback.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ValueTransformer.hpp"

namespace platform::detail {

class RecordValues {
public:
    RecordValues() = default;
    RecordValues(const RecordValues&) = delete;
    RecordValues& operator=(const RecordValues&) = delete;
    ~RecordValues() {
        for (std::size_t i = 0; i < size_; ++i) block_[i].~Value();
        ::operator delete(block_);
    }

    // The current value; nullptr for none.
    const Value* get(std::size_t slot, bool apart) const {
        if (apart) {
            auto it = findApart(slot);
            if (it == apart_.end() || it->first != slot) return nullptr;
            const std::optional<Value>& value = it->second->read();
            return value ? &*value : nullptr;
        }
        std::size_t at = find(slot);
        return at < size_ && slots()[at] == slot ? &block_[at] : nullptr;
    }
    std::optional<Value> value(std::size_t slot, bool apart) const {
        const Value* v = get(slot, apart);
        return v ? std::optional<Value>(*v) : std::nullopt;
    }
    // A transformable's own place, which shows its later values.
    const std::optional<Value>& place(std::size_t slot) {
        Place& place = *placeOf(slot);
        place.handedOut = true;
        return place.read();
    }

    // A transformable as the store holds it: decoded by `transformer` when first read.
    void setStored(std::size_t slot, std::shared_ptr<const ValueTransformer> transformer, Data bytes) {
        Place& place = *placeOf(slot);
        place.value.reset();
        place.transformer = std::move(transformer);
        place.bytes = std::move(bytes);
        // A reference handed out reads the place directly: it must see the value at once.
        if (place.handedOut) place.read();
    }

    // How many transformables the record holds, and room for `count` more: with `size` and
    // `reserve`, an import's like records are sized once from the one before.
    std::size_t apartSize() const { return apart_.size(); }
    void reserveApart(std::size_t count) { apart_.reserve(apart_.size() + count); }

    // As `set` for a value kept inline, unless the slot holds an equal value already: false then.
    bool setIfChanged(std::size_t slot, std::optional<Value>& value) {
        // Set in slot order, as imports mostly do, a value goes after the last one.
        std::size_t index = size_ == 0 || slots()[size_ - 1] < slot ? size_ : find(slot);
        if (index < size_ && slots()[index] == slot) {
            if (value) {
                if (*value == block_[index]) return false;
                block_[index] = std::move(*value);
            } else {
                eraseAt(index);
            }
            return true;
        }
        if (!value) return false;
        insertAt(index, slot, std::move(*value));
        return true;
    }

    void set(std::size_t slot, bool apart, std::optional<Value>&& value) {
        if (apart) {
            auto it = findApart(slot);
            if (it != apart_.end() && it->first == slot) it->second->assign(std::move(value));
            else if (value) apart_.emplace(it, static_cast<std::uint16_t>(slot), std::make_unique<Place>(std::move(value)));
            return;
        }
        std::size_t index = find(slot);
        if (index < size_ && slots()[index] == slot) {
            if (value) block_[index] = std::move(*value);
            else eraseAt(index);
            return;
        }
        if (!value) return;
        insertAt(index, slot, std::move(*value));
    }

    // Whether `slot` can be added at the end in room already made: after every slot held.
    bool canAppend(std::size_t slot) const { return size_ < capacity_ && (size_ == 0 || slots()[size_ - 1] < slot); }
    // The slot's value made in place at the end; only where canAppend(slot).
    template <class... Args>
    void append(std::size_t slot, Args&&... args) {
        new (block_ + size_) Value(std::forward<Args>(args)...);
        slots()[size_] = static_cast<std::uint16_t>(slot);
        ++size_;
    }

    // How many values are kept in place (not transformables).
    std::size_t size() const { return size_; }
    // Room for `count` more values kept in place.
    void reserve(std::size_t count) {
        if (size_ + count > capacity_) grow(size_ + count);
    }

    // Each slot that holds a value, in slot order within each kind.
    template <class F>
    void forEach(F&& take) const {
        for (std::size_t i = 0; i < size_; ++i) take(std::size_t(slots()[i]), block_[i]);
        for (const auto& [slot, place] : apart_)
            if (const auto& value = place->read()) take(std::size_t(slot), *value);
    }

    // What is stored of a changed slot; nullptr when the slot has no change.
    std::optional<Value>* original(std::size_t slot) {
        if (!changes_) return nullptr;
        for (auto& change : *changes_)
            if (change.slot == slot) return &change.stored;
        return nullptr;
    }
    bool changed(std::size_t slot) const { return const_cast<RecordValues*>(this)->original(slot) != nullptr; }
    void keepOriginal(std::size_t slot, bool apart, std::optional<Value> stored) {
        if (!changes_) changes_ = std::make_unique<std::vector<Change>>();
        changes_->push_back(Change{static_cast<std::uint16_t>(slot), apart, std::move(stored)});
    }
    // The slot's change is undone: the stored value is current again.
    void restore(std::size_t slot) {
        if (!changes_) return;
        for (auto it = changes_->begin(); it != changes_->end(); ++it)
            if (it->slot == slot) {
                Change change = std::move(*it);
                changes_->erase(it);
                set(change.slot, change.apart, std::move(change.stored));
                break;
            }
        if (changes_->empty()) changes_.reset();
    }
    // Every change undone.
    void discardChanges() {
        if (!changes_) return;
        auto changes = std::move(changes_);
        for (Change& change : *changes) set(change.slot, change.apart, std::move(change.stored));
    }
    // The current values are what is stored now.
    void acceptChanges() { changes_.reset(); }

private:
    struct Change {
        std::uint16_t slot;
        bool apart;
        std::optional<Value> stored;
    };
    struct Place {
        Place() = default;
        explicit Place(std::optional<Value> v) : value(std::move(v)) {}
        const std::optional<Value>& read() {
            if (transformer) {
                value = transformer->reverseTransformedValue(bytes);
                transformer.reset();
                Data().swap(bytes);
            }
            return value;
        }
        void assign(std::optional<Value> v) {
            value = std::move(v);
            transformer.reset();
            Data().swap(bytes);
        }
        std::optional<Value> value;
        std::shared_ptr<const ValueTransformer> transformer;  // set while `bytes` wait to be read
        Data bytes;
        bool handedOut = false;
    };
    using Apart = std::vector<std::pair<std::uint16_t, std::unique_ptr<Place>>>;

    // The inline values and then their slot numbers, in one block of `capacity_` of each.
    std::uint16_t* slots() const { return reinterpret_cast<std::uint16_t*>(block_ + capacity_); }
    std::size_t find(std::size_t slot) const {
        return static_cast<std::size_t>(std::lower_bound(slots(), slots() + size_, static_cast<std::uint16_t>(slot)) - slots());
    }
    void grow(std::size_t capacity) {
        static_assert(alignof(Value) >= alignof(std::uint16_t));
        auto* block = static_cast<Value*>(::operator new(capacity * (sizeof(Value) + sizeof(std::uint16_t))));
        auto* slotsThen = reinterpret_cast<std::uint16_t*>(block + capacity);
        for (std::size_t i = 0; i < size_; ++i) {
            new (block + i) Value(std::move(block_[i]));
            block_[i].~Value();
        }
        if (size_) std::memcpy(slotsThen, slots(), size_ * sizeof(std::uint16_t));
        ::operator delete(block_);
        block_ = block;
        capacity_ = static_cast<std::uint16_t>(capacity);
    }
    void insertAt(std::size_t index, std::size_t slot, Value&& value) {
        // Grown a few at a time: a record's values are not doubled in place.
        if (size_ == capacity_) grow(capacity_ + 4u);
        std::uint16_t* numbers = slots();
        if (index == size_) {
            // Set in slot order, as imports mostly do, a value goes at the end: nothing moves.
            new (block_ + size_) Value(std::move(value));
        } else {
            new (block_ + size_) Value(std::move(block_[size_ - 1]));
            for (std::size_t i = size_ - 1; i > index; --i) block_[i] = std::move(block_[i - 1]);
            block_[index] = std::move(value);
            std::memmove(numbers + index + 1, numbers + index, (size_ - index) * sizeof(std::uint16_t));
        }
        numbers[index] = static_cast<std::uint16_t>(slot);
        ++size_;
    }
    void eraseAt(std::size_t index) {
        for (std::size_t i = index + 1; i < size_; ++i) block_[i - 1] = std::move(block_[i]);
        block_[size_ - 1].~Value();
        std::uint16_t* numbers = slots();
        std::memmove(numbers + index, numbers + index + 1, (size_ - index - 1) * sizeof(std::uint16_t));
        --size_;
    }

    Apart::const_iterator findApart(std::size_t slot) const {
        return std::lower_bound(apart_.begin(), apart_.end(), slot,
                                [](const auto& entry, std::size_t s) { return entry.first < s; });
    }
    Apart::iterator findApart(std::size_t slot) {
        return std::lower_bound(apart_.begin(), apart_.end(), slot,
                                [](const auto& entry, std::size_t s) { return entry.first < s; });
    }
    Place* placeOf(std::size_t slot) {
        auto it = findApart(slot);
        if (it == apart_.end() || it->first != slot)
            it = apart_.emplace(it, static_cast<std::uint16_t>(slot), std::make_unique<Place>());
        return it->second.get();
    }

    Value* block_ = nullptr;
    std::uint16_t size_ = 0;
    std::uint16_t capacity_ = 0;
    Apart apart_;
    std::unique_ptr<std::vector<Change>> changes_;
};

}  // namespace platform::detail
