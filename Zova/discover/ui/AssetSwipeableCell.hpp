#pragma once
// A table row that offers the content actions of its item: the screen hands it the row's actions
// controller, and the row names those actions for assistive technologies.

#include <memory>

namespace zova {

class AssetActionsController;

class AssetSwipeableCell {
public:
    virtual ~AssetSwipeableCell() = default;
    virtual std::shared_ptr<AssetActionsController> actionsController() const = 0;
    virtual void setActionsController(std::shared_ptr<AssetActionsController> controller) = 0;
};

}  // namespace zova
