#pragma once
// Master journals left behind by a crash. A save that spans two files writes a master journal
// ("<main file>-mjXXXXXXXX") that names the files' rollback journals, and writes its own name at
// the end of each of those journals. A process killed after writing the master journal but before
// every journal names it leaves a master journal that no journal points to: SQLite never looks at
// it again, so such files pile up beside the main database.

#include <string>
#include <vector>

namespace platform::detail {

// The master journal a rollback journal names (its closing record), or "" for none.
std::string masterJournalNamedBy(const std::string& journalPath);

// Removes every "<path>-mj*" file beside the given database files that no "<path>-journal" of
// them names. Run before any of the files is opened; files named by a journal stay (SQLite needs
// them to roll the transaction back).
void removeOrphanMasterJournals(const std::vector<std::string>& databasePaths);

}  // namespace platform::detail
