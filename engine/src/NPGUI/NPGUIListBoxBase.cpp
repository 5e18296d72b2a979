/*
 * Shows a long list through a small pool of row controls. mInfos has one record per entry, while
 * mPool holds rows that are either live, showing the entry of their index, or free for reuse. A
 * change of entries, size, padding or scroll value runs RefreshList, which takes back rows outside
 * the view, fills the uncovered entries and sends ListBoxItemShow so that the application can fill
 * each row. PerformLayout places rows in content coordinates, and the scroll value reaches them as
 * a view offset. An optional head and tail lie beyond the two ends, outside the pool.
 */
#include "NPGUIListBoxBase.h"

#include <algorithm>
#include <cmath>

#include "NP2DSRenderUtil.h"
#include "NPBinHelper.h"
#include "NPGUIActorKeyCtrlScroll.h"
#include "NPGUIDesktopHook.h"
#include "NPGUIKey.h"
#include "NPGUIListBoxAdvItem.h"
#include "NPGUIMsg.h"
#include "NPGUISourceHelpers.h"
#include "NPMathWrap.h"
#include "NPRect.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NPGUIListBoxBase, NPGUIScrollable)

namespace {

using npgui_source::K;

// Null for a control that is no list row, which callers use to skip other children.
NPGUIListBoxAdvItem* AsItem(NPGUIControl* control) {
    return NPDynamicCast<NPGUIListBoxAdvItem>(control);
}

} // namespace

// The derived list fixes the axis and the property key under which its line count is stored.
NPGUIListBoxBase::NPGUIListBoxBase(NPGUIWindow* ownerWindow, Axis axis, const char* countKey)
    : NPGUIScrollable(ownerWindow), mAxis(axis), mCountKey(countKey) {
    Initialize();
    // Lists scroll along their own axis only.
    SetScrollEnabled(axis == kVert ? kHorz : kVert, false);
}

NPGUIListBoxBase::~NPGUIListBoxBase() = default;

void NPGUIListBoxBase::Initialize() {
    SetInternalChildren(true);
}

// ---- Entries -------------------------------------------------------------------------------------------

bool NPGUIListBoxBase::IsLive(const NPGUIListBoxAdvItem* item) const {
    return item != nullptr && !item->IsFree();
}

// The index is left as it was, so a free row may still carry an old one; lookups therefore test
// IsLive first.
void NPGUIListBoxBase::FreeItem(NPGUIListBoxAdvItem* item) {
    item->SetFree(true);
    // A row freed where the view still lies (the list got shorter) must take no taps: its
    // buttons would report an entry that no longer exists.
    item->SetVisible(false);
}

void NPGUIListBoxBase::AddItem(uint32_t at, uint32_t count) {
    const auto n = static_cast<uint32_t>(mInfos.size());
    // A position past the end appends.
    at = std::min(at, n);
    if (count == 0) {
        return;
    }
    mInfos.insert(mInfos.begin() + at, count, ItemInfo());
    // Live rows keep showing the same entry under its new number. Inserting 2 entries at 3 turns
    // the row of entry 5 into that of entry 7; the refresh below then finds entries 3 and 4
    // without rows.
    for (NPGUIListBoxAdvItem* item : mPool) {
        if (IsLive(item) && item->GetIndex() >= at) {
            item->SetIndex(item->GetIndex() + count);
        }
    }
    RefreshList(true);
}

void NPGUIListBoxBase::DelItem(uint32_t at, uint32_t count) {
    const auto n = static_cast<uint32_t>(mInfos.size());
    if (at >= n || count == 0) {
        return;
    }
    // Clamped by subtraction, so at + count cannot overflow and never passes the old entry count.
    count = std::min(count, n - at);
    mInfos.erase(mInfos.begin() + at, mInfos.begin() + at + count);
    for (NPGUIListBoxAdvItem* item : mPool) {
        if (!IsLive(item) || item->GetIndex() < at) {
            continue;
        }
        // Deleting 2 entries at 3 frees the rows of 3 and 4, while the row of 5 becomes that of 3.
        // Rows before the gap were skipped above.
        if (item->GetIndex() < at + count) {
            FreeItem(item);
            item->SetIndex(NPGUIListBoxAdvItem::kNoIndex);
        } else {
            item->SetIndex(item->GetIndex() - count);
        }
    }
    RefreshList(true);
}

