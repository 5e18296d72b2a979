/*
 * Builds, copies, loads and saves one scene layer and its children, in an XML form and a binary
 * form. Each child is first sorted into a Kind, by class name when reading and by exact runtime
 * type when copying or saving, and that Kind picks the node to create and the fields to move. The
 * free helpers come in load and save pairs that must agree on names and, in binary, on field
 * order. On load a child is created with the layer's file, filled, given its cell and name, and
 * only then attached, after which the layer owns it.
 */
#include "NP2DSSceneLayer.h"

#include <cstring>
#include <string>

#include "NP2DSActorFileMgr.h"
#include "NP2DSActorRef.h"
#include "NP2DSFileRef.h"
#include "NP2DSFrameFileMgr.h"
#include "NP2DSFrameRef.h"
#include "NP2DSLogicRef.h"
#include "NPBinHelper.h"
#include "NPStream.h"
#include "NPXmlHelper.h"

NP_IMPLEMENT_RTTI(NP2DSSceneLayer, NP2DSTransRef)

namespace {

// Marks a file, frame or actor id as not given. Both ids start from it on load, so a child without
// a reference ends up with this value rather than with id 0.
constexpr uint32_t kNoFile = 0xFFFFFFFFu;
// The smallest child entry in the binary form: class name and name lengths, two tagged 32-bit
// cells. A scene parameter is at least its two string lengths.
constexpr uint64_t kMinChildBytes = 4 + 5 + 5 + 4;
// Both minimums divide the bytes left, so that an impossible count is refused before the loop
// starts. With 40 bytes left, 40 / 18 allows at most 2 children and 40 / 8 at most 5 parameters.
constexpr uint64_t kMinParamBytes = 4 + 4;

// Other stands for a class the scene formats have no data for: NewNode makes nothing for it, and
// the load and save helpers move no values for it.
enum class Kind { Frame, Actor, Logic, Other };

Kind KindOfName(const std::string& name) {
    if (name == NP2DSSceneLayer::kFrameClass) {
        return Kind::Frame;
    }
    if (name == NP2DSSceneLayer::kActorClass) {
        return Kind::Actor;
    }
    if (name == NP2DSSceneLayer::kLogicClass) {
        return Kind::Logic;
    }
    return Kind::Other;
}

// Only the exact classes count: a game class derived from one of them has data the scene formats
// cannot carry.
Kind KindOf(const NPObjectRef* node) {
    // Compares descriptor addresses, which match only for the class itself. A cast such as
    // NPDynamicCast would also accept derived classes and treat them as if they were the base.
    const NPRTTI* type = node->GetRTTI();
    if (type == &NP2DSFrameRef::sRTTI) {
        return Kind::Frame;
    }
    if (type == &NP2DSActorRef::sRTTI) {
        return Kind::Actor;
    }
    if (type == &NP2DSLogicRef::sRTTI) {
        return Kind::Logic;
    }
    return Kind::Other;
}

// The caller owns the node until AddSceneChild takes it, and must delete it on a failure in
// between. Null for Other, so callers check before use.
NP2DSTransRef* NewNode(Kind kind, NP2DSAssetFile* file) {
    switch (kind) {
        case Kind::Frame:
            return new NP2DSFrameRef(file);
        case Kind::Actor:
            return new NP2DSActorRef(file);
        case Kind::Logic:
            return new NP2DSLogicRef(file);
        case Kind::Other:
            break;
    }
    return nullptr;
}

// The placement values of a child; what the file does not give keeps these defaults.
struct Placement {
    float angle = 0.0f;
    uint8_t flips = 0;
    NPVector3 scale{1.0f, 1.0f, 1.0f};
    NPVector3 trans{0.0f, 0.0f, 0.0f};
    NPColor color = NPColor::White;
    uint32_t filter = 0;
    uint32_t texEnv = 0;
    NP2DSOLInfo outline;

