#pragma once

#include "DeviceType.h"

#include <cstdint>
#include <optional>

// One touch as the shell sees it, before it is handed to the framework application.
enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct TouchSample {
    TouchPhase phase = TouchPhase::Began;
    uint32_t id = 0;
    DevicePoint location;         // render pixels, origin top left
    DevicePoint previousLocation; // where the touch was at its previous report
};

// The arguments of Zudad::App::ProcessInput.
struct TouchInput {
    uint16_t type = 0; // 0 down, 1 move, 2 up
    uint32_t id = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t previousX = 0;
    int16_t previousY = 0;
};

// 0 began, 1 moved, 2 ended or cancelled; nothing for a stationary touch, which is not reported.
std::optional<uint16_t> TouchTypeForPhase(TouchPhase phase);

// Truncates toward zero (10.9 gives 10, -0.5 gives 0) and saturates at the signed 16-bit range
// so that a far-off pointer cannot wrap around to the other side of the screen. NaN gives 0.
int16_t TouchCoordinate(float pixels);

// The input for one sample: points through ToGamePoint, phase to type, coordinates truncated.
std::optional<TouchInput> MakeTouchInput(const TouchSample& sample);

// Maps a point in window coordinates to render pixels. The drawable may be larger than the
// window (high-density screens), and the picture lies in it where FitRenderRect puts the viewport:
// scaled to fit and centred. Points on the bars beside the picture map outside the render rectangle.
DevicePoint WindowToRenderPoint(DevicePoint window, DeviceSize windowSize, DeviceSize drawableSize,
                                DeviceSize renderSize);
