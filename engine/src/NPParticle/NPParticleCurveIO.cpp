/*
 * Stores a curve's control points as "CurveKey" elements below a named child element and reads
 * them back. Both directions share five attribute names, and the two slopes pass through a pair of
 * inverse conversions between tangent and degrees. A change to a name or unit on one side
 * therefore has to be made on the other.
 */
#include "NPParticleCurveIO.h"

#include <cmath>

#include "NPCurveChannel.h"
#include "NPCurveControlPoint.h"
#include "NPXmlHelper.h"

namespace {

// Slopes are kept as tangents in memory and written as angles in degrees, which stay readable
// and finite for vertical tangents.
constexpr double kDegreesToRadians = 3.14159265358979323846 / 180.0;

// An angle of 45 degrees gives slope 1 and 0 gives a flat 0; the arithmetic runs in double and
// narrows to float only at the end.
float SlopeFromDegrees(float degrees) {
    return static_cast<float>(std::tan(static_cast<double>(degrees) * kDegreesToRadians));
}

// The arc tangent stays within -90 to 90 degrees, so slope 1 is written as 45 and even an infinite
// slope as 90.
float DegreesFromSlope(float slope) {
    return static_cast<float>(std::atan(static_cast<double>(slope)) / kDegreesToRadians);
}

} // namespace

bool LoadCurveChannel(TiXmlNode* node, NPCurveChannel& curve, const std::string& key) {
    // Emptying comes before the lookup, so a missing element cannot leave the previous points
    // behind.
    curve.Delete();
    TiXmlElement* root = NPXmlHelper::ImportValue(node, key.c_str());
    if (root == nullptr) {
        return false;
    }
    for (TiXmlElement* item = root->FirstChildElement("CurveKey"); item != nullptr;
         item = item->NextSiblingElement("CurveKey")) {
        NPCurveControlPoint point;
        float enter = 0.0f;
        float leave = 0.0f;
        NPXmlHelper::ImportAttri(item, "Mode", point.mode);
        NPXmlHelper::ImportAttri(item, "Key", point.key);
        NPXmlHelper::ImportAttri(item, "Ret", point.value);
        NPXmlHelper::ImportAttri(item, "Enter", enter);
        NPXmlHelper::ImportAttri(item, "Leave", leave);
        point.enterSlope = SlopeFromDegrees(enter);
        point.leaveSlope = SlopeFromDegrees(leave);
        curve.Append(point);
    }
    return true;
}

bool SaveCurveChannel(TiXmlNode* node, const NPCurveChannel& curve, const std::string& key) {
    TiXmlElement* root = NPXmlHelper::ExportValue(node, key.c_str());
    if (root == nullptr) {
        return false;
    }
    for (const NPCurveControlPoint& point : curve.GetPoints()) {
        TiXmlElement* item = NPXmlHelper::ExportValue(root, "CurveKey");
        NPXmlHelper::ExportAttri(item, "Mode", point.mode);
        NPXmlHelper::ExportAttri(item, "Key", point.key);
        NPXmlHelper::ExportAttri(item, "Ret", point.value);
        NPXmlHelper::ExportAttri(item, "Enter", DegreesFromSlope(point.enterSlope));
        NPXmlHelper::ExportAttri(item, "Leave", DegreesFromSlope(point.leaveSlope));
    }
    return true;
}