    // Goes through the setters, not the fields, because those for angle, flips, scale and
    // translation mark the world level for a rebuild. Only the world level is written; the child's
    // local level stays as its constructor left it.
    void StoreInto(NP2DSTransRef& node) const {
        node.SetWorldAngle(angle);
        node.SetWorldFlips(flips);
        node.SetWorldScale(scale);
        node.SetWorldTrans(trans);
        node.SetBColor(color);
        node.SetFilter(filter);
        node.SetTexEnv(texEnv);
        node.SetOLInfo(outline);
    }
};

void LoadPlacementXml(TiXmlElement* element, NP2DSTransRef& node) {
    Placement p;
    // The X and Y attributes are read first so that a WorldTrans value, when there is one, wins. X
    // of 5 with a WorldTrans of (7, 8, 0) places the child at x 7; without WorldTrans it stays at
    // x 5.
    NPXmlHelper::ImportAttri(element, "X", p.trans.x);
    NPXmlHelper::ImportAttri(element, "Y", p.trans.y);
    NPXmlHelper::ImportValue(element, "WorldAngle", p.angle);
    NPXmlHelper::ImportValue(element, "WorldFlips", p.flips);
    NPXmlHelper::ImportValue(element, "WorldScale", p.scale);
    NPXmlHelper::ImportValue(element, "WorldTrans", p.trans);
    NPXmlHelper::ImportValue(element, "BlendColor", p.color);
    NPXmlHelper::ImportValue(element, "Filter", p.filter);
    NPXmlHelper::ImportValue(element, "TexEnv", p.texEnv);
    NPXmlHelper::ImportValue(element, "OLInfo", p.outline);
    p.StoreInto(node);
}

// Writes the translation only as WorldTrans, not as the X and Y that LoadPlacementXml also
// accepts. The names must match those read there, or the value would load as its default.
void SavePlacementXml(TiXmlElement* element, const NP2DSTransRef& node) {
    NPXmlHelper::ExportValue(element, "WorldAngle", node.GetWorldAngle());
    NPXmlHelper::ExportValue(element, "WorldFlips", node.GetWorldFlips());
    NPXmlHelper::ExportValue(element, "WorldScale", node.GetWorldScale());
    NPXmlHelper::ExportValue(element, "WorldTrans", node.GetWorldTrans());
    NPXmlHelper::ExportValue(element, "BlendColor", node.GetBColor());
    NPXmlHelper::ExportValue(element, "Filter", node.GetFilter());
    NPXmlHelper::ExportValue(element, "TexEnv", node.GetTexEnv());
    NPXmlHelper::ExportValue(element, "OLInfo", node.GetOLInfo());
}

// Reads in the order SavePlacementBin writes. The values are told apart by position alone, so
// reordering one side shifts all that follow.
bool LoadPlacementBin(NPStream* stream, NP2DSTransRef& node) {
    Placement p;
    bool ok = NPBinHelper::ImportValue(stream, p.angle);
    // Each read runs only if the ones before it worked, so after a short stream the fields not
    // reached keep their Placement defaults.
    ok = ok && NPBinHelper::ImportValue(stream, p.flips);
    ok = ok && NPBinHelper::ImportValue(stream, p.scale);
    ok = ok && NPBinHelper::ImportValue(stream, p.trans);
    ok = ok && NPBinHelper::ImportValue(stream, p.color);
    ok = ok && NPBinHelper::ImportValue(stream, p.filter);
    ok = ok && NPBinHelper::ImportValue(stream, p.texEnv);
    ok = ok && NPBinHelper::ImportValue(stream, p.outline);
    p.StoreInto(node);
    return ok;
}

bool SavePlacementBin(NPStream* stream, const NP2DSTransRef& node) {
    bool ok = NPBinHelper::ExportValue(stream, node.GetWorldAngle());
    // Each export stands left of the && ok, so it runs even after an earlier one failed; the
    // result is true only if all succeeded.
    ok = NPBinHelper::ExportValue(stream, node.GetWorldFlips()) && ok;
    ok = NPBinHelper::ExportValue(stream, node.GetWorldScale()) && ok;
    ok = NPBinHelper::ExportValue(stream, node.GetWorldTrans()) && ok;
    ok = NPBinHelper::ExportValue(stream, node.GetBColor()) && ok;
    ok = NPBinHelper::ExportValue(stream, node.GetFilter()) && ok;
    ok = NPBinHelper::ExportValue(stream, node.GetTexEnv()) && ok;
    return NPBinHelper::ExportValue(stream, node.GetOLInfo()) && ok;
}

void LoadParamsXml(TiXmlElement* element, NP2DSTransRef& node) {
    TiXmlElement* list = element->FirstChildElement("SceneParamList");
    if (list == nullptr) {
        return;
    }
    for (TiXmlElement* item = list->FirstChildElement(); item != nullptr; item = item->NextSiblingElement()) {
        NP2DSTransRef::SParam param;
        NPXmlHelper::ImportAttri(item, "Name", param.mName);
        NPXmlHelper::ImportAttri(item, "Text", param.mText);
        node.AddSceneParam(param);
    }
}

void SaveParamsXml(TiXmlElement* element, const NP2DSTransRef& node) {
    // Without parameters no list element is written at all, which LoadParamsXml takes as an empty
    // list. The binary form instead writes a count of 0.
    if (node.GetSceneParams().empty()) {
        return;
    }
    TiXmlElement* list = NPXmlHelper::ExportValue(element, "SceneParamList");
    for (const NP2DSTransRef::SParam& param : node.GetSceneParams()) {
        TiXmlElement* item = NPXmlHelper::ExportValue(list, "SceneParam");
        NPXmlHelper::ExportAttri(item, "Name", param.mName);
        NPXmlHelper::ExportAttri(item, "Text", param.mText);
    }
}

bool LoadParamsBin(NPStream* stream, NP2DSTransRef& node) {
    uint32_t count = 0;
    // With 20 bytes left, 20 / 8 gives 2, so a count of 3 is refused. A count that passes can
    // still fail below, as the strings may be longer than the minimum.
    if (!NPBinHelper::ImportValue(stream, count) || count > stream->Remaining() / kMinParamBytes) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        NP2DSTransRef::SParam param;
        if (!NPBinHelper::ImportValue(stream, param.mName) ||
            !NPBinHelper::ImportValue(stream, param.mText)) {
            return false;
        }
        node.AddSceneParam(param);
    }
    return true;
}

