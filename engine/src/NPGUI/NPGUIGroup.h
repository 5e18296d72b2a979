#pragma once

#include "NPGUIControl.h"
#include "NPGUIKey.h"
#include "NPXmlHelper.h"

// What toggles and radio boxes share about their groups; only the width of the group number
// differs between them.
namespace NPGUIGroup {

/// Calls visit for every control of class T under self's parent, self left out, whose group is
/// self's.
template <class T, class Visit> void ForEachOther(T* self, Visit visit) {
    NPGUIControl* parent = self->GetParent();
    if (parent == nullptr) {
        return;
    }
    // A copy: the list must not move under the loop.
    const NPGUIControl::ChildList siblings = parent->GetChildren();
    for (NPGUIControl* child : siblings) {
        T* other = NPDynamicCast<T>(child);
        if (other != nullptr && other != self && other->GetGroup() == self->GetGroup()) {
            visit(other);
        }
    }
}

/// The "Group" value of a control's element; read and written whether or not a template is linked.
template <class G> void LoadXml(TiXmlNode* node, G& group) {
    if (node != nullptr && node->ToElement() != nullptr) {
        NPXmlHelper::ImportValue(node, NPGUIKey::Group.c_str(), group);
    }
}

template <class G> void SaveXml(TiXmlNode* node, const G& group) {
    if (node != nullptr && node->ToElement() != nullptr) {
        NPXmlHelper::ExportValue(node, NPGUIKey::Group.c_str(), group);
    }
}

} // namespace NPGUIGroup
