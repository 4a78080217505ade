#pragma once
// Plain (not unique) indexes an entity declares on its stored columns, for the look-ups that
// would otherwise scan its table:
//
//     class NUVSavedContent : public platform::ManagedObject {
//         STORE_ENTITY(NUVSavedContent, platform::ManagedObject)
//         STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
//         ...
//         STORE_INDEX(byLearnerAsset, learnerID, assetID)
//     };
//
// The store makes each as "Z_<entity>_<name>" on the table holding the entity's rows when it opens
// its file (files made before the declaration gain it). A column that is not an attribute or a
// to-one of the entity fails the model's build.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class EntityDeclaration;

struct IndexDeclaration {
    std::string name;
    std::vector<std::string> columns;
};

// The indexes declared for the entity, in their order.
std::vector<IndexDeclaration> declaredIndexes(const EntityDeclaration* entity);

// Adds an index to its class's declaration when the program starts; `columns` is the macro's
// comma-separated list.
struct IndexRegistration {
    IndexRegistration(const EntityDeclaration* entity, std::string_view name, std::string_view columns);
};

}  // namespace platform

#define STORE_INDEX(NAME, ...)                                                                               \
private:                                                                                                     \
    static inline const ::platform::IndexRegistration storeIndex_##NAME{storeDeclaration(), #NAME, #__VA_ARGS__};
