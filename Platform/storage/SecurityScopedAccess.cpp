/*
 * Keeps one process-wide ledger of starts and stops, guarded by its own mutex. Starting and
 * stopping share one recording step, which appends to a bounded history and adjusts a count per
 * path. The readers return copies made under the lock, so a caller's result doesn't change
 * afterwards.
 */
#include "Platform/storage/SecurityScopedAccess.hpp"

#include <deque>
#include <map>
#include <mutex>

namespace platform {

namespace {

struct AccessLedger {
    std::mutex mutex;
    std::deque<SecurityScopedAccess::Record> records;
    std::map<std::string, int> open;
};

AccessLedger& ledger() {
    static auto* shared = new AccessLedger();  // lives for the process
    return *shared;
}

void record(const URL& url, bool started) {
    auto& book = ledger();
    const std::string path = url.path();
    std::lock_guard lock(book.mutex);
    book.records.push_back({path, started});
    // Dropping the oldest record leaves the counts alone, so an access whose start has left the
    // history still counts as open.
    if (book.records.size() > SecurityScopedAccess::RecordedLimit) book.records.pop_front();
    // Two starts and a stop leave 1; the next stop reaches 0 and erases the entry, and another
    // finds nothing to lower.
    if (started) {
        ++book.open[path];
    } else if (auto it = book.open.find(path); it != book.open.end() && --it->second <= 0) {
        book.open.erase(it);  // so the table holds only open accesses
    }
}

}  // namespace

bool SecurityScopedAccess::startAccessing(const URL& url) {
    record(url, true);
    return true;
}

void SecurityScopedAccess::stopAccessing(const URL& url) { record(url, false); }

std::vector<SecurityScopedAccess::Record> SecurityScopedAccess::records() {
    auto& book = ledger();
    std::lock_guard lock(book.mutex);
    return {book.records.begin(), book.records.end()};
}

int SecurityScopedAccess::openAccesses(const std::string& path) {
    auto& book = ledger();
    std::lock_guard lock(book.mutex);
    auto it = book.open.find(path);
    return it == book.open.end() ? 0 : it->second;
}

void SecurityScopedAccess::clearRecords() {
    auto& book = ledger();
    std::lock_guard lock(book.mutex);
    book.records.clear();
    book.open.clear();
}

}  // namespace platform
