// Loading, saving and cloning of a control's properties and of its child tree, and the control
// factory that creates controls by class name.
#include "NPGUIControl.h"

#include <map>
#include <string>

#include "NPAudioManager.h"
#include "NPBinHelper.h"
#include "NPGUIActorRef.h"
#include "NPGUIFrameRef.h"
#include "NPGUIKey.h"
#include "NPGUISourceHelpers.h"
#include "NPGUIWindow.h"
#include "NPIDAllocator.h"
#include "NPSFXManagerNew.h"
#include "NPXmlHelper.h"
#include "r3aLog.h"

namespace {

// A local static is built at the first call, so a class can be registered at any time, even during
// static initialisation.
std::map<std::string, NPGUIControl::ControlFactory>& Factories() {
    static std::map<std::string, NPGUIControl::ControlFactory> factories;
    return factories;
}

// Nesting of the tree being loaded: a forged file must not be able to recurse the stack away.
// The tree is loaded on the main thread only.
int gLoadDepth = 0;

// Counts one nesting level for as long as it lives, so every early return in a loader lowers the
// count again. TooDeep is asked after the level has counted itself: kMaxLoadDepth levels pass and
// the next one is refused. It cannot be copied, since a copy would lower the count a second time.
class DepthGuard {
public:
    DepthGuard() { ++gLoadDepth; }
    ~DepthGuard() { --gLoadDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    bool TooDeep() const { return gLoadDepth > NPGUIControl::kMaxLoadDepth; }
};

using npgui_source::K;

// Starts from the current value, so fields the import does not write keep what they had. The
// returned element lets the caller tell a present key from a missing one.
TiXmlElement* ImportUnitVec2(TiXmlNode* node, const std::string& key, NPGUIUnitVec2& value) {
    NPGUIUnitVec2Fields fields = value.ToFields();
    TiXmlElement* element = NPXmlHelper::ImportValue(node, K(key), fields);
    value = NPGUIUnitVec2::FromFields(fields);
    return element;
}

// ---- Children ------------------------------------------------------------------------------------

/// The XML children of node's "Children", created by class name and attached at the back in
/// document order; loadProperty and loadChildren read one child from its element.
template <class LoadProperty, class LoadChildren>
void LoadXmlChildElements(NPGUIControl* parent, TiXmlNode* node, LoadProperty loadProperty,
                          LoadChildren loadChildren) {
    TiXmlElement* children = NPXmlHelper::ImportValue(node, K(NPGUIKey::Children));
    if (children == nullptr) {
        return;
    }
    // Taken only after the null check, so in the XML form a control without a "Children" element
    // uses up no level.
    DepthGuard depth;
    if (depth.TooDeep()) {
        r3aLog("NPGUIControl: controls nested deeper than %d levels skipped", NPGUIControl::kMaxLoadDepth);
        return;
    }
    for (TiXmlElement* e = children->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        NPGUIControl* child = NPGUIControl::NewControl(e->Name());
        if (child == nullptr) {
            r3aLog("NPGUIControl: unknown control class \"%.64s\" skipped", e->Name());
            // Only this element and what is nested in it are lost. XML marks where the element
            // ends, so the siblings after it still load, unlike in the binary form.
            continue;
        }
        {
            // The block ends the lookup before loadChildren runs, which recurses and makes lookups
            // for the nested elements.
            const NPXmlHelper::ChildLookup lookup(e);
            loadProperty(child, e);
        }
        // Attached after its own properties but before its children: loading the children starts
        // with OnLoadProperty, which looks for the window through the parents to reserve the
        // control's id.
        parent->AddChild(child, true);
        loadChildren(child, e);
    }
}

} // namespace

// ---- Factory ---------------------------------------------------------------------------------------

void NPGUIControl::AddControlFactory(const char* name, ControlFactory factory) {
    if (name == nullptr || factory == nullptr) {
        return;
    }
    // A second registration under the same name replaces the first.
    Factories()[name] = factory;
}

// Returns null for a null or unregistered name, which callers must check. The new control has no
// parent, so until it is passed to AddChild the caller has to delete it.
NPGUIControl* NPGUIControl::NewControl(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    // The lookup turns name into a std::string, which must not be made from a null pointer; hence
    // the test above.
    const auto it = Factories().find(name);
    return it != Factories().end() ? it->second() : nullptr;
}

// ---- Templates (the base keeps none) ---------------------------------------------------------------

std::vector<NPGUIControl*> NPGUIControl::GetTemplateList() const {
    return {};
}

NPGUIControl* NPGUIControl::AddTemplate() {
    return nullptr;
}

void NPGUIControl::DelTemplate() {}

// With no template found, ApplyTemplate does nothing on a control that uses this base version.
NPGUIControl* NPGUIControl::GetTemplate(const std::string& name) const {
    (void)name;
    return nullptr;
}

// Makes this control a copy of the named template; an unknown name leaves it unchanged. The copy
// also overwrites the name, position, text, alignment and visibility, so the loaders read those
// into a Header first and store them again afterwards.
void NPGUIControl::ApplyTemplate(const std::string& name) {
    NPGUIControl* source = GetTemplate(name);
    if (source != nullptr && source != this) {
        CloneFrom(source);
    }
}

// ---- Header ------------------------------------------------------------------------------------------

struct NPGUIControl::Header {
    // The defaults stand for values an XML element leaves out. With kNoID the control reserves no
    // id in OnLoadProperty.
    uint32_t id = kNoID;
    bool templateLink = false;
    std::string templateLinkCtrl;
    std::string name;
    std::string control;
    NPGUIUnitVec2 renderPT;
    std::string userText;
    // Read by the XML form only. StoreHeader does not pass it on; LoadXmlProperty sets mGenerate
    // itself.
    bool generate = false;
    uint8_t alignHorz = kAlignNone;
    uint8_t alignVert = kAlignNone;
    bool visible = true;
};

// Values both layout forms store as runs, in their stored order.
struct NPGUIControl::Runs {
    // Pairs a key with a pointer to the member it belongs to, so that loading and saving in both
    // forms share one list. The key is a reference that is read only when a layout is loaded or
    // saved, so the table does not need the key's text to be constructed before it.
    struct Flag {
        const std::string& key;
        bool NPGUIControl::*field;
    };
    struct File {
        const std::string& key;
        std::string NPGUIControl::*field;
    };
    // The binary form writes these values without their keys, so the order and number of entries
    // are part of the file layout. Adding, removing or swapping an entry makes existing binary
    // files unreadable.
    static const Flag kFlags[11];
    static const File kSoundFiles[4];

