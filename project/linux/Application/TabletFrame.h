#pragma once

#include <cstdint>

struct TabletFrameImage;

// Lays the tablet frame image over the whole render rectangle of a drawn frame, as the phone's
// image view on top of the game view does. Loads its texture on first use; nothing is drawn
// when the image was not found or cannot be decoded.
void DrawTabletFrame(TabletFrameImage& image, int width, int height);
