#pragma once
// The player's picture: the current item's latest frame, aspect-fit on black (the scripted
// engine's frames are its test card); the cues of the selected legible option along the bottom of
// the picture while no legible output of the item suppresses the player's own drawing; and, for
// an item without video, a placeholder. It draws what the item holds when the screen is drawn, so
// it needs no redraw calls. Holds its player. Main thread.

#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/core/View.hpp"

namespace platform {

class Image;
class Player;
struct VideoFrame;

class PlayerLayer : public View {
public:
    static constexpr const char* AudioOnlyText = "Audio only";

    explicit PlayerLayer(std::shared_ptr<Player> player = nullptr);
    std::string_view className() const override { return "PlayerLayer"; }

    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player) { player_ = std::move(player); }

    // The latest frame of the current item (none before the first).
    std::shared_ptr<const VideoFrame> currentFrame() const;
    bool isReadyForDisplay() const { return currentFrame() != nullptr; }
    // Where the frame goes in the bounds: aspect-fit, centred (empty without a frame).
    Rect videoRect() const;
    // The cue text the layer draws now: the active cues, one per line; none without cues or while
    // an output suppresses the player's rendering.
    std::optional<std::string> captionText() const;
    // A ready item without video.
    bool showsAudioOnlyPlaceholder() const;
    // Captions stay above this much of the bottom (the controls' bar while it shows).
    double captionBottomInset() const { return captionInset_; }
    void setCaptionBottomInset(double inset) { captionInset_ = inset; }

    void draw(GraphicsContext& context, const Rect& rect) override;
    void describeInto(DescribeNode& node) const override;

private:
    std::shared_ptr<Image> imageOf(const std::shared_ptr<const VideoFrame>& frame) const;

    std::shared_ptr<Player> player_;
    double captionInset_ = 0;
    mutable std::shared_ptr<const VideoFrame> cachedFrame_;
    mutable std::shared_ptr<Image> cachedImage_;
};

}  // namespace platform
