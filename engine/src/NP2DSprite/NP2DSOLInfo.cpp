#include "NP2DSOLInfo.h"

#include "NPBinHelper.h"
#include "NPXmlHelper.h"

NP2DSOLInfoFields NP2DSOLInfo::ToFields() const {
    NP2DSOLInfoFields fields;
    fields.outline = mOutline;
    fields.outlineWidth = mOutlineWidth;
    fields.outlineColor = mOutlineColor;
    return fields;
}

void NP2DSOLInfo::FromFields(const NP2DSOLInfoFields& fields) {
    mOutline = fields.outline;
    mOutlineWidth = fields.outlineWidth;
    mOutlineColor = fields.outlineColor;
}

namespace NPXmlHelper {

TiXmlElement* ExportValue(TiXmlNode* node, const char* key, const NP2DSOLInfo& value) {
    return ExportValue(node, key, value.ToFields());
}

TiXmlElement* ImportValue(TiXmlNode* node, const char* key, NP2DSOLInfo& value) {
    NP2DSOLInfoFields fields = value.ToFields();
    TiXmlElement* element = ImportValue(node, key, fields);
    value.FromFields(fields);
    return element;
}

} // namespace NPXmlHelper

namespace NPBinHelper {

bool ExportValue(NPStream* stream, const NP2DSOLInfo& value) {
    return ExportValue(stream, value.ToFields());
}

bool ImportValue(NPStream* stream, NP2DSOLInfo& value) {
    NP2DSOLInfoFields fields = value.ToFields();
    const bool ok = ImportValue(stream, fields);
    value.FromFields(fields);
    return ok;
}

} // namespace NPBinHelper
