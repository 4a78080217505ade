#pragma once
// A list row of one category (layout file and reuse identifier "NUVLearnAssetViewCategoryCell"):
// its picture and title. The stored picture is read off the main thread and set only while the
// row still shows that category; without a file the placeholder shows at once. Main thread only.

#include <memory>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace zova {

class NUVLearnAssetCategory;

class NUVLearnAssetViewCategoryCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "NUVLearnAssetViewCategoryCell";

    NUVLearnAssetViewCategoryCell();
    std::string_view className() const override { return "NUVLearnAssetViewCategoryCell"; }

    static void registerLayout();

    std::shared_ptr<platform::ImageView> categoryImage() const { return categoryImage_.lock(); }
    std::shared_ptr<platform::Label> categoryTitle() const { return categoryTitle_.lock(); }
    const std::shared_ptr<NUVLearnAssetCategory>& category() const { return category_; }

    void initCategory(const std::shared_ptr<NUVLearnAssetCategory>& category);

    void awakeFromNib() override;
    void prepareForReuse() override;

private:
    std::weak_ptr<platform::ImageView> categoryImage_;
    std::weak_ptr<platform::Label> categoryTitle_;
    std::shared_ptr<NUVLearnAssetCategory> category_;
};

}  // namespace zova
