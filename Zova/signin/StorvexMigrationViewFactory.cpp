/*
 * Answers both migration checks with a fixed no, whatever is installed.
 */
#include "Zova/signin/StorvexMigrationViewFactory.hpp"

namespace zova {

bool StorvexMigrationViewFactory::canOpenEnterpriseZOVA() { return false; }

bool StorvexMigrationViewFactory::canOpenStorvexZOVA() { return false; }

}  // namespace zova
