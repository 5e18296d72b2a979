#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NP2DSRenderPool.h"
#include "NPColor.h"
#include "NPGUIActorKeyCtrlMove.h"
#include "NPGUIActorKeyData.h"
#include "NPGUIEvent.h"
#include "NPGUIFrameRef.h"
#include "NPGUIUnit.h"
#include "NPMatrix4x4.h"
#include "NPObjectNEK.h"
#include "NPOldActorRef.h"
#include "NPRect.h"
#include "NPVector2.h"
#include "NPVector3.h"
#include "NPXmlNode.h"

class NPGUIActorRef;
class NPGUIWindow;
class NPIDAllocator;
class NPStream;

/// The node of the retained GUI tree: identity, the parent link and the ordered children, unit
/// layout, appearance, behaviour flags, pointer state and fire animations. Events arrive through
/// HandleEvent, which starts the control's fire animations for the event, calls the handler named
/// after it (OnEventButtonClick for ButtonClick) and passes the event to the parent, up to the
/// root; nothing stops it. Main thread only.
///
/// Ownership: a control owns its children. A control in a tree goes away through its parent's
/// DelChild with destroy, its parent's destruction or the desktop's deferred delete; deleting it
/// directly detaches it from its parent first, so no parent keeps a dangling child.
class NPGUIControl : public NPObjectNEK {
public:
    NP_DECLARE_RTTI

    /// Children, front (top of the z-order: hit first, drawn last) first.
    using ChildList = std::vector<NPGUIControl*>;
    using FireAnimList = std::vector<NPGUIActorRef*>;

    static constexpr uint32_t kNoID = NPObjectNEK::kInvalidID;
    /// A touch moves more than this many pixels from its down position along an axis before the
    /// control reports it as a drag.
    static constexpr float kDragThreshold = 8.0f;

    /// Alignment of a control in its parent's padded area (AlignHorz, AlignVert).
    enum Align : uint8_t { kAlignNone = 0, kAlignNear = 1, kAlignCenter = 2, kAlignFar = 3 };

    explicit NPGUIControl(NPGUIWindow* ownerWindow = nullptr);
    ~NPGUIControl() override;
    NPGUIControl(const NPGUIControl&) = delete;
    NPGUIControl& operator=(const NPGUIControl&) = delete;

    // ---- Per-class templates (the base keeps none) ----------------------------------------
    /// A copy of the class's template list.
    virtual std::vector<NPGUIControl*> GetTemplateList() const;
    /// Makes a template of the class from a clone of this control; null when the class keeps no
    /// templates or one of that name exists.
    virtual NPGUIControl* AddTemplate();
    /// Withdraws this control from its class's templates (it lives on until they are deleted).
    virtual void DelTemplate();
    /// The class's first template of that name, or null.
    virtual NPGUIControl* GetTemplate(const std::string& name) const;

    // ---- Invalidation ---------------------------------------------------------------------
    /// Marks every cached absolute value stale and asks for a redraw.
    virtual void Recalc();
    /// Sets the redraw flag.
    virtual void Redraw();
    /// Re-resolves texts; the base only redraws.
    virtual void Retext();
    /// Turns older-layout records into the current form: the older position and size into
    /// units, a root into a template, the older animation records into fire animations; then
    /// the children.
    virtual void Convert();
    /// Recalc on this control and its whole subtree, children from the front.
    void RecalcRecur();
    /// Sets the relayout flag.
    void Invalid();
    /// Runs the layout now and clears the relayout flag.
    void Refresh();

    // ---- Hit testing (points in screen pixels) ---------------------------------------------
    virtual bool HitTest(const NPVector2& point) const;
    virtual bool HitMask(const NPVector2& point) const;
    /// The control that takes a touch at the point: the topmost visible, enabled descendant that
    /// is hit and accepts hits, else this control when it does; null when none.
    NPGUIControl* GetControlAtPosition(const NPVector2& point);

    // ---- Layout ---------------------------------------------------------------------------
    virtual void PerformLayout();
    virtual void LayoutAlignHorz();
    virtual void LayoutAlignVert();

