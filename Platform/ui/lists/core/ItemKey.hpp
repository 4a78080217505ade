#pragma once
// An item or section identifier of any type with == and a hash, behind one value: two keys are
// equal when they hold the same type and the type's own == says so. What the diffable data sources
// and the lists' size caches keep.

#include <cstddef>
#include <functional>
#include <memory>

namespace platform {

class ItemKey {
public:
    ItemKey() = default;

    template <class T>
    static ItemKey of(T value) {
        ItemKey key;
        std::size_t hash = std::hash<T>{}(value);
        key.box_ = std::make_shared<const Typed<T>>(std::move(value));
        key.hash_ = hash;
        return key;
    }
    // The value; the type must be the one it was made with.
    template <class T>
    const T& as() const {
        return static_cast<const Typed<T>&>(*box_).value;
    }

    bool empty() const { return !box_; }
    std::size_t hash() const { return hash_; }
    bool operator==(const ItemKey& other) const {
        if (box_ == other.box_) return true;
        if (!box_ || !other.box_ || hash_ != other.hash_ || box_->type() != other.box_->type()) return false;
        return box_->equals(*other.box_);
    }

private:
    struct Box {
        virtual ~Box() = default;
        virtual const void* type() const = 0;
        virtual bool equals(const Box& other) const = 0;
    };
    template <class T>
    struct Typed final : Box {
        explicit Typed(T v) : value(std::move(v)) {}
        static const void* tag() {
            static const char tag = 0;
            return &tag;
        }
        const void* type() const override { return tag(); }
        bool equals(const Box& other) const override { return value == static_cast<const Typed&>(other).value; }
        T value;
    };
    std::shared_ptr<const Box> box_;
    std::size_t hash_ = 0;
};

}  // namespace platform

template <>
struct std::hash<platform::ItemKey> {
    std::size_t operator()(const platform::ItemKey& key) const noexcept { return key.hash(); }
};
