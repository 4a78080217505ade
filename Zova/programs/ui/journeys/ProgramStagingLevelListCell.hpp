#pragma once
// A row of the staging levels list (reuse identifier "ProgramLevelListCell"): a plain cell the
// list fills with "sublevel • level". Main thread only.

#include "Platform/ui/lists/table/ListCell.hpp"

namespace zova {

class ProgramStagingLevelListCell : public platform::ListCell {
public:
    using platform::ListCell::ListCell;
    std::string_view className() const override { return "ProgramStagingLevelListCell"; }
};

}  // namespace zova
