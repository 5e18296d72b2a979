#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NPVector2.h"
#include "NPXmlNode.h"

/// The engine configuration: class-wide values loaded once at start-up from "NPEngine.npConfig"
/// and read directly by the texture loader, the sprite system, the text renderer and the GUI.
/// Written on the main thread during start-up only (the system font list also later by the
/// logo page, on the main thread); background texture loading reads mGlobalCoef.
class NPConfig {
public:
    /// Folder prefix of the sprite resource list "2DSResource.meta" (keys "AssetMapPath", then
    /// "ResourceMeta", which wins).
    static std::string m2DSResourceMeta;
    /// The sprite resource list's file name, read after the folder m2DSResourceMeta.
    static constexpr const char* kResourceMetaFileName = "2DSResource.meta";
    /// Folder prefix of the GUI control templates ("TemplatePath").
    static std::string mGUITemplatePath;
    /// Folder prefix of "Language.csv" ("LanguagePath").
    static std::string mGUILanguagePath;
    /// GUI desktop in pixels ("Desktop"); start-up replaces it with the screen size.
    static NPVector2 mGUIDesktop;
    /// The size the GUI layouts are designed for ("OriDesktop"), 960 x 640 unless configured.
    static NPVector2 mOriDesktop;
    /// Non-zero: the GUI adapts to the screen and CalAdapterScaleValue computes the scales.
    static uint32_t mGUIAdapter;
    /// Per-axis ratio of the desktop to the design size (computed).
    static NPVector2 mAdapterScale;
    /// The smaller of the two ratios; text scales font sizes and spacing by it (computed).
    static float mAdapterScaleValue;
    /// Length of one animation frame in milliseconds ("ActionTime").
    static uint16_t mActionTime;
    /// Read sprite files, GUI templates and the language table from their ".bin" twins.
    static bool mBinaryLoad;
    /// Column of the language table ("GlobalLang").
    static uint16_t mGlobalLang;
    /// Texture reduction: 0 full size ("GlobalCoef").
    static uint16_t mGlobalCoef;
    /// System (outline) font files ("SysFontList").
    static std::vector<std::string> mSysFontVec;
    /// Art (bitmap) font image files ("ArtFontList").
    static std::vector<std::string> mArtFontVec;

    /// Where the configuration is read from (relative to the bundle, overridable by the update).
    static constexpr const char* kFileName = "NPEngine.npConfig";

    /// Judges whether an update-folder configuration (its document's top level) names what one
    /// part of the engine needs, as that part will use it: why not, or empty when it does.
    using Judge = std::string (*)(TiXmlNode* top);

    /// Empties both font lists, then reads every key present at the top level of the XML
    /// document path (opened through the update folder). A missing or malformed file, or a
    /// missing key, leaves the other values as they were. Returns whether the document loaded.
    /// An update-folder copy that names no system font or sprite resource list that opens, or
    /// that one of judges finds wanting, gives way to the shipped file (one log line).
    static bool LoadConfig(const std::string& path, const std::vector<Judge>& judges = {});
    /// The file names of the font list key ("SysFontList", "ArtFontList") of a document's top.
    static std::vector<std::string> ReadFontList(TiXmlNode* top, const char* key);
    /// From mGUIDesktop and mOriDesktop, when mGUIAdapter is set: mAdapterScale and
    /// mAdapterScaleValue. Nothing changes when adapting is off or the design size is not positive.
    static void CalAdapterScaleValue();
    /// Appends name to the system font list unless an equal name is already there.
    static void AddSysFont(const std::string& name);
    static void DelAllSysFont();

    /// Writes what the configuration holds to the log, in a few lines.
    static void LogConfig();
    /// Every value back to its built-in default.
    static void ResetDefaults();
};
