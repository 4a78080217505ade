/*
 * Turns entity declarations, grouped by configuration, into a linked model, and makes the errors
 * the store reports. The builder gathers declarations under a mutex and hands its table to make(),
 * which creates one description per entity, links parents and then, if nothing has failed so far,
 * fills in slots, columns, read plans, inverses, join tables and index checks. These passes run in
 * that order because each reads what earlier ones stored. Problems are gathered rather than
 * stopping at the first, and a single one is enough for the caller to get null instead of a model.
 */
#include "Platform/store/Model.hpp"

#include <algorithm>

#include "Platform/store/Index.hpp"

namespace platform {

Error storeError(StoreErrorCode code, std::string message) {
    return Error(StoreErrorDomain, code, Dictionary{{Error::LocalizedDescriptionKey, Value(std::move(message))}});
}

Error storeError(StoreErrorCode code, const std::string& what, const Error& cause) {
    // Just the cause's domain, code and description are kept, as plain values; the cause's own
    // user info does not travel further.
    Dictionary underlying{{"domain", Value(cause.domain)},
                          {"code", Value(cause.code)},
                          {Error::LocalizedDescriptionKey, Value(cause.localizedDescription())}};
    return Error(StoreErrorDomain, code,
                 Dictionary{{Error::LocalizedDescriptionKey, Value(what + ": " + cause.localizedDescription())},
                            {Error::UnderlyingErrorKey, Value(std::move(underlying))}});
}

std::size_t EntityDeclaration::slotCount() const {
    return (parent_ ? parent_->slotCount() : 0) + properties_.size();
}

// Own properties are searched before the ancestors', and their slots start after all inherited
// ones. With three properties in the parent and two here, the second one here gets 3 + 1 = 4,
// while the parent's keep 0 to 2. An unknown name gives the largest size_t, so check for it before
// indexing.
std::size_t EntityDeclaration::slotOf(std::string_view property) const {
    std::size_t base = parent_ ? parent_->slotCount() : 0;
    for (std::size_t i = 0; i < properties_.size(); ++i)
        if (properties_[i].name == property) return base + i;
    if (parent_) return parent_->slotOf(property);
    return static_cast<std::size_t>(-1);
}

// Compares addresses, so descriptions from two separately built models never match. A null
// argument gives false, since the loop ends before comparing a null.
bool EntityDescription::isKindOf(const EntityDescription* other) const {
    for (const EntityDescription* e = this; e; e = e->parent_)
        if (e == other) return true;
    return false;
}

const PropertyDescription* EntityDescription::property(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const EntityDescription* ManagedObjectModel::entity(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

namespace {

// Names become SQL identifiers; only plain ones are taken, and the "Z_" prefix is the store's.
bool isPlainName(const std::string& name) {
    // rfind with position 0 can match only at the start, which makes it a prefix test: "Z_A" is
    // refused, "AZ_" is not.
    if (name.empty() || name.size() > 120 || name.rfind("Z_", 0) == 0) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        // A digit is accepted anywhere but in front: "A1" passes, "1A" fails. The explicit ranges
        // leave out every non-ASCII byte, whatever the locale.
        if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const ManagedObjectModel> ManagedObjectModel::make(const ConfigurationTable& table, Error* error) {
    std::vector<std::string> problems;
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    std::shared_ptr<ManagedObjectModel> model(new ManagedObjectModel());
    std::unordered_map<const EntityDeclaration*, EntityDescription*> byDeclaration;

    for (const auto& [configuration, declarations] : table) {
        if (!isPlainName(configuration)) problems.push_back("configuration name \"" + configuration + "\" is not plain");
        model->configurations_.push_back(configuration);
        for (const EntityDeclaration* declaration : declarations) {
            if (!declaration) {
                problems.push_back("an empty entity declaration in " + configuration);
                continue;
            }
            if (!isPlainName(declaration->name())) problems.push_back("entity name \"" + declaration->name() + "\" is not plain");
            // byName_ spans all configurations, so the same name in two of them is refused as
            // well. The second declaration gets no description.
            if (model->byName_.count(declaration->name())) {
                problems.push_back("entity " + declaration->name() + " is listed twice");
                continue;
            }
            auto entity = std::make_unique<EntityDescription>();
            entity->name_ = declaration->name();
            entity->configuration_ = configuration;
            entity->declaration_ = declaration;
            entity->model_ = model.get();
            // Taken before the push_back below, so it equals the entity's position in entities_.
            entity->index_ = model->entities_.size();
            model->byName_[entity->name_] = entity.get();
            byDeclaration[declaration] = entity.get();
            // The raw pointers stored just above stay valid: the vector may move its unique_ptrs
            // as it grows, but not the descriptions they own. They must be taken before this move
            // empties the local one.
            model->entities_.push_back(std::move(entity));
        }
    }

    // Parents, roots and kinds.
    for (auto& entity : model->entities_) {
        // Linking waits until every description exists, so a sub-entity may be listed before its
        // parent.
        if (const EntityDeclaration* parent = entity->declaration_->parent()) {
            auto it = byDeclaration.find(parent);
            if (it == byDeclaration.end()) {
                problems.push_back("entity " + entity->name_ + " derives from " + parent->name() + ", which is not in the model");
                continue;
            }
            entity->parent_ = it->second;
            if (it->second->configuration_ != entity->configuration_)
                problems.push_back("entity " + entity->name_ + " must live in its parent's configuration " +
                                   it->second->configuration_);
        }
    }
    // The passes below trust parent_. An entity whose parent was not found would pass for a root,
    // and its slots, counted through the declarations, would no longer match its property list.
    if (problems.empty()) {
        for (auto& entity : model->entities_) {
            const EntityDescription* root = entity.get();
            while (root->parent_) root = root->parent_;
            entity->root_ = root;
            // Each entity adds itself to its own kinds_ and to every ancestor's. With C under B
            // under A, A ends with three entries and C with one; a size of 1 is how readColumns()
            // and readPlan() recognise an entity without sub-entities.
            for (const EntityDescription* e = entity.get(); e; e = e->parent_)
                const_cast<EntityDescription*>(e)->kinds_.push_back(entity.get());
        }
        // Own properties, then the full slot lists (parents before children: entities listed in
        // any order, so build by depth).
        for (auto& entity : model->entities_) {
            for (const PropertyDeclaration& declared : entity->declaration_->properties()) {
                if (!isPlainName(declared.name))
                    problems.push_back(entity->name_ + "." + declared.name + ": the name is not plain");
                auto property = std::make_unique<PropertyDescription>();
                // Assigns just the declared base part; the slot, owner and resolved links are
                // filled in separately.
                static_cast<PropertyDeclaration&>(*property) = declared;
                property->owner = entity.get();
                property->slot = entity->declaration_->slotOf(declared.name);
                // own_ owns the description; the property, column and join lists elsewhere borrow
                // pointers to it, so they are good as long as the model lives.
                entity->own_.push_back(std::move(property));
            }
        }
        // A std::function, so that the lambda can call itself to complete the parent first.
        std::function<void(EntityDescription*)> collect = [&](EntityDescription* entity) {
            // Already collected, perhaps through a sub-entity listed earlier. An entity with no
            // properties at all runs again, which changes nothing.
            if (!entity->properties_.empty() || entity->byName_.size()) return;
            std::vector<const PropertyDescription*> list;
            if (entity->parent_) {
                auto* parent = const_cast<EntityDescription*>(entity->parent_);
                collect(parent);
                // Starting from the parent's list puts each property at the index slotOf() gave
                // it.
                list = parent->properties_;
            }
            for (auto& own : entity->own_) list.push_back(own.get());
            for (const PropertyDescription* p : list) {
                // emplace keeps the first entry, so a name repeated from an ancestor is caught
                // here as well as one repeated within the class.
                if (!entity->byName_.emplace(p->name, p).second)
                    problems.push_back(entity->name_ + "." + p->name + " is declared twice");
            }
            entity->properties_ = std::move(list);
        };
        for (auto& entity : model->entities_) collect(entity.get());

        // Table columns: the union over a hierarchy; one name, one meaning.
        for (auto& entity : model->entities_) {
            auto& columns = const_cast<EntityDescription*>(entity->root_)->columns_;
            for (auto& own : entity->own_) {
                // A to-many has no column; its links are kept in the inverse's column or in a join
                // table.
                if (own->isToMany()) continue;
                auto same = std::find_if(columns.begin(), columns.end(),
                                         [&](const PropertyDescription* c) { return c->name == own->name; });
                if (same == columns.end()) {
                    // The first declaration listed stands for the column. If two siblings both
                    // declare "day" as a Date, they share it; a Date in one and a Text in the
                    // other is a problem.
                    columns.push_back(own.get());
                } else if ((*same)->kind != own->kind || (*same)->type != own->type) {
                    problems.push_back(entity->name_ + "." + own->name + " clashes with a column of the same name in " +
                                       (*same)->owner->name_);
                }
            }
        }
        // Needs a pass of its own: a root's columns are complete only once every entity of its
        // hierarchy has added to them.
        for (auto& entity : model->entities_)
            for (const PropertyDescription* column : entity->root_->columns_) {
                // Looked up by name, as the column may point to a sibling's declaration whose slot
                // differs from this entity's.
                auto own = entity->byName_.find(column->name);
                bool stored = own != entity->byName_.end() && !own->second->isToMany();
                // This blank entry keeps tableReadPlan_ in step with the root's columns. For
                // columns a, b, c and an entity using a and c, the table plan has three entries
                // with a null property in the middle, and the own plan has two.
                EntityDescription::ColumnRead read{nullptr, 0, AttributeType::Integer, false};
                if (stored) {
                    const PropertyDescription& property = *own->second;
                    read = {&property, static_cast<std::uint16_t>(property.slot),
                            property.isToOne() ? AttributeType::Integer : property.type,
                            property.isAttribute() && property.type == AttributeType::Transformable};
                    entity->readColumns_.push_back(column);
                    entity->ownReadPlan_.push_back(read);
                }
                entity->tableReadPlan_.push_back(read);
            }

        // Relationships: destinations, inverses, join tables.
        for (auto& entity : model->entities_) {
            for (auto& own : entity->own_) {
                if (own->isAttribute()) continue;
                std::string where = entity->name_ + "." + own->name;
                own->destinationEntity = model->entity(own->destination);
                if (!own->destinationEntity) {
                    problems.push_back(where + ": destination " + own->destination + " is not in the model");
                    continue;
                }
                if (own->inverse.empty()) continue;
                // The search includes inherited properties, so it relies on every entity having
                // been collected.
                const PropertyDescription* inverse = own->destinationEntity->property(own->inverse);
                if (!inverse || inverse->isAttribute()) {
                    problems.push_back(where + ": inverse " + own->destination + "." + own->inverse + " does not exist");
                    continue;
                }
                // The inverse may point to an ancestor of this entity, not just to the entity
                // itself. An unknown destination gives null, which isKindOf() answers with false.
                if (inverse->inverse != own->name || !entity->isKindOf(model->entity(inverse->destination))) {
                    problems.push_back(where + ": inverse " + own->destination + "." + own->inverse +
                                       " does not name it back");
                    continue;
                }
                own->inverseProperty = inverse;
            }
        }
        for (auto& entity : model->entities_) {
            for (auto& own : entity->own_) {
                if (!own->isToMany() || !own->destinationEntity) continue;
                const PropertyDescription* inverse = own->inverseProperty;
                // The to-one side already stores the key, so no table is needed.
                if (inverse && inverse->isToOne()) continue;
                // One table per pair; the side that sorts first names it and writes it.
                bool first = !inverse || std::make_pair(entity->name_, own->name) <
                                             std::make_pair(inverse->owner->name_, inverse->name);
                const PropertyDescription* canonical = first ? own.get() : inverse;
                // Take Album.tags and Tag.albums as inverses: "Album" sorts first, so both sides
                // get Z_Album_tags, and only Album.tags goes into joins_.
                own->joinTable = "Z_" + canonical->owner->name_ + "_" + canonical->name;
                own->joinSourceIsFirst = first;
                if (first) model->joins_.push_back(own.get());
            }
        }

        // Declared indexes: plain names over stored columns of the entity.
        for (auto& entity : model->entities_) {
            for (const IndexDeclaration& index : declaredIndexes(entity->declaration_)) {
                std::string where = entity->name_ + " index " + index.name;
                if (!isPlainName(index.name)) problems.push_back(where + ": the name is not plain");
                if (index.columns.empty()) problems.push_back(where + " names no column");
                for (const std::string& column : index.columns) {
                    // Inherited columns and to-one keys may be indexed too; a to-many may not,
                    // having no column.
                    const PropertyDescription* property = entity->property(column);
                    if (!property || property->isToMany())
                        problems.push_back(where + ": \"" + column + "\" is not a stored column of the entity");
                }
            }
        }
    }

    if (!problems.empty()) {
        std::string message = "invalid model:";
        for (const auto& p : problems) message += "\n  " + p;
        if (error) *error = storeError(StoreInvalidModel, message);
        return nullptr;
    }
    return model;
}

ManagedObjectModelBuilder::ManagedObjectModelBuilder(std::vector<std::string> configurations) {
    for (auto& configuration : configurations) table_.emplace_back(std::move(configuration), std::vector<const EntityDeclaration*>{});
}

// Written out because a mutex cannot be copied. The other builder is locked while it is read; its
// problems come along, but the copy is open to adds even if the original was sealed.
ManagedObjectModelBuilder::ManagedObjectModelBuilder(const ManagedObjectModelBuilder& other) {
    std::lock_guard lock(other.mutex_);
    table_ = other.table_;
    problems_ = other.problems_;
    sealed_ = false;
}

bool ManagedObjectModelBuilder::add(const std::string& configuration, const EntityDeclaration* entity, Error* error) {
    std::lock_guard lock(mutex_);
    std::string name = entity ? entity->name() : std::string("(none)");
    auto refuse = [&](std::string problem, bool keep) {
        // Copied here because the line below moves the text away.
        if (keep) problems_.push_back(problem);
        if (error) *error = storeError(StoreInvalidModel, std::move(problem));
        return false;
    };
    // Not kept as a problem, so a late add cannot make a later build() fail.
    if (sealed_) return refuse("entity " + name + " was added after the store opened with the model", false);
    if (!entity) return refuse("an empty entity declaration for " + configuration, true);
    auto target = table_.end();
    // The whole table is searched, even past the target, because an entity may appear once across
    // all configurations. The same name in another declaration counts as a repeat.
    for (auto it = table_.begin(); it != table_.end(); ++it) {
        for (const EntityDeclaration* listed : it->second)
            if (listed == entity || listed->name() == entity->name())
                return refuse("entity " + name + " is registered twice (in " + it->first + " and " + configuration + ")", true);
        if (it->first == configuration) target = it;
    }
    if (target == table_.end()) return refuse("entity " + name + " names no configuration of the model: " + configuration, true);
    target->second.push_back(entity);
    return true;
}

// The caller must hold mutex_. Problems kept from refused adds end the build before make() is
// tried.
std::shared_ptr<const ManagedObjectModel> ManagedObjectModelBuilder::buildLocked(Error* error) const {
    if (!problems_.empty()) {
        std::string message = "invalid model:";
        for (const auto& p : problems_) message += "\n  " + p;
        if (error) *error = storeError(StoreInvalidModel, message);
        return nullptr;
    }
    return ManagedObjectModel::make(table_, error);
}

std::shared_ptr<const ManagedObjectModel> ManagedObjectModelBuilder::build(Error* error) const {
    std::lock_guard lock(mutex_);
    return buildLocked(error);
}

std::shared_ptr<const ManagedObjectModel> ManagedObjectModelBuilder::seal(Error* error) {
    std::lock_guard lock(mutex_);
    // Set before building, so the builder stays closed even when the model turns out invalid.
    // build() cannot be called from here, since it would lock the same non-recursive mutex again.
    sealed_ = true;
    return buildLocked(error);
}

bool ManagedObjectModelBuilder::isSealed() const {
    std::lock_guard lock(mutex_);
    return sealed_;
}

}  // namespace platform