void NPGUIListBoxBase::DelItemAll() {
    // A copy, because DelChild changes the child list during the loop. Head and tail stay.
    const ChildList children = GetChildren();
    for (NPGUIControl* child : children) {
        if (child != mHeadItem && child != mTailItem && AsItem(child) != nullptr) {
            DelChild(child, true);
        }
    }
    mPool.clear();
    mInfos.clear();
    // Runs after the entries are gone, so the range is computed from an empty list.
    UpdateScrollRange();
    Refresh();
}

NPGUIListBoxAdvItem* NPGUIListBoxBase::GetItem(uint32_t index) const {
    // kNoIndex means no entry, so it must never match a row.
    if (index == NPGUIListBoxAdvItem::kNoIndex) {
        return nullptr;
    }
    for (NPGUIListBoxAdvItem* item : mPool) {
        if (IsLive(item) && item->GetIndex() == index) {
            return item;
        }
    }
    return nullptr;
}

// Climbs from any control inside a row to the direct child of this list that holds it. The result
// may be the head or tail as well; a control outside the list ends the walk at null.
NPGUIListBoxAdvItem* NPGUIListBoxBase::GetItem(NPGUIControl* control) const {
    while (control != nullptr && control->GetParent() != this) {
        control = control->GetParent();
    }
    return AsItem(control);
}

void NPGUIListBoxBase::SetSelectedItem(uint32_t index, bool select) {
    // Asking for the state an entry already has does nothing and sends no event. Asking to
    // deselect the selected entry does pass, and so sends the selection event again.
    if (index >= mInfos.size() || mInfos[index].selected == select) {
        return;
    }
    if (select) {
        // Clearing the others first keeps at most one entry selected through this method.
        for (ItemInfo& info : mInfos) {
            info.selected = false;
        }
    }
    // A tap never clears a selection: the entry ends selected whatever select was.
    mInfos[index].selected = true;
    Redraw();
    NPGUIEventArgs args(this, index, 0);
    HandleEvent(NPGUIEventType::ListBoxSelection, args);
}

// The range needs recomputing only when entries, sizes or padding changed, not on a plain scroll.
// Rows are taken back before new ones are allocated, so a row leaving at one end can serve the
// entry arriving at the other in the same pass.
void NPGUIListBoxBase::RefreshList(bool withRange) {
    if (withRange) {
        UpdateScrollRange();
    }
    ItemTackback();
    ItemAllocate();
    Refresh();
}

// ---- Pool ------------------------------------------------------------------------------------------------

void NPGUIListBoxBase::ItemTackback() {
    const uint32_t s = GetViewStart();
    const uint32_t f = GetViewFinal();
    for (NPGUIListBoxAdvItem* item : mPool) {
        if (IsLive(item) && (item->GetIndex() < s || item->GetIndex() > f)) {
            FreeItem(item);
        }
    }
}

// Gives a row to each entry in view that lacks one. Entries already shown keep their row and get
// no second ListBoxItemShow.
void NPGUIListBoxBase::ItemAllocate() {
    if (mInfos.empty()) {
        return;
    }
    const uint32_t s = GetViewStart();
    const uint32_t f = GetViewFinal();
    // A padding larger than the view puts the end before the start: nothing is in view then.
    for (uint32_t i = s; i <= f && i < mInfos.size(); ++i) {
        if (GetItem(i) == nullptr) {
            ItemAllocate(i);
        }
    }
}

