#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"

namespace zova {

ProgramHistoryTableViewController::ProgramHistoryTableViewController()
    : platform::ListViewController(platform::ListView::Style::Plain) {}

ProgramHistoryTableViewController::~ProgramHistoryTableViewController() = default;

}  // namespace zova
