// Compiled by CTest once per case (see ../CMakeLists.txt): CASE_CONTROL must compile, every other
// case must fail to compile with the error the test looks for.

#include "Platform/store/ManagedObjectContext.hpp"

namespace misuse {

// Declared ahead because the two entities name each other: Item's to-one relationship needs Owner
// before Owner is defined.
class Owner;

class Item : public platform::ManagedObject {
    STORE_ENTITY(Item, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, itemID, setItemID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Transformable, tags, setTags)
    STORE_TO_ONE(Owner, owner, setOwner, "items", Nullify)
};

class Owner : public platform::ManagedObject {
    STORE_ENTITY(Owner, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, name, setName)
    STORE_TO_MANY(Item, items, "owner", Nullify)
};

// With no CASE_ macro defined the body is empty and compiles, so a macro passed by the build has
// to match a name tested here exactly.
void use(platform::ManagedObjectContext& context) {
#if defined(CASE_CONTROL)
    // Uses the same operators and calls as the failing cases, so those fail over the misuse and
    // not over the setup.
    auto found = context.first(Item::itemIDKey == 7 && Item::titleKey == "seven");
    auto owned = context.all(Item::ownerKey / Owner::nameKey == "Ann", Item::titleKey.ascending());
    auto rows = context.fetchDictionaries(platform::Fetch<Item>().properties(Item::itemIDKey, Item::titleKey));
    auto untagged = context.all(platform::isNil(Item::tagsKey));
    (void)found, (void)owned, (void)rows, (void)untagged;
#elif defined(CASE_MISSPELT_KEY)
    auto found = context.first(Item::titelKey == "seven");
#elif defined(CASE_WRONG_TYPE)
    auto found = context.first(Item::itemIDKey == "seven");
#elif defined(CASE_WRONG_TYPE_THROUGH_A_PATH)
    // The path ends at name, a Text attribute, so the number is refused there although itemIDKey
    // accepts one.
    auto owned = context.all(Item::ownerKey / Owner::nameKey == 7);
#elif defined(CASE_TRANSFORMABLE_COMPARED)
    // The control shows that the same key can still be tested for nil.
    auto found = context.first(Item::tagsKey == platform::Value("a"));
#elif defined(CASE_CONDITION_OF_ANOTHER_ENTITY)
    // The explicit Item fixes the entity fetched, while the condition belongs to Owner.
    auto found = context.first<Item>(Owner::nameKey == "Ann");
#elif defined(CASE_KEY_OF_ANOTHER_ENTITY)
    auto rows = context.fetchDictionaries(platform::Fetch<Item>().properties(Owner::nameKey));
#endif
}

}  // namespace misuse
