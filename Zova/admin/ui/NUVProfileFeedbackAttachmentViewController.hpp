#pragma once
// The attachments of a report: the screenshot and the photos the learner added.
// This is its least form, a titled screen; its contents come later in this class. Main thread.

#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

class NUVProfileFeedbackAttachmentViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.FEEDBACK.ATTACHMENTS.TITLE";

    std::string_view className() const override { return "NUVProfileFeedbackAttachmentViewController"; }

    void viewDidLoad() override;
};

}  // namespace zova
