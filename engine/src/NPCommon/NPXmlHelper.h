#pragma once

#include <utility>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NPColor.h"
#include "NPRect.h"
#include "NPValueFields.h"
#include "NPVector2.h"
#include "NPVector3.h"
#include "NPXmlNode.h"

struct r3aFile;

// How every engine value is spelled in the engine's XML files. A value named by a key is either
// the first child element of that name (ImportValue/ExportValue) or an attribute of the current
// element (ImportAttri/ExportAttri).
//
// Readers report nothing: a missing element, attribute or text leaves the target as it was, and
// reading a list appends to it. Callers that need to know whether a value was there test the
// element ImportValue returns.
//
// A namespace, not a class: the font, sprite and GUI libraries add overloads for their own types.
namespace NPXmlHelper {

// Documents. Text is parsed with whitespace collapsed (leading and trailing white space of a text
// dropped, runs inside it folded to one space), which is how every engine file has been read.

/// An empty document in the engine's parse mode.
std::unique_ptr<TiXmlDocument> NewDocument();
/// Parses size bytes of XML text; null when it is not well-formed.
std::unique_ptr<TiXmlDocument> ParseDocument(const char* data, size_t size);
/// Reads path through the engine file layer (folder as r3aFileOpen takes it, for example the
/// update folder) and parses it; null when the file cannot be opened, is larger than maxBytes or
/// is not well-formed. Through the update folder, an update-folder copy that gives no document is
/// refused with a log line and the shipped file is read instead.
constexpr size_t kMaxDocumentBytes = 64u * 1024u * 1024u;
/// Reads a file just opened whole and parses it; null when it is larger than maxBytes, cannot be
/// read whole or is not well-formed. The file stays open.
std::unique_ptr<TiXmlDocument> ReadOpenDocument(r3aFile* file, size_t maxBytes = kMaxDocumentBytes);
std::unique_ptr<TiXmlDocument> LoadDocument(const std::string& path, const char* folder,
                                            size_t maxBytes = kMaxDocumentBytes);
/// Parses the files on the process's shared start helper (NPStartHelper), in order, each read
/// through the update folder as LoadDocument reads it, for the next LoadDocument of each through the
/// update folder: the documents the start reads, and its GUI templates, parsed while the main thread
/// builds the controls of those before. A second call before the drop appends its files, less those
/// listed or parsed. Only documents within the bound of their kind (r3a::kMaxUpdateTextBytes) are
/// parsed, while the parsed ones hold less than kMaxDocumentsAheadBytes (counted from their texts
/// before they are parsed); the rest are read by their loads. A load takes its document only when
/// the file it would read is the one parsed, and learns a parse that failed on it.
bool PrepareDocumentsAhead(std::vector<std::string> paths);
constexpr size_t kMaxDocumentsAheadBytes = 16u << 20;
/// Returns once nothing of the list is left to parse: what the helper, busy perhaps with other
/// work, has not reached is parsed by the caller. The count the helper parsed.
size_t FinishPreparingDocuments();
/// Frees the documents no load took and clears the list, waiting only for a file the helper is
/// parsing; their count.
size_t DropPreparedDocuments();
/// The bytes the documents parsed ahead hold, counted as they are bounded.
size_t PreparedDocumentBytes();

/// The first child element of node named key; node itself (as an element) for an empty key;
/// null when there is none.
TiXmlElement* ImportValue(TiXmlNode* node, const char* key);

/// While one lives on a thread, ImportValue finds the child elements of its node by name through an
/// index of them made once, instead of walking the children for each key: a control's element has
/// dozens of values, each read by name, most of them absent. The node's children must not change
/// while it lives. One may be made inside another (for another node); each ends in the reverse order.
class ChildLookup {
public:
    explicit ChildLookup(TiXmlNode* node);
    ~ChildLookup();
    ChildLookup(const ChildLookup&) = delete;
    ChildLookup& operator=(const ChildLookup&) = delete;

    /// The lookup of node made last on this thread and still living, or null.
    static const ChildLookup* For(const TiXmlNode* node);
    /// The first child element of the node named key, or null.
    TiXmlElement* Find(const char* key) const;

private:
    // An element with more names among its children than this is searched as without a lookup.
    static constexpr size_t kMaxChildren = 128;
    // Open addressing, at most half full.
    static constexpr size_t kSlots = 2 * kMaxChildren;
    struct Entry {
        const char* name;
        TiXmlElement* element;
        uint32_t hash;
    };
    TiXmlNode* mNode;
    const ChildLookup* mOuter;
    bool mIndexed = false;
    size_t mCount = 0;
    Entry mEntries[kMaxChildren]; // the first child of each name
    uint8_t mSlots[kSlots];       // by the name's hash: an entry's index + 1, or 0 where free

