#pragma once
// One attachment of a report, shown large.
// This is its least form, a titled screen; its contents come later in this class. Main thread.

#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

class NUVProfileFeedbackAttachmentDetailViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.FEEDBACK.ATTACHMENT.TITLE";

    std::string_view className() const override { return "NUVProfileFeedbackAttachmentDetailViewController"; }

    void viewDidLoad() override;
};

}  // namespace zova
