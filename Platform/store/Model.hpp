#pragma once
// The object model: entities with typed optional attributes, relationships, delete rules and
// inheritance, and the table of which configuration (SQLite file) holds which entity.
//
// Entities are declared once, in their C++ class, with the macros of ManagedObject.hpp; the model
// is then built from the configuration table:
//
//     auto model = platform::ManagedObjectModel::make({
//         {"CommonConfig", {platform::entity<NUVLearnAssetMetaData>(), platform::entity<NUVLearnAssetUserData>()}},
//         {"HistoryConfig", {platform::entity<NUVAssetScore>()}},
//     }, &error);
//
// make() checks the declarations (names, inverses pointing back, types shared by a table, a
// sub-entity in its root's configuration) and gives nothing, with the reasons, when one is wrong.
//
// An open model: each feature adds its own entities to a ManagedObjectModelBuilder through a
// function of its own, called by the one place that starts the program (never by static
// initialisers, which a static link or the linker may drop silently); the builder then makes
// the model once, through make()'s checks.
//
//     platform::ManagedObjectModelBuilder builder({"CommonConfig", "HistoryConfig", "EventConfig"});
//     registerLearnEntities(builder);     // builder.add<NUVLearnAssetMetaData>("CommonConfig") ...
//     auto model = builder.seal(&error);

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class ManagedObject;
class ManagedObjectModel;

// Names looked up as views, without making a string of each.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

inline constexpr const char* StoreErrorDomain = "platform.store";
enum StoreErrorCode : std::int64_t {
    StoreInvalidModel = 1,
    StoreInvalidRequest = 2,   // unknown entity or key path, a value of the wrong type
    StoreUnavailable = 3,      // the configuration's file was left out at load
    StoreObjectNotFound = 4,   // no row for the object ID
    StoreSaveFailed = 5,
};
Error storeError(StoreErrorCode code, std::string message);
// "<what>: <the cause's description>", with the cause (SQLite's code and text, for one) kept under
// Error::UnderlyingErrorKey as {"domain", "code", LocalizedDescription}.
Error storeError(StoreErrorCode code, const std::string& what, const Error& cause);

// Integer: int64; Real: double; Boolean: bool (no value matches neither true nor false); Text:
// UTF-8 string; Date; Data: bytes; Transformable: any Value, kept exactly (a Null included).
enum class AttributeType { Integer, Real, Boolean, Text, Date, Data, Transformable };
enum class DeleteRule { Nullify, Cascade };

template <AttributeType> struct AttributeTraits;
template <> struct AttributeTraits<AttributeType::Integer> { using type = std::int64_t; };
template <> struct AttributeTraits<AttributeType::Real> { using type = double; };
template <> struct AttributeTraits<AttributeType::Boolean> { using type = bool; };
template <> struct AttributeTraits<AttributeType::Text> { using type = std::string; };
template <> struct AttributeTraits<AttributeType::Date> { using type = platform::Date; };
template <> struct AttributeTraits<AttributeType::Data> { using type = platform::Data; };
template <> struct AttributeTraits<AttributeType::Transformable> { using type = platform::Value; };

struct PropertyDeclaration {
    enum class Kind { Attribute, ToOne, ToMany };
    std::string name;
    Kind kind = Kind::Attribute;
    AttributeType type = AttributeType::Integer;
    std::string transformerName;  // Transformable only; empty: the keyed-archive transformer
    std::string destination;      // relationships: the destination entity's name
    std::string inverse;          // empty: a one-way relationship
    DeleteRule deleteRule = DeleteRule::Nullify;
};

// What an entity class declares (one per class, filled by the declaration macros).
class EntityDeclaration {
public:
    using Factory = std::function<std::shared_ptr<ManagedObject>()>;
    EntityDeclaration(std::string name, EntityDeclaration* parent, Factory factory)
        : name_(std::move(name)), parent_(parent), factory_(std::move(factory)) {}

    const std::string& name() const { return name_; }
    const EntityDeclaration* parent() const { return parent_; }
    const Factory& factory() const { return factory_; }
    const std::vector<PropertyDeclaration>& properties() const { return properties_; }
    // Slot of a property of this class or an ancestor; the same in every sub-entity.
    std::size_t slotOf(std::string_view property) const;
    std::size_t slotCount() const;
    void add(PropertyDeclaration property) { properties_.push_back(std::move(property)); }

private:
    std::string name_;
    EntityDeclaration* parent_;
    Factory factory_;
    std::vector<PropertyDeclaration> properties_;
};

class EntityDescription;

struct PropertyDescription : PropertyDeclaration {
    std::size_t slot = 0;
    const EntityDescription* owner = nullptr;          // the entity that declares it
    const EntityDescription* destinationEntity = nullptr;
    const PropertyDescription* inverseProperty = nullptr;
    // A to-many without a to-one inverse keeps its pairs in a join table (source, destination
    // columns); a to-many with a to-one inverse is read through the inverse's column.
    std::string joinTable;
    bool joinSourceIsFirst = true;

    bool isAttribute() const { return kind == Kind::Attribute; }
    bool isToOne() const { return kind == Kind::ToOne; }
    bool isToMany() const { return kind == Kind::ToMany; }
    [[nodiscard]] bool usesJoinTable() const { return !joinTable.empty(); }
};

