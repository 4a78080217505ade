/*
 * Draws the current item's video frame, its captions and, for a ready item without video, a note
 * with a line of text. The player's current item is asked afresh each time, so the layer stores no
 * playback state beyond the player, the caption inset and one cached frame with its image. Drawing
 * goes back to front: frame, placeholder, then captions placed against the picture's rectangle.
 * The description uses the same queries as the drawing, so the two agree on what is shown.
 */
#include "Platform/media/playerui/PlayerLayer.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/media/engine/VideoFrame.hpp"
#include "Platform/media/internal/FrameImage.hpp"
#include "Platform/media/internal/MediaMainThread.hpp"
#include "Platform/media/internal/PlayerClassNames.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

namespace {

// Cue text is this share of the picture's height, within bounds that stay readable.
constexpr double captionShare = 0.07, captionMinimum = 12, captionMaximum = 34;

TextAttributes textAttributes(double size, Color colour) {
    TextAttributes attributes;
    attributes.font = Font::systemFont(size);
    attributes.foregroundColor = colour;
    return attributes;
}

// The cues as one text, white, at `size`, keeping each run's traits.
AttributedString captionString(const std::vector<MediaCue>& cues, double size) {
    AttributedString out;
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (i) out.append(AttributedString("\n", textAttributes(size, Color::white())));
        AttributedString cue = cues[i].attributedString();
        std::size_t at = 0;
        // The loop walks a copy of the runs because addAttributes changes the cue they come from.
        // `at` adds up the run lengths to give each run's start.
        for (const auto& run : std::vector(cue.runs())) {
            TextAttributes attributes;
            // A run with its own font keeps it and changes only in size, which is how bold or
            // italic survives; a run without one gets the system font.
            attributes.font = (run.attributes.font ? *run.attributes.font : Font::systemFont(size)).withSize(size);
            attributes.foregroundColor = Color::white();
            cue.addAttributes(attributes, {at, run.length});
            at += run.length;
        }
        out.append(cue);
    }
    return out;
}

}  // namespace

PlayerLayer::PlayerLayer(std::shared_ptr<Player> player) : player_(std::move(player)) {
    media_detail::requireMainThread("PlayerLayer");
    media_detail::registerPlayerClass("PlayerLayer", "View");
    setBackgroundColor(Color::black());
    setClipsToBounds(true);
    setUserInteractionEnabled(false);
}

std::shared_ptr<const VideoFrame> PlayerLayer::currentFrame() const {
    auto item = player_ ? player_->currentItem() : nullptr;
    return item ? item->videoFrame().value() : nullptr;
}

Rect PlayerLayer::videoRect() const {
    auto frame = currentFrame();
    Rect box = bounds();
    if (!frame || frame->width <= 0 || frame->height <= 0 || box.isEmpty()) return {};
    // The smaller ratio makes the whole frame fit. A 1920x1080 frame in a 400x400 box gives
    // min(0.208, 0.370), so the picture is 400x225 and starts 87.5 below the top.
    double scale = std::min(box.width() / frame->width, box.height() / frame->height);
    double w = frame->width * scale, h = frame->height * scale;
    return {box.minX() + (box.width() - w) / 2, box.minY() + (box.height() - h) / 2, w, h};
}

std::optional<std::string> PlayerLayer::captionText() const {
    auto item = player_ ? player_->currentItem() : nullptr;
    if (!item || item->activeCues().empty() || item->suppressesPlayerRendering()) return std::nullopt;
    std::string text;
    // The line break depends on the text so far, not on the index, so empty cues at the start add
    // no blank lines.
    for (const auto& cue : item->activeCues()) text += (text.empty() ? "" : "\n") + cue.text;
    return text;
}

bool PlayerLayer::showsAudioOnlyPlaceholder() const {
    auto item = player_ ? player_->currentItem() : nullptr;
    // Before the item is ready the placeholder stays off, so an item still loading is not shown as
    // audio only.
    return item && item->status() == PlayerItem::Status::ReadyToPlay && !item->asset()->hasVideo();
}

