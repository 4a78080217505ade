#pragma once
// One row of a program's history lists, built by the dashboards and shown by the history screens:
// a completed or missed task (its history record) or an earned badge (the learner's badge record).
// A plain value; the record belongs to the store's main context.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class ManagedObject;
}

namespace zova {

enum class HistoryType { Task, Badge };

struct HistoryItem {
    // A program history record for a task row, the learner's badge record for a badge row.
    std::shared_ptr<platform::ManagedObject> history;
    std::string title;
    HistoryType assetType = HistoryType::Task;
    // Milliseconds since 1970; newest first in the lists.
    std::int64_t sortOrderDate = 0;
    // A badge row's date (the fallback from the program's badge list included).
    std::optional<std::int64_t> dateEarnedTimestamp;
};

}  // namespace zova
