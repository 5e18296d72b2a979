#pragma once

#include <string>

#include "NPXmlNode.h"

class NPCurveChannel;

/// Reads the curve stored under `key` of `node`: the curve is emptied first, then each "CurveKey"
/// child is appended. Slopes are stored in the file as angles in degrees. False (with the curve
/// left empty) when the element is absent.
bool LoadCurveChannel(TiXmlNode* node, NPCurveChannel& curve, const std::string& key);
/// Writes the curve as the child element `key` of `node`, one "CurveKey" per control point.
bool SaveCurveChannel(TiXmlNode* node, const NPCurveChannel& curve, const std::string& key);
