#pragma once

#include <cstdint>

#include "NPXmlNode.h"

class NPStream;

// References from one sprite file to another. In memory a reference is a file id (a position in
// the registry of its kind, 0xFFFFFFFF for none); in files it is the Guid of that registry entry,
// 4294967295 / 0xFFFFFFFF for none. Reading searches the registry for the first entry with the
// Guid and never loads the file; a Guid no entry holds (or a missing registry) reads as none.
// Writing a file id outside the registry writes none.

namespace NPXmlHelper {
/// The reference as the unsigned decimal attribute key of element.
void ExportActor(TiXmlElement* element, const char* key, uint32_t fileID);
void ExportFrame(TiXmlElement* element, const char* key, uint32_t fileID);
void ExportImage(TiXmlElement* element, const char* key, uint32_t fileID);
/// An absent or unreadable attribute leaves fileID as it was; returns whether it was read.
bool ImportActor(TiXmlElement* element, const char* key, uint32_t& fileID);
bool ImportFrame(TiXmlElement* element, const char* key, uint32_t& fileID);
bool ImportImage(TiXmlElement* element, const char* key, uint32_t& fileID);

/// A frame reference on element: writes "Resfile" (frame file reference) and "Frameid".
void ExportFrameRef(TiXmlElement* element, uint32_t fileID, uint32_t frameID);
/// Reads, in order: "Path" and "File" (when either is not empty, the frame file is looked up by
/// them with loading on), "ID" (frame id), "Resfile" (by Guid), "Frameid"; later ones win.
void ImportFrameRef(TiXmlElement* element, uint32_t& fileID, uint32_t& frameID);
} // namespace NPXmlHelper

namespace NPBinHelper {
/// The Guid as a tagged unsigned 32-bit value (5 bytes).
bool ExportActor(NPStream* stream, uint32_t fileID);
bool ExportFrame(NPStream* stream, uint32_t fileID);
bool ExportImage(NPStream* stream, uint32_t fileID);
/// Always reads the value; fileID is left as it was only when the stream ends inside it.
bool ImportActor(NPStream* stream, uint32_t& fileID);
bool ImportFrame(NPStream* stream, uint32_t& fileID);
bool ImportImage(NPStream* stream, uint32_t& fileID);

/// A frame reference: the frame file reference, then the frame id as a tagged unsigned 32-bit
/// value (10 bytes).
bool ExportFrameRef(NPStream* stream, uint32_t fileID, uint32_t frameID);
bool ImportFrameRef(NPStream* stream, uint32_t& fileID, uint32_t& frameID);
} // namespace NPBinHelper
