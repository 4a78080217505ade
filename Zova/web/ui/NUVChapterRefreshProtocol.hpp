#pragma once
// A screen that shows a content's chapters and can load them again when the content asks.

namespace zova {

class NUVChapterRefreshProtocol {
public:
    virtual ~NUVChapterRefreshProtocol() = default;
    virtual void refreshChapters() = 0;
};

}  // namespace zova
