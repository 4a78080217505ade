/*
 * Reads and writes the properties of one stored record, by name or by slot number. The by-name
 * calls look the property up, check its kind and the value's type, and hand over to the slot
 * calls. Attribute reads first have the context load a record that is still a fault, then look
 * into values_. While the context lives, writes and relationship edits go through it, so that it
 * can keep original values, inverses and the change count in step. Once it is gone, attribute
 * writes still land in values_, but relationships can be neither followed nor changed.
 */
#include "Platform/store/ManagedObject.hpp"

#include <cmath>

#include "Platform/store/ManagedObjectContext.hpp"

namespace platform {

ManagedObject::~ManagedObject() = default;

// An object that no context has set up has no entity_, so no name is known to it and the by-name
// calls refuse.
const PropertyDescription* ManagedObject::describe(std::string_view name) const {
    return entity_ ? entity_->property(name) : nullptr;
}

void ManagedObject::checkQueue() const {
#ifdef ZOVA_CHECK_QUEUES
    // A record whose context is gone passes: there is no queue left to compare with.
    if (auto context = context_.lock()) context->checkQueue();
#endif
}

const Value* ManagedObject::slotPointer(std::size_t slot) const {
    // The range test must come first, because isApart indexes the property list with the slot.
    if (slot >= slotCount()) return nullptr;
    checkQueue();
    // Loading changes the record behind a const read, hence the const_cast. With the context gone
    // the fault stays, and the read gives whatever the slot holds now.
    if (fault_)
        if (auto context = context_.lock()) context->fulfill(const_cast<ManagedObject&>(*this));
    return values_.get(slot, isApart(slot));
}

const std::optional<Value>& ManagedObject::transformableRef(std::size_t slot) const {
    // The function returns a reference, so the answer for an unsuitable slot needs an object that
    // outlives the call.
    static const std::optional<Value> none;
    if (slot >= slotCount() || !isApart(slot)) return none;
    checkQueue();
    if (fault_)
        if (auto context = context_.lock()) context->fulfill(const_cast<ManagedObject&>(*this));
    // Taken only after a fault was loaded, so that the reference starts out on the stored value.
    return const_cast<detail::RecordValues&>(values_).place(slot);
}

// Gives a copy that later changes of the slot do not touch, unlike the pointer from slotPointer.
std::optional<Value> ManagedObject::slotValue(std::size_t slot) const {
    const Value* value = slotPointer(slot);
    return value ? std::optional<Value>(*value) : std::nullopt;
}

void ManagedObject::setSlot(std::size_t slot, std::optional<Value> value) {
    if (slot >= slotCount()) return;
    // An import clears the members a reply leaves out: on a new record that holds nothing there,
    // that changes nothing.
    if (!value && state_ == State::Inserted && !values_.get(slot, isApart(slot))) {
        checkQueue();
        return;
    }
    if (auto context = context_.lock()) {
        context->checkQueue();
        // A shortcut past setSlotRaw: the record is in changed_ already, so all that is left of
        // didChange is the note to observers. Transformables are kept apart and take the general
        // way.
        if (state_ == State::Inserted && tracked_ && !isApart(slot)) {
            // A new record among the context's changes already: no stored value to keep.
            if (values_.setIfChanged(slot, value)) context->noteChange(&ManagedObjectContext::Changes::inserted, objectID());
            return;
        }
        context->setSlotRaw(*this, slot, std::move(value));
    } else {
        // Without a context there is no original to keep and no change to count; the value is just
        // replaced.
        values_.set(slot, isApart(slot), std::move(value));
    }
}

std::vector<std::string> ManagedObject::changedKeys() const {
    std::vector<std::string> keys;
    if (!entity_) return keys;
    checkQueue();
    for (const PropertyDescription* property : entity_->properties()) {
        // A new record has no stored row to compare with, so each value it holds counts as
        // changed. One it never received, or that was cleared again, is not listed.
        bool changed = !property->isToMany() &&
                       (values_.changed(property->slot) || (isInserted() && values_.get(property->slot, isApart(property->slot))));
        // Having a to-many entry is not a change in itself; only pending additions or removals
        // are.
        if (property->isToMany())
            if (const ToMany* members = findToMany(property->slot))
                changed = !members->added.empty() || !members->removed.empty();
        if (changed) keys.push_back(property->name);
    }
    return keys;
}

namespace {

// Numbers convert between Integer, Real and Boolean; a real with a fraction is no integer.
std::optional<std::optional<Value>> coerce(AttributeType type, std::optional<Value> value) {
    // The two levels of optional mean different things: an empty outer one is a refusal, an empty
    // inner one is a null to store. A null is therefore accepted for every type.
    if (!value) return std::optional<Value>();
    const Value& v = *value;
    switch (type) {
        case AttributeType::Integer:
            if (v.isInteger()) return value;
            if (v.isBool()) return std::optional<Value>(Value(std::int64_t(*v.boolValue() ? 1 : 0)));
            // The Real 3.0 becomes the Integer 3, while 3.5 has no whole number and falls through
            // to the refusal.
            if (auto whole = v.wholeNumberValue()) return std::optional<Value>(Value(*whole));
            return std::nullopt;
        case AttributeType::Real:
            if (v.isNumber()) return std::optional<Value>(Value(*v.numberValue()));
            if (v.isBool()) return std::optional<Value>(Value(*v.boolValue() ? 1.0 : 0.0));
            return std::nullopt;
        case AttributeType::Boolean:
            if (v.isBool()) return value;
            // Any number other than zero is true, so 0.5 and -1 both give true.
            if (v.isNumber()) return std::optional<Value>(Value(*v.numberValue() != 0));
            return std::nullopt;
        case AttributeType::Text:
            if (v.isText()) return value;
            return std::nullopt;
        case AttributeType::Date:
            if (v.isDate()) return value;
            return std::nullopt;
        case AttributeType::Data:
            if (v.isData()) return value;
            return std::nullopt;
        case AttributeType::Transformable: return value;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Value> ManagedObject::value(std::string_view key) const {
    const PropertyDescription* property = describe(key);
    // The caller cannot tell the causes of nullopt apart: an unknown name, a to-many, or a
    // property without a value.
    if (!property || property->isToMany()) return std::nullopt;
    return slotValue(property->slot);
}

bool ManagedObject::setValue(std::string_view key, std::optional<Value> value) {
    const PropertyDescription* property = describe(key);
    if (!property || property->isToMany()) return false;
    // A to-one is set by the key of the related record: the Integer 42 links the record with key
    // 42 of the destination entity. The key is resolved to an object first, so a key without a
    // record is refused before anything changes, and setToOneAt can then update the inverse side
    // too.
    if (property->isToOne()) {
        if (!value) {
            setToOneAt(property->slot, nullptr);
            return true;
        }
        auto context = context_.lock();
        if (!value->isInteger() || !context) return false;
        auto target = context->objectForKey(*property->destinationEntity, *value->integerValue());
        if (!target) return false;
        setToOneAt(property->slot, target);
        return true;
    }
    // Converted before the slot is touched, so a refused value leaves the record as it was. A null
    // passes and clears the attribute.
    auto coerced = coerce(property->type, std::move(value));
    if (!coerced) return false;
    setSlot(property->slot, std::move(*coerced));
    return true;
}

std::shared_ptr<ManagedObject> ManagedObject::toOne(std::string_view name) const {
    const PropertyDescription* property = describe(name);
    return property && property->isToOne() ? toOneAt(property->slot) : nullptr;
}

bool ManagedObject::setToOne(std::string_view name, const std::shared_ptr<ManagedObject>& object) {
    const PropertyDescription* property = describe(name);
    if (!property || !property->isToOne()) return false;
    if (object && (!object->entity_ || !object->entity_->isKindOf(property->destinationEntity))) return false;
    setToOneAt(property->slot, object);
    return true;
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::toMany(std::string_view name) const {
    const PropertyDescription* property = describe(name);
    return property && property->isToMany() ? toManyAt(property->slot) : std::vector<std::shared_ptr<ManagedObject>>();
}

bool ManagedObject::addToMany(std::string_view name, const std::shared_ptr<ManagedObject>& object) {
    const PropertyDescription* property = describe(name);
    if (!property || !property->isToMany() || !object || !object->entity_ ||
        !object->entity_->isKindOf(property->destinationEntity))
        return false;
    addToManyAt(property->slot, object);
    return true;
}

bool ManagedObject::removeFromMany(std::string_view name, const std::shared_ptr<ManagedObject>& object) {
    const PropertyDescription* property = describe(name);
    if (!property || !property->isToMany() || !object) return false;
    removeFromManyAt(property->slot, object);
    return true;
}

// The slot holds the key of the related record, not a pointer. The context turns it into an object
// on each call, so the link itself does not keep the target alive.
std::shared_ptr<ManagedObject> ManagedObject::toOneAt(std::size_t slot) const {
    auto context = context_.lock();
    const Value* key = slotPointer(slot);
    if (!context || !key || !key->integerValue()) return nullptr;
    return context->objectForKey(*entity_->properties()[slot]->destinationEntity, *key->integerValue());
}

void ManagedObject::setToOneAt(std::size_t slot, const std::shared_ptr<ManagedObject>& object) {
    auto context = context_.lock();
    if (!context || slot >= slotCount()) return;
    context->checkQueue();
    const PropertyDescription& property = *entity_->properties()[slot];
    if (!object) {
        // While the old target can be found, unrelate also takes this record out of the target's
        // inverse. If its key no longer leads to a record, only this side is left to clear.
        if (auto old = toOneAt(slot)) context->unrelate(*this, property, *old);
        else context->setSlotRaw(*this, slot, std::nullopt);
        return;
    }
    // Records of another context or of the wrong entity are refused.
    if (object->context_.lock() != context || !object->entity_->isKindOf(property.destinationEntity)) return;
    context->relate(*this, property, *object);
}

std::vector<std::shared_ptr<ManagedObject>> ManagedObject::toManyAt(std::size_t slot) const {
    auto context = context_.lock();
    if (!context) return {};
    context->checkQueue();
    const PropertyDescription& property = *entity_->properties()[slot];
    // members gives the keys and objectsForKeys the records for them. The const_cast is needed
    // because the stored members are read into the record on first use.
    return context->objectsForKeys(*property.destinationEntity, context->members(const_cast<ManagedObject&>(*this), property));
}

void ManagedObject::addToManyAt(std::size_t slot, const std::shared_ptr<ManagedObject>& object) {
    auto context = context_.lock();
    if (!context || !object) return;
    context->checkQueue();
    const PropertyDescription& property = *entity_->properties()[slot];
    // relate also edits the other record through the inverse. One of another context would be
    // changed behind the back of the context and queue it belongs to.
    if (object->context_.lock() != context || !object->entity_->isKindOf(property.destinationEntity)) return;
    context->relate(*this, property, *object);
}

void ManagedObject::removeFromManyAt(std::size_t slot, const std::shared_ptr<ManagedObject>& object) {
    auto context = context_.lock();
    // The removal edits both records, so both must belong to the same living context; otherwise
    // nothing happens.
    if (!context || !object || object->context_.lock() != context) return;
    context->checkQueue();
    context->unrelate(*this, *entity_->properties()[slot], *object);
}

}  // namespace platform