bool SaveParamsBin(NPStream* stream, const NP2DSTransRef& node) {
    const std::vector<NP2DSTransRef::SParam>& params = node.GetSceneParams();
    bool ok = NPBinHelper::ExportValue(stream, static_cast<uint32_t>(params.size()));
    for (const NP2DSTransRef::SParam& param : params) {
        ok = NPBinHelper::ExportValue(stream, param.mName) && ok;
        ok = NPBinHelper::ExportValue(stream, param.mText) && ok;
    }
    return ok;
}

// Expects a node that NewNode made for the same kind; the static casts rely on that match, as
// nothing checks it here.
void LoadKindXml(Kind kind, TiXmlElement* element, NP2DSTransRef& node) {
    switch (kind) {
        case Kind::Frame: {
            LoadPlacementXml(element, node);
            LoadParamsXml(element, node);
            uint32_t fileID = kNoFile;
            uint32_t frameID = kNoFile;
            // Two spellings of the reference are read in turn, the legacy file with FrameID first,
            // then Resfile with Frameid. What the second pair provides replaces the first, so an
            // element carrying both uses Resfile and Frameid. The actor case follows the same
            // order.
            NP2DSAssetFileMgr::ImportLegacyFile(element, NP2DSFrameFileMgr::sInstance, fileID);
            NPXmlHelper::ImportAttri(element, "FrameID", frameID);
            NPXmlHelper::ImportFrame(element, "Resfile", fileID);
            NPXmlHelper::ImportAttri(element, "Frameid", frameID);
            static_cast<NP2DSFrameRef&>(node).SetFrame(fileID, frameID);
            break;
        }
        case Kind::Actor: {
            LoadPlacementXml(element, node);
            LoadParamsXml(element, node);
            uint32_t fileID = kNoFile;
            uint32_t actorID = kNoFile;
            NP2DSAssetFileMgr::ImportLegacyFile(element, NP2DSActorFileMgr::sInstance, fileID);
            NPXmlHelper::ImportAttri(element, "ActorID", actorID);
            NPXmlHelper::ImportActor(element, "Resfile", fileID);
            NPXmlHelper::ImportAttri(element, "Actorid", actorID);
            static_cast<NP2DSActorRef&>(node).SetActor(fileID, actorID);
            break;
        }
        case Kind::Logic: {
            // A logic node has no placement block: only its parameters, logic value, X and Y are
            // read, and its z is set to 0.
            LoadParamsXml(element, node);
            uint32_t logic = 0;
            NPVector3 trans(0.0f, 0.0f, 0.0f);
            NPXmlHelper::ImportAttri(element, "Logic", logic);
            NPXmlHelper::ImportAttri(element, "X", trans.x);
            NPXmlHelper::ImportAttri(element, "Y", trans.y);
            static_cast<NP2DSLogicRef&>(node).SetLogic(logic);
            node.SetWorldTrans(trans);
            break;
        }
        case Kind::Other:
            break;
    }
}

