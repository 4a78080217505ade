#pragma once
// A stored record as a C++ object. Made only by a context (insert, fetch, objectWithID); it lives
// in that context and is used on that context's queue only.
//
// Declaring an entity: derive from ManagedObject (or from another entity), open the class with
// STORE_ENTITY and list the properties; the class name is the entity name. Each line declares the
// property for the model and writes its typed accessors:
//
//     class NUVGuidedLearningSection;
//     class NUVLearnAssetUserData;
//
//     class NUVLearnAssetMetaData : public platform::ManagedObject {
//         STORE_ENTITY(NUVLearnAssetMetaData, platform::ManagedObject)
//         STORE_ATTRIBUTE(Integer, assetID, setAssetID)        // std::optional<std::int64_t>
//         STORE_ATTRIBUTE(Text, title, setTitle)               // std::optional<std::string>
//         STORE_ATTRIBUTE(Boolean, isFeatured, setIsFeatured)  // std::optional<bool>
//         STORE_ATTRIBUTE(Transformable, badgeIDs, setBadgeIDs) // std::optional<platform::Value>
//         STORE_TO_MANY(NUVLearnAssetUserData, userData, "metaData", Cascade)
//         STORE_TO_ONE(NUVGuidedLearningSection, section, setSection, "", Nullify)  // "" = one-way
//     };
//
//     auto asset = context->insert<NUVLearnAssetMetaData>();
//     asset->setAssetID(42);
//     asset->userData().add(learnerRecord);           // also sets learnerRecord->metaData()
//     std::optional<std::string> title = asset->title();
//     auto featured = NUVLearnAssetMetaData::isFeaturedKey == true;  // typed keys: TypedKey.hpp
//
// Reading. Integer, Real, Boolean and Date attributes read as std::optional values; Text and Data
// as an OptionalRef and Transformable as a const std::optional<Value>&, both referring to the
// object's own slot (no copy). Such a reference stays valid as long as the object lives and shows
// later changes of that attribute (a set, a save, a refresh); copy it into a std::optional to keep
// a value.
//
// Attribute types: Integer, Real, Boolean, Text, Date, Data, Transformable (any Value, kept
// exactly; STORE_TRANSFORMABLE names a registered ValueTransformer instead of the default keyed
// archive). A to-one returns an empty pointer when unset or when its record is gone. Relationship
// targets may be incomplete types where the class is declared. Inverses are kept in step on both
// sides as they change; the model checks that each inverse names its partner back.
//
// Generic access by name (imports, dictionaries): value/setValue, attribute<T>/setAttribute,
// toOne/setToOne, toMany/addToMany/removeFromMany. A wrong name or a value of the wrong type is
// refused (false) and changes nothing; numbers are converted between Integer, Real and Boolean.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/store/ObjectID.hpp"
#include "Platform/store/TypedKey.hpp"
#include "Platform/store/internal/RecordValues.hpp"

namespace platform {

class ManagedObjectContext;
class ManagedObject;

// A Text or Data attribute read in place: it refers to the object's slot (no copy) and looks at
// the slot's current value on each use, so it never dangles while the object lives.
template <class T>
class OptionalRef {
public:
    OptionalRef() = default;
    OptionalRef(const ManagedObject* object, std::size_t slot) : object_(object), slot_(slot) {}

    const T* get() const;
    bool has_value() const { return get() != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *get(); }
    const T* operator->() const { return get(); }
    template <class U>
    T value_or(U&& fallback) const {
        const T* value = get();
        return value ? *value : T(std::forward<U>(fallback));
    }
    // A copy, where a value of its own is wanted.
    operator std::optional<T>() const {
        const T* value = get();
        return value ? std::optional<T>(*value) : std::nullopt;
    }

    friend bool operator==(const OptionalRef& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const OptionalRef& a, const OptionalRef& b) {
        const T *x = a.get(), *y = b.get();
        return x && y ? *x == *y : x == y;
    }
    friend bool operator==(const OptionalRef& a, const std::optional<T>& b) {
        const T* x = a.get();
        return x && b ? *x == *b : !x && !b;
    }
    template <class U>
        requires(!std::is_same_v<U, OptionalRef> && !std::is_same_v<U, std::optional<T>> &&
                 !std::is_same_v<U, std::nullopt_t> && requires(const T& t, const U& u) { bool(t == u); })
    friend bool operator==(const OptionalRef& a, const U& b) {
        const T* x = a.get();
        return x && *x == b;
    }

private:
    const ManagedObject* object_ = nullptr;
    std::size_t slot_ = 0;
};

class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    static EntityDeclaration* storeDeclaration() { return nullptr; }

    ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;
    virtual ~ManagedObject();

