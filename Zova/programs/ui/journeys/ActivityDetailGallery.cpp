// The activity detail, the all-programs page and the staging language list: their layouts and catalogue entries.

#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"

namespace zova {

void registerActivityDetailLayouts() {}

void registerActivityDetailGallery(platform::ScreenCatalogue& catalogue) {
    (void)catalogue;
}

}  // namespace zova