void SaveKindXml(Kind kind, TiXmlElement* element, const NP2DSTransRef& node) {
    switch (kind) {
        case Kind::Frame: {
            const auto& frame = static_cast<const NP2DSFrameRef&>(node);
            SavePlacementXml(element, node);
            SaveParamsXml(element, node);
            NPXmlHelper::ExportFrame(element, "Resfile", frame.GetFrameFileID());
            NPXmlHelper::ExportAttri(element, "Frameid", frame.GetFrameID());
            break;
        }
        case Kind::Actor: {
            const auto& actor = static_cast<const NP2DSActorRef&>(node);
            SavePlacementXml(element, node);
            SaveParamsXml(element, node);
            NPXmlHelper::ExportActor(element, "Resfile", actor.GetActorFileID());
            NPXmlHelper::ExportAttri(element, "Actorid", actor.GetActorID());
            break;
        }
        case Kind::Logic: {
            SaveParamsXml(element, node);
            NPXmlHelper::ExportAttri(element, "Logic", static_cast<const NP2DSLogicRef&>(node).GetLogic());
            // Leaves out z: a logic node at (3, 4, 5) comes back from XML at (3, 4, 0), while the
            // binary form stores the whole vector.
            NPXmlHelper::ExportAttri(element, "X", node.GetWorldTrans().x);
            NPXmlHelper::ExportAttri(element, "Y", node.GetWorldTrans().y);
            break;
        }
        case Kind::Other:
            break;
    }
}

bool LoadKindBin(Kind kind, NPStream* stream, NP2DSTransRef& node) {
    switch (kind) {
        case Kind::Frame: {
            uint32_t fileID = kNoFile;
            uint32_t frameID = kNoFile;
            // The && chain fixes the reading order and stops at the first failure, leaving the ids
            // that were not reached at kNoFile.
            const bool ok = LoadPlacementBin(stream, node) && LoadParamsBin(stream, node) &&
                            NPBinHelper::ImportFrame(stream, fileID) &&
                            NPBinHelper::ImportValue(stream, frameID);
            static_cast<NP2DSFrameRef&>(node).SetFrame(fileID, frameID);
            return ok;
        }
        case Kind::Actor: {
            uint32_t fileID = kNoFile;
            uint32_t actorID = kNoFile;
            const bool ok = LoadPlacementBin(stream, node) && LoadParamsBin(stream, node) &&
                            NPBinHelper::ImportActor(stream, fileID) &&
                            NPBinHelper::ImportValue(stream, actorID);
            static_cast<NP2DSActorRef&>(node).SetActor(fileID, actorID);
            return ok;
        }
        case Kind::Logic: {
            uint32_t logic = 0;
            NPVector3 trans(0.0f, 0.0f, 0.0f);
            const bool ok = LoadParamsBin(stream, node) && NPBinHelper::ImportValue(stream, logic) &&
                            NPBinHelper::ImportValue(stream, trans);
            static_cast<NP2DSLogicRef&>(node).SetLogic(logic);
            node.SetWorldTrans(trans);
            return ok;
        }
        case Kind::Other:
            break;
    }
    return true;
}

