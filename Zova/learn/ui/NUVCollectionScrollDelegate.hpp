#pragma once
// Told when the learner starts dragging a list of assets (a host that hides its own chrome then).

namespace zova {

class NUVCollectionScrollDelegate {
public:
    virtual ~NUVCollectionScrollDelegate() = default;
    virtual void collectionViewBeginDragging() = 0;
};

}  // namespace zova