// The factory lets an application supply its own row class; without one, or when it returns null,
// a plain row is used. Cloning the template then gives the row its look and children.
NPGUIListBoxAdvItem* NPGUIListBoxBase::MakeItem(NPGUIListBoxAdvItem* from) {
    NPGUIListBoxAdvItem* item = mItemFactory != nullptr ? mItemFactory() : nullptr;
    if (item == nullptr) {
        item = new NPGUIListBoxAdvItem();
    }
    item->CloneFrom(from);
    return item;
}

// The pool grows only when no row is free, so scrolling settles at about as many rows as the view
// needs at once. Without an item template nothing is shown.
void NPGUIListBoxBase::ItemAllocate(uint32_t index) {
    if (mItemTemplate == nullptr) {
        return;
    }
    NPGUIListBoxAdvItem* item = nullptr;
    for (NPGUIListBoxAdvItem* candidate : mPool) {
        if (candidate->IsFree()) {
            item = candidate;
            break;
        }
    }
    if (item == nullptr) {
        item = MakeItem(mItemTemplate);
        AddChild(item, true);
        mPool.push_back(item);
    }
    // Index and flags are set before the event, so a handler calling GetItem(index) already finds
    // this row. A reused row still holds what its last entry put there, so the handler must set
    // everything that differs between entries.
    item->SetIndex(index);
    item->SetFree(false);
    item->SetVisible(true);
    NPGUIEventArgs args(this, index, reinterpret_cast<uintptr_t>(item));
    HandleEvent(NPGUIEventType::ListBoxItemShow, args);
}

// ---- Geometry ------------------------------------------------------------------------------------------

int32_t NPGUIListBoxBase::TemplateAlong() const {
    if (mItemTemplate == nullptr) {
        return 0;
    }
    const NPVector2 size = mItemTemplate->GetRenderRealSZ();
    return NPMathWrap::TruncToInt32(mAxis == kVert ? size.y : size.x);
}

int32_t NPGUIListBoxBase::TemplateAcross() const {
    if (mItemTemplate == nullptr) {
        return 0;
    }
    const NPVector2 size = mItemTemplate->GetRenderRealSZ();
    return NPMathWrap::TruncToInt32(mAxis == kVert ? size.x : size.y);
}

// A stored size of 0 stands for the template's length. The caller must pass an index below the
// entry count.
int32_t NPGUIListBoxBase::SizeOf(uint32_t i) const {
    const int32_t size = mInfos[i].size;
    return size != 0 ? size : TemplateAlong();
}

int32_t NPGUIListBoxBase::PadStart() const {
    return mAxis == kVert ? GetClientPD().top : GetClientPD().left;
}

int32_t NPGUIListBoxBase::PadEnd() const {
    return mAxis == kVert ? GetClientPD().bottom : GetClientPD().right;
}

int32_t NPGUIListBoxBase::PadAcross() const {
    return mAxis == kVert ? GetClientPD().left : GetClientPD().top;
}

int32_t NPGUIListBoxBase::ViewLength() const {
    const NPVector2 size = GetRenderRealSZ();
    return NPMathWrap::TruncToInt32(mAxis == kVert ? size.y : size.x);
}

int32_t NPGUIListBoxBase::AlongOf(const NPGUIControl* c, Axis axis) {
    const NPVector2 size = c->GetRenderRealSZ();
    return NPMathWrap::TruncToInt32(axis == kVert ? size.y : size.x);
}

// Length of all entries along the axis, padding excluded. A gap follows each entry, the last one
// too, just as PerformLayout steps.
int32_t NPGUIListBoxBase::GetItemPixel() const {
    if (mItemTemplate == nullptr) {
        return 0;
    }
    if (FreeSizeMode()) {
        // Summed in 64 bits and narrowed only at the end.
        int64_t sum = 0;
        for (uint32_t i = 0; i < mInfos.size(); ++i) {
            sum += Gap() + SizeOf(i);
        }
        return static_cast<int32_t>(sum);
    }
    // A partly filled last line counts whole: 7 entries at 3 to a line make 3 lines, which at
    // length 40 and gap 5 give 135. Lines() is a divisor and must not be 0.
    const auto lines = std::ceil(static_cast<float>(mInfos.size()) / static_cast<float>(Lines()));
    return (TemplateAlong() + Gap()) * static_cast<int32_t>(lines);
}

