#pragma once
// Stops a writer process at a chosen step of SQLite's commit so that its parent can kill it there:
// a shim over the default file system layer of SQLite that, once armed, writes one byte to a pipe
// and waits to be killed when the step is reached. No timing: each kill lands exactly where asked.

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace storetest {

enum class KillPoint {
    None,
    // The second file's journal opens: statements of the transaction are running.
    InTransaction,
    // The master journal of a two-file commit has just been created; no journal names it yet.
    MasterJournalCreated,
    // Everything is written; the master journal is about to go (the commit's point of no return).
    BeforeMasterJournalDelete,
    // The master journal is gone; the first journal is about to go.
    BeforeJournalDelete,
};

namespace killpoint {

inline sqlite3_vfs* base = nullptr;
inline sqlite3_vfs shim;
inline int pipeFd = -1;
inline KillPoint armed = KillPoint::None;
inline const char* secondJournal = "";

inline bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

inline void reached(KillPoint point) {
    if (armed != point) return;
    char byte = 'k';
    if (::write(pipeFd, &byte, 1) != 1) ::_exit(4);
    for (;;) ::pause();
}

inline int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    int rc = base->xOpen(base, name, file, flags, outFlags);
    std::string_view path = name ? std::string_view(name) : std::string_view();
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_SUPER_JOURNAL)) reached(KillPoint::MasterJournalCreated);
    if (rc == SQLITE_OK && endsWith(path, secondJournal)) reached(KillPoint::InTransaction);
    return rc;
}

inline int remove(sqlite3_vfs*, const char* name, int syncDir) {
    std::string_view path(name);
    if (path.find("-mj") != std::string_view::npos) reached(KillPoint::BeforeMasterJournalDelete);
    else if (endsWith(path, "-journal")) reached(KillPoint::BeforeJournalDelete);
    return base->xDelete(base, name, syncDir);
}

}  // namespace killpoint

// In the writer process, before the store opens: the shim becomes SQLite's default layer.
// secondJournal: the file name ending of the journal of the save's second file.
inline void installKillPoints(int pipeFd, const char* secondJournal) {
    killpoint::base = sqlite3_vfs_find(nullptr);
    killpoint::shim = *killpoint::base;
    killpoint::shim.zName = "zova-kill-points";
    killpoint::shim.xOpen = killpoint::open;
    killpoint::shim.xDelete = killpoint::remove;
    killpoint::pipeFd = pipeFd;
    killpoint::secondJournal = secondJournal;
    sqlite3_vfs_register(&killpoint::shim, 1);
}

// The next time the point is reached, the writer signals and waits to be killed.
inline void armKillPoint(KillPoint point) { killpoint::armed = point; }

}  // namespace storetest
