/*
 * Copies a font selection field by field to and from the value encodings' record, with no range
 * checks, so FromFields takes values as they come.
 */
#include "NPFontInfo.h"

#include "NPBinHelper.h"
#include "NPXmlHelper.h"

const NPFontInfo NPFontInfo::Default;

NPFontInfoFields NPFontInfo::ToFields() const {
    NPFontInfoFields fields;
    fields.face = mFace;
    fields.size = mSize;
    fields.outline = mOutline;
    fields.artfile = mArtFile;
    return fields;
}

void NPFontInfo::FromFields(const NPFontInfoFields& fields) {
    mFace = fields.face;
    mSize = fields.size;
    mOutline = fields.outline;
    mArtFile = fields.artfile;
}