// Turns a position in the view, measured along the axis, into an entry index. With several entries
// to a line it gives the first of that line, which GetViewFinal relies on.
int32_t NPGUIListBoxBase::GetItemIndex(int32_t p) const {
    if (mItemTemplate == nullptr) {
        return 0;
    }
    const auto n = static_cast<int64_t>(mInfos.size());
    const int32_t value = GetScrollValue(mAxis);
    int64_t index = n;
    if (FreeSizeMode()) {
        // Walks the far edges of the entries in view coordinates. With no padding or gap, sizes of
        // 40 and scroll value 100, the edges are -60, -20 and 20, so position 0 falls in entry 2.
        // If no edge reaches p, index stays n and is clamped to the last entry.
        int64_t y = static_cast<int64_t>(PadStart()) - value;
        for (int64_t i = 0; i < n; ++i) {
            y += Gap() + SizeOf(static_cast<uint32_t>(i));
            if (y >= p) {
                index = i;
                break;
            }
        }
    } else {
        const int64_t step = TemplateAlong() + Gap();
        // A template with no length would put every entry on one line; take the first.
        index = step > 0 ? Lines() * ((static_cast<int64_t>(p) - PadStart() + value) / step) : 0;
    }
    // The order of the clamps matters for an empty list: 0 is then lowered to -1, which the
    // callers turn into 0xFFFFFFFF.
    index = std::max<int64_t>(index, 0);
    index = std::min(index, n - 1);
    return static_cast<int32_t>(index);
}

// For an empty list with a template both operands wrap to 0xFFFFFFFF, a start that no live row can
// reach.
uint32_t NPGUIListBoxBase::GetViewStart() const {
    const auto start = static_cast<uint32_t>(GetItemIndex(PadStart()));
    return std::min(start, static_cast<uint32_t>(mInfos.size() - 1));
}

// Lines() - 1 moves from the first entry of the last visible line to its end. With 3 to a line,
// step 45, scroll value 100, view length 200 and no padding, 300 / 45 is 6, so the line starts at
// 18 and ends at 20; a shorter list ends earlier.
uint32_t NPGUIListBoxBase::GetViewFinal() const {
    const auto last = static_cast<uint32_t>(GetItemIndex(ViewLength() - PadEnd())) + Lines() - 1;
    return std::min(last, static_cast<uint32_t>(mInfos.size() - 1));
}

// Range is what does not fit the view: content 135 with paddings of 10 and 10 in a view of 100
// leaves 55. Content that fits gives 0, and the cross axis gets 0 in either case.
void NPGUIListBoxBase::UpdateScrollRange() {
    const int32_t range = GetItemPixel() + PadStart() + PadEnd() - ViewLength();
    SetScrollRange(mAxis, std::max(range, 0));
    SetScrollRange(mAxis == kVert ? kHorz : kVert, 0);
}

// Lets the geometry be written once for both axes: along is y in a vertical list and x in a
// horizontal one.
NPVector2 NPGUIListBoxBase::Point(int32_t along, int32_t across) const {
    return mAxis == kVert ? NPVector2(static_cast<float>(across), static_cast<float>(along))
                          : NPVector2(static_cast<float>(along), static_cast<float>(across));
}

void NPGUIListBoxBase::Place(NPGUIControl* child, int32_t along, int32_t across) const {
    // SetRenderPT announces the move only when the units changed.
    child->SetRenderPT(NPGUIUnitVec2::ToUnit(child->GetAcceptPTLS(), Point(along, across)));
}