std::shared_ptr<Image> PlayerLayer::imageOf(const std::shared_ptr<const VideoFrame>& frame) const {
    // Frames are compared by pointer, so redrawing the same frame converts it once. Holding
    // cachedFrame_ also keeps its address from being reused by a later frame, which would match
    // the wrong image.
    if (frame == cachedFrame_) return cachedImage_;
    cachedFrame_ = frame;
    cachedImage_ = media_detail::imageOfFrame(*frame);
    return cachedImage_;
}

void PlayerLayer::draw(GraphicsContext& g, const Rect& rect) {
    auto frame = currentFrame();
    // A frame whose pixel buffer is shorter than its stride times height is not drawn, since
    // converting it would read past the end.
    if (frame && std::size_t(frame->stride) * frame->height <= frame->pixels.size())
        if (auto image = imageOf(frame)) g.drawImage(*image, videoRect());
    if (showsAudioOnlyPlaceholder()) {
        // A large faint note behind the middle (where the play button goes), the words below it.
        double size = std::clamp(rect.height() * 0.28, 24.0, 120.0);
        if (auto note = systemImageNamed("music.note", SymbolConfiguration::withPointSize(size), g.scale())) {
            Size s = note->size();
            g.setFillColor(Color(0.5, 0.5, 0.5, 0.5));
            g.drawImage(*note, {rect.midX() - s.width / 2, rect.midY() - s.height / 2, s.width, s.height});
        }
        AttributedString text(AudioOnlyText, textAttributes(15, Color::lightGray()));
        TextLayoutOptions options;
        options.width = rect.width();
        options.alignment = TextAlignment::Center;
        // Half the note's point size, but at least 26, separates the words from the middle: a
        // height of 200 gives a size of 56 and an offset of 28, a height of 100 gives 28 and 26.
        g.drawTextLayout(TextLayout(text, options), {rect.minX(), rect.midY() + std::max(26.0, size / 2)});
    }
    auto item = player_ ? player_->currentItem() : nullptr;
    // A caption text exists only when there is an item, so item can be used below without a check
    // of its own.
    if (!captionText()) return;
    Rect picture = frame ? videoRect() : rect;
    // A picture 225 high gives 15.75; one 100 high would give 7 and is raised to 12, one 600 high
    // would give 42 and is held at 34.
    double size = std::clamp(picture.height() * captionShare, captionMinimum, captionMaximum);
    // Above the controls' bar: just clear of it; at the picture's foot: a little higher.
    double bottom = captionInset_ > 0 ? std::min(picture.maxY(), rect.maxY() - captionInset_) : picture.maxY() - size * 0.6;
    TextLayoutOptions options;
    options.width = picture.width() * 0.9;
    options.alignment = TextAlignment::Center;
    TextLayout layout(captionString(item->activeCues(), size), options);
    Size text = layout.size();
    double pad = size * 0.3;
    Rect box{picture.midX() - text.width / 2 - pad, bottom - text.height - 2 * pad, text.width + 2 * pad,
             text.height + 2 * pad};
    g.setFillColor(Color(0, 0, 0, 0.6));
    g.fillRoundedRect(box, pad);
    // The box hugs the measured text, but the layout is placed by its full wrapping width, because
    // centre alignment sets the lines within that width.
    g.drawTextLayout(layout, {picture.midX() - options.width / 2, box.minY() + pad});
}

void PlayerLayer::describeInto(DescribeNode& node) const {
    if (auto frame = currentFrame()) node.addWord("frame=" + frame->time.description());
    if (showsAudioOnlyPlaceholder()) node.addWord("audioOnly");
    if (auto caption = captionText()) node.addWord("caption=" + DescribeNode::quoted(*caption));
}

}  // namespace platform
