#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NPGUIFrameRef.h"
#include "NPGUIScrollable.h"

class NPGUIListBoxAdvItem;

/// A virtualised list: the application says how many entries there are and fills an item control
/// when ListBoxItemShow names it; only the entries in view have controls, cloned from the item
/// template once and recycled through a pool as the list scrolls. Items are laid out along one axis
/// (the column list's rows top to bottom, the row list's columns left to right), c to a line across
/// it, or one to a line with their own lengths (free size). Keeps a selection, highlights selected
/// and pressed items, and carries optional head and tail items that announce being pulled into
/// view. The column and row lists fix the axis; the geometry is shared.
class NPGUIListBoxBase : public NPGUIScrollable {
public:
    NP_DECLARE_RTTI

    /// One logical entry: its length along the axis (0: the template's; free-size lists only) and
    /// whether it is selected.
    struct ItemInfo {
        int32_t size = 0;
        bool selected = false;
    };
    /// Makes the item controls of the pool (an application's row class).
    using ItemFactory = NPGUIListBoxAdvItem* (*)();

    ~NPGUIListBoxBase() override;

    // ---- Entries ------------------------------------------------------------------------------------
    /// Inserts count entries before at (at most the count); live items behind move along with their
    /// entries. Then the range, the pool and the layout follow.
    void AddItem(uint32_t at, uint32_t count);
    void AddItem(uint32_t at) { AddItem(at, 1); }
    /// Removes count entries from at; their items become free, those behind are renumbered. A span
    /// reaching past the end is cut at the end.
    void DelItem(uint32_t at, uint32_t count);
    void DelItem(uint32_t at) { DelItem(at, 1); }
    /// Deletes every item control (not the head and tail) and every entry.
    void DelItemAll();
    uint32_t GetItemCount() const { return static_cast<uint32_t>(mInfos.size()); }
    std::vector<ItemInfo>& GetItemInfos() { return mInfos; }
    const std::vector<ItemInfo>& GetItemInfos() const { return mInfos; }
    /// The live item showing index, or null.
    NPGUIListBoxAdvItem* GetItem(uint32_t index) const;
    /// The item of the list that holds control (the control itself or an ancestor below the list).
    NPGUIListBoxAdvItem* GetItem(NPGUIControl* control) const;
    /// With select, makes index the only selected entry; a call that keeps the entry's state
    /// changes nothing. Raises ListBoxSelection. An index out of range is ignored.
    void SetSelectedItem(uint32_t index, bool select);

    // ---- Pool ---------------------------------------------------------------------------------------
    /// Gives every entry in view that has no live item one.
    void ItemAllocate();
    /// Gives index an item (a free one, else a new clone of the item template) and raises
    /// ListBoxItemShow.
    void ItemAllocate(uint32_t index);
    /// Frees every live item whose entry left the view.
    void ItemTackback();
    const std::vector<NPGUIListBoxAdvItem*>& GetItemPool() const { return mPool; }

    // ---- Geometry (pixels along the list's axis, in the list's own coordinates) ----------------------
    /// The entry at p, limited to 0..n-1 (-1 for an empty list).
    virtual int32_t GetItemIndex(int32_t p) const;
    /// First and last entry to show (all bits set for an empty list).
    virtual uint32_t GetViewStart() const;
    virtual uint32_t GetViewFinal() const;
    /// The content length along the axis.
    virtual int32_t GetItemPixel() const;
    void UpdateScrollRange() override;
    /// Places the head, the tail and every live item.
    void PerformLayout() override;

    // ---- Settings -------------------------------------------------------------------------------------
    int32_t GetHorzGap() const { return mHorzGap; }
    void SetHorzGap(int32_t gap) { mHorzGap = gap; }
    int32_t GetVertGap() const { return mVertGap; }
    void SetVertGap(int32_t gap) { mVertGap = gap; }
    const NPGUIFrameRef& GetLightFrame() const { return mLightFrame; }
    void SetLightFrame(const NPGUIFrameRef& frame) { mLightFrame = frame; }
    bool GetLightFrameShow() const { return mLightFrameShow; }
    void SetLightFrameShow(bool show) { mLightFrameShow = show; }
    bool GetItemFreeSize() const { return mItemFreeSize; }
    void SetItemFreeSize(bool freeSize) { mItemFreeSize = freeSize; }
    const std::string& GetItemTemplateName() const { return mItemTemplateName; }
    void SetItemTemplateName(const std::string& name) { mItemTemplateName = name; }
    const std::string& GetHeadTemplateName() const { return mHeadTemplateName; }
    void SetHeadTemplateName(const std::string& name) { mHeadTemplateName = name; }
    const std::string& GetTailTemplateName() const { return mTailTemplateName; }
    void SetTailTemplateName(const std::string& name) { mTailTemplateName = name; }
    uint32_t GetDebugCount() const { return mDebugCount; }
    ItemFactory GetItemFactory() const { return mItemFactory; }
    void SetItemFactory(ItemFactory factory) { mItemFactory = factory; }
    /// Items per line across the axis; 0 counts as 1.
    uint32_t GetLineCount() const { return mLineCount; }
    void SetLineCount(uint32_t count) { mLineCount = count; }
    NPGUIListBoxAdvItem* GetItemTemplate() const { return mItemTemplate; }
    /// The item template is normally resolved by name when properties are applied.
    void SetItemTemplate(NPGUIListBoxAdvItem* item) { mItemTemplate = item; }
    NPGUIListBoxAdvItem* GetHeadItem() const { return mHeadItem; }
    NPGUIListBoxAdvItem* GetTailItem() const { return mTailItem; }
    /// Set by pulling; the application clears them.
    bool mHeadRevealed = false;
    bool mTailRevealed = false;

