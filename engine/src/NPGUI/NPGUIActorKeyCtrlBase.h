#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "NPGUIEventHandler.h"
#include "NPObjectRef.h"

class NPGUIControl;

/// Plays key-frame animations on one control: a clock in whole milliseconds, counted in key
/// frames of 33 ms, a list of key frame numbers, and the derived class's values applied by
/// UpdateControl each frame. Three handlers, owned by the controller, hear when it starts, when it
/// stops (by SetPlay or at the end) and each time a looping pass starts over. A handler may clear,
/// refill or restart its own controller from inside its call: a handler replaced during a call is
/// kept until the call has returned.
class NPGUIActorKeyCtrlBase : public NPObjectRef {
public:
    /// Milliseconds per key frame.
    static constexpr uint32_t kFrameMs = 33;

    /// control: the control animated; not owned.
    explicit NPGUIActorKeyCtrlBase(NPGUIControl* control);
    ~NPGUIActorKeyCtrlBase() override;
    NPGUIActorKeyCtrlBase(const NPGUIActorKeyCtrlBase&) = delete;
    NPGUIActorKeyCtrlBase& operator=(const NPGUIActorKeyCtrlBase&) = delete;

    /// Stops without a handler and rewinds the clock.
    virtual void Reset();
    /// Reset, drops the three handlers, the frames and both flags.
    void Clear();
    /// Clear but for the play and stop handlers, which stay as they are.
    virtual void ClearKeys();
    /// Advances the clock by seconds and applies the values; nothing while stopped.
    virtual void Update(float seconds);
    /// Writes the values at the current frame into the control.
    virtual void UpdateControl() = 0;

    /// Starts (play handler) or stops (stop handler); nothing when already in that state. The
    /// clock is not rewound: a controller stopped and started again continues where it was.
    void SetPlay(bool play);
    bool GetPlay() const { return mPlaying; }
    /// The first key after the current frame; -1 when none.
    int32_t GetNextFrameIndex() const;

    bool GetLoop() const { return mLoop; }
    bool GetSoft() const { return mSoft; }
    uint32_t GetCurFrame() const { return mCurFrame; }
    uint32_t GetElapsed() const { return mElapsed; }
    uint32_t GetPrevElapsed() const { return mPrevElapsed; }
    NPGUIControl* GetControl() const { return mControl; }
    /// Key frame numbers; owners without a loader append to it directly.
    std::vector<uint32_t>& GetFrames() { return mFrames; }
    const std::vector<uint32_t>& GetFrames() const { return mFrames; }

    /// Each setter takes ownership and deletes the handler it replaces; null removes it.
    void SetPlayHandler(std::unique_ptr<NPGUIEventHandler> handler);
    void SetStopHandler(std::unique_ptr<NPGUIEventHandler> handler);
    void SetLoopHandler(std::unique_ptr<NPGUIEventHandler> handler);
    /// Gives the stop handler up without deleting it, leaving none; a caller that takes the
    /// running handler keeps it alive until that call returns.
    std::unique_ptr<NPGUIEventHandler> TakeStopHandler() { return std::move(mStopHandler); }
    NPGUIEventHandler* GetPlayHandler() const { return mPlayHandler.get(); }
    NPGUIEventHandler* GetStopHandler() const { return mStopHandler.get(); }
    NPGUIEventHandler* GetLoopHandler() const { return mLoopHandler.get(); }

protected:
    /// The keys around the current frame: from is the last key at or before it; to is the next
    /// key, or from itself when there is none; t the fraction of the way from one to the other.
    struct KeySpan {
        size_t from = 0;
        size_t to = 0;
        float t = 0.0f;
        bool HasNext() const { return to != from; }
    };
    /// False when no key lies at or before the current frame (or there are no keys).
    bool FindKeys(KeySpan& span) const;
    /// Whether a value list can be read with the spans FindKeys gives: one value per key. A list
    /// of any other length (a damaged layout) is left alone rather than read past its end.
    template <class T> bool Fits(const std::vector<T>& values) const {
        return values.size() == mFrames.size();
    }
    /// The weight of the next key: the ease-out sine of t, or t itself.
    static float Ease(float t, bool soft);

    bool mLoop = false;
    bool mSoft = false;
    std::vector<uint32_t> mFrames;

private:
    void Replace(std::unique_ptr<NPGUIEventHandler>& slot, std::unique_ptr<NPGUIEventHandler> handler);
    /// Calls the handler in slot, if any, with {sender: the control}.
    void Call(const std::unique_ptr<NPGUIEventHandler>& slot);

    bool mPlaying = false;
    uint32_t mCurFrame = 0;
    uint32_t mPrevElapsed = 0;
    uint32_t mElapsed = 0;
    NPGUIControl* mControl; // not owned
    std::unique_ptr<NPGUIEventHandler> mPlayHandler;
    std::unique_ptr<NPGUIEventHandler> mStopHandler;
    std::unique_ptr<NPGUIEventHandler> mLoopHandler;
    /// Handlers replaced while a handler call is under way, deleted when the outermost returns.
    std::vector<std::unique_ptr<NPGUIEventHandler>> mRetired;
    int mCallDepth = 0;
};
