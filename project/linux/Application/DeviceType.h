#pragma once

// The five device classes the whole program renders at, and the helpers that convert between
// the screen's points and the game's pixels. Sizes and rectangles are floats; callers convert
// them to integers by truncation.

struct DevicePoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct DeviceSize {
    float width = 0.0f;
    float height = 0.0f;
};

struct DeviceRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// Landscape pixel size of a class (1 to 5); (0, 0) for any other value, which has no size.
DeviceSize DeviceClassPixels(int deviceClass);

// Chooses the class GetDeviceType reports (--device-class). A value outside 1..5 is ignored.
// The cached class is dropped, so the next GetDeviceType computes it again.
void SetDeviceClass(int deviceClass);

// The device class, computed on the first call and cached. Without SetDeviceClass it is class 2,
// the retina phone the content was authored for.
int GetDeviceType();

DeviceSize GetScreenSizeInPixels();
// (0, 0, width, height) of the current class.
DeviceRect GetRenderRectInPixels();
// Where the render rectangle lies on a surface of another size: scaled to fit, centred, its aspect
// kept, in whole pixels of the surface with the origin at the bottom left (as glViewport takes it).
// Without a size on either side, the render rectangle at the origin.
DeviceRect FitRenderRect(DeviceSize surface, DeviceSize render);
// Touch points already arrive in pixels, so the point comes back unchanged.
DevicePoint ToGamePoint(DevicePoint point);
// Pixels to points: every field divided by scale.
DeviceRect ToViewRectInPoints(DeviceRect rect, float scale);
