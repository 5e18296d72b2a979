#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NPBinaryStream.h"
#include "NPGUIControl.h"
#include "NPGUIControlFactory.h"
#include "NPXmlHelper.h"

namespace npgui_test {

/// Bytes of the engine's binary value encoding, spelled out by hand: a one-byte size tag before
/// each number, little-endian, strings as an untagged 32-bit length and the bytes.
class Bytes {
public:
    Bytes& Flag(bool v) { return U8(v ? 1 : 0); }
    Bytes& U8(uint8_t v) {
        mBytes.push_back(1);
        mBytes.push_back(v);
        return *this;
    }
    Bytes& U32(uint32_t v) {
        mBytes.push_back(4);
        return Raw32(v);
    }
    Bytes& F(float v) {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& Str(const std::string& s) {
        Raw32(static_cast<uint32_t>(s.size()));
        mBytes.insert(mBytes.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Append(const Bytes& other) {
        mBytes.insert(mBytes.end(), other.mBytes.begin(), other.mBytes.end());
        return *this;
    }
    const std::vector<uint8_t>& Get() const { return mBytes; }
    std::string AsString() const { return std::string(mBytes.begin(), mBytes.end()); }

private:
    Bytes& Raw32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            mBytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    std::vector<uint8_t> mBytes;
};

/// The base properties of a control left at its defaults apart from id, name and position,
/// written from the layout format's description.
/// acceptClip: the one base default a control class changes (the drop list clears it).
inline Bytes PlainControlBytes(uint32_t id, const std::string& name, float xk, float xb, float yk, float yb,
                               bool acceptClip = true) {
    Bytes b;
    b.U32(id).Flag(false).Str("").Str(name).Str(""); // id, TemplateLink, TemplateLinkCtrl, name, Control
    b.F(xk).F(xb).F(yk).F(yb);                       // RenderPT
    b.Str("").U8(0).U8(0).Flag(true);                // UserText, AlignHorz, AlignVert, Visible
    for (int copy = 0; copy < 2; ++copy) {           // RenderSZ, twice
        b.F(0).F(0).F(0).F(0);
    }
    b.U32(0).U32(0).U32(0).U32(0); // ClientPD
    b.Flag(false);                 // Template
    b.F(0).F(0);                   // Pivot
    b.F(1).F(1);                   // Scale
    b.F(0).F(0).F(0);              // Angle
    b.F(1);                        // Alpha
    b.F(1).F(1).F(1).F(1);         // Color, alpha first
    b.U8(0);                       // DrawAlign
    b.U32(0);                      // back frame count
    // DrawColor, DrawFrame, DrawInner, Enable, AlwaysTop, AcceptPTLS, AcceptSZLS, AcceptHits,
    // AcceptClip, ParentClip, AcceptMove
    for (bool flag : {false, true, false, true, false, false, false, true, acceptClip, false, false}) {
        b.Flag(flag);
    }
    for (int anim = 0; anim < 6; ++anim) { // key-frame data: Soft, Loop, six empty tracks
        b.Flag(false).Flag(false);
        for (int track = 0; track < 6; ++track) {
            b.U32(0);
        }
    }
    b.Flag(false);                     // FireAnimClip
    b.Str("").Str("").Str("").Str(""); // the four sound files
    b.U32(0);                          // fire animation count
    return b;
}

/// The whole binary form of a control tree, as SaveBinProperty and SaveBinChildren write it.
inline std::string SaveBin(NPGUIControl* control) {
    NPBinaryStream stream(1u << 20);
    control->SaveBinProperty(&stream);
    control->SaveBinChildren(&stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetPosition());
}

/// Reads a control tree from bytes; false when the readers report failure.
inline bool LoadBin(NPGUIControl* control, const std::string& bytes) {
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    NPBinaryStream stream(static_cast<uint32_t>(copy.size()), copy.data());
    return control->LoadBinProperty(&stream) && control->LoadBinChildren(&stream);
}

/// The XML text of a control tree under an element named by its class.
inline std::string SaveXml(NPGUIControl* control) {
    std::unique_ptr<TiXmlDocument> doc = NPXmlHelper::NewDocument();
    TiXmlElement* top = NPXmlHelper::ExportValue(doc.get(), control->GetRTTI()->GetName());
    control->SaveXmlProperty(top);
    control->SaveXmlChildren(top);
    tinyxml2::XMLPrinter printer;
    doc->Print(&printer);
    return printer.CStr();
}

/// The top element of an XML text; the document stays with the caller.
inline TiXmlElement* ParseTop(std::unique_ptr<TiXmlDocument>& doc, const std::string& xml) {
    doc = NPXmlHelper::ParseDocument(xml.data(), xml.size());
    return doc != nullptr ? doc->FirstChildElement() : nullptr;
}

/// Registers the control classes for a test (registration stays for the process, as in the game).
inline void RegisterControls() {
    NPGUIControlFactory::RegisterAll();
}

} // namespace npgui_test