    // ---- Control operations ----------------------------------------------------------------------------
    void LoadXmlProperty(TiXmlNode* node) override;
    void SaveXmlProperty(TiXmlNode* node) override;
    bool LoadBinProperty(NPStream* stream) override;
    void SaveBinProperty(NPStream* stream) override;
    void CloningProperty(NPGUIControl* source) override;
    /// Resolves the item, head and tail templates by name.
    void OnLoadProperty(NPGUIEventArgs& args) override;
    /// Clones the head and tail templates into the list's head and tail items.
    void OnLoadChildren(NPGUIEventArgs& args) override;
    /// A new child takes the list's view offset at once, so it shows in place.
    void OnChildAdd(NPGUIEventArgs& args) override;
    /// A child that leaves the list leaves the pool (and the head or tail) with it.
    void OnChildDel(NPGUIEventArgs& args) override;
    void OnRenderSZChanged(NPGUIEventArgs& args) override;
    void OnClientPDChanged(NPGUIEventArgs& args) override;
    /// The axis's controller, then the drag timers or the rest rule with the head and tail bounds.
    void UpdateSelf(float seconds) override;
    void RenderTail() override;
    /// The head and tail when shown, then every live item; free items are not drawn.
    void RenderList() override;
    /// A tap on a live item selects it.
    void OnEventMouseClick(NPGUIEventArgs& args) override;
    void OnEventMouseRise(NPGUIEventArgs& args) override;
    void OnEventVScrollChanged(NPGUIEventArgs& args) override;
    void OnEventHScrollChanged(NPGUIEventArgs& args) override;

protected:
    /// axis: the axis the items are laid out and scrolled along; countKey: the layout key of the
    /// line count.
    NPGUIListBoxBase(NPGUIWindow* ownerWindow, Axis axis, const char* countKey);
    /// The light frame over the live items under the finger and, with selectedToo, the selected
    /// ones, clipped to the padded area.
    void DrawLightFrames(bool selectedToo);

private:
    void Initialize();
    /// Calls visit(key, field) for each own property, in the order both forms store them.
    template <class Self, class Visit> static void VisitProps(Self& self, bool withDebugCount, Visit&& visit);
    /// The range, the pool and the layout after the entries or the view changed.
    void RefreshList(bool withRange);
    /// The scroll change of the list's own axis: the pool follows, then the pull events.
    void OnScrolled(NPGUIEventArgs& args);
    /// Items per line, at least 1.
    uint32_t Lines() const { return mLineCount == 0 ? 1 : mLineCount; }
    bool FreeSizeMode() const { return mItemFreeSize && Lines() == 1; }
    /// The item template's length along and across the axis, whole pixels.
    int32_t TemplateAlong() const;
    int32_t TemplateAcross() const;
    /// Length of entry i along the axis in free-size mode.
    int32_t SizeOf(uint32_t i) const;
    int32_t Gap() const { return mAxis == kVert ? mVertGap : mHorzGap; }
    int32_t PadStart() const;
    int32_t PadEnd() const;
    int32_t PadAcross() const;
    int32_t ViewLength() const;
    static int32_t AlongOf(const NPGUIControl* c, Axis axis);
    /// (along, across) as (x, y) for this list's axis.
    NPVector2 Point(int32_t along, int32_t across) const;
    void Place(NPGUIControl* child, int32_t along, int32_t across) const;
    void GetRestBounds(int32_t& top, int32_t& bottom) const;
    bool IsLive(const NPGUIListBoxAdvItem* item) const;
    /// Returns a live item to the pool, hidden until it shows an entry again.
    void FreeItem(NPGUIListBoxAdvItem* item);
    NPGUIListBoxAdvItem* MakeItem(NPGUIListBoxAdvItem* from);

    Axis mAxis;
    const char* mCountKey;
    int32_t mHorzGap = 0;
    int32_t mVertGap = 0;
    NPGUIFrameRef mLightFrame;
    bool mLightFrameShow = true;
    bool mItemFreeSize = false;
    std::string mItemTemplateName;
    std::string mHeadTemplateName;
    std::string mTailTemplateName;
    uint32_t mDebugCount = 0;
    uint32_t mLineCount = 1;
    ItemFactory mItemFactory = nullptr;
    NPGUIListBoxAdvItem* mItemTemplate = nullptr; // a template, not owned
    NPGUIListBoxAdvItem* mHeadTemplate = nullptr; // not owned
    NPGUIListBoxAdvItem* mTailTemplate = nullptr; // not owned
    NPGUIListBoxAdvItem* mHeadItem = nullptr;     // a child
    NPGUIListBoxAdvItem* mTailItem = nullptr;     // a child
    std::vector<NPGUIListBoxAdvItem*> mPool;      // children, in order of creation
    std::vector<ItemInfo> mInfos;
};