// Positions are content coordinates without the scroll value, so they need not change when the
// list only scrolls.
void NPGUIListBoxBase::PerformLayout() {
    if (mItemTemplate == nullptr) {
        return;
    }
    if (mHeadItem != nullptr) {
        // The head ends where the first entry begins, so it lies before the content and shows only
        // when the list is pulled past its start.
        Place(mHeadItem, PadStart() - AlongOf(mHeadItem, mAxis), PadAcross());
    }
    if (mTailItem != nullptr) {
        Place(mTailItem, PadStart() + GetItemPixel(), PadAcross());
    }
    const int32_t across = TemplateAcross();
    if (FreeSizeMode()) {
        // Every entry is walked, also those without a row, since a position depends on all the
        // sizes before it. Rows are resized too, as each entry may have its own length.
        int32_t y = PadStart();
        for (uint32_t i = 0; i < mInfos.size(); ++i) {
            if (NPGUIListBoxAdvItem* item = GetItem(i)) {
                Place(item, y, PadAcross());
                item->SetRenderSZ(NPGUIUnitVec2::ToUnit(item->GetAcceptSZLS(), Point(SizeOf(i), across)));
            }
            y += SizeOf(i) + Gap();
        }
        return;
    }
    const int32_t step = TemplateAlong() + Gap();
    const uint32_t lines = Lines();
    for (NPGUIListBoxAdvItem* item : mPool) {
        if (IsLive(item)) {
            const uint32_t k = item->GetIndex();
            Place(item, PadStart() + step * static_cast<int32_t>(k / lines),
                  PadAcross() + across * static_cast<int32_t>(k % lines));
        }
    }
}

// ---- Head and tail, rest and release ---------------------------------------------------------------------

void NPGUIListBoxBase::GetRestBounds(int32_t& top, int32_t& bottom) const {
    // Once revealed, the head and tail widen the span the list may rest in. A head of 50 moves the
    // top to -50; a tail of 30 on a range of 55 moves the bottom to 85.
    top = mHeadItem != nullptr && mHeadRevealed ? -AlongOf(mHeadItem, mAxis) : 0;
    bottom = GetScrollRange(mAxis);
    if (mTailItem != nullptr && mTailRevealed) {
        bottom += AlongOf(mTailItem, mAxis);
    }
}

void NPGUIListBoxBase::UpdateSelf(float seconds) {
    // Goes straight to NPGUIControl, past NPGUIScrollable, so stepping the scroll controller and
    // resting the axis are done here, with bounds that include head and tail.
    NPGUIControl::UpdateSelf(seconds);
    GetScrollCtrl(mAxis)->Update(seconds);
    // While a touch is held only the drag timers run; the resting bounds apply after it.
    if (HoldsTouch()) {
        RunDragTimers(seconds);
        return;
    }
    int32_t top = 0;
    int32_t bottom = 0;
    GetRestBounds(top, bottom);
    RestAxis(mAxis, top, bottom);
}

void NPGUIListBoxBase::OnEventMouseRise(NPGUIEventArgs& args) {
    (void)args;
    // The light frame of a pressed row depends on the press, so its end needs a new drawing.
    Redraw();
    if (GetScrollEnabled(mAxis)) {
        int32_t top = 0;
        int32_t bottom = 0;
        GetRestBounds(top, bottom);
        if (IsQuickRelease()) {
            ReleaseAxis(mAxis, top, bottom);
        }
    }
    // Reset on every path, also when scrolling is disabled, and only after the release was judged.
    ResetStroke();
}

void NPGUIListBoxBase::OnScrolled(NPGUIEventArgs& args) {
    // A scroll event sent by another control says nothing about this list's position.
    if (args.sender != this) {
        return;
    }
    RefreshList(false);
    const int32_t value = ScrollValueOf(args);
    // The head must be pulled fully into view and beyond: at length 50 a value of -50 does
    // nothing, -51 reveals it. The flag is set before the event, so a handler that scrolls the
    // list cannot trigger it a second time.
    if (mHeadItem != nullptr && mHeadItem->GetVisible() && !mHeadRevealed &&
        value < -AlongOf(mHeadItem, mAxis)) {
        mHeadRevealed = true;
        HandleEvent(NPGUIEventType::ListBoxHeadShow, args);
    }
    // The mirror case counts from the end of the range: with range 55 and a tail of 30, the value
    // must exceed 85.
    if (mTailItem != nullptr && mTailItem->GetVisible() && !mTailRevealed &&
        value > AlongOf(mTailItem, mAxis) + GetScrollRange(mAxis)) {
        mTailRevealed = true;
        HandleEvent(NPGUIEventType::ListBoxTailShow, args);
    }
}

