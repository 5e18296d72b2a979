#pragma once

/// Start and end of the text renderer for the frame work: creates and deletes the single
/// NPFontImpl instance.
class NPFTDraw {
public:
    static void Init();
    static void ShutDown();
};
