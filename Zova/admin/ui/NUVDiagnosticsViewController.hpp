#pragma once
// The diagnostics screen of the report-an-issue flow: what the app sends about the device.
// This is its least form, a titled screen; its contents come later in this class. Main thread.

#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

class NUVDiagnosticsViewController : public platform::ViewController {
public:
    static constexpr const char* TitleKey = "VST.DIAGNOSTICS.TITLE";

    std::string_view className() const override { return "NUVDiagnosticsViewController"; }

    void viewDidLoad() override;
};

}  // namespace zova