void NPGUIListBoxBase::OnEventVScrollChanged(NPGUIEventArgs& args) {
    NPGUIScrollable::OnEventVScrollChanged(args);
    // Only movement along the list's own axis can change which entries are in view.
    if (mAxis == kVert) {
        OnScrolled(args);
    }
}

void NPGUIListBoxBase::OnEventHScrollChanged(NPGUIEventArgs& args) {
    NPGUIScrollable::OnEventHScrollChanged(args);
    if (mAxis == kHorz) {
        OnScrolled(args);
    }
}

void NPGUIListBoxBase::OnRenderSZChanged(NPGUIEventArgs& args) {
    NPGUIControl::OnRenderSZChanged(args);
    // The view length enters both the scroll range and the last visible entry, so both are worked
    // out again.
    RefreshList(true);
}

void NPGUIListBoxBase::OnClientPDChanged(NPGUIEventArgs& args) {
    NPGUIControl::OnClientPDChanged(args);
    RefreshList(true);
}

void NPGUIListBoxBase::OnChildAdd(NPGUIEventArgs& args) {
    // A child added while the list is scrolled must start with the current offset. At scroll value
    // 100 a row placed at 120 belongs at 20 in the view; without this it would appear at 120 until
    // the next scroll.
    if (NPGUIControl* child = NPGUIWord::ToControl(args.param1)) {
        NPVector2 view = child->GetViewOffset();
        (mAxis == kVert ? view.y : view.x) = static_cast<float>(GetScrollValue(mAxis));
        child->SetViewOffset(view);
    }
    NPGUIScrollable::OnChildAdd(args);
}

void NPGUIListBoxBase::OnChildDel(NPGUIEventArgs& args) {
    // Whatever takes a child away (DelItemAll, CloneFrom, the application) must not leave the list
    // holding it.
    if (NPGUIControl* child = NPGUIWord::ToControl(args.param1)) {
        // Removes nothing when the child is no pooled row, such as the head or tail.
        mPool.erase(std::remove(mPool.begin(), mPool.end(), child), mPool.end());
        if (child == mHeadItem) {
            mHeadItem = nullptr;
        }
        if (child == mTailItem) {
            mTailItem = nullptr;
        }
    }
    NPGUIScrollable::OnChildDel(args);
}

// ---- Selection -------------------------------------------------------------------------------------------

void NPGUIListBoxBase::OnEventMouseClick(NPGUIEventArgs& args) {
    NPGUIControl* tapped = args.sender;
    if (tapped == nullptr || !WasDescendant(tapped)) {
        return;
    }
    NPGUIListBoxAdvItem* item = GetItem(tapped);
    if (item == nullptr || item == mHeadItem || item == mTailItem || !IsLive(item) ||
        item->GetIndex() >= mInfos.size()) {
        return;
    }
    // Passes the opposite of the current state, so a tap on the selected entry arrives as a
    // deselect request.
    SetSelectedItem(item->GetIndex(), !mInfos[item->GetIndex()].selected);
}

// ---- Drawing ---------------------------------------------------------------------------------------------

void NPGUIListBoxBase::RenderList() {
    for (NPGUIListBoxAdvItem* end : {mHeadItem, mTailItem}) {
        if (end == nullptr || !end->GetVisible()) {
            continue;
        }
        const NPRect r = end->GetClipedRealRTAbs().GetIntersection(end->GetRenderRealRTAbs());
        if (r.left < r.right && r.top < r.bottom) {
            end->Render();
        }
    }
    for (NPGUIListBoxAdvItem* item : mPool) {
        if (IsLive(item)) {
            item->Render();
        }
    }
}

