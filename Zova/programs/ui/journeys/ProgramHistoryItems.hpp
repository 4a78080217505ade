#pragma once
// A program's history as the dashboards and the history screens list it: its task records, then
// its earned badges, newest first and equal dates by title. Main thread (the records are the main
// context's).

#include <vector>

#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace zova {

class NUVProgram;

std::vector<HistoryItem> programHistoryItems(const NUVProgram* program);

}  // namespace zova
