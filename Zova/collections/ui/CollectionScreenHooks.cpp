#include "Zova/collections/ui/CollectionsRegistration.hpp"

namespace zova {

void installCollectionScreenHooks() {}

}  // namespace zova