    /// Pivot, Scale, Angle, Alpha, Color and DrawAlign: visit(key, field) for each, in order.
    template <class Control, class Visit> static void Look(Control& c, Visit visit) {
        // The fields differ in type, so visit has to be generic. As with the flags, this order is
        // the order of the bytes in a binary file.
        visit(NPGUIKey::Pivot, c.mPivot);
        visit(NPGUIKey::Scale, c.mScale);
        visit(NPGUIKey::Angle, c.mAngle);
        visit(NPGUIKey::Alpha, c.mAlpha);
        visit(NPGUIKey::Color, c.mColor);
        visit(NPGUIKey::DrawAlign, c.mDrawAlign);
    }
};

const NPGUIControl::Runs::Flag NPGUIControl::Runs::kFlags[11] = {
    {NPGUIKey::DrawColor, &NPGUIControl::mDrawColor},   {NPGUIKey::DrawFrame, &NPGUIControl::mDrawFrame},
    {NPGUIKey::DrawInner, &NPGUIControl::mDrawInner},   {NPGUIKey::Enable, &NPGUIControl::mEnable},
    {NPGUIKey::AlwaysTop, &NPGUIControl::mAlwaysTop},   {NPGUIKey::AcceptPTLS, &NPGUIControl::mAcceptPTLS},
    {NPGUIKey::AcceptSZLS, &NPGUIControl::mAcceptSZLS}, {NPGUIKey::AcceptHits, &NPGUIControl::mAcceptHits},
    {NPGUIKey::AcceptClip, &NPGUIControl::mAcceptClip}, {NPGUIKey::ParentClip, &NPGUIControl::mParentClip},
    {NPGUIKey::AcceptMove, &NPGUIControl::mAcceptMove},
};

// The sound keys' texts are "ShowSFXFile", "HideSFXFile", "DnSFXFile", "UpSFXFile".
const NPGUIControl::Runs::File NPGUIControl::Runs::kSoundFiles[4] = {
    {NPGUIKey::ShowSFXFile, &NPGUIControl::mShowSFXFile},
    {NPGUIKey::HideSFXFile, &NPGUIControl::mHideSFXFile},
    {NPGUIKey::DownSFXFile, &NPGUIControl::mDownSFXFile},
    {NPGUIKey::RiseSFXFile, &NPGUIControl::mRiseSFXFile},
};

// Runs after ApplyTemplate, so that the control's own values win over those cloned from the
// template: a template with the text "Button" used by an element with the text "Start" ends up as
// "Start". An element without a text gets the Header's empty one, not the template's.
void NPGUIControl::StoreHeader(const Header& header) {
    SetID(header.id);
    SetName(header.name);
    mControl = header.control;
    mTemplateLink = header.templateLink;
    mTemplateLinkCtrl = header.templateLinkCtrl;
    mRenderPT = header.renderPT;
    mUserText = header.userText;
    mAlignHorz = header.alignHorz;
    mAlignVert = header.alignVert;
    mVisible = header.visible;
    if (header.templateLink) {
        SetTemplateLink(true);
    }
    // Comes last, when the header's position and alignment and the size loaded or cloned by the
    // caller are all in place.
    Recalc();
}

// ---- XML -------------------------------------------------------------------------------------------

void NPGUIControl::LoadXmlProperty(TiXmlNode* node) {
    // A null node, or one that is not an element, leaves the control untouched.
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    using namespace NPXmlHelper;
    // Read into a local and not into the control, because ApplyTemplate below would overwrite the
    // members.
    Header h;
    ImportAttri(element, K(NPGUIKey::ID), h.id);
    ImportAttri(element, K(NPGUIKey::TemplateLink), h.templateLink);
    ImportAttri(element, K(NPGUIKey::TemplateLinkCtrl), h.templateLinkCtrl);
    ImportAttri(element, K(NPGUIKey::Name), h.name);
    ImportAttri(element, K(NPGUIKey::Control), h.control);
    ImportUnitVec2(node, NPGUIKey::RenderPT, h.renderPT);
    ImportValue(node, K(NPGUIKey::UserText), h.userText);
    ImportValue(node, K(NPGUIKey::Generate), h.generate);
    ImportValue(node, K(NPGUIKey::AlignHorz), h.alignHorz);
    ImportValue(node, K(NPGUIKey::AlignVert), h.alignVert);
    ImportValue(node, K(NPGUIKey::Visible), h.visible);
    // May be set before the template is applied, as NPGUIControl::CloningProperty copies neither
    // mGenerate nor the member values read below.
    mGenerate = h.generate;
    if (h.generate) {
        ImportValue(node, K(NPGUIKey::Member), mMember);
        ImportValue(node, K(NPGUIKey::MemberArray), mMemberArray);
        ImportValue(node, K(NPGUIKey::MemberArrayIndex), mMemberArrayIndex);
        ImportValue(node, K(NPGUIKey::Modifiers), mModifiers);
    }

    // A linked control takes everything beyond its header from the template; a size or colour
    // written in its element is not looked at.
    if (h.templateLink) {
        ApplyTemplate(h.templateLinkCtrl);
    } else {
        // The loaded size follows only when the element states a size; otherwise both keep their
        // former values.
        if (ImportUnitVec2(node, NPGUIKey::RenderSZ, mRenderSZ) != nullptr) {
            mLoadedSZ = mRenderSZ;
        }
        ImportValue(node, K(NPGUIKey::ClientPD), mClientPD);
        ImportValue(node, K(NPGUIKey::Template), mTemplate);
        Runs::Look(*this, [node](const std::string& key, auto& field) { ImportValue(node, K(key), field); });
        for (const Runs::Flag& flag : Runs::kFlags) {
            ImportValue(node, K(flag.key), this->*flag.field);
        }
        NPGUIFrameList::ImportXml(node, NPGUIKey::BackFrame, mBackFrames);
        LoadXmlAnimData(node);
        ImportValue(node, K(NPGUIKey::FireAnimClip), mFireAnimClip);
        for (const Runs::File& file : Runs::kSoundFiles) {
            ImportValue(node, K(file.key), this->*file.field);
        }
        // The older single flag for both scaling modes.
        bool uers = false;
        // Read after the separate flags, so it overrides them when present: AcceptPTLS true and
        // AcceptSZLS false with AcceptUERS true end with both true.
        if (ImportValue(node, K(NPGUIKey::AcceptUERS), uers) != nullptr) {
            mAcceptPTLS = uers;
            mAcceptSZLS = uers;
        }
        LoadXmlFireAnimList(node);
    }
    StoreHeader(h);
}

void NPGUIControl::SaveXmlProperty(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    using namespace NPXmlHelper;
    ExportAttri(element, K(NPGUIKey::ID), GetID());
    ExportAttri(element, K(NPGUIKey::Name), GetName());
    ExportAttri(element, K(NPGUIKey::Control), mControl);
    ExportAttri(element, K(NPGUIKey::TemplateLink), mTemplateLink);
    ExportAttri(element, K(NPGUIKey::TemplateLinkCtrl), mTemplateLinkCtrl);
    ExportValue(node, K(NPGUIKey::RenderPT), mRenderPT.ToFields());
    ExportValue(node, K(NPGUIKey::UserText), mUserText);
    ExportValue(node, K(NPGUIKey::AlignHorz), mAlignHorz);
    ExportValue(node, K(NPGUIKey::AlignVert), mAlignVert);
    ExportValue(node, K(NPGUIKey::Visible), mVisible);
    // Left out altogether when not set, as the loader takes a missing Generate as false and then
    // skips the four values that go with it.
    if (mGenerate) {
        ExportValue(node, K(NPGUIKey::Generate), mGenerate);
        ExportValue(node, K(NPGUIKey::Member), mMember);
        ExportValue(node, K(NPGUIKey::MemberArray), mMemberArray);
        ExportValue(node, K(NPGUIKey::MemberArrayIndex), mMemberArrayIndex);
        ExportValue(node, K(NPGUIKey::Modifiers), mModifiers);
    }
    // The rest would be ignored at loading, where it is taken from the template.
    if (mTemplateLink) {
        return;
    }
    ExportValue(node, K(NPGUIKey::Template), mTemplate);
    ExportValue(node, K(NPGUIKey::RenderSZ), mRenderSZ.ToFields());
    ExportValue(node, K(NPGUIKey::ClientPD), mClientPD);
    Runs::Look(*this,
               [node](const std::string& key, const auto& field) { ExportValue(node, K(key), field); });
    NPGUIFrameList::ExportXml(node, NPGUIKey::BackFrame, mBackFrames);
    for (const Runs::Flag& flag : Runs::kFlags) {
        ExportValue(node, K(flag.key), this->*flag.field);
    }
    SaveXmlAnimData(node);
    ExportValue(node, K(NPGUIKey::FireAnimClip), mFireAnimClip);
    for (const Runs::File& file : Runs::kSoundFiles) {
        ExportValue(node, K(file.key), this->*file.field);
    }
    SaveXmlFireAnimList(node);
}

// Second half of loading, to be called after LoadXmlProperty: it applies the loaded properties,
// creates the children and then tells the control that they are there. The hooks and Refresh also
// run for a control without children.
void NPGUIControl::LoadXmlChildren(TiXmlNode* node) {
    NPGUIEventArgs args(this);
    OnLoadProperty(args);
    // A linked control got its children when ApplyTemplate cloned the template, so reading more
    // here would add to them. The saving side leaves out the same two cases.
    if (!mTemplateLink && !mInternalChildren) {
        LoadXmlChildElements(
            this, node, [](NPGUIControl* c, TiXmlElement* e) { c->LoadXmlProperty(e); },
            [](NPGUIControl* c, TiXmlElement* e) { c->LoadXmlChildren(e); });
    }
    OnLoadChildren(args);
    Refresh();
}

void NPGUIControl::SaveXmlChildren(TiXmlNode* node) {
    // No empty "Children" element is written, since the loader takes a missing one as no children.
    if (node == nullptr || mTemplateLink || mInternalChildren || mChildren.empty()) {
        return;
    }
    TiXmlElement* children = NPXmlHelper::ExportValue(node, K(NPGUIKey::Children));
    for (NPGUIControl* child : mChildren) {
        // The element is named after the child's run-time class, which is the name NewControl
        // looks up when the tree is loaded.
        TiXmlElement* element = NPXmlHelper::ExportValue(children, child->GetRTTI()->GetName());
        child->SaveXmlProperty(element);
        child->SaveXmlChildren(element);
    }
}

// Loads as usual and then lets the editor's values replace the stored ones. By then the template
// step is over: the link values are only noted here and no template is applied for them.
void NPGUIControl::LoadXmlPropertyEx(TiXmlNode* node, TiXmlNode* editor) {
    LoadXmlProperty(node);
    if (editor == nullptr) {
        return;
    }
    using namespace NPXmlHelper;
    ImportValue(editor, K(NPGUIKey::TemplateLink), mTemplateLink);
    ImportValue(editor, "TemplateName", mTemplateLinkCtrl);
    ImportValue(editor, K(NPGUIKey::Generate), mGenerate);
    ImportValue(editor, K(NPGUIKey::Member), mMember);
    ImportValue(editor, K(NPGUIKey::MemberArray), mMemberArray);
    ImportValue(editor, K(NPGUIKey::MemberArrayIndex), mMemberArrayIndex);
    ImportValue(editor, K(NPGUIKey::Modifiers), mModifiers);
}

void NPGUIControl::LoadXmlChildrenEx(TiXmlNode* node, TiXmlNode* editor) {
    (void)editor; // no editor data is matched to nested controls
    // Same order as in LoadXmlChildren. Nested controls are given a null editor node, so for them
    // LoadXmlPropertyEx ends after the plain loading.
    NPGUIEventArgs args(this);
    OnLoadProperty(args);
    if (!mTemplateLink) {
        LoadXmlChildElements(
            this, node, [](NPGUIControl* c, TiXmlElement* e) { c->LoadXmlPropertyEx(e, nullptr); },
            [](NPGUIControl* c, TiXmlElement* e) { c->LoadXmlChildrenEx(e, nullptr); });
    }
    OnLoadChildren(args);
    Refresh();
}

// ---- Binary ------------------------------------------------------------------------------------------

bool NPGUIControl::LoadBinProperty(NPStream* stream) {
    using namespace NPBinHelper;
    Header h;
    NPGUIUnitVec2Fields pt;
    // The stream has no keys, so each read must match SaveBinProperty in order and type. Through
    // the ok chain the first failure stops all further reads, which would otherwise take bytes
    // from the wrong place.
    bool ok = ImportValue(stream, h.id);
    ok = ok && ImportValue(stream, h.templateLink);
    ok = ok && ImportValue(stream, h.templateLinkCtrl);
    ok = ok && ImportValue(stream, h.name);
    ok = ok && ImportValue(stream, h.control);
    ok = ok && ImportValue(stream, pt);
    h.renderPT = NPGUIUnitVec2::FromFields(pt);
    ok = ok && ImportValue(stream, h.userText);
    ok = ok && ImportValue(stream, h.alignHorz);
    ok = ok && ImportValue(stream, h.alignVert);
    ok = ok && ImportValue(stream, h.visible);
    // A header cut short returns before any member is changed.
    if (!ok) {
        return false;
    }

    if (h.templateLink) {
        ApplyTemplate(h.templateLinkCtrl);
    } else {
        // Seeded with the present sizes, so that a failed read writes the old values back.
        NPGUIUnitVec2Fields sz = mRenderSZ.ToFields();
        NPGUIUnitVec2Fields loaded = mLoadedSZ.ToFields();
        ok = ok && ImportValue(stream, sz);
        ok = ok && ImportValue(stream, loaded);
        mRenderSZ = NPGUIUnitVec2::FromFields(sz);
        mLoadedSZ = NPGUIUnitVec2::FromFields(loaded);
        ok = ok && ImportValue(stream, mClientPD);
        ok = ok && ImportValue(stream, mTemplate);
        // The visitor shares ok by reference: once a read fails, the fields after it are skipped
        // and keep their values.
        Runs::Look(*this,
                   [stream, &ok](const std::string&, auto& field) { ok = ok && ImportValue(stream, field); });
        ok = ok && NPGUIFrameList::ImportBin(stream, mBackFrames);
        for (const Runs::Flag& flag : Runs::kFlags) {
            ok = ok && ImportValue(stream, this->*flag.field);
        }
        ok = ok && LoadBinAnimData(stream);
        ok = ok && ImportValue(stream, mFireAnimClip);
        for (const Runs::File& file : Runs::kSoundFiles) {
            ok = ok && ImportValue(stream, this->*file.field);
        }
        ok = ok && LoadBinFireAnimList(stream);
    }
    // Stored even when a later value failed, so the control has its own name and place, but the
    // result still reports the failure and LoadBinChildren then deletes such a child.
    StoreHeader(h);
    return ok;
}

void NPGUIControl::SaveBinProperty(NPStream* stream) {
    using namespace NPBinHelper;
    // This order is the file format and has to change together with LoadBinProperty. The values
    // for generated members are not part of the binary form.
    ExportValue(stream, GetID());
    ExportValue(stream, mTemplateLink);
    ExportValue(stream, mTemplateLinkCtrl);
    ExportValue(stream, GetName());
    ExportValue(stream, mControl);
    ExportValue(stream, mRenderPT.ToFields());
    ExportValue(stream, mUserText);
    ExportValue(stream, mAlignHorz);
    ExportValue(stream, mAlignVert);
    ExportValue(stream, mVisible);
    // LoadBinProperty reads nothing more once it has seen the link flag, so a single extra value
    // here would shift everything that follows.
    if (mTemplateLink) {
        return;
    }
    // The size twice: the second copy is read back as the loaded size.
    ExportValue(stream, mRenderSZ.ToFields());
    ExportValue(stream, mRenderSZ.ToFields());
    ExportValue(stream, mClientPD);
    ExportValue(stream, mTemplate);
    Runs::Look(*this, [stream](const std::string&, const auto& field) { ExportValue(stream, field); });
    NPGUIFrameList::ExportBin(stream, mBackFrames);
    for (const Runs::Flag& flag : Runs::kFlags) {
        ExportValue(stream, this->*flag.field);
    }
    SaveBinAnimData(stream);
    ExportValue(stream, mFireAnimClip);
    for (const Runs::File& file : Runs::kSoundFiles) {
        ExportValue(stream, this->*file.field);
    }
    SaveBinFireAnimList(stream);
}

// False means that the position in the stream can no longer be relied on, so every level above
// gives up as well. The levels that fail skip OnLoadChildren and Refresh, and children attached
// before the failure stay with their parent.
bool NPGUIControl::LoadBinChildren(NPStream* stream) {
    NPGUIEventArgs args(this);
    OnLoadProperty(args);
    if (!mTemplateLink && !mInternalChildren) {
        // Each level that reads a count takes one level of depth here, even when the count turns
        // out to be zero.
        DepthGuard depth;
        if (depth.TooDeep()) {
            r3aLog("NPGUIControl: controls nested deeper than %d levels", kMaxLoadDepth);
            return false;
        }
        uint32_t count = 0;
        if (!NPBinHelper::ImportValue(stream, count)) {
            return false;
        }
        // Nothing is allocated from count in advance: if it claims a million children and the data
        // ends after two, the third read fails and the loop is left.
        for (uint32_t i = 0; i < count; ++i) {
            std::string className;
            if (!NPBinHelper::ImportValue(stream, className)) {
                return false;
            }
            NPGUIControl* child = NewControl(className.c_str());
            // Nothing gives the length of an unknown control's values: the rest cannot be read.
            if (child == nullptr) {
                r3aLog("NPGUIControl: unknown control class \"%.64s\"", className.c_str());
                return false;
            }
            if (!child->LoadBinProperty(stream)) {
                // Not attached yet, so no parent would ever delete it. After AddChild below a
                // failure needs no such step, because the child already belongs to this control's
                // tree.
                child->DeleteThis();
                return false;
            }
            AddChild(child, true);
            if (!child->LoadBinChildren(stream)) {
                return false;
            }
        }
    }
    OnLoadChildren(args);
    Refresh();
    return true;
}

void NPGUIControl::SaveBinChildren(NPStream* stream) {
    // Not even a count is written in these cases, and LoadBinChildren reads none. The link flag
    // travels in the stream, but mInternalChildren does not, so it must have the same value when
    // the control is loaded as when it was saved.
    if (mTemplateLink || mInternalChildren) {
        return;
    }
    // Written for an empty list too, as the reader expects a count from each control that reaches
    // this point.
    NPBinHelper::ExportValue(stream, static_cast<uint32_t>(mChildren.size()));
    for (NPGUIControl* child : mChildren) {
        NPBinHelper::ExportValue(stream, child->GetRTTI()->GetName());
        child->SaveBinProperty(stream);
        child->SaveBinChildren(stream);
    }
}

// ---- Applying loaded properties ----------------------------------------------------------------------

void NPGUIControl::OnLoadProperty(NPGUIEventArgs& args) {
    (void)args;
    // Reserves the id in the window's table, so that it is not handed to another control. A
    // control that is in no window yet reserves nothing.
    if (GetID() != kNoID) {
        if (NPGUIWindow* window = GetTopWindow()) {
            // Ids beyond the table are left unmarked; they simply never collide with handed ids.
            window->GetIDAllocator()->TakeID(static_cast<int32_t>(GetID()));
        }
    }
    // StoreHeader and CloningProperty only set mVisible, so a control that starts out visible has
    // its Show animations started here.
    if (mVisible) {
        PlayFireAnims(NPGUIEventType::Show);
    }
    Retext();
    NPSFXManagerNew* sfx =
        NPAudioManager::sInstance != nullptr ? NPAudioManager::sInstance->GetSFXManager() : nullptr;
    // Without an audio manager the ids keep their values, and loading goes on without sound.
    if (sfx != nullptr) {
        const auto add = [sfx](const std::string& file, int16_t& id) {
            // An empty file name leaves the id alone, which also keeps an id copied by
            // CloningProperty.
            if (!file.empty()) {
                id = sfx->AddSFX(file, 0);
            }
        };
        add(mShowSFXFile, mShowSFXID);
        add(mHideSFXFile, mHideSFXID);
        add(mDownSFXFile, mDownSFXID);
        add(mRiseSFXFile, mRiseSFXID);
    }
    ZoomByGlobalCoef();
}

// ---- Cloning -------------------------------------------------------------------------------------------

NPGUIControl* NPGUIControl::Clone(NPGUIWindow* window) {
    (void)window;
    // Created by the run-time class, so cloning through a base pointer still gives a control of
    // the derived class. The copy has no parent and belongs to the caller.
    NPGUIControl* copy = NewControl(GetRTTI()->GetName());
    if (copy == nullptr) {
        r3aLog("NPGUIControl: class \"%s\" is not registered and cannot be cloned", GetRTTI()->GetName());
        return nullptr;
    }
    // Properties go first, because CloningChildren begins with OnLoadProperty, which already works
    // with the copied visibility and sound files.
    copy->CloningProperty(this);
    copy->CloningChildren(this);
    return copy;
}

void NPGUIControl::CloneFrom(NPGUIControl* source) {
    // Copying from inside its own subtree, or from above it, would delete or copy the very
    // controls being copied.
    if (source == nullptr || source == this || WasAncestor(source) || WasDescendant(source)) {
        return;
    }
    // CloningChildren only adds at the back, so without this a control with three children that
    // takes over a source with three would end up with six.
    DelChildren();
    CloningProperty(source);
    CloningChildren(source);
}

// Copies what describes the control's look and behaviour. The id is left out, since two controls
// in one window must not share it, and so are the values for generated members. A new property
// that should survive cloning and templates has to be added here as well as to the layout forms.
void NPGUIControl::CloningProperty(NPGUIControl* source) {
    if (source == nullptr || source == this) {
        return;
    }
    const NPGUIControl& s = *source;
    SetName(s.GetName());
    mControl = s.mControl;
    mTemplateLink = s.mTemplateLink;
    mTemplateLinkCtrl = s.mTemplateLinkCtrl;
    mAlignHorz = s.mAlignHorz;
    mAlignVert = s.mAlignVert;
    mRenderPT = s.mRenderPT;
    mRenderSZ = s.mRenderSZ;
    mLoadedSZ = s.mLoadedSZ;
    mClientPD = s.mClientPD;
    mPivot = s.mPivot;
    mScale = s.mScale;
    mAngle = s.mAngle;
    mAlpha = s.mAlpha;
    mColor = s.mColor;
    mDrawAlign = s.mDrawAlign;
    mDrawColor = s.mDrawColor;
    mDrawFrame = s.mDrawFrame;
    mDrawInner = s.mDrawInner;
    mEnable = s.mEnable;
    mVisible = s.mVisible;
    mAlwaysTop = s.mAlwaysTop;
    mAcceptPTLS = s.mAcceptPTLS;
    mAcceptSZLS = s.mAcceptSZLS;
    mAcceptMove = s.mAcceptMove;
    mAcceptClip = s.mAcceptClip;
    mParentClip = s.mParentClip;
    mAcceptHits = s.mAcceptHits;
    mUserText = s.mUserText;
    mFireAnimClip = s.mFireAnimClip;
    mShowSFXFile = s.mShowSFXFile;
    mHideSFXFile = s.mHideSFXFile;
    mDownSFXFile = s.mDownSFXFile;
    mRiseSFXFile = s.mRiseSFXFile;
    // The ids go along with the file names, so the copy has them before OnLoadProperty asks for
    // them again.
    mShowSFXID = s.mShowSFXID;
    mHideSFXID = s.mHideSFXID;
    mDownSFXID = s.mDownSFXID;
    mRiseSFXID = s.mRiseSFXID;
    mBackFrames = s.mBackFrames;
    // Key-frame data is copied by value, while each fire animation is cloned, so the two controls
    // do not share one.
    CloningAnimProperty(s);
    // Has to follow the copied position, size, pivot and scale.
    Recalc();
}

// Mirrors the loaders: apply the properties, add the children, then report them. With a null
// source only the hooks and Refresh run. A linked source is no exception: its present children are
// copied, and no template is applied again.
void NPGUIControl::CloningChildren(NPGUIControl* source) {
    NPGUIEventArgs args(this);
    OnLoadProperty(args);
    if (source != nullptr && source != this && !mInternalChildren) {
        // Walks a copy of the list, because attaching children and running their hooks could
        // change the source's own list during the loop. Only the pointers are copied.
        const ChildList children = source->mChildren;
        for (NPGUIControl* child : children) {
            NPGUIControl* copy = NewControl(child->GetRTTI()->GetName());
            if (copy == nullptr) {
                r3aLog("NPGUIControl: class \"%s\" is not registered and cannot be cloned",
                       child->GetRTTI()->GetName());
                // Drops this child with everything below it; its siblings are still cloned.
                continue;
            }
            copy->CloningProperty(child);
            // Attached before its own children are cloned, so that the OnLoadProperty at the start
            // of that call can find the window.
            AddChild(copy, true);
            copy->CloningChildren(child);
        }
    }
    OnLoadChildren(args);
    Refresh();
}