    // ---- Frame --------------------------------------------------------------------------------
    /// Advances the playing fire animations, lays out when asked to, updates itself and then its
    /// visible children.
    virtual void Update(float seconds);
    /// Draws the control and its subtree: records the pools when the control changed, else
    /// replays them; back pool, fire animations, fore pool, children, tail pool.
    virtual void Render();
    /// Delivers an event: own fire animations (on the sender only), the handler, then the parent.
    virtual void HandleEvent(uint32_t type, NPGUIEventArgs& args);
    /// The properties were applied from a layout or a clone: sound ids, loaded id.
    virtual void OnLoadProperty(NPGUIEventArgs& args);
    virtual void OnLoadChildren(NPGUIEventArgs& args);

    // ---- Base handlers: each does its own work, then raises its event -------------------------
    virtual void OnChildAdd(NPGUIEventArgs& args);
    virtual void OnChildDel(NPGUIEventArgs& args);
    virtual void OnActivate(NPGUIEventArgs& args);
    virtual void OnDeactive(NPGUIEventArgs& args);
    virtual void OnShow(NPGUIEventArgs& args);
    virtual void OnHide(NPGUIEventArgs& args);
    virtual void OnRenderPTChanged(NPGUIEventArgs& args);
    virtual void OnClientSZChanged(NPGUIEventArgs& args);
    virtual void OnRenderSZChanged(NPGUIEventArgs& args);
    virtual void OnClientPDChanged(NPGUIEventArgs& args);
    virtual void OnGainFocus(NPGUIEventArgs& args);
    virtual void OnLostFocus(NPGUIEventArgs& args);
    virtual void OnGainCatch(NPGUIEventArgs& args);
    virtual void OnLostCatch(NPGUIEventArgs& args);
    /// Pointer handlers, called by the touch routing on the captured control with an
    /// NPGUIMouseEventArgs.
    virtual void OnMouseDown(NPGUIEventArgs& args);
    virtual void OnMouseRise(NPGUIEventArgs& args);
    virtual void OnMouseDrag(NPGUIEventArgs& args);
    virtual void OnMouseClick(NPGUIEventArgs& args);
    virtual void OnDragItem(NPGUIEventArgs& args);
    virtual void OnDragOver(NPGUIEventArgs& args);
    virtual void OnDragDrop(NPGUIEventArgs& args);
    /// Animation handlers take an NPGUIAnimationEventArgs.
    virtual void OnAnimPlay(NPGUIEventArgs& args);
    virtual void OnAnimStop(NPGUIEventArgs& args);
    virtual void OnAnimFire(NPGUIEventArgs& args);

    // ---- Frame hooks ----------------------------------------------------------------------------
    virtual void UpdateInvalid();
    virtual void UpdateSelf(float seconds);
    virtual void RenderBack();
    virtual void RenderFore();
    virtual void RenderTail();
    virtual void RenderList();
    virtual void RenderAnim();
    /// Called last when properties are applied; nothing in the toolkit.
    virtual void ZoomByGlobalCoef();

