#pragma once
// Image nodes: a named image of the bundle, a symbol, a file or a given image. Not resizable it
// is as large as its image; resizable it takes the size offered (keeping the aspect ratio inside
// it when fitted). A symbol follows the inherited text style and the foreground colour; a tinted
// picture draws its alpha in the foreground colour.

#include <memory>
#include <string>

#include "Platform/ui/declarative/Node.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"

namespace platform {
class Image;
}

namespace platform::declarative {

class Picture : public Node {
public:
    static Picture named(std::string name);
    static Picture symbol(std::string name);
    static Picture file(std::string path);
    // None draws nothing (an empty picture).
    static Picture image(std::shared_ptr<Image> image);

    Picture resizable() const;
    Picture aspectFit() const;
    Picture tinted() const;
    Picture imageScale(SymbolConfiguration::Scale scale) const;

private:
    explicit Picture(Node node) : Node(std::move(node)) {}
};

}  // namespace platform::declarative
