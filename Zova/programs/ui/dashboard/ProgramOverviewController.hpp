#pragma once
// The level overview sheet of a program: the level's description and picture, a "learn more" row
// and a "leave program" row. The older dashboard presents it in a navigation controller of its own
// as a form sheet. Main thread only.

#include <memory>

#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

class NUVProgram;

class ProgramOverviewController : public platform::ListViewController {
public:
    explicit ProgramOverviewController(platform::ListView::Style style = platform::ListView::Style::InsetGrouped);
    ~ProgramOverviewController() override;
    std::string_view className() const override { return "ProgramOverviewController"; }

    std::shared_ptr<NUVProgram> program;
};

}  // namespace zova
