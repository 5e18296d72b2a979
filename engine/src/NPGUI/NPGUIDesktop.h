#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NPGUIMsg.h"
#include "NPGUIPanel.h"

class NPGUIWindow;
struct NPGUIDesktopHook;

/// The root of the GUI tree, covering the whole screen, and the GUI's central state: the focus
/// control, the control that holds the tracked touch (capture), the control that has claimed the
/// current drag (event control), the stack of modal windows and the queue of deferred messages.
/// Deletions and focus changes asked for while the tree is walked go through the queue, which
/// runs at the end of each Update. One instance, made by Init and ended by ShutDown.
class NPGUIDesktop : public NPGUIPanel {
public:
    NP_DECLARE_RTTI

    /// Makes a page window of the right class for AddWindowFromFile.
    using WindowCreator = NPGUIWindow* (*)();

    /// Null before Init and after ShutDown.
    static NPGUIDesktop* sInstance;

    /// Creates the desktop when there is none.
    static void Init();
    /// Deletes the desktop with every window still on it; returns 0.
    static int ShutDown();

    ~NPGUIDesktop() override;

    /// Loads a window (the creator's, else a plain one) from a layout file, or from its ".bin"
    /// twin when binary loading is on, and adds it behind the open windows. Null when the file
    /// cannot be loaded; the window made for it is then deleted.
    NPGUIWindow* AddWindowFromFile(const std::string& name, WindowCreator creator = nullptr);

    /// Queues a copy of the message.
    void PostGUIMsg(const NPGUIMsg& msg);
    /// Carries out the queue in posting order, including messages posted meanwhile, and empties it.
    void ProcGUIMsg();
    size_t GetQueuedMsgCount() const { return mMessages.size(); }

    NPGUIControl* GetFocusCtrl() const { return mFocusCtrl; }
    /// Moves the focus (null clears it), releasing a capture held by another control first.
    void SetFocusCtrl(NPGUIControl* control);
    NPGUIControl* GetCatchCtrl() const { return mCatchCtrl; }
    /// Moves the capture (null releases it); a new holder also takes the focus.
    void SetCatchCtrl(NPGUIControl* control);
    NPGUIControl* GetEventCtrl() const { return mEventCtrl; }
    /// Only stores the pointer.
    void SetEventCtrl(NPGUIControl* control) { mEventCtrl = control; }

    /// The top of the modal stack, or null.
    NPGUIWindow* GetModalTop() const;
    /// Pushes a window (or moves it) to the top of the modal stack, to the front and into focus.
    void AddModalWnd(NPGUIWindow* window);
    /// Takes a window off the modal stack; the focus stays.
    void DelModalWnd(NPGUIWindow* window);
    const std::vector<NPGUIWindow*>& GetModalList() const { return mModalList; }

    /// The tree's update, then the deferred messages.
    void Update(float seconds) override;
    void Render() override;
    void OnChildAdd(NPGUIEventArgs& args) override;
    void OnChildDel(NPGUIEventArgs& args) override;
    /// A control left the tree somewhere below: drop the focus, capture and drag it held.
    void OnEventChildDel(NPGUIEventArgs& args) override;

private:
    /// What the control base asks of the desktop, installed while the instance exists.
    static const NPGUIDesktopHook sHook;

    NPGUIDesktop();

    /// The control is going away: forget it everywhere without notifying anyone.
    void ForgetControl(NPGUIControl* control);
    void CarryOut(const NPGUIMsg& msg);

    NPGUIControl* mFocusCtrl = nullptr;   // not owned
    NPGUIControl* mCatchCtrl = nullptr;   // not owned
    NPGUIControl* mEventCtrl = nullptr;   // not owned
    std::vector<NPGUIWindow*> mModalList; // oldest first; not owned
    std::vector<NPGUIMsg> mMessages;
    bool mProcessing = false;
};