void NPGUIListBoxBase::RenderTail() {
    NPGUIScrollable::RenderTail();
    // Drawn after the base class's tail, with the selected rows framed as well as the pressed one.
    DrawLightFrames(true);
}

void NPGUIListBoxBase::DrawLightFrames(bool selectedToo) {
    NP2DSRenderUtil* util = NP2DSRenderUtil::sInstance;
    if (!mLightFrameShow || mLightFrame.GetFrame() == nullptr || util == nullptr) {
        return;
    }
    // The clip rectangle is shared drawing state, so it is saved here and put back at the end; a
    // return added in between must restore it.
    const NPRect saved = util->GetClipRT();
    const NPVector2& abs = GetRenderRealPTAbs();
    const NPVector2& scale = GetRenderRealScale();
    const NPVector2 size = GetRenderRealSZ();
    const NPRect& pad = GetClientPD();
    // The client area in absolute coordinates, with the padding scaled like the size. At position
    // 100, width 200, padding 10 and scale 2 it runs from 120 to 480. Clipping to it keeps the
    // frame of a half-scrolled row out of the padding.
    const NPRect client(
        NPMathWrap::TruncToInt32(abs.x + static_cast<float>(pad.left) * scale.x),
        NPMathWrap::TruncToInt32(abs.y + static_cast<float>(pad.top) * scale.y),
        NPMathWrap::TruncToInt32(abs.x + (size.x - static_cast<float>(pad.right)) * scale.x),
        NPMathWrap::TruncToInt32(abs.y + (size.y - static_cast<float>(pad.bottom)) * scale.y));
    util->SetClipRT(GetClipedRealRTAbs().GetIntersection(client));
    const NPGUIDesktopHook* hook = NPGUIDesktopHook::Get();
    NPGUIControl* pressed = hook != nullptr ? hook->getCatchCtrl() : nullptr;
    for (NPGUIListBoxAdvItem* item : mPool) {
        if (!IsLive(item) || item->GetIndex() >= mInfos.size()) {
            continue;
        }
        // A press on a button inside the row counts as holding the row.
        const bool held = pressed != nullptr && (pressed == item || item->WasDescendant(pressed));
        if (!(selectedToo && mInfos[item->GetIndex()].selected) && !held) {
            continue;
        }
        // Rows are placed in content coordinates, so the scroll offset is taken off to get the
        // position in the view.
        const NPVector2 at = item->GetRenderRealPT() - item->GetViewOffset();
        const NPVector2 sz = item->GetRenderRealSZ();
        const NPRect rect(NPMathWrap::TruncToInt32(at.x), NPMathWrap::TruncToInt32(at.y),
                          NPMathWrap::TruncToInt32(at.x + sz.x), NPMathWrap::TruncToInt32(at.y + sz.y));
        DrawFrame(rect, NPColor::White, mLightFrame, 0);
    }
    util->SetClipRT(saved);
}

// ---- Templates and properties ----------------------------------------------------------------------------

void NPGUIListBoxBase::OnLoadProperty(NPGUIEventArgs& args) {
    NPGUIScrollable::OnLoadProperty(args);
    const auto lookUp = [](const std::string& name) {
        return name.empty() ? nullptr : AsItem(NPGUIListBoxAdvItem::sGetTemplate(name));
    };
    mItemTemplate = lookUp(mItemTemplateName);
    mHeadTemplate = lookUp(mHeadTemplateName);
    mTailTemplate = lookUp(mTailTemplateName);
}

// Needs the pointers set by OnLoadProperty, which therefore has to run first.
void NPGUIListBoxBase::OnLoadChildren(NPGUIEventArgs& args) {
    NPGUIScrollable::OnLoadChildren(args);
    // Loading or cloning again replaces the head and tail rather than piling them up.
    const auto make = [this](NPGUIListBoxAdvItem*& slot, NPGUIListBoxAdvItem* from) {
        if (slot != nullptr) {
            DelChild(slot, true);
            slot = nullptr;
        }
        if (from == nullptr) {
            return;
        }
        NPGUIListBoxAdvItem* item = AsItem(from->Clone(GetOwnerWindow()));
        if (item == nullptr) {
            return;
        }
        // Added as a child but not to mPool, so the head and tail are never recycled for an entry.
        AddChild(item, true);
        slot = item;
    };
    make(mHeadItem, mHeadTemplate);
    make(mTailItem, mTailTemplate);
}

