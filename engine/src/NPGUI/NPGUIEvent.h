#pragma once

#include <cstdint>

#include "NPVector2.h"

class NPGUIControl;
class NPGUIActorRef;

/// GUI event codes. Controls raise them through HandleEvent, which calls the handler named after
/// the event and passes the event on to the parents. Unscoped so that code outside the toolkit
/// can write the bare name; inside a control, where Show and Hide also name member functions,
/// write NPGUIEventType::Show.
enum NPGUIEventType : uint32_t {
    ChildAdd = 0x142,
    ChildDel = 0x143,
    Activate = 0x147,
    Deactive = 0x148,
    Show = 0x149,
    Hide = 0x150,
    RenderPTChanged = 0x153,
    ClientSZChanged = 0x154,
    RenderSZChanged = 0x155,
    ClientPDChanged = 0x156,
    RenderBack = 0x157,
    RenderFore = 0x158,
    RenderTail = 0x159,
    MouseDown = 0x301,
    MouseRise = 0x302,
    MouseDrag = 0x304,
    MouseClick = 0x308,
    GainFocus = 0x401,
    LostFocus = 0x402,
    GainCatch = 0x403,
    LostCatch = 0x404,
    DragItem = 0x501,
    DragOver = 0x503,
    DragDrop = 0x506,
    AnimPlay = 0x601,
    AnimStop = 0x602,
    AnimFire = 0x603,
    ButtonClick = 0x1101,
    ToggleClick = 0x1201,
    SwitchChanged = 0x1210,
    SliderChanged = 0x1211,
    SwiperChanged = 0x1212,
    RadioBoxChanged = 0x1301,
    CheckBoxChanged = 0x1401,
    EditBoxTextChanged = 0x1501,
    EditBoxEnter = 0x1502,
    ListBoxSelection = 0x1601,
    ListBoxItemShow = 0x1602,
    ListBoxHeadShow = 0x1603,
    ListBoxTailShow = 0x1604,
    VScrollChanged = 0x1901,
    HScrollChanged = 0x1902,
    ProgressChanged = 0x2201,
    ProgressDone = 0x2202,
};

/// Arguments of every GUI event. The sender stays the raising control while the event bubbles.
/// Handlers reach the extended records below by a cast chosen by the event type.
class NPGUIEventArgs {
public:
    NPGUIEventArgs() = default;
    NPGUIEventArgs(NPGUIControl* sender_, uintptr_t param1_ = 0, uintptr_t param2_ = 0)
        : sender(sender_), param1(param1_), param2(param2_) {}
    virtual ~NPGUIEventArgs() = default;

    NPGUIControl* sender = nullptr;
    /// ChildAdd and ChildDel: the child; otherwise event-specific, usually 0.
    uintptr_t param1 = 0;
    /// ChildAdd: the at-back flag of AddChild; otherwise event-specific, usually 0.
    uintptr_t param2 = 0;
};

/// Pointer events (MouseDown, MouseRise, MouseDrag, MouseClick).
class NPGUIMouseEventArgs : public NPGUIEventArgs {
public:
    NPGUIMouseEventArgs() = default;
    NPGUIMouseEventArgs(NPGUIControl* sender_, const NPVector2& global_, const NPVector2& local_)
        : NPGUIEventArgs(sender_), global(global_), local(local_) {}

    /// The touch in screen pixels.
    NPVector2 global;
    /// The touch minus the control's absolute position.
    NPVector2 local;
};

/// Animation events (AnimPlay, AnimStop, AnimFire and the key-frame handlers).
class NPGUIAnimationEventArgs : public NPGUIEventArgs {
public:
    NPGUIAnimationEventArgs() = default;
    NPGUIAnimationEventArgs(NPGUIControl* sender_, NPGUIActorRef* anim_, uint32_t eventType_)
        : NPGUIEventArgs(sender_), anim(anim_), eventType(eventType_) {}

    /// The fire animation; null for a key-frame animation.
    NPGUIActorRef* anim = nullptr;
    /// The event that started the fire animation; 0 for a key-frame animation.
    uint32_t eventType = 0;
};

/// Focus and capture events (GainFocus, LostFocus, GainCatch, LostCatch).
class NPGUIFocusEventArgs : public NPGUIEventArgs {
public:
    NPGUIFocusEventArgs() = default;
    NPGUIFocusEventArgs(NPGUIControl* sender_, NPGUIControl* other_)
        : NPGUIEventArgs(sender_), other(other_) {}

    /// The control that loses or gains at the same time; may be null.
    NPGUIControl* other = nullptr;
};
