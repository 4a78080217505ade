/*
 * Opens a named throwaway store by handing galleryStoreContext a function that registers the learn
 * entities in the store's model.
 */
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"

#include "Platform/store/Model.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVGalleryStore.hpp"

namespace zova {

const std::shared_ptr<platform::ManagedObjectContext>& learnGalleryContext(const std::string& name) {
    return galleryStoreContext(name, [](platform::ManagedObjectModelBuilder& builder) { (void)registerLearnEntities(builder); });
}

}  // namespace zova
