/*
 * Turns share objects and ad items into archive values and back. The coder writes a type name next
 * to the fields of that type; on reading, it looks the name up in a table, builds the matching
 * object and fills it from the same keys. Common content goes another way, as a plain dictionary
 * whose reader refuses the whole input when an entry has the wrong type. The name table, the
 * factory and the two cast chains have to agree, so a new type means a change in all of them.
 */
#include "ZimoApiObject.h"

#include "HostKeyedArchive.h"
#include "HostNumbers.h"

#include <typeinfo>

using host::ArchiveValue;

namespace {

// An absent value writes no key, and ZimoGetText turns a missing key back into nullopt, so absence
// survives the round trip.
void ZimoPutText(ArchiveValue& out, const char* key, const std::optional<std::string>& text) {
    if (text) {
        out.entries[key] = ArchiveValue::String(*text);
    }
}

void ZimoPutData(ArchiveValue& out, const char* key, const std::optional<std::string>& bytes) {
    if (bytes) {
        out.entries[key] = ArchiveValue::Data(*bytes);
    }
}

std::optional<std::string> ZimoGetText(const ArchiveValue& in, const char* key) {
    const std::string* text = in.FindString(key);
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

std::optional<std::string> ZimoGetData(const ArchiveValue& in, const char* key) {
    const std::string* bytes = in.FindData(key);
    return bytes != nullptr ? std::optional<std::string>(*bytes) : std::nullopt;
}

// The names "objectType" may hold, in the order they are compared.
const char* const kZimoObjectTypes[] = {"ZimoApiTextObject",  "ZimoApiImageObject",  "ZimoApiExtendObject",
                                        "ZimoApiAudioObject", "ZimoApiVideoObject",  "ZimoApiNewsObject",
                                        "ZimoApiURLObject",   "ZimoApiResultObject", "ZimoApiObject"};

// index is a position in kZimoObjectTypes, so the cases must keep that table's order. Position 8,
// the plain ZimoApiObject, is served by the default case.
std::shared_ptr<ZimoApiObject> ZimoNewObjectOfType(size_t index) {
    switch (index) {
        case 0:
            return std::make_shared<ZimoApiTextObject>();
        case 1:
            return std::make_shared<ZimoApiImageObject>();
        case 2:
            return std::make_shared<ZimoApiExtendObject>();
        case 3:
            return std::make_shared<ZimoApiAudioObject>();
        case 4:
            return std::make_shared<ZimoApiVideoObject>();
        case 5:
            return std::make_shared<ZimoApiNewsObject>();
        case 6:
            return std::make_shared<ZimoApiURLObject>();
        case 7:
            return std::make_shared<ZimoApiResultObject>();
        default:
            return std::make_shared<ZimoApiObject>();
    }
}

} // namespace

std::shared_ptr<ZimoApiTextObject> ZimoApiTextObject::objectWithText(std::optional<std::string> text) {
    auto object = std::make_shared<ZimoApiTextObject>();
    object->text = std::move(text);
    return object;
}

// Both arrays are written even when empty, which objectWithDictionary relies on: it refuses a
// dictionary that has neither key. Title and description are not included; the URL converter sends
// them in the query.
ArchiveValue ZimoApiCommonContentObject::toDictionary() const {
    ArchiveValue dict = ArchiveValue::Dict();
    ArchiveValue texts = ArchiveValue::Array();
    for (const std::string& text : textArray) {
        texts.items.push_back(ArchiveValue::String(text));
    }
    ArchiveValue pictures = ArchiveValue::Array();
    for (const std::string& picture : pictureDataArray) {
        pictures.items.push_back(ArchiveValue::Data(picture));
    }
    dict.entries["textArray"] = std::move(texts);
    dict.entries["pictureArray"] = std::move(pictures);
    dict.entries["layoutType"] = ArchiveValue::Integer(layoutType);
    ZimoPutData(dict, "previewimageData", previewImageData);
    return dict;
}

// Reads what toDictionary writes, all or nothing: a present key of the wrong type, or one wrong
// array entry, gives null and not a partly filled object.
std::shared_ptr<ZimoApiCommonContentObject>
ZimoApiCommonContentObject::objectWithDictionary(const ArchiveValue& dict) {
    if (dict.type != ArchiveValue::Type::kDict) {
        return nullptr;
    }
    const ArchiveValue* texts = dict.Find("textArray");
    const ArchiveValue* pictures = dict.Find("pictureArray");
    // One of the two arrays is enough, and the missing one leaves its list empty. "layoutType" and
    // "previewimageData" may be absent and then keep the object's defaults.
    if (texts == nullptr && pictures == nullptr) {
        return nullptr;
    }
    auto object = std::make_shared<ZimoApiCommonContentObject>();
    if (texts != nullptr) {
        if (texts->type != ArchiveValue::Type::kArray) {
            return nullptr;
        }
        for (const ArchiveValue& text : texts->items) {
            if (text.type != ArchiveValue::Type::kString) {
                return nullptr;
            }
            object->textArray.push_back(text.text);
        }
    }
    if (pictures != nullptr) {
        if (pictures->type != ArchiveValue::Type::kArray) {
            return nullptr;
        }
        for (const ArchiveValue& picture : pictures->items) {
            if (picture.type != ArchiveValue::Type::kData) {
                return nullptr;
            }
            // A data value keeps its bytes in the same text member that a string uses, so the type
            // test above is what tells them apart.
            object->pictureDataArray.push_back(picture.text);
        }
    }
    const ArchiveValue* layout = dict.Find("layoutType");
    if (layout != nullptr) {
        if (layout->type != ArchiveValue::Type::kInteger) {
            return nullptr;
        }
        object->layoutType = static_cast<uint32_t>(layout->integer);
    }
    const ArchiveValue* preview = dict.Find("previewimageData");
    if (preview != nullptr) {
        if (preview->type != ArchiveValue::Type::kData) {
            return nullptr;
        }
        object->previewImageData = preview->text;
    }
    return object;
}

ArchiveValue ZimoApiAdItem::encode() const {
    ArchiveValue out = ArchiveValue::Object("ZimoApiAdItem");
    out.entries["version"] = ArchiveValue::Integer(1);
    ZimoPutText(out, "title", title);
    ZimoPutText(out, "desc", description);
    ZimoPutData(out, "imgdata", imageData);
    ZimoPutText(out, "target", target);
    return out;
}

ZimoApiAdItem ZimoApiAdItem::decode(const ArchiveValue& archived) {
    ZimoApiAdItem item;
    // A missing version compares unequal to 1 as well, so it also gives an empty item. The caller
    // gets no other sign that nothing was read.
    if (archived.FindInteger("version") != 1) {
        return item;
    }
    item.title = ZimoGetText(archived, "title");
    item.description = ZimoGetText(archived, "desc");
    item.imageData = ZimoGetData(archived, "imgdata");
    item.target = ZimoGetText(archived, "target");
    return item;
}

ArchiveValue ZimoApiObjectCoderImpl::encode(const ZimoApiObject* obj) {
    ArchiveValue out = ArchiveValue::Object(kClassName);
    // The result has no "objectType", and decode answers null for that, so a null object comes
    // back as null.
    if (obj == nullptr) {
        return out;
    }
    // Stays in place for an object that none of the casts below match; such an object is stored
    // with its title and description alone.
    const char* type = "ZimoApiObject";
    ZimoPutText(out, "title", obj->title);
    ZimoPutText(out, "description", obj->description);
    if (const auto* text = dynamic_cast<const ZimoApiTextObject*>(obj)) {
        type = "ZimoApiTextObject";
        ZimoPutText(out, "text", text->text);
    } else if (const auto* file = dynamic_cast<const ZimoApiExtendObject*>(obj)) {
        // The outer cast matches the shared base, whose fields are the same for both, and the
        // inner one picks the name. An image object therefore lands here and is stored as
        // "ZimoApiImageObject".
        type = dynamic_cast<const ZimoApiImageObject*>(obj) != nullptr ? "ZimoApiImageObject"
                                                                       : "ZimoApiExtendObject";
        ZimoPutData(out, "data", file->data);
        ZimoPutData(out, "previewImageData", file->previewImageData);
    } else if (const auto* link = dynamic_cast<const ZimoApiURLObject*>(obj)) {
        // The derived link types are tested first, and the base name is what remains. Testing for
        // the base earlier would match them all and lose the exact type.
        type = dynamic_cast<const ZimoApiAudioObject*>(obj)   ? "ZimoApiAudioObject"
               : dynamic_cast<const ZimoApiVideoObject*>(obj) ? "ZimoApiVideoObject"
               : dynamic_cast<const ZimoApiNewsObject*>(obj)  ? "ZimoApiNewsObject"
                                                              : "ZimoApiURLObject";
        out.entries["targetContentType"] = ArchiveValue::Integer(link->targetContentType);
        ZimoPutText(out, "url", link->url);
        ZimoPutData(out, "previewImageData", link->previewImageData);
    } else if (const auto* result = dynamic_cast<const ZimoApiResultObject*>(obj)) {
        type = "ZimoApiResultObject";
        ZimoPutText(out, "error", result->error);
        ZimoPutText(out, "errorDescription", result->errorDescription);
    }
    out.entries["objectType"] = ArchiveValue::String(type);
    out.entries["ApiVersion"] = ArchiveValue::Integer(1);
    return out;
}

// Null means that no object could be made out: not a coder value, no type name, or a name that is
// not in the table. An unknown name does not fall back to the plain object.
std::shared_ptr<ZimoApiObject> ZimoApiObjectCoderImpl::decode(const ArchiveValue& archived) {
    const std::string* type = archived.FindString("objectType");
    if (archived.type != ArchiveValue::Type::kObject || type == nullptr) {
        return nullptr;
    }
    size_t index = 0;
    const size_t count = sizeof(kZimoObjectTypes) / sizeof(kZimoObjectTypes[0]);
    // Ends at the name's position or at count. "ZimoApiVideoObject" stops at 4, and case 4 of
    // ZimoNewObjectOfType makes the video object.
    while (index < count && *type != kZimoObjectTypes[index]) {
        ++index;
    }
    if (index == count) {
        return nullptr;
    }
    std::shared_ptr<ZimoApiObject> obj = ZimoNewObjectOfType(index);
    // Without a version of at least 1 the object keeps its type but none of its fields are read,
    // so the caller gets an empty object and not null.
    if (archived.FindInteger("ApiVersion").value_or(0) < 1) {
        return obj;
    }
    obj->title = ZimoGetText(archived, "title");
    obj->description = ZimoGetText(archived, "description");
    // The same casts in the same order as in encode, so each branch reads the keys that encode's
    // branch wrote. A key added on one side has to be added on the other.
    if (auto* text = dynamic_cast<ZimoApiTextObject*>(obj.get())) {
        text->text = ZimoGetText(archived, "text");
    } else if (auto* file = dynamic_cast<ZimoApiExtendObject*>(obj.get())) {
        file->data = ZimoGetData(archived, "data");
        file->previewImageData = ZimoGetData(archived, "previewImageData");
    } else if (auto* link = dynamic_cast<ZimoApiURLObject*>(obj.get())) {
        // A missing number, or one that gives no int32_t, becomes 0, which the URL converter sends
        // as the kind "url".
        link->targetContentType =
            host::CheckedInteger<int32_t>(archived.FindInteger("targetContentType")).value_or(0);
        link->url = ZimoGetText(archived, "url");
        link->previewImageData = ZimoGetData(archived, "previewImageData");
    } else if (auto* result = dynamic_cast<ZimoApiResultObject*>(obj.get())) {
        result->error = ZimoGetText(archived, "error");
        result->errorDescription = ZimoGetText(archived, "errorDescription");
    }
    return obj;
}
