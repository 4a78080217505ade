#pragma once
// Hears the photo library's changes on the library's queue (PhotoLibrary::QueueLabel). The library
// holds its observers weakly.

#include "Platform/services/PhotoLibraryChange.hpp"

namespace platform {

class PhotoLibraryChangeObserver {
public:
    virtual ~PhotoLibraryChangeObserver() = default;
    virtual void photoLibraryDidChange(const PhotoLibraryChange& change) = 0;
};

}  // namespace platform