    const EntityDescription& entity() const { return *entity_; }
    ObjectID objectID() const { return ObjectID{entity_, primaryKey_}; }
    // Empty once the object was rolled back out of its context or the context is gone.
    [[nodiscard]] std::shared_ptr<ManagedObjectContext> managedObjectContext() const { return context_.lock(); }

    bool isInserted() const { return state_ == State::Inserted; }
    bool isDeleted() const { return deleted_; }
    bool isUpdated() const { return state_ == State::Registered && changeCount_ > 0; }
    bool hasChanges() const { return isInserted() || isDeleted() || changeCount_ > 0; }
    // Attribute values not loaded yet: the first read fetches the row.
    bool isFault() const { return fault_; }
    // Names of the properties changed since the last save (attributes and relationships).
    std::vector<std::string> changedKeys() const;

    // Attributes and to-one relationships (as the related record's primary key) by name.
    [[nodiscard]] std::optional<Value> value(std::string_view key) const;
    [[nodiscard]] bool setValue(std::string_view key, std::optional<Value> value);
    template <class T>
    [[nodiscard]] std::optional<T> attribute(std::string_view name) const;
    template <class T>
    [[nodiscard]] bool setAttribute(std::string_view name, std::optional<T> value) {
        return setValue(name, toValue(std::move(value)));
    }

    [[nodiscard]] std::shared_ptr<ManagedObject> toOne(std::string_view name) const;
    [[nodiscard]] bool setToOne(std::string_view name, const std::shared_ptr<ManagedObject>& object);
    std::vector<std::shared_ptr<ManagedObject>> toMany(std::string_view name) const;
    [[nodiscard]] bool addToMany(std::string_view name, const std::shared_ptr<ManagedObject>& object);
    [[nodiscard]] bool removeFromMany(std::string_view name, const std::shared_ptr<ManagedObject>& object);

    template <class T>
    [[nodiscard]] static std::optional<Value> toValue(std::optional<T> value) {
        if (!value) return std::nullopt;
        return Value(std::move(*value));
    }

protected:
    // The slot-based accessors behind the declaration macros.
    [[nodiscard]] std::optional<Value> slotValue(std::size_t slot) const;
    // The slot's current value itself; nullptr for none.
    const Value* slotPointer(std::size_t slot) const;
    // A transformable's own place (see Reading above).
    const std::optional<Value>& transformableRef(std::size_t slot) const;
    void setSlot(std::size_t slot, std::optional<Value> value);
    template <AttributeType Type>
    decltype(auto) typedSlot(std::size_t slot) const;
    [[nodiscard]] std::shared_ptr<ManagedObject> toOneAt(std::size_t slot) const;
    void setToOneAt(std::size_t slot, const std::shared_ptr<ManagedObject>& object);
    std::vector<std::shared_ptr<ManagedObject>> toManyAt(std::size_t slot) const;
    void addToManyAt(std::size_t slot, const std::shared_ptr<ManagedObject>& object);
    void removeFromManyAt(std::size_t slot, const std::shared_ptr<ManagedObject>& object);

    template <class T>
    friend class RelatedObjects;
    template <class T>
    friend class OptionalRef;

private:
    friend class ManagedObjectContext;
    enum class State { Inserted, Registered, Detached };
    // Aborts when the object's context is used off its queue (checking builds only).
    void checkQueue() const;
    // A to-many as this context sees it: the stored members (once read) and its own changes.
    struct ToMany {
        bool loaded = false;
        std::vector<std::int64_t> stored;
        std::vector<std::int64_t> added;
        std::vector<std::int64_t> removed;
    };

    const PropertyDescription* describe(std::string_view name) const;
    std::size_t slotCount() const { return entity_ ? entity_->properties().size() : 0; }
    // Transformable values keep a place of their own.
    bool isApart(std::size_t slot) const {
        const PropertyDescription& property = *entity_->properties()[slot];
        return property.isAttribute() && property.type == AttributeType::Transformable;
    }
    // What the slot holds now, as it is (no fault fired, no queue checked): a reference's read.
    const Value* currentValue(std::size_t slot) const {
        return slot < slotCount() ? values_.get(slot, isApart(slot)) : nullptr;
    }
    ToMany* findToMany(std::size_t slot) const {
        for (const auto& [at, members] : toMany_)
            if (at == slot) return members.get();
        return nullptr;
    }

