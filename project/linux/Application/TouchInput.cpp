/*
 * Turns touches as the shell sees them into the numbers the game's input call takes. Window points
 * first become render pixels through WindowToRenderPoint; a sample in render pixels then goes
 * through MakeTouchInput, which picks the type, converts both points and narrows them to 16 bits.
 * The functions keep no state.
 */
#include "TouchInput.h"

#include <cmath>
#include <limits>

#include "HostNumbers.h"

std::optional<uint16_t> TouchTypeForPhase(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return 0;
        case TouchPhase::Moved:
            return 1;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            return 2;
        case TouchPhase::Stationary:
            break;
    }
    return std::nullopt;
}

int16_t TouchCoordinate(float pixels) {
    return host::SaturatedInteger<int16_t>(pixels);
}

std::optional<TouchInput> MakeTouchInput(const TouchSample& sample) {
    std::optional<uint16_t> type = TouchTypeForPhase(sample.phase);
    // A stationary touch stops here, so callers must expect an empty result and skip it.
    if (!type) {
        return std::nullopt;
    }
    DevicePoint location = ToGamePoint(sample.location);
    DevicePoint previous = ToGamePoint(sample.previousLocation);
    TouchInput input;
    input.type = *type;
    input.id = sample.id;
    input.x = TouchCoordinate(location.x);
    input.y = TouchCoordinate(location.y);
    input.previousX = TouchCoordinate(previous.x);
    input.previousY = TouchCoordinate(previous.y);
    return input;
}

DevicePoint WindowToRenderPoint(DevicePoint window, DeviceSize windowSize, DeviceSize drawableSize,
                                DeviceSize renderSize) {
    // An empty window size would divide by zero, so that axis is then taken as unscaled.
    float scaleX = windowSize.width > 0.0f ? drawableSize.width / windowSize.width : 1.0f;
    float scaleY = windowSize.height > 0.0f ? drawableSize.height / windowSize.height : 1.0f;
    const DeviceRect fit = FitRenderRect(drawableSize, renderSize);
    const float scale = renderSize.width > 0.0f && fit.width > 0.0f ? fit.width / renderSize.width : 1.0f;
    // The picture's top edge, counted from the surface's top as window points are.
    const float top = drawableSize.height - fit.y - fit.height;
    // With a window of 800 x 600, a drawable of 1600 x 1200 and a render size of 800 x 480, the
    // picture is 1600 x 960 with bars of 120. Window point (400, 300) becomes (800, 600) in the
    // drawable, then (400, 240), the picture's centre. Point (0, 0) gives y = -60, on the upper
    // bar.
    return {(window.x * scaleX - fit.x) / scale, (window.y * scaleY - top) / scale};
}
