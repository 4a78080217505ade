#pragma once
// A screen whose header shows the collection an options handler acts on (the collection detail
// screen): after a save or unsave the handler flips the saved mark of that header's picture.

#include <memory>

namespace zova {

class CollectionImageView;

class OptionSelectionDelegate {
public:
    virtual ~OptionSelectionDelegate() = default;
    // The picture of the header, or none while the header is not built (or is gone).
    virtual std::shared_ptr<CollectionImageView> headerCollectionImageView() = 0;
};

}  // namespace zova
