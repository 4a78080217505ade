#pragma once
// The test driver's calls on the photo picker and the image picker, made of real taps on their
// grids, bars and buttons: the file names the grid on top shows, a pick by file name or by the
// cell's index, Cancel, the camera's shutter, record and stop, and the crop screen's Choose. A
// failure keeps its reason (lastFailure()). Main thread only.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class ImagePickerController;
class NavigationController;
class PhotoPickerViewController;
class TestDriver;

class PickerDriver {
public:
    explicit PickerDriver(TestDriver& driver) : driver_(driver) {}

    // The picker on top in the key window (presented, or the root); none when neither shows.
    std::shared_ptr<PhotoPickerViewController> photoPicker();
    std::shared_ptr<ImagePickerController> imagePicker();
    std::vector<std::string> shownNames();
    bool pick(const std::string& name);
    bool pick(std::size_t index);
    bool cancel();
    bool shutter();
    bool record();
    bool stop();
    bool choose();

    const std::string& lastFailure() const { return lastFailure_; }

private:
    bool fail(std::string reason);
    std::shared_ptr<NavigationController> topPicker();
    bool tapIdentified(const std::string& identifier, const std::string& what);

    TestDriver& driver_;
    std::string lastFailure_;
};

}  // namespace platform