    std::shared_ptr<const ManagedObjectModel> model_;  // keeps entity_ alive
    const EntityDescription* entity_ = nullptr;
    std::weak_ptr<ManagedObjectContext> context_;
    std::int64_t primaryKey_ = 0;
    State state_ = State::Detached;
    bool deleted_ = false;
    bool fault_ = false;
    // The files' data version its stored values were read at (0: unknown): a read at the same
    // version would give them again.
    std::uint64_t readVersion_ = 0;
    bool tracked_ = false;  // held in the context's changed objects
    std::size_t changeCount_ = 0;  // slots changed, plus to-many changes
    detail::RecordValues values_;
    std::vector<std::pair<std::size_t, std::unique_ptr<ToMany>>> toMany_;  // by slot, made on first use
    // The objects one fetch read together: the first to-many read of one of them reads that
    // relationship for the others too, in one statement instead of one each.
    std::shared_ptr<const std::vector<std::weak_ptr<ManagedObject>>> fetchedWith_;
};

// The related records of a to-many, typed. Made by the accessors STORE_TO_MANY writes.
template <class T>
class RelatedObjects {
public:
    RelatedObjects(std::shared_ptr<ManagedObject> owner, std::size_t slot) : owner_(std::move(owner)), slot_(slot) {}
    std::vector<std::shared_ptr<T>> objects() const {
        std::vector<std::shared_ptr<T>> out;
        for (auto& object : owner_->toManyAt(slot_))
            if (auto typed = std::dynamic_pointer_cast<T>(object)) out.push_back(std::move(typed));
        return out;
    }
    std::size_t count() const { return owner_->toManyAt(slot_).size(); }
    void add(const std::shared_ptr<T>& object) { owner_->addToManyAt(slot_, object); }
    void remove(const std::shared_ptr<T>& object) { owner_->removeFromManyAt(slot_, object); }

private:
    std::shared_ptr<ManagedObject> owner_;
    std::size_t slot_;
};

// Adds a property to its class's declaration when the program starts.
struct PropertyRegistration {
    PropertyRegistration(EntityDeclaration* entity, PropertyDeclaration property) { entity->add(std::move(property)); }
};

template <class T>
const T* OptionalRef<T>::get() const {
    const Value* value = object_ ? object_->currentValue(slot_) : nullptr;
    if (!value) return nullptr;
    if constexpr (std::is_same_v<T, std::string>) return value->text();
    else return value->data();
}

template <AttributeType Type>
decltype(auto) ManagedObject::typedSlot(std::size_t slot) const {
    // Read now (the queue checked, a fault fired), as every read is; the reference looks again on use.
    if constexpr (Type == AttributeType::Text) return (void)slotPointer(slot), OptionalRef<std::string>(this, slot);
    else if constexpr (Type == AttributeType::Data) return (void)slotPointer(slot), OptionalRef<Data>(this, slot);
    else if constexpr (Type == AttributeType::Transformable) return transformableRef(slot);
    else {
        const Value* value = slotPointer(slot);
        if constexpr (Type == AttributeType::Integer) return value ? value->integerValue() : std::nullopt;
        else if constexpr (Type == AttributeType::Real) return value ? value->realValue() : std::nullopt;
        else if constexpr (Type == AttributeType::Boolean) return value ? value->boolValue() : std::nullopt;
        else return value ? value->dateValue() : std::nullopt;
    }
}

template <ToOneKeyLike K, class D>
    requires detail::EntityOf<typename K::Destination, D>
Where<typename K::Entity> operator==(const K& key, const std::shared_ptr<D>& object) {
    if (!object) return isNil(key);
    return Where<typename K::Entity>(Key(key.keyPath()) == Value(object->objectID().primaryKey));
}

template <class T>
std::optional<T> ManagedObject::attribute(std::string_view name) const {
    std::optional<Value> v = value(name);
    if (!v) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) return v->boolValue();
    else if constexpr (std::is_integral_v<T>) {
        if (auto i = v->integerValue()) return static_cast<T>(*i);
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (auto r = v->numberValue()) return static_cast<T>(*r);
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) return v->textValue();
    else if constexpr (std::is_same_v<T, Date>) return v->dateValue();
    else if constexpr (std::is_same_v<T, Data>) {
        if (auto* data = v->data()) return *data;
        return std::nullopt;
    } else return v;
}

}  // namespace platform

