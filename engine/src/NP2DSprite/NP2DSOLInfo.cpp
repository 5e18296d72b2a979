/*
 * Copies the outline's switch, width and colour to and from the field record used by the value
 * encodings, without checking or changing them.
 */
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

