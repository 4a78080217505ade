#pragma once
// The values of one record, by slot: only the slots that hold a value are kept (a record sets a
// few of its entity's many properties), so an import's unsaved records cost what they hold.
// Transformable values each live in a place of their own that never moves, made on first use:
// the accessors hand out references to them. A transformable read from the store keeps its bytes
// until the value is first asked for (at once, where a reference to its place is out): most reads
// never look at it, and decoding is the dearest part of a row. A stored record's changed slots keep what is stored beside, until the save or a
// rollback.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/ValueTransformer.hpp"

namespace platform::detail {

class RecordValues {
public:
    // The current value; nullptr for none.
    const Value* get(std::size_t slot, bool apart) const {
        if (apart) {
            auto it = findApart(slot);
            if (it == apart_.end() || it->first != slot) return nullptr;
            const std::optional<Value>& value = it->second->read();
            return value ? &*value : nullptr;
        }
        auto at = std::lower_bound(slots_.begin(), slots_.end(), static_cast<std::uint16_t>(slot));
        return at != slots_.end() && *at == slot ? &values_[static_cast<std::size_t>(at - slots_.begin())] : nullptr;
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

    // How many values the record holds, and room made for as many before they are set: an
    // import's like records size their vectors once from the one before.
    std::size_t inlineCount() const { return slots_.size(); }
    std::size_t apartCount() const { return apart_.size(); }
    void reserve(std::size_t inlineValues, std::size_t apartValues) {
        slots_.reserve(inlineValues);
        values_.reserve(inlineValues);
        apart_.reserve(apartValues);
    }

    // As `set` for a value kept inline, unless the slot holds an equal value already: false then.
    bool setIfChanged(std::size_t slot, std::optional<Value>& value) {
        auto at = std::lower_bound(slots_.begin(), slots_.end(), static_cast<std::uint16_t>(slot));
        auto index = static_cast<std::size_t>(at - slots_.begin());
        if (at != slots_.end() && *at == slot) {
            if (value) {
                if (*value == values_[index]) return false;
                values_[index] = std::move(*value);
            } else {
                slots_.erase(at);
                values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
            }
            return true;
        }
        if (!value) return false;
        insertAt(index, slot, std::move(*value));
        return true;
    }

    void set(std::size_t slot, bool apart, std::optional<Value> value) {
        if (apart) {
            auto it = findApart(slot);
            if (it != apart_.end() && it->first == slot) it->second->assign(std::move(value));
            else if (value) apart_.emplace(it, static_cast<std::uint16_t>(slot), std::make_unique<Place>(std::move(value)));
            return;
        }
        auto at = std::lower_bound(slots_.begin(), slots_.end(), static_cast<std::uint16_t>(slot));
        auto index = at - slots_.begin();
        if (at != slots_.end() && *at == slot) {
            if (value) {
                values_[static_cast<std::size_t>(index)] = std::move(*value);
            } else {
                slots_.erase(at);
                values_.erase(values_.begin() + index);
            }
            return;
        }
        if (!value) return;
        insertAt(static_cast<std::size_t>(index), slot, std::move(*value));
    }

    // Each slot that holds a value, in slot order within each kind.
    template <class F>
    void forEach(F&& take) const {
        for (std::size_t i = 0; i < slots_.size(); ++i) take(std::size_t(slots_[i]), values_[i]);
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

    void insertAt(std::size_t index, std::size_t slot, Value value) {
        // Grown a few at a time: a record's values are not doubled in place.
        if (slots_.size() == slots_.capacity()) {
            slots_.reserve(slots_.size() + 4);
            values_.reserve(slots_.size() + 4);
        }
        // Set in slot order, as imports mostly do, a value goes at the end: nothing moves.
        if (index == slots_.size()) {
            slots_.push_back(static_cast<std::uint16_t>(slot));
            values_.push_back(std::move(value));
            return;
        }
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(index), static_cast<std::uint16_t>(slot));
        values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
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

    std::vector<std::uint16_t> slots_;
    std::vector<Value> values_;
    Apart apart_;
    std::unique_ptr<std::vector<Change>> changes_;
};

}  // namespace platform::detail