#define STORE_ENTITY(CLASS, PARENT)                                                                          \
public:                                                                                                      \
    static ::platform::EntityDeclaration* storeDeclaration() {                                               \
        static ::platform::EntityDeclaration declaration(#CLASS, PARENT::storeDeclaration(), [] {            \
            return std::static_pointer_cast<::platform::ManagedObject>(std::make_shared<CLASS>());           \
        });                                                                                                  \
        return &declaration;                                                                                 \
    }                                                                                                        \
    static const char* entityName() { return #CLASS; }                                                      \
    using StoreSelf = CLASS;                                                                                 \
                                                                                                             \
private:

#define STORE_DETAIL_SLOT(NAME)                                                                              \
    static std::size_t storeSlot_##NAME() {                                                                 \
        static const std::size_t slot = storeDeclaration()->slotOf(#NAME);                                  \
        return slot;                                                                                         \
    }

#define STORE_DETAIL_ATTRIBUTE(TYPE, NAME, SETTER, TRANSFORMER)                                              \
public:                                                                                                      \
    static constexpr ::platform::AttributeKey<StoreSelf, ::platform::AttributeTraits<::platform::AttributeType::TYPE>::type> \
        NAME##Key{#NAME};                                                                                    \
    decltype(auto) NAME() const { return this->template typedSlot<::platform::AttributeType::TYPE>(storeSlot_##NAME()); } \
    void SETTER(std::optional<::platform::AttributeTraits<::platform::AttributeType::TYPE>::type> value) { \
        this->setSlot(storeSlot_##NAME(), ::platform::ManagedObject::toValue(std::move(value)));            \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    STORE_DETAIL_SLOT(NAME)                                                                                  \
    static inline const ::platform::PropertyRegistration storeRegistration_##NAME{                          \
        storeDeclaration(), ::platform::PropertyDeclaration{#NAME, ::platform::PropertyDeclaration::Kind::Attribute, \
                                                            ::platform::AttributeType::TYPE, TRANSFORMER, "", "", \
                                                            ::platform::DeleteRule::Nullify}};

#define STORE_ATTRIBUTE(TYPE, NAME, SETTER) STORE_DETAIL_ATTRIBUTE(TYPE, NAME, SETTER, "")
#define STORE_TRANSFORMABLE(NAME, SETTER, TRANSFORMER) STORE_DETAIL_ATTRIBUTE(Transformable, NAME, SETTER, TRANSFORMER)

#define STORE_TO_ONE(TARGET, NAME, SETTER, INVERSE, RULE)                                                    \
public:                                                                                                      \
    static constexpr ::platform::ToOneKey<StoreSelf, TARGET> NAME##Key{#NAME};                               \
    template <class StoreT = TARGET>                                                                         \
    [[nodiscard]] std::shared_ptr<StoreT> NAME() const {                                                                   \
        return std::dynamic_pointer_cast<StoreT>(this->toOneAt(storeSlot_##NAME()));                         \
    }                                                                                                        \
    template <class StoreT = TARGET>                                                                         \
    void SETTER(const std::shared_ptr<StoreT>& value) {                                                      \
        this->setToOneAt(storeSlot_##NAME(), value);                                                         \
    }                                                                                                        \
    void SETTER(std::nullptr_t) { this->setToOneAt(storeSlot_##NAME(), nullptr); }                          \
                                                                                                             \
private:                                                                                                     \
    STORE_DETAIL_SLOT(NAME)                                                                                  \
    static inline const ::platform::PropertyRegistration storeRegistration_##NAME{                          \
        storeDeclaration(), ::platform::PropertyDeclaration{#NAME, ::platform::PropertyDeclaration::Kind::ToOne, \
                                                            ::platform::AttributeType::Integer, "", #TARGET, INVERSE, \
                                                            ::platform::DeleteRule::RULE}};

#define STORE_TO_MANY(TARGET, NAME, INVERSE, RULE)                                                           \
public:                                                                                                      \
    static constexpr ::platform::ToManyKey<StoreSelf, TARGET> NAME##Key{#NAME};                              \
    template <class StoreT = TARGET>                                                                         \
    ::platform::RelatedObjects<StoreT> NAME() const {                                                        \
        return ::platform::RelatedObjects<StoreT>(                                                           \
            std::const_pointer_cast<::platform::ManagedObject>(this->shared_from_this()), storeSlot_##NAME()); \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    STORE_DETAIL_SLOT(NAME)                                                                                  \
    static inline const ::platform::PropertyRegistration storeRegistration_##NAME{                          \
        storeDeclaration(), ::platform::PropertyDeclaration{#NAME, ::platform::PropertyDeclaration::Kind::ToMany, \
                                                            ::platform::AttributeType::Integer, "", #TARGET, INVERSE, \
                                                            ::platform::DeleteRule::RULE}};