class EntityDescription {
public:
    const std::string& name() const { return name_; }
    const std::string& configuration() const { return configuration_; }
    const EntityDescription* parent() const { return parent_; }
    // The entity whose table holds this one's rows (itself when it has no parent).
    const EntityDescription* root() const { return root_; }
    // Itself, its sub-entities and theirs.
    const std::vector<const EntityDescription*>& kinds() const { return kinds_; }
    bool isKindOf(const EntityDescription* other) const;
    // Every property by slot, inherited ones first.
    const std::vector<const PropertyDescription*>& properties() const { return properties_; }
    const PropertyDescription* property(std::string_view name) const;
    // All columns of the root's table (the union over the hierarchy), for reading whole rows.
    const std::vector<const PropertyDescription*>& tableColumns() const { return root_->columns_; }
    // The columns a read of this entity's rows selects, after Z_PK and Z_ENT: all of tableColumns(),
    // or, for an entity without sub-entities (its rows are all its own), only those it uses.
    const std::vector<const PropertyDescription*>& readColumns() const {
        return kinds_.size() == 1 ? readColumns_ : root_->columns_;
    }
    // How a row read by readColumns() of `reader` (this entity or one it is a kind of) fills this
    // entity's slots, column by column: kept side by side, so a row's read does not visit each
    // property's description. Sibling entities of one table may each declare a property of one
    // name and meaning; they share its column (which names the first declaration).
    struct ColumnRead {
        const PropertyDescription* property;  // nullptr: not this entity's
        std::uint16_t slot;
        // A to-one's key reads as an Integer.
        AttributeType type;
        bool apart;  // a transformable, kept in its own place
    };
    const std::vector<ColumnRead>& readPlan(const EntityDescription& reader) const {
        return reader.kinds_.size() == 1 ? ownReadPlan_ : tableReadPlan_;
    }
    // How many values the last record read of this entity held: the room a new one starts with.
    std::size_t heldHint() const { return heldHint_.load(std::memory_order_relaxed); }
    void noteHeld(std::size_t count) const {
        heldHint_.store(static_cast<std::uint16_t>(std::min<std::size_t>(count, UINT16_MAX)), std::memory_order_relaxed);
    }
    const EntityDeclaration& declaration() const { return *declaration_; }
    const ManagedObjectModel& model() const { return *model_; }
    std::size_t index() const { return index_; }

private:
    friend class ManagedObjectModel;
    std::string name_;
    std::string configuration_;
    const EntityDeclaration* declaration_ = nullptr;
    const ManagedObjectModel* model_ = nullptr;
    const EntityDescription* parent_ = nullptr;
    const EntityDescription* root_ = nullptr;
    std::size_t index_ = 0;
    std::vector<const EntityDescription*> kinds_;
    std::vector<std::unique_ptr<PropertyDescription>> own_;
    std::vector<const PropertyDescription*> properties_;
    std::vector<const PropertyDescription*> columns_;  // root only
    std::vector<const PropertyDescription*> readColumns_;  // without sub-entities
    std::vector<ColumnRead> ownReadPlan_, tableReadPlan_;
    mutable std::atomic<std::uint16_t> heldHint_{0};
    std::unordered_map<std::string, const PropertyDescription*, NameHash, std::equal_to<>> byName_;
};

class ManagedObjectModel : public std::enable_shared_from_this<ManagedObjectModel> {
public:
    using ConfigurationTable = std::vector<std::pair<std::string, std::vector<const EntityDeclaration*>>>;

    [[nodiscard]] static std::shared_ptr<const ManagedObjectModel> make(const ConfigurationTable& table, Error* error = nullptr);

    const EntityDescription* entity(std::string_view name) const;
    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return entities_; }
    const std::vector<std::string>& configurations() const { return configurations_; }
    // The to-many relationships kept in join tables (one per pair of inverses).
    const std::vector<const PropertyDescription*>& joinRelationships() const { return joins_; }

private:
    ManagedObjectModel() = default;
    std::vector<std::string> configurations_;
    std::vector<std::unique_ptr<EntityDescription>> entities_;
    std::unordered_map<std::string, const EntityDescription*, NameHash, std::equal_to<>> byName_;
    std::vector<const PropertyDescription*> joins_;
};

template <class T>
const EntityDeclaration* entity() {
    return T::storeDeclaration();
}

// Collects (configuration, entity) pairs from the features and builds the model from them. Any
// thread. A refused add (an unknown configuration, an entity added twice) is also kept as a
// problem of the model, so build and seal then fail too: never a model with part of a feature.
class ManagedObjectModelBuilder {
public:
    // The configurations (files) in their order; entities may go only into these.
    explicit ManagedObjectModelBuilder(std::vector<std::string> configurations);
    ManagedObjectModelBuilder(const ManagedObjectModelBuilder& other);

    // False, with the reason, for an unknown configuration, an entity added already (to any
    // configuration) and any add after seal (which leaves the sealed model as it is).
    [[nodiscard]] bool add(const std::string& configuration, const EntityDeclaration* entity, Error* error = nullptr);
    template <class T>
    [[nodiscard]] bool add(const std::string& configuration, Error* error = nullptr) {
        return add(configuration, platform::entity<T>(), error);
    }

    // The model of what was added so far; nothing, with the reasons, when it is invalid.
    [[nodiscard]] std::shared_ptr<const ManagedObjectModel> build(Error* error = nullptr) const;
    // build(), after which every add fails: for the store that opens with the model.
    [[nodiscard]] std::shared_ptr<const ManagedObjectModel> seal(Error* error = nullptr);
    bool isSealed() const;

private:
    [[nodiscard]] std::shared_ptr<const ManagedObjectModel> buildLocked(Error* error) const;

    mutable std::mutex mutex_;
    ManagedObjectModel::ConfigurationTable table_;
    std::vector<std::string> problems_;
    bool sealed_ = false;
};

}  // namespace platform
