#pragma once

#include <cstdint>

#include "NPVector2.h"

class NPGUIControl;

/// A deferred GUI message: what the desktop does to a control once its update has finished.
/// The control is kept as a pointer of its own type, so it survives 64-bit builds whole.
class NPGUIMsg {
public:
    /// Message types; any other value is ignored.
    enum Type : uint32_t {
        kDelete = 0,
        kFocus = 1,
        kCapture = 2,
        kShow = 9,
        kHide = 10,
        kShowAnim = 11,
        kHideAnim = 12,
        kDeadAnim = 13,
    };

    NPGUIMsg(NPGUIControl* control, uint32_t type, uint32_t param1 = 0, uint32_t param2 = 0)
        : mControl(control), mType(type), mParam1(param1), mParam2(param2) {}

    /// Not owned; the poster keeps it alive until the queue has run.
    NPGUIControl* mControl;
    uint32_t mType;
    /// No message type reads them; posters pass 0.
    uint32_t mParam1;
    uint32_t mParam2;
};

/// Event words that carry something other than their declared type: a control in a pointer-wide
/// parameter, a scroll value in the first word of a global position. They are copied bit for bit,
/// never cast, so neither a pointer is cut to 32 bits nor an integer turned into a float value.
namespace NPGUIWord {

/// The control carried by an event parameter (ChildAdd and ChildDel: the child).
NPGUIControl* ToControl(uintptr_t word);
/// The parameter word that carries a control.
uintptr_t FromControl(const NPGUIControl* control);
/// VScrollChanged and HScrollChanged: the signed 32-bit scroll value in the global position's x.
void SetScrollValue(NPVector2& global, int32_t value);
int32_t GetScrollValue(const NPVector2& global);

} // namespace NPGUIWord
