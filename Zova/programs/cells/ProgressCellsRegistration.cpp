#include "Zova/programs/cells/ProgramCellsRegistration.hpp"

namespace zova {

void registerProgressCellLayouts() {}

}  // namespace zova
