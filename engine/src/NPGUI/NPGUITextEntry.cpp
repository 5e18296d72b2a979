/*
 * Fills a prepared text from its language key and moves its three fields through XML and the
 * binary stream. Loading only stores the key; the text follows from it when Resolve is called
 * afterwards. The binary form carries no field names, so LoadBin and SaveBin must keep the same
 * order.
 */
#include "NPGUITextEntry.h"

#include "NPBinHelper.h"
#include "NPGUIKey.h"
#include "NPGUILanguage.h"
#include "NPXmlHelper.h"

void NPGUITextEntry::Resolve() {
    if (mTextKey.empty()) {
        return;
    }
    const NPGUILanguage* table = NPGUILanguage::sInstance;
    mText = table != nullptr ? table->GetText(mTextKey) : NPGUILanguage::Empty;
}

void NPGUITextEntry::LoadXml(TiXmlNode* element) {
    using namespace NPXmlHelper;
    ImportValue(element, NPGUIKey::Text.c_str(), mText);
    ImportValue(element, NPGUIKey::TextKey.c_str(), mTextKey);
    ImportValue(element, NPGUIKey::TextDraw.c_str(), mTextDraw);
}

void NPGUITextEntry::SaveXml(TiXmlNode* element) const {
    using namespace NPXmlHelper;
    ExportValue(element, NPGUIKey::Text.c_str(), mText);
    ExportValue(element, NPGUIKey::TextKey.c_str(), mTextKey);
    ExportValue(element, NPGUIKey::TextDraw.c_str(), mTextDraw);
}

bool NPGUITextEntry::LoadBin(NPStream* stream) {
    using namespace NPBinHelper;
    return ImportValue(stream, mText) && ImportValue(stream, mTextKey) && ImportValue(stream, mTextDraw);
}

bool NPGUITextEntry::SaveBin(NPStream* stream) const {
    using namespace NPBinHelper;
    // Each field is written even after an earlier one failed: the call stands left of "&& ok", so
    // it is not skipped, and the failure still reaches the result.
    bool ok = ExportValue(stream, mText);
    ok = ExportValue(stream, mTextKey) && ok;
    return ExportValue(stream, mTextDraw) && ok;
}
