#pragma once
// The test driver's calls on the document picker, made of real taps on its rows and bar: the names
// the folder on top lists, a pick by name ("Reports/Q3.pdf" opens the folder Reports first) or by
// the row's index in the folder on top, and Cancel. A failure keeps its reason (lastFailure()).
// Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DocumentPickerViewController;
class TestDriver;

class DocumentPickerDriver {
public:
    explicit DocumentPickerDriver(TestDriver& driver) : driver_(driver) {}

    // The picker on top in the key window (presented, or the root).
    std::shared_ptr<DocumentPickerViewController> picker();
    std::vector<std::string> shownNames();
    bool pick(const std::string& name);
    bool pick(std::size_t index);
    bool cancel();

    const std::string& lastFailure() const { return lastFailure_; }

private:
    bool fail(std::string reason);
    bool tapRow(const std::string& name);

    TestDriver& driver_;
    std::string lastFailure_;
};

}  // namespace platform
