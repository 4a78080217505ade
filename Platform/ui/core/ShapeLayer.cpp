/*
 * Adds the stroke ends and the line width to the key paths a layer reads and writes, and leaves
 * other paths to Layer.
 */
#include "Platform/ui/core/ShapeLayer.hpp"

namespace platform {

std::optional<AnimationValue> ShapeLayer::valueForKeyPath(std::string_view keyPath) const {
    if (keyPath == "strokeStart") return strokeStart;
    if (keyPath == "strokeEnd") return strokeEnd;
    if (keyPath == "lineWidth") return lineWidth;
    return Layer::valueForKeyPath(keyPath);
}

void ShapeLayer::setValueForKeyPath(std::string_view keyPath, const AnimationValue& value) {
    // Null when the value holds something other than a double; even "lineWidth" then goes to the
    // base class.
    auto number = std::get_if<double>(&value);
    if (number && keyPath == "strokeStart") strokeStart = *number;
    else if (number && keyPath == "strokeEnd") strokeEnd = *number;
    else if (number && keyPath == "lineWidth") lineWidth = *number;
    else Layer::setValueForKeyPath(keyPath, value);
}

std::shared_ptr<Layer> ShapeLayer::makeCopy() const {
    auto copy = std::make_shared<ShapeLayer>();
    // The base copies its own state; a field added to ShapeLayer has to be copied below, or copies
    // keep its default.
    copyBaseInto(*copy);
    copy->path = path, copy->fillColor = fillColor, copy->strokeColor = strokeColor, copy->lineWidth = lineWidth;
    copy->lineCap = lineCap, copy->lineJoin = lineJoin, copy->fillRule = fillRule;
    copy->strokeStart = strokeStart, copy->strokeEnd = strokeEnd;
    return copy;
}

}  // namespace platform
