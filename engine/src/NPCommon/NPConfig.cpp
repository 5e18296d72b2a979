#include "NPConfig.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "NPXmlHelper.h"
#include "r3aFile.h"
#include "r3aLog.h"

std::string NPConfig::m2DSResourceMeta;
std::string NPConfig::mGUITemplatePath;
std::string NPConfig::mGUILanguagePath;
NPVector2 NPConfig::mGUIDesktop(0.0f, 0.0f);
NPVector2 NPConfig::mOriDesktop(960.0f, 640.0f);
uint32_t NPConfig::mGUIAdapter = 0;
NPVector2 NPConfig::mAdapterScale(0.0f, 0.0f);
float NPConfig::mAdapterScaleValue = 1.0f;
uint16_t NPConfig::mActionTime = 60;
bool NPConfig::mBinaryLoad = false;
uint16_t NPConfig::mGlobalLang = 0;
uint16_t NPConfig::mGlobalCoef = 0;
std::vector<std::string> NPConfig::mSysFontVec;
std::vector<std::string> NPConfig::mArtFontVec;

namespace {


// A frame length is whole milliseconds, 1 to 65535. Text that is anything else (a sign, no digits,
// a trailing word, zero, too large) would freeze or race every animation, so the value in force is
// kept and the refusal logged with the text that was found.
void ReadActionTime(TiXmlNode* doc, uint16_t& value) {
    TiXmlElement* element = NPXmlHelper::ImportValue(doc, "ActionTime");
    if (element == nullptr) {
        return;
    }
    const char* text = element->GetText();
    const std::string found = text != nullptr ? text : "";
    const size_t first = found.find_first_not_of(" \t\r\n");
    const size_t last = found.find_last_not_of(" \t\r\n");
    const std::string digits = first == std::string::npos ? "" : found.substr(first, last - first + 1);
    uint32_t parsed = 0;
    bool usable = !digits.empty() && digits.size() <= 5;
    for (const char c : digits) {
        usable = usable && c >= '0' && c <= '9';
        parsed = parsed * 10 + static_cast<uint32_t>(c - '0');
    }
    usable = usable && parsed >= 1 && parsed <= UINT16_MAX;
    if (!usable) {
        r3aLog("NPConfig: ActionTime \"%s\" is not a frame length in milliseconds; %u kept", found.c_str(),
               static_cast<unsigned>(value));
        return;
    }
    value = static_cast<uint16_t>(parsed);
}

// The files of a font list, each once: the art-font list repeats a file for the numbers no text
// draws with, and a log line has room for a few names only.
std::string JoinFonts(const std::vector<std::string>& list) {
    std::string joined;
    std::set<std::string> named;
    for (const std::string& name : list) {
        if (!named.insert(name).second) {
            continue;
        }
        if (!joined.empty()) {
            joined += ", ";
        }
        joined += name;
    }
    return joined.empty() ? "(none)" : joined;
}

// What an update-folder configuration must name for a start to show anything: without a system
// font that opens no text is drawn, without its sprite resource list nothing at all; then what the
// judges of the engine's parts ask. Empty when it names all.
std::string MissingForStart(TiXmlNode* top, const std::vector<NPConfig::Judge>& judges) {
    const std::vector<std::string> fonts = NPConfig::ReadFontList(top, "SysFontList");
    if (fonts.empty()) {
        return "it names no system font";
    }
    // Opened as the text renderer opens them: a face that does not open draws none of its texts.
    for (const std::string& font : fonts) {
        if (!r3a::Opens(font, R3A_UPDATE_FOLDER)) {
            return "its system font " + r3a::LoggedName(font) + " does not open";
        }
    }
    std::string meta;
    NPXmlHelper::ImportValue(top, "AssetMapPath", meta);
    NPXmlHelper::ImportValue(top, "ResourceMeta", meta);
    const std::string list = meta + NPConfig::kResourceMetaFileName;
    if (!r3a::Opens(list, R3A_UPDATE_FOLDER)) {
        return "its sprite resource list " + r3a::LoggedName(list) + " is missing";
    }
    for (const NPConfig::Judge judge : judges) {
        std::string why = judge(top);
        if (!why.empty()) {
            return why;
        }
    }
    return std::string();
}

} // namespace

std::vector<std::string> NPConfig::ReadFontList(TiXmlNode* top, const char* key) {
    std::vector<std::string> list;
    TiXmlElement* fonts = NPXmlHelper::ImportValue(top, key);
    for (TiXmlElement* font = fonts != nullptr ? fonts->FirstChildElement() : nullptr; font != nullptr;
         font = font->NextSiblingElement()) {
        const char* name = font->Attribute("Name");
        list.push_back(name != nullptr ? name : "");
    }
    return list;
}

