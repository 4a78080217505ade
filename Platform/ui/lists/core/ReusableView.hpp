#pragma once
// A view a list makes once and uses again: cells, supplementary views (section headers and
// footers) and decorations. It keeps the reuse identifier it was registered under and the index
// path it shows; the list calls prepareForReuse before it hands a pooled view out again, and
// applyLayoutAttributes whenever its layout attributes change. A view from an interface file
// fills its outlets there (awakeFromNib). Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"

namespace platform {

class LayoutAttributes;

class ReusableView : public View, public OutletHolder {
public:
    ReusableView();
    explicit ReusableView(Rect frame);
    std::string_view className() const override { return "ReusableView"; }

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    // Before the list hands the view out again: reset what the last use left (images, handlers).
    virtual void prepareForReuse() {}
    // The layout's attributes for the view changed (also the first time).
    virtual void applyLayoutAttributes(const LayoutAttributes& /*attributes*/) {}
    // The index path the view shows while a list has it out (none in a pool).
    const std::optional<IndexPath>& representedIndexPath() const { return path_; }

protected:
    // A view the app makes itself under an identifier: the list pools it for dequeues of that
    // identifier once it leaves.
    void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }

private:
    friend class ListBase;
    std::string reuseIdentifier_;
    // The pool it returns to; empty for a view the list did not make.
    std::string poolKey_;
    std::optional<IndexPath> path_;
};

}  // namespace platform