    // The slot of the entry named name, or the free slot where it would go.
    size_t SlotOf(const char* name, uint32_t hash) const;
};
/// Appends a new empty child element named key and returns it.
TiXmlElement* ExportValue(TiXmlNode* node, const char* key);

// Element form: the value is the child element named key. Each ExportValue appends the element
// and returns it; each ImportValue returns the element it read from, or null.
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, bool value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, uint8_t value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, uint16_t value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, int32_t value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, uint32_t value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, float value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const std::string& value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const char* value);
/// UTF-8, every space written as '|' (read back as a space).
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const std::wstring& value);
/// Attributes "A", "R", "G", "B", in that order.
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPColor& value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPVector2& value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPVector3& value);
/// Attributes "LT", "TP", "RT", "BM".
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPRect& value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIUnitFields& value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIUnitVec2Fields& value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPFontInfoFields& value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPFontDrawFields& value);
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NP2DSOLInfoFields& value);
/// Writes nothing and returns node when the "Frame" track is empty.
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NPGUIActorKeyDataFields& value);

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, bool& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, uint8_t& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, uint16_t& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, int32_t& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, uint32_t& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, float& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, std::string& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, std::wstring& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPColor& value);
/// Also accepts the text "x,y" (attributes, read afterwards, win).
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPVector2& value);
/// Also accepts the text "x,y,z" (attributes, read afterwards, win).
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPVector3& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPRect& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIUnitFields& value);
/// Attributes "xk", "xb", "yk", "yb", then child elements "x" and "y" as units.
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIUnitVec2Fields& value);
/// Also accepts the text "face,size,outline,artfile"; a text of another shape ends the read.
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPFontInfoFields& value);
/// Also accepts packed 0xAARRGGBB colour attributes and the text
/// "DrawFlag,HorzGrap,Normal,Shadow,Stroke" with packed colours.
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPFontDrawFields& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NP2DSOLInfoFields& value);
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NPGUIActorKeyDataFields& value);

// Attribute form: the value is the attribute key of element. ExportAttri sets or replaces it;
// ImportAttri returns whether it took a value (false: missing or unreadable, target untouched).
void ExportAttri(TiXmlElement* element, const char* key, bool value);
void ExportAttri(TiXmlElement* element, const char* key, uint8_t value);
void ExportAttri(TiXmlElement* element, const char* key, int16_t value);
void ExportAttri(TiXmlElement* element, const char* key, uint16_t value);
void ExportAttri(TiXmlElement* element, const char* key, int32_t value);
void ExportAttri(TiXmlElement* element, const char* key, uint32_t value);
void ExportAttri(TiXmlElement* element, const char* key, float value);
void ExportAttri(TiXmlElement* element, const char* key, const std::string& value);
void ExportAttri(TiXmlElement* element, const char* key, const char* value);
/// UTF-8 as it is (no '|' for spaces).
void ExportAttri(TiXmlElement* element, const char* key, const std::wstring& value);

bool ImportAttri(TiXmlElement* element, const char* key, bool& value);
bool ImportAttri(TiXmlElement* element, const char* key, uint8_t& value);
bool ImportAttri(TiXmlElement* element, const char* key, int16_t& value);
bool ImportAttri(TiXmlElement* element, const char* key, uint16_t& value);
bool ImportAttri(TiXmlElement* element, const char* key, int32_t& value);
bool ImportAttri(TiXmlElement* element, const char* key, uint32_t& value);
bool ImportAttri(TiXmlElement* element, const char* key, float& value);
bool ImportAttri(TiXmlElement* element, const char* key, std::string& value);
bool ImportAttri(TiXmlElement* element, const char* key, std::wstring& value);

// Lists: an element key + "Root" holding one element named key per item. An empty list writes
// nothing (null is returned). Reading takes every child element of the root, whatever its name,
// starts each item fresh (colours white, everything else zero) and appends it.
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<uint32_t>& list);
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<float>& list);
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<NPColor>& list);
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<NPVector2>& list);
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<NPVector3>& list);
TiXmlElement* ExportArray(TiXmlNode* node, const char* key, const std::vector<NPGUIUnitVec2Fields>& list);

TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<uint32_t>& list);
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<float>& list);
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<NPColor>& list);
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<NPVector2>& list);
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<NPVector3>& list);
TiXmlElement* ImportArray(TiXmlNode* node, const char* key, std::vector<NPGUIUnitVec2Fields>& list);

/// The list rule for an item type of a higher library: write(TiXmlNode* root, const char* key,
/// const T& item) writes one item in the element form.
template <class T, class WriteItem>
TiXmlElement* ExportArrayWith(TiXmlNode* node, const char* key, const std::vector<T>& list, WriteItem write) {
    if (node == nullptr || key == nullptr || list.empty()) {
        return nullptr;
    }
    TiXmlElement* root = ExportValue(node, (std::string(key) + "Root").c_str());
    for (const T& item : list) {
        write(root, key, item);
    }
    return root;
}

/// The list rule for an item type of a higher library: read(TiXmlNode* item, T& value) reads
/// one item from the item element itself; every item starts as a copy of fresh.
template <class T, class ReadItem>
TiXmlElement* ImportArrayWith(TiXmlNode* node, const char* key, std::vector<T>& list, const T& fresh,
                              ReadItem read) {
    if (node == nullptr || key == nullptr) {
        return nullptr;
    }
    TiXmlElement* root = ImportValue(node, (std::string(key) + "Root").c_str());
    if (root == nullptr) {
        return nullptr;
    }
    for (TiXmlElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        T item = fresh;
        read(child, item);
        list.push_back(item);
    }
    return root;
}

/// 0xAARRGGBB as a colour, each channel byte / 255.
NPColor UnpackColor(uint32_t argb);

/// Values of higher libraries (fonts, outlines) are spelled through their field record: the type
/// offers ToFields() and FromFields(). An absent element leaves the fields it did not reach.
template <class T, class Fields = decltype(std::declval<const T&>().ToFields())>
TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const T& value) {
    return ExportValue(node, key, value.ToFields());
}

template <class T, class Fields = decltype(std::declval<const T&>().ToFields())>
TiXmlElement* ImportValue(TiXmlNode* node, const char* key, T& value) {
    Fields fields = value.ToFields();
    TiXmlElement* element = ImportValue(node, key, fields);
    value.FromFields(fields);
    return element;
}

} // namespace NPXmlHelper