// One list of fields serves loading and saving in both forms. The binary form stores no keys, so
// this order is its layout: moving, adding or removing a visit makes existing binary data
// unreadable, while the XML form finds fields by key.
template <class Self, class Visit>
void NPGUIListBoxBase::VisitProps(Self& self, bool withDebugCount, Visit&& visit) {
    visit(K(NPGUIKey::HorzGrap), self.mHorzGap);
    visit(K(NPGUIKey::VertGrap), self.mVertGap);
    visit(K(NPGUIKey::LightFrame), self.mLightFrame);
    visit(K(NPGUIKey::LightFrameShow), self.mLightFrameShow);
    visit(K(NPGUIKey::ItemFreeSize), self.mItemFreeSize);
    visit(K(NPGUIKey::ItemTemplate), self.mItemTemplateName);
    visit(K(NPGUIKey::HeadTemplate), self.mHeadTemplateName);
    visit(K(NPGUIKey::TailTemplate), self.mTailTemplateName);
    // The debug count is kept by the XML form only.
    if (withDebugCount) {
        visit(K(NPGUIKey::ItemCount), self.mDebugCount);
    }
    visit(self.mCountKey, self.mLineCount);
}

void NPGUIListBoxBase::LoadXmlProperty(TiXmlNode* node) {
    NPGUIScrollable::LoadXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    VisitProps(*this, true,
               [node](const char* key, auto& field) { NPXmlHelper::ImportValue(node, key, field); });
}

void NPGUIListBoxBase::SaveXmlProperty(TiXmlNode* node) {
    NPGUIScrollable::SaveXmlProperty(node);
    if (node == nullptr || node->ToElement() == nullptr || GetTemplateLink()) {
        return;
    }
    VisitProps(*this, true,
               [node](const char* key, const auto& field) { NPXmlHelper::ExportValue(node, key, field); });
}

bool NPGUIListBoxBase::LoadBinProperty(NPStream* stream) {
    if (!NPGUIScrollable::LoadBinProperty(stream)) {
        return false;
    }
    bool ok = true;
    // The same condition as in SaveBinProperty; if the two differed, the reader would lose its
    // place in the stream.
    if (!GetTemplateLink()) {
        VisitProps(*this, false, [stream, &ok](const char*, auto& field) {
            // After the first failed read the remaining fields are not read and keep their values.
            ok = ok && NPBinHelper::ImportValue(stream, field);
        });
    }
    return ok;
}

void NPGUIListBoxBase::SaveBinProperty(NPStream* stream) {
    NPGUIScrollable::SaveBinProperty(stream);
    if (!GetTemplateLink()) {
        VisitProps(*this, false,
                   [stream](const char*, const auto& field) { NPBinHelper::ExportValue(stream, field); });
    }
}

void NPGUIListBoxBase::CloningProperty(NPGUIControl* source) {
    NPGUIScrollable::CloningProperty(source);
    const auto* s = NPDynamicCast<NPGUIListBoxBase>(source);
    if (s == nullptr || s == this) {
        return;
    }
    // Only layout settings are copied here. Entries, rows, the resolved template pointers and the
    // debug count are not.
    mHorzGap = s->mHorzGap;
    mVertGap = s->mVertGap;
    mLightFrame = s->mLightFrame;
    mLightFrameShow = s->mLightFrameShow;
    mItemFreeSize = s->mItemFreeSize;
    mItemTemplateName = s->mItemTemplateName;
    mHeadTemplateName = s->mHeadTemplateName;
    mTailTemplateName = s->mTailTemplateName;
    // A row list's count is no column count: only a list of the same axis takes it.
    if (s->mAxis == mAxis) {
        mLineCount = s->mLineCount;
    }
}