    // ---- Event handlers: empty in the base; classes and windows override them ---------------
    virtual void OnEventChildAdd(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventChildDel(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventActivate(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventDeactive(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventShow(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventHide(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventRenderPTChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventRenderSZChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventClientSZChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventClientPDChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventRenderBack(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventRenderFore(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventRenderTail(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventGainFocus(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventLostFocus(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventLostCatch(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventGainCatch(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventMouseDown(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventMouseRise(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventMouseDrag(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventMouseClick(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventDragItem(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventDragOver(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventDragDrop(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventAnimPlay(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventAnimStop(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventAnimFire(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventButtonClick(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventToggleClick(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventSwitchChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventSliderChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventSwiperChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventRadioBoxChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventCheckBoxChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventEditBoxTextChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventEditBoxEnter(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventVScrollChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventHScrollChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventProgressChanged(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventProgressDone(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventListBoxSelection(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventListBoxItemShow(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventListBoxHeadShow(NPGUIEventArgs& args) { (void)args; }
    virtual void OnEventListBoxTailShow(NPGUIEventArgs& args) { (void)args; }

    // ---- Tree -------------------------------------------------------------------------------------
    /// Inserts a control (taking ownership), first removing it from another parent. Nothing for
    /// null or a control already a child. atBack: behind its group instead of in front of it.
    void AddChild(NPGUIControl* child, bool atBack = false);
    /// Unlinks a child; with destroy deletes it, or has the desktop delete it after the update
    /// when it holds the touch capture. With destroy a control that is no child is deleted too
    /// (and leaves its own parent first).
    void DelChild(NPGUIControl* child, bool destroy);
    /// DelChild with destroy for every child.
    void DelChildren();
    /// Moves the control to the front of its parent's children, behind the parent's AlwaysTop
    /// children unless it has the flag too. No event.
    void BringToFront();
    /// Moves a child before the place reached by stepping index (read as signed) from the
    /// front; negative steps run backwards from the end (-1: last). No event.
    void SetChildIndex(NPGUIControl* child, uint32_t index);
    /// 0-based position from the front; -1 when not a child.
    int32_t GetChildIndex(const NPGUIControl* child) const;
    /// The first descendant of that name, depth first, children from the front; null when none.
    NPGUIControl* RecChildByName(const std::string& name) const;
    /// True when c is the parent, the parent's parent and so on.
    bool WasAncestor(const NPGUIControl* c) const;
    /// True when c lies anywhere in the subtree below this control.
    bool WasDescendant(const NPGUIControl* c) const;
    /// The nearest window going up from this control (this one included); null when none.
    NPGUIWindow* GetTopWindow() const;
    /// Gives ids from the table to every control of the subtree that has none.
    void SetIDRecur(NPIDAllocator* ids);
    /// Returns the ids of the subtree to the table.
    void DelIDRecur(NPIDAllocator* ids);

    NPGUIControl* GetParent() const { return mParent; }
    const ChildList& GetChildren() const { return mChildren; }
    NPGUIWindow* GetOwnerWindow() const { return mOwnerWindow; }
    void SetOwnerWindow(NPGUIWindow* window) { mOwnerWindow = window; }

    // ---- Visibility, focus, animations ------------------------------------------------------
    void Show(bool withAnim);
    void Hide(bool withAnim);
    /// Key-frame animations: without key data these take their fallbacks (show, hide, deferred
    /// delete, nothing).
    void SetShowAnimPlay();
    void SetHideAnimPlay();
    /// Stops the key animation as the move control's Clear does, keeping this control's own play
    /// and stop handlers (bound to nothing) for its next animation.
    void StopKeyAnim();
    void SetDeadAnimPlay();
    void SetDownAnimPlay();
    void SetRiseAnimPlay();
    void SetUserAnimPlay();
    void OnPlayShowAnim(NPGUIEventArgs& args);
    void OnStopShowAnim(NPGUIEventArgs& args);
    void OnStopHideAnim(NPGUIEventArgs& args);
    void OnStopDeadAnim(NPGUIEventArgs& args);
    /// Asks the desktop to move the focus here after the current update.
    void ReqFocus();
    /// Appends a fire animation and takes ownership; ignores null and one already listed.
    void AddFireAnim(NPGUIActorRef* anim);
    void DelFireAnimList();
    const FireAnimList& GetFireAnimList() const { return mFireAnims; }

    // ---- Template marks ---------------------------------------------------------------------------
    /// Sets TemplateLink on the control and every descendant.
    void SetTemplateLink(bool link);
    /// Clears TemplateLink and TemplateLinkCtrl on the control and every descendant.
    void DelTemplateLink();

    // ---- Geometry ------------------------------------------------------------------------------
    const NPGUIUnitVec2& GetRenderPT() const { return mRenderPT; }
    const NPGUIUnitVec2& GetRenderSZ() const { return mRenderSZ; }
    /// Unit setters: store and, when different, raise the changed event.
    void SetRenderPT(const NPGUIUnitVec2& pt);
    void SetRenderSZ(const NPGUIUnitVec2& sz);
    void SetRenderUnitX(const NPGUIUnit& x);
    void SetRenderUnitY(const NPGUIUnit& y);
    void SetRenderUnitW(const NPGUIUnit& w);
    void SetRenderUnitH(const NPGUIUnit& h);
    /// Pixel setters: the vector becomes pure scale units (offsets 0) for its new pixel value.
    void SetRenderRealX(float x);
    void SetRenderRealY(float y);
    void SetRenderRealW(float w);
    void SetRenderRealH(float h);
    /// RenderPT in pixels (with AcceptPTLS), relative to the parent.
    NPVector2 GetRenderRealPT() const;
    /// RenderSZ in pixels (with AcceptSZLS), unscaled.
    NPVector2 GetRenderRealSZ() const;
    const NPGUIUnitVec2& GetLoadedSZ() const { return mLoadedSZ; }
    void SetLoadedSZ(const NPGUIUnitVec2& sz) { mLoadedSZ = sz; }
    const NPRect& GetClientPD() const { return mClientPD; }
    /// Padding in pixels; a change redraws and relayouts and raises ClientPDChanged.
    void SetClientPD(const NPRect& padding);
    uint8_t GetAlignHorz() const { return mAlignHorz; }
    void SetAlignHorz(uint8_t align);
    uint8_t GetAlignVert() const { return mAlignVert; }
    void SetAlignVert(uint8_t align);
    const NPVector2& GetPivot() const { return mPivot; }
    void SetPivot(const NPVector2& pivot);
    const NPVector2& GetScale() const { return mScale; }
    void SetScale(const NPVector2& scale);
    const NPVector3& GetAngle() const { return mAngle; }
    void SetAngle(const NPVector3& angle);
    const NPVector2& GetViewOffset() const { return mViewOffset; }
    void SetViewOffset(const NPVector2& offset);
    bool GetAcceptPTLS() const { return mAcceptPTLS; }
    void SetAcceptPTLS(bool perAxis);
    bool GetAcceptSZLS() const { return mAcceptSZLS; }
    void SetAcceptSZLS(bool perAxis);

    /// Cached absolute values; stale after Recalc.
    const NPVector2& GetRenderRealPTAbs() const;
    const NPRect& GetClipedRealRTAbs() const;
    const NPVector2& GetRenderRealScale() const;
    const NPVector3& GetRenderRealAngle() const;
    const NPColor& GetRenderRealColor() const;
    /// The pixel size times the real scale.
    const NPVector2& GetRenderScaledSZ() const;
    /// The screen point a turned control is drawn about; computed on every call.
    NPVector2 GetRenderViewPivot() const;
    /// The control's own screen rectangle (absolute position, scaled size; whole pixels).
    NPRect GetRenderRealRTAbs() const;

    // ---- Appearance -----------------------------------------------------------------------------
    float GetAlpha() const { return mAlpha; }
    void SetAlpha(float alpha);
    const NPColor& GetColor() const { return mColor; }
    void SetColor(const NPColor& color);
    uint8_t GetDrawAlign() const { return mDrawAlign; }
    void SetDrawAlign(uint8_t drawAlign);
    bool GetDrawColor() const { return mDrawColor; }
    void SetDrawColor(bool drawColor);
    bool GetDrawFrame() const { return mDrawFrame; }
    void SetDrawFrame(bool drawFrame);
    bool GetDrawInner() const { return mDrawInner; }
    void SetDrawInner(bool drawInner);
    bool GetAcceptClip() const { return mAcceptClip; }
    void SetAcceptClip(bool clip);
    bool GetParentClip() const { return mParentClip; }
    void SetParentClip(bool clip);
    bool GetFireAnimClip() const { return mFireAnimClip; }
    void SetFireAnimClip(bool clip) { mFireAnimClip = clip; }

    // ---- Behaviour flags ------------------------------------------------------------------------
    bool GetEnable() const { return mEnable; }
    /// A change redraws (a disabled control is drawn grey).
    void SetEnable(bool enable);
    bool GetVisible() const { return mVisible; }
    /// Stores the flag only; Show and Hide are the operations that notify.
    void SetVisible(bool visible) { mVisible = visible; }
    bool GetAlwaysTop() const { return mAlwaysTop; }
    /// Stores the flag; the place among the siblings changes at the next insertion or
    /// BringToFront.
    void SetAlwaysTop(bool alwaysTop) { mAlwaysTop = alwaysTop; }
    bool GetAcceptHits() const { return mAcceptHits; }
    void SetAcceptHits(bool acceptHits) { mAcceptHits = acceptHits; }
    bool GetAcceptMove() const { return mAcceptMove; }
    void SetAcceptMove(bool acceptMove) { mAcceptMove = acceptMove; }

    // ---- Identity and free data -------------------------------------------------------------
    /// The class name recorded by the layout tool (layout key "Control").
    const std::string& GetControl() const { return mControl; }
    void SetControl(const std::string& control) { mControl = control; }
    /// Marks a template control (layout key "Template"); named apart from the template lookup
    /// GetTemplate(name), which derived classes override.
    bool IsTemplate() const { return mTemplate; }
    void SetTemplate(bool isTemplate) { mTemplate = isTemplate; }
    bool GetTemplateLink() const { return mTemplateLink; }
    const std::string& GetTemplateLinkCtrl() const { return mTemplateLinkCtrl; }
    void SetTemplateLinkCtrl(const std::string& name) { mTemplateLinkCtrl = name; }
    /// Set by composite controls that build their own children: those are never loaded, saved
    /// or cloned, and take no ids.
    bool GetInternalChildren() const { return mInternalChildren; }
    void SetInternalChildren(bool internal) { mInternalChildren = internal; }
    const std::string& GetUserText() const { return mUserText; }
    void SetUserText(const std::string& text) { mUserText = text; }

    // ---- Sounds -------------------------------------------------------------------------------
    const std::string& GetShowSFXFile() const { return mShowSFXFile; }
    void SetShowSFXFile(const std::string& file) { mShowSFXFile = file; }
    const std::string& GetHideSFXFile() const { return mHideSFXFile; }
    void SetHideSFXFile(const std::string& file) { mHideSFXFile = file; }
    const std::string& GetDownSFXFile() const { return mDownSFXFile; }
    void SetDownSFXFile(const std::string& file) { mDownSFXFile = file; }
    const std::string& GetRiseSFXFile() const { return mRiseSFXFile; }
    void SetRiseSFXFile(const std::string& file) { mRiseSFXFile = file; }
    int16_t GetShowSFXID() const { return mShowSFXID; }
    int16_t GetHideSFXID() const { return mHideSFXID; }
    int16_t GetDownSFXID() const { return mDownSFXID; }
    int16_t GetRiseSFXID() const { return mRiseSFXID; }

    // ---- Pointer and frame state ------------------------------------------------------------------
    const NPVector2& GetDownPos() const { return mDownPos; }
    const NPVector2& GetPrevPos() const { return mPrevPos; }
    const NPVector2& GetCurPos() const { return mCurPos; }
    bool GetDragX() const { return mDragX; }
    bool GetDragY() const { return mDragY; }
    /// The next release on this control produces no click (a scrollable stopped by the touch).
    bool GetClickSuppress() const { return mClickSuppress; }
    void SetClickSuppress(bool suppress) { mClickSuppress = suppress; }
    bool NeedsRedraw() const { return mRedraw; }
    void ClearRedraw() { mRedraw = false; }
    bool NeedsRelayout() const { return mRelayout; }

    // ---- Properties: layout load and save, cloning, the control factory ------------------------
    /// Makes a new control of one class with its default constructor.
    using ControlFactory = NPGUIControl* (*)();
    /// Registers the factory of a class name, replacing an earlier one.
    static void AddControlFactory(const char* name, ControlFactory factory);
    /// A new control of the registered class, or null when the name is not registered.
    static NPGUIControl* NewControl(const char* name);
    /// Deepest nesting of controls a layout may hold; deeper files are refused.
    static constexpr int kMaxLoadDepth = 128;

    /// XML form: node is the control's own element. Each class reads or writes its base's values
    /// first, then its own as further child elements.
    virtual void LoadXmlProperty(TiXmlNode* node);
    virtual void SaveXmlProperty(TiXmlNode* node);
    /// Applies the loaded properties, then creates, loads and attaches the children of
    /// "Children"; elements of unregistered classes are skipped with their subtree.
    virtual void LoadXmlChildren(TiXmlNode* node);
    virtual void SaveXmlChildren(TiXmlNode* node);
    /// Layouts opened with their editor companion: editor keys come from editor (may be null).
    virtual void LoadXmlPropertyEx(TiXmlNode* node, TiXmlNode* editor);
    virtual void LoadXmlChildrenEx(TiXmlNode* node, TiXmlNode* editor);
    /// Binary form: the values in a fixed order, no names. The readers return false when the
    /// stream ended early or named a class that is not registered; the control is then only
    /// partly loaded and the caller gives it up.
    virtual bool LoadBinProperty(NPStream* stream);
    virtual void SaveBinProperty(NPStream* stream);
    virtual bool LoadBinChildren(NPStream* stream);
    virtual void SaveBinChildren(NPStream* stream);
    /// A new, unattached copy of the control and its subtree; null when the class is not
    /// registered. window is not used by the base.
    virtual NPGUIControl* Clone(NPGUIWindow* window);
    /// Turns this control into a copy of source: children deleted, properties and children copied.
    void CloneFrom(NPGUIControl* source);
    /// Copies the properties that cloning carries (not the id, Template or the editor keys).
    virtual void CloningProperty(NPGUIControl* source);
    /// Applies the properties, then copies the source's children (unless they are internal).
    virtual void CloningChildren(NPGUIControl* source);

    /// Editor metadata: written by the layout tool for code generation, never used here.
    bool GetGenerate() const { return mGenerate; }
    void SetGenerate(bool generate) { mGenerate = generate; }
    const std::string& GetMember() const { return mMember; }
    void SetMember(const std::string& member) { mMember = member; }
    bool GetMemberArray() const { return mMemberArray; }
    void SetMemberArray(bool memberArray) { mMemberArray = memberArray; }
    uint8_t GetMemberArrayIndex() const { return mMemberArrayIndex; }
    void SetMemberArrayIndex(uint8_t index) { mMemberArrayIndex = index; }
    uint8_t GetModifiers() const { return mModifiers; }
    void SetModifiers(uint8_t modifiers) { mModifiers = modifiers; }

    // Drawing: render pools and back frames --------------------------------------------------------
    /// The three retained pools, in screen order: back (under the fire animations), fore (under
    /// the children), tail (over the children).
    enum RenderPoolKind : uint32_t { kPoolBack = 0, kPoolFore = 1, kPoolTail = 2, kPoolCount = 3 };
    const NP2DSRenderPool& GetRenderPool(RenderPoolKind kind) const { return mRenderPools[kind]; }
    /// Appends a back frame; each back-frame operation redraws.
    void AddBackFrame(const NPGUIFrameRefWrap& frame);
    /// Replaces every back frame by frame, tinted white.
    void SetBackFrame(const NPGUIFrameRef& frame);
    void DelBackFrameAll();
    /// The first back frame's reference, or NPGUIFrameRef::Invalid.
    const NPGUIFrameRef& GetBackFrame() const;
    const std::vector<NPGUIFrameRefWrap>& GetBackFrameList() const { return mBackFrames; }
    /// Fills rect (the control's own pixels, before its real scale) with colour x the real colour.
    void DrawColor(const NPRect& rect, const NPColor& color);
    /// Draws a frame into rect tinted by colour x the real colour. align 0 stretches the frame to
    /// the rectangle, 1 centres it, anything else puts it at the top-left at its own size; a
    /// stretchable (nine-slice) frame always fills the rectangle.
    void DrawFrame(const NPRect& rect, const NPColor& color, const NPGUIFrameRef& frame, uint32_t align);
    /// Where the back is drawn, in the control's own pixels: the padded client area with
    /// "DrawInner", else the whole control; the size truncated to whole pixels.
    NPRect GetBackRect() const;
    /// The control's own pixel space on the screen: scale by the real scale, then move to the
    /// absolute position. Drawing hooks pass it to what they draw (texts, images).
    NPMatrix4x4 GetRenderMatrix() const;

    // ---- Animations: key-frame data, the move controller, fire animations in layouts -----------
    /// The six key-frame animations, in the order layouts store their data.
    enum AnimKind : uint8_t {
        kShowAnim,
        kHideAnim,
        kDeadAnim,
        kDownAnim,
        kRiseAnim,
        kUserAnim,
        kAnimKindCount,
    };
    const NPGUIActorKeyData& GetAnimData(AnimKind kind) const { return mAnimData[kind]; }
    void SetAnimData(AnimKind kind, const NPGUIActorKeyData& data) { mAnimData[kind] = data; }
    /// Plays the key-frame animations on this control; lives as long as the control.
    NPGUIActorKeyCtrlMove* GetMoveCtrl() const { return mMoveCtrl.get(); }
    /// The start of every update: the move controller, then each playing fire animation, which
    /// raises AnimStop when its actor has played out and AnimFire when it crossed sprite events.
    void UpdateAnims(float seconds);
    /// The six key-frame data as child values of the control's element, in order; absent ones
    /// keep their data.
    void LoadXmlAnimData(TiXmlNode* element);
    void SaveXmlAnimData(TiXmlNode* element) const;
    bool LoadBinAnimData(NPStream* stream);
    bool SaveBinAnimData(NPStream* stream) const;
    /// The "FireAnimList" child of the control's element: every element in it (whatever its name)
    /// is appended as a new fire animation. Writing adds it, with one "FireAnim" per animation,
    /// only when the list is not empty.
    void LoadXmlFireAnimList(TiXmlNode* element);
    void SaveXmlFireAnimList(TiXmlNode* element) const;
    /// The count (tagged unsigned 32-bit), then each animation; reading appends and stops at the
    /// first animation the stream ends inside.
    bool LoadBinFireAnimList(NPStream* stream);
    bool SaveBinFireAnimList(NPStream* stream) const;
    /// Copies the six key-frame data and replaces the fire animations by idle copies of source's.
    void CloningAnimProperty(const NPGUIControl& source);

    // ---- Older layouts: kept only for Convert ---------------------------------------------------
    enum OldActorKind : uint8_t { kOldShow, kOldHide, kOldPress, kOldRelease, kOldActorCount };
    /// Pixels; a size of (0, 0) means the control has no older geometry.
    const NPVector2& GetOldPosition() const { return mOldPosition; }
    void SetOldPosition(const NPVector2& position) { mOldPosition = position; }
    const NPVector2& GetOldSize() const { return mOldSize; }
    void SetOldSize(const NPVector2& size) { mOldSize = size; }
    const NPOldActorRef& GetOldActor(OldActorKind kind) const { return mOldActors[kind]; }
    void SetOldActor(OldActorKind kind, const NPOldActorRef& actor) { mOldActors[kind] = actor; }

protected:
    /// Plays one of the control's sounds when it has one and sound effects are on.
    static void PlaySound(int16_t id);
    /// Raises a plain event {sender: this} through HandleEvent.
    void RaiseEvent(uint32_t type);
    /// Room for count recordings in one of the pools, taken now rather than while a frame draws.
    void ReserveRenderPool(RenderPoolKind kind, uint32_t count) { mRenderPools[kind].Reserve(count); }

private:
    /// Cached absolute values, each with its own stale mark.
    struct Cache {
        NPVector2 ptAbs;
        NPRect clipRect;
        NPVector2 realScale;
        NPVector3 realAngle;
        NPColor realColor;
        NPVector2 scaledSZ;
        bool ptAbsStale = true;
        bool clipRectStale = true;
        bool realScaleStale = true;
        bool realAngleStale = true;
        bool realColorStale = true;
        bool scaledSZStale = true;
    };

    /// Calls the handler named after the event; false for a type no handler knows.
    bool CallEventHandler(uint32_t type, NPGUIEventArgs& args);
    /// Inserts into the child list by the AlwaysTop rule; the child is not in the list.
    void InsertChild(NPGUIControl* child, bool atBack);
    void RemoveFromList(NPGUIControl* child);
    /// Stops every playing fire animation except one triggered by keep (0: none).
    void StopFireAnims(uint32_t keep);
    /// Starts every fire animation triggered by type; returns how many.
    int PlayFireAnims(uint32_t type);
    void SetRenderPTAndNotify(const NPGUIUnitVec2& pt);
    void SetRenderSZAndNotify(const NPGUIUnitVec2& sz);
    void LayoutAlign(bool horizontal);
    NPRect GetPaddedArea() const;

    // Tree and identity
    NPGUIControl* mParent = nullptr;     // not owned
    ChildList mChildren;                 // owned
    NPGUIWindow* mOwnerWindow = nullptr; // not owned
    std::string mControl;
    bool mTemplate = false;
    bool mTemplateLink = false;
    std::string mTemplateLinkCtrl;
    bool mInternalChildren = false;
    std::string mUserText;

    // Layout
    NPGUIUnitVec2 mRenderPT;
    NPGUIUnitVec2 mRenderSZ;
    NPGUIUnitVec2 mLoadedSZ;
    NPRect mClientPD;
    uint8_t mAlignHorz = kAlignNone;
    uint8_t mAlignVert = kAlignNone;
    NPVector2 mPivot;
    NPVector2 mScale{1.0f, 1.0f};
    NPVector3 mAngle;
    NPVector2 mViewOffset;
    bool mAcceptPTLS = false;
    bool mAcceptSZLS = false;

    // Appearance
    float mAlpha = 1.0f;
    NPColor mColor = NPColor::White;
    uint8_t mDrawAlign = 0;
    bool mDrawColor = false;
    bool mDrawFrame = true;
    bool mDrawInner = false;
    bool mAcceptClip = true;
    bool mParentClip = false;
    bool mFireAnimClip = false;

    // Behaviour
    bool mEnable = true;
    bool mVisible = true;
    bool mAlwaysTop = false;
    bool mAcceptHits = true;
    bool mAcceptMove = false;

    // Pointer state
    NPVector2 mDownPos;
    NPVector2 mPrevPos;
    NPVector2 mCurPos;
    bool mDragX = false;
    bool mDragY = false;
    bool mClickSuppress = false;

    // Animations and sounds
    FireAnimList mFireAnims; // owned
    std::string mShowSFXFile;
    std::string mHideSFXFile;
    std::string mDownSFXFile;
    std::string mRiseSFXFile;
    int16_t mShowSFXID = -1;
    int16_t mHideSFXID = -1;
    int16_t mDownSFXID = -1;
    int16_t mRiseSFXID = -1;

    // Render and layout state
    bool mRedraw = true;
    bool mRelayout = true;
    mutable Cache mCache;

    // Properties: layout load and save, cloning
    /// The header of both forms, read into locals and stored after a template was cloned.
    struct Header;
    /// The runs of flags and sound files both forms store in one order.
    struct Runs;
    void StoreHeader(const Header& header);
    /// Clones the named template of the class into this control, when the class has one.
    void ApplyTemplate(const std::string& name);
    bool mGenerate = false;
    std::string mMember;
    bool mMemberArray = false;
    uint8_t mMemberArrayIndex = 0;
    uint8_t mModifiers = 0;

    // Drawing: render pools and back frames
    /// Child list handed to Update, kept to spare an allocation per control and frame.
    ChildList mUpdateList;
    std::vector<NPGUIFrameRefWrap> mBackFrames;
    NP2DSRenderPool mRenderPools[kPoolCount];

    // Animations: key-frame data and the move controller
    using AnimHandler = void (NPGUIControl::*)(NPGUIEventArgs&);
    /// Plays the data of kind on the move controller with these handlers (null: none); false,
    /// touching nothing, when the data has no key frames.
    bool PlayKeyAnim(AnimKind kind, AnimHandler onPlay, AnimHandler onStop);
    // Room for the largest of the control's key animations and its own play and stop handlers,
    // made as its layout loads: its first show or hide in a run then takes nothing from the heap.
    void PrepareKeyAnims();
    /// The key frames of an older record's actor (its lead layer) as the data of kind, with the
    /// alpha, colour and position the record's flags ask for; an actor not loaded changes nothing.
    void ConvertOldKeyFrames(const NPOldActorRef& old, AnimKind kind);
    NPGUIActorKeyData mAnimData[kAnimKindCount];
    NPVector2 mOldPosition;
    NPVector2 mOldSize;
    NPOldActorRef mOldActors[kOldActorCount];
    std::unique_ptr<NPGUIActorKeyCtrlMove> mMoveCtrl = std::make_unique<NPGUIActorKeyCtrlMove>(this);
};
