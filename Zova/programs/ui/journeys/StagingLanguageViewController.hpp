#pragma once
// The administrators' staging language list: the content locales of the chosen geography, the
// one the pending staging selection names checked (matched by description, not by code). A tap
// moves the checkmark and puts the tapped locale, whole, into the selection; nothing is saved or
// sent here, the staging screen that pushed the list applies it. Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

struct NUVProfileStagingAudienceSelection;

class StagingLanguageViewController : public platform::ListViewController {
public:
    static constexpr const char* ReuseIdentifier = "languageCell";
    static constexpr const char* TitleKey = "VST.PROFILE.ADMIN.ENVIRONMENT.LANGUAGE.TITLE";

    // Grouped when the staging screen opens it.
    explicit StagingLanguageViewController(platform::ListView::Style style = platform::ListView::Style::Grouped);
    std::string_view className() const override { return "StagingLanguageViewController"; }

    // Each with "localeDesc" (display text) and "localeCode", in the opener's order.
    std::vector<platform::Dictionary> languages;
    // Shared with the opener, which reads its locale when the administrator goes back.
    std::shared_ptr<NUVProfileStagingAudienceSelection> userSelectedAudiences;
    std::size_t selectedIndex = 0;

    void viewDidLoad() override;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return languages.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;
};

}  // namespace zova
