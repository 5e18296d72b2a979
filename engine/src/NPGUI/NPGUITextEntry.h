#pragma once

#include <string>
#include <vector>

#include "NPBinHelper.h"
#include "NPFontDraw.h"
#include "NPXmlHelper.h"
#include "NPXmlNode.h"

class NPStream;

/// A prepared text of the text controls that hold several (the entries of a condition label, the
/// runs of a rich text): its text, the language key that replaces the text when not empty, and the
/// drawing settings it is drawn with. Copied by value.
struct NPGUITextEntry {
    std::wstring mText;
    std::string mTextKey;
    NPFontDraw mTextDraw;

    /// With a key: the text becomes the key's text in the language table, empty when the table
    /// or the key is missing. Without a key the text stays.
    void Resolve();

    /// XML: the optional child elements "Text", "TextKey" and "TextDraw" of element; a missing one
    /// leaves its field as it was.
    void LoadXml(TiXmlNode* element);
    void SaveXml(TiXmlNode* element) const;
    /// Binary: the text, the key and the drawing settings back to back. False when the stream
    /// ends inside them (the fields not reached keep their values).
    bool LoadBin(NPStream* stream);
    bool SaveBin(NPStream* stream) const;

    bool operator==(const NPGUITextEntry& o) const {
        return mText == o.mText && mTextKey == o.mTextKey && mTextDraw == o.mTextDraw;
    }
    bool operator!=(const NPGUITextEntry& o) const { return !(*this == o); }
};

/// The lists of entries in the layout forms. XML: the element listKey holding one element per
/// entry; the reader takes every child element whatever its name and appends, the writer names
/// them itemKey and writes the list element also when the list is empty. Binary: the count, then
/// the entries; reading appends and stops at the first entry the stream ends inside.
/// Entry types offer LoadXml, SaveXml, LoadBin and SaveBin as NPGUITextEntry does.
namespace NPGUIEntryList {

template <class T> void LoadXml(TiXmlNode* node, const std::string& listKey, std::vector<T>& list) {
    TiXmlElement* root = NPXmlHelper::ImportValue(node, listKey.c_str());
    if (root == nullptr || listKey.empty()) {
        return;
    }
    for (TiXmlElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        T entry;
        entry.LoadXml(child);
        list.push_back(entry);
    }
}

template <class T>
void SaveXml(TiXmlNode* node, const std::string& listKey, const std::string& itemKey,
             const std::vector<T>& list) {
    TiXmlElement* root = NPXmlHelper::ExportValue(node, listKey.c_str());
    if (root == nullptr) {
        return;
    }
    for (const T& entry : list) {
        entry.SaveXml(NPXmlHelper::ExportValue(root, itemKey.c_str()));
    }
}

template <class T> bool LoadBin(NPStream* stream, std::vector<T>& list) {
    return NPBinHelper::ImportArrayWith(stream, list, T(),
                                        [](NPStream* in, T& entry) { return entry.LoadBin(in); });
}

template <class T> bool SaveBin(NPStream* stream, const std::vector<T>& list) {
    return NPBinHelper::ExportArrayWith(stream, list,
                                        [](NPStream* out, const T& entry) { return entry.SaveBin(out); });
}

} // namespace NPGUIEntryList