bool NPConfig::LoadConfig(const std::string& path, const std::vector<Judge>& judges) {
    mSysFontVec.clear();
    mArtFontVec.clear();

    // Through the update folder: a listed downloaded copy replaces the shipped file, unless it
    // cannot be read or lacks what the start needs; the shipped file then serves until another
    // update replaces it.
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
    if (doc && r3a::HasUpdateCopy(path.c_str())) {
        const std::string missing = MissingForStart(doc.get(), judges);
        if (!missing.empty() && r3a::RefuseUpdateCopy(path, missing)) {
            doc = NPXmlHelper::LoadDocument(path, R3A_UPDATE_FOLDER);
        }
    }
    if (!doc) {
        r3aLog("NPConfig: %s could not be read; built-in configuration kept", path.c_str());
        return false;
    }
    // The keys are top-level elements of the document itself, not children of one root.
    TiXmlNode* top = doc.get();
    NPXmlHelper::ImportValue(top, "AssetMapPath", m2DSResourceMeta);
    NPXmlHelper::ImportValue(top, "ResourceMeta", m2DSResourceMeta);
    NPXmlHelper::ImportValue(top, "TemplatePath", mGUITemplatePath);
    NPXmlHelper::ImportValue(top, "LanguagePath", mGUILanguagePath);
    NPXmlHelper::ImportValue(top, "Desktop", mGUIDesktop);
    NPXmlHelper::ImportValue(top, "OriDesktop", mOriDesktop);
    NPXmlHelper::ImportValue(top, "Adapter", mGUIAdapter);
    ReadActionTime(top, mActionTime);
    NPXmlHelper::ImportValue(top, "BinaryLoad", mBinaryLoad);
    NPXmlHelper::ImportValue(top, "GlobalLang", mGlobalLang);
    NPXmlHelper::ImportValue(top, "GlobalCoef", mGlobalCoef);
    mSysFontVec = ReadFontList(top, "SysFontList");
    mArtFontVec = ReadFontList(top, "ArtFontList");
    return true;
}

void NPConfig::CalAdapterScaleValue() {
    if (mGUIAdapter == 0) {
        return;
    }
    // A design size that is zero, negative or not a number would spread infinities through every
    // text and GUI measure; keep the previous scales instead.
    if (!(mOriDesktop.x > 0.0f) || !(mOriDesktop.y > 0.0f) || !std::isfinite(mOriDesktop.x) ||
        !std::isfinite(mOriDesktop.y)) {
        r3aLog("NPConfig: design size %g x %g cannot be adapted to; scale kept at %g",
               static_cast<double>(mOriDesktop.x), static_cast<double>(mOriDesktop.y),
               static_cast<double>(mAdapterScaleValue));
        return;
    }
    mAdapterScale.x = mGUIDesktop.x / mOriDesktop.x;
    mAdapterScale.y = mGUIDesktop.y / mOriDesktop.y;
    mAdapterScaleValue = std::min(mAdapterScale.x, mAdapterScale.y);
}

void NPConfig::AddSysFont(const std::string& name) {
    if (std::find(mSysFontVec.begin(), mSysFontVec.end(), name) == mSysFontVec.end()) {
        mSysFontVec.push_back(name);
    }
}

void NPConfig::DelAllSysFont() {
    mSysFontVec.clear();
}

void NPConfig::LogConfig() {
    r3aLog("NPConfig: resource meta \"%s\", templates \"%s\", language \"%s\", binary load %s",
           m2DSResourceMeta.c_str(), mGUITemplatePath.c_str(), mGUILanguagePath.c_str(),
           mBinaryLoad ? "on" : "off");
    r3aLog("NPConfig: desktop %g x %g, design %g x %g, adapter %u, scale %g x %g (%g)",
           static_cast<double>(mGUIDesktop.x), static_cast<double>(mGUIDesktop.y),
           static_cast<double>(mOriDesktop.x), static_cast<double>(mOriDesktop.y), mGUIAdapter,
           static_cast<double>(mAdapterScale.x), static_cast<double>(mAdapterScale.y),
           static_cast<double>(mAdapterScaleValue));
    r3aLog("NPConfig: action time %u ms, language %u, texture coefficient %u",
           static_cast<unsigned>(mActionTime), static_cast<unsigned>(mGlobalLang),
           static_cast<unsigned>(mGlobalCoef));
    r3aLog("NPConfig: system fonts %s; %zu art fonts from %s", JoinFonts(mSysFontVec).c_str(),
           mArtFontVec.size(), JoinFonts(mArtFontVec).c_str());
}

void NPConfig::ResetDefaults() {
    m2DSResourceMeta.clear();
    mGUITemplatePath.clear();
    mGUILanguagePath.clear();
    mGUIDesktop = NPVector2(0.0f, 0.0f);
    mOriDesktop = NPVector2(960.0f, 640.0f);
    mGUIAdapter = 0;
    mAdapterScale = NPVector2(0.0f, 0.0f);
    mAdapterScaleValue = 1.0f;
    mActionTime = 60;
    mBinaryLoad = false;
    mGlobalLang = 0;
    mGlobalCoef = 0;
    mSysFontVec.clear();
    mArtFontVec.clear();
}
