#pragma once
// The history section's rows of the program detail screen: a task entry in a "ProgramDetailCell"
// (its title, a missed task's end date and MISSED badge or a completed task's completion date, no
// picture, no chevron: such rows open nothing), a badge entry in a "ProgramDetailHistoryBadgeCell".
// The last visible row hides its separator. An entry whose record is not of its kind gets an
// unfilled row. Main thread only.

#include <memory>

#include "Platform/foundation/IndexPath.hpp"
#include "Zova/programs/ui/journeys/HistoryItem.hpp"

namespace platform {
class ListCell;
class ListView;
}  // namespace platform

namespace zova {

class ProgramDetailCell;

// Registers both rows' layouts with the list (their reuse identifiers are the layouts' names).
void registerProgramHistoryRows(platform::ListView& list);

// The row of one entry; lastVisibleRow when the section shows no row below it.
std::shared_ptr<platform::ListCell> programHistoryRow(platform::ListView& list, const HistoryItem& item,
                                                      const platform::IndexPath& path, bool lastVisibleRow);

// A task entry's filling of a detail row (what programHistoryRow does to a dequeued one).
void configureHistoryTaskRow(ProgramDetailCell& cell, const HistoryItem& item, bool lastVisibleRow);

}  // namespace zova
