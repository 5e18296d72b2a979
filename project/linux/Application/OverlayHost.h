#pragma once

// The overlays' views lie on the root view in the order they were added; the root view's owner
// (the application delegate) keeps that order, draws them and answers the overlays' requests.
enum class OverlayKind { Loading, NetLoading, FontNotice, WebNotice };

class OverlayHost {
public:
    virtual ~OverlayHost() = default;
    // Whether the root view and everything below it take touches.
    virtual void SetInteraction(bool enabled) = 0;
    // Adds the overlay's view on top of the root view (an added view moves to the top).
    virtual void AddOverlayView(OverlayKind kind) = 0;
    virtual void RemoveOverlayView(OverlayKind kind) = 0;
};
