#pragma once
// The screen where a learner who gave limited access picks more photos the app may use: every
// asset of the library's folder in a grid, those already allowed marked; a tap marks or unmarks
// one, Done adds the marked ones to the limited set and Cancel changes nothing. Either way the
// screen is dismissed and the completion hears the identifiers that joined (none on Cancel).
// Main thread only.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/services/PhotoAsset.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

class Button;
class Label;
class ScrollView;

class PhotoLimitedLibraryPickerController : public ViewController {
public:
    static constexpr const char* Title = "Select Photos";
    static constexpr const char* Prompt = "Select the photos the app may use. Photos you allowed before stay allowed.";
    using Completion = std::function<void(const std::vector<std::string>& added)>;

    explicit PhotoLimitedLibraryPickerController(Completion completion = {});
    ~PhotoLimitedLibraryPickerController() override;
    std::string_view className() const override { return "PhotoLimitedLibraryPickerController"; }

    // In a navigation controller presented from `presenter`.
    static std::shared_ptr<PhotoLimitedLibraryPickerController> present(ViewController& presenter, Completion completion,
                                                                        bool animated = true);

    const std::vector<PhotoAsset>& assets() const { return assets_; }
    const std::set<std::string>& marked() const { return marked_; }
    // The grid's cell of an asset; none for an unknown one.
    std::shared_ptr<Button> cellForIdentifier(const std::string& identifier) const;
    void toggle(const std::string& identifier);
    void done();
    void cancel();

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void finish(std::vector<std::string> added);
    void showMark(const std::string& identifier);

    Completion completion_;
    std::vector<PhotoAsset> assets_;
    std::set<std::string> marked_;
    std::shared_ptr<ScrollView> scroll_;
    std::shared_ptr<Label> prompt_;
    std::vector<std::shared_ptr<Button>> cells_;
    std::vector<std::shared_ptr<View>> badges_;
    bool finished_ = false;
};

}  // namespace platform