bool SaveKindBin(Kind kind, NPStream* stream, const NP2DSTransRef& node) {
    switch (kind) {
        case Kind::Frame: {
            const auto& frame = static_cast<const NP2DSFrameRef&>(node);
            bool ok = SavePlacementBin(stream, node);
            ok = SaveParamsBin(stream, node) && ok;
            ok = NPBinHelper::ExportFrame(stream, frame.GetFrameFileID()) && ok;
            return NPBinHelper::ExportValue(stream, frame.GetFrameID()) && ok;
        }
        case Kind::Actor: {
            const auto& actor = static_cast<const NP2DSActorRef&>(node);
            bool ok = SavePlacementBin(stream, node);
            ok = SaveParamsBin(stream, node) && ok;
            ok = NPBinHelper::ExportActor(stream, actor.GetActorFileID()) && ok;
            return NPBinHelper::ExportValue(stream, actor.GetActorID()) && ok;
        }
        case Kind::Logic: {
            bool ok = SaveParamsBin(stream, node);
            ok = NPBinHelper::ExportValue(stream, static_cast<const NP2DSLogicRef&>(node).GetLogic()) && ok;
            return NPBinHelper::ExportValue(stream, node.GetWorldTrans()) && ok;
        }
        case Kind::Other:
            break;
    }
    // Nothing is written for Other, which keeps the stream in step: LoadBin finds a class name it
    // does not know, reads only the entry's header and is then already at the next entry.
    return true;
}

} // namespace

NP2DSSceneLayer::NP2DSSceneLayer(uint8_t type, uint16_t cellR, uint16_t cellC, uint16_t cellW, uint16_t cellH,
                                 NP2DSAssetFile* file)
    : NP2DSTransRef(file), mType(type), mCellR(cellR), mCellC(cellC), mCellW(cellW), mCellH(cellH) {}

NP2DSSceneLayer::~NP2DSSceneLayer() = default;

void NP2DSSceneLayer::AddSceneChild(NP2DSTransRef* child) {
    if (child != nullptr) {
        AddChild(child);
    }
}

void NP2DSSceneLayer::Clone(const NPObjectRef* source) {
    NP2DSTransRef::Clone(source);
    // The cast gives null for a source that is not a layer, in which case only the base part has
    // been copied. Cloning from itself must stop here too, as the loop below would append to the
    // list it is walking.
    const NP2DSSceneLayer* other = NPDynamicCast<NP2DSSceneLayer>(source);
    if (other == nullptr || other == this) {
        return;
    }
    mType = other->mType;
    SetCells(other->mCellR, other->mCellC, other->mCellW, other->mCellH);
    // Copies are appended; this loop removes no child the layer already holds. Each copy is
    // created with this layer's file, not the source's.
    for (const NPRenderObject* child : other->mChildren) {
        NP2DSTransRef* copy = NewNode(KindOf(child), mAssetFile);
        if (copy != nullptr) {
            copy->Clone(child);
            AddSceneChild(copy);
        }
    }
}

void NP2DSSceneLayer::LoadXml(TiXmlNode* node) {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    // Writes straight into mWorldTrans, past SetWorldTrans, so the world level has to be marked by
    // hand; otherwise CalWorldM could return early with the old matrix. Without either attribute
    // the translation is unchanged and needs no rebuild.
    const bool hasX = NPXmlHelper::ImportAttri(element, "X", mWorldTrans.x);
    const bool hasY = NPXmlHelper::ImportAttri(element, "Y", mWorldTrans.y);
    if (hasX || hasY) {
        SetWorldDirty();
    }
    for (TiXmlElement* item = element->FirstChildElement(); item != nullptr;
         item = item->NextSiblingElement()) {
        const Kind kind = KindOfName(item->Value());
        NP2DSTransRef* child = NewNode(kind, mAssetFile);
        if (child == nullptr) {
            continue;
        }
        LoadKindXml(kind, item, *child);
        // A child without Row or Col keeps kNoCell there, which tells it from one placed in row or
        // column 0.
        int32_t row = kNoCell;
        int32_t col = kNoCell;
        std::string name;
        NPXmlHelper::ImportAttri(item, "Row", row);
        NPXmlHelper::ImportAttri(item, "Col", col);
        NPXmlHelper::ImportAttri(item, "Name", name);
        child->SetGridCell(row, col);
        child->SetName(name);
        AddSceneChild(child);
    }
}

