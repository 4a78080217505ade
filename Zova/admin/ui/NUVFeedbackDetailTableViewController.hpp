#pragma once
// The details of a report the learner is writing: its category and description.
// This is its least form, a titled screen; its contents come later in this class. Main thread.

#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

class NUVFeedbackDetailTableViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.FEEDBACK.DETAIL.TITLE";

    std::string_view className() const override { return "NUVFeedbackDetailTableViewController"; }

    void viewDidLoad() override;
};

}  // namespace zova
