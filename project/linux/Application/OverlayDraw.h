#pragma once

#include <cstdint>
#include <string>

// Drawing helpers of the overlays laid over the game: images from the content folder, flat
// rectangles, an activity indicator and one-line text, all through the sprite batcher in render
// pixels (origin top left). Everything queued is drawn by the caller's flush.
namespace overlay {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// An image of the content folder in the sprite texture table. A missing image has zero sizes and
// draws nothing.
struct Image {
    uint32_t texture = 0xFFFFFFFFu;
    float width = 0.0f;  // image pixels
    float height = 0.0f; // image pixels
    float u = 0.0f;      // right edge of the image in its power-of-two texture
    float v = 0.0f;      // bottom edge
    bool Loaded() const { return width > 0.0f && height > 0.0f; }
};

// Loads "folder + file" (e.g. "LoadingTextures/", "loading_01.png") synchronously; an empty
// image when the texture table does not exist or the file cannot be decoded.
Image LoadImage(const char* folder, const char* file);
void DrawImage(const Image& image, const Rect& rect, float alpha);
// A flat rectangle of the colour (0..1 channels), blended by its alpha.
void DrawColorRect(const Rect& rect, float r, float g, float b, float a);
// The white activity indicator: twelve spokes around the centre, the brightest one turning once
// a second.
void DrawActivityIndicator(float centreX, float centreY, float size, int64_t nowMs);
// Width in pixels of a UTF-8 text on one line in the first system font at the pixel size.
float MeasureText(const std::string& text, int32_t size);
// The height in pixels one line of text takes at the pixel size, its descenders included.
float LineHeight(int32_t size);
// One line of UTF-8 text in the first system font, white, top-left at (x, y).
void DrawText(const std::string& text, int32_t size, float x, float y, float r = 1.0f, float g = 1.0f,
              float b = 1.0f);
// Flushes what was queued.
void Flush();

} // namespace overlay