void NP2DSSceneLayer::SaveXml(TiXmlNode* node) const {
    TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr) {
        return;
    }
    NPXmlHelper::ExportAttri(element, "X", mWorldTrans.x);
    NPXmlHelper::ExportAttri(element, "Y", mWorldTrans.y);
    for (const NPRenderObject* object : mChildren) {
        const NP2DSTransRef* child = NPDynamicCast<NP2DSTransRef>(object);
        if (child == nullptr) {
            continue;
        }
        // The element name is the child's class name, which KindOfName matches on load. A derived
        // class matches none of the three names, so such a child is written but skipped when read
        // back.
        TiXmlElement* item = NPXmlHelper::ExportValue(element, child->GetRTTI()->GetName());
        NPXmlHelper::ExportAttri(item, "Row", child->GetGridRow());
        NPXmlHelper::ExportAttri(item, "Col", child->GetGridCol());
        NPXmlHelper::ExportAttri(item, "Name", child->GetName());
        SaveKindXml(KindOf(child), item, *child);
    }
}

bool NP2DSSceneLayer::SaveBin(NPStream* stream) const {
    // Only 2D nodes have the cell and name a child entry carries.
    std::vector<const NP2DSTransRef*> children;
    // The children are gathered first because their number is written before them; the size of
    // mChildren could promise entries that the loop below does not write.
    for (const NPRenderObject* object : mChildren) {
        if (const NP2DSTransRef* child = NPDynamicCast<NP2DSTransRef>(object)) {
            children.push_back(child);
        }
    }
    bool ok = NPBinHelper::ExportValue(stream, mWorldTrans);
    ok = NPBinHelper::ExportValue(stream, static_cast<uint32_t>(children.size())) && ok;
    for (const NP2DSTransRef* child : children) {
        ok = NPBinHelper::ExportValue(stream, std::string(child->GetRTTI()->GetName())) && ok;
        ok = NPBinHelper::ExportValue(stream, child->GetGridRow()) && ok;
        ok = NPBinHelper::ExportValue(stream, child->GetGridCol()) && ok;
        ok = NPBinHelper::ExportValue(stream, child->GetName()) && ok;
        ok = SaveKindBin(KindOf(child), stream, *child) && ok;
    }
    return ok;
}

bool NP2DSSceneLayer::LoadBin(NPStream* stream) {
    const bool transOk = NPBinHelper::ImportValue(stream, mWorldTrans);
    SetWorldDirty();
    uint32_t count = 0;
    if (!transOk || !NPBinHelper::ImportValue(stream, count) ||
        count > stream->Remaining() / kMinChildBytes) {
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        std::string className;
        int32_t row = kNoCell;
        int32_t col = kNoCell;
        std::string name;
        if (!NPBinHelper::ImportValue(stream, className) || !NPBinHelper::ImportValue(stream, row) ||
            !NPBinHelper::ImportValue(stream, col) || !NPBinHelper::ImportValue(stream, name)) {
            return false;
        }
        const Kind kind = KindOfName(className);
        NP2DSTransRef* child = NewNode(kind, mAssetFile);
        if (child == nullptr) {
            continue;
        }
        if (!LoadKindBin(kind, stream, *child)) {
            // Not attached yet, so nothing else would free it. Children from earlier rounds
            // already belong to the layer and stay.
            delete child;
            return false;
        }
        child->SetGridCell(row, col);
        child->SetName(name);
        AddSceneChild(child);
    }
    return true;
}

void NP2DSSceneLayer::SubRender(const NPMatrix4x4& matrix, const RParam& /*param*/) {
    // Children take this layer's final matrix as their base in their own CalFinalM, so it has to
    // be current before Render goes on to them.
    CalFinalM(matrix);
}
