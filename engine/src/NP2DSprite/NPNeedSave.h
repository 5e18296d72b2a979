#pragma once

/// Marker base of things an editor can save back (sprite files, GUI windows). It carries nothing.
class NPNeedSave {
public:
    virtual ~NPNeedSave() = default;
};
