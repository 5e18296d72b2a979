/*
 * Holds a node's children and passes lookups, updates, drawing and destruction down the tree. Both
 * searches visit the children before the node itself, whereas Update handles the node first.
 * AddChild hands a child over to be deleted with the node, and RemoveChild gives it back to the
 * caller.
 */
#include "NPNode.h"

#include <algorithm>

NP_IMPLEMENT_RTTI(NPNode, NPRenderObject)

NPNode::NPNode() = default;

NPNode::~NPNode() {
    // The parent pointer is cleared before each delete so that the child's own teardown never
    // reaches back into this half-destroyed list.
    for (NPRenderObject* child : mChildren) {
        if (child != nullptr) {
            child->SetParent(nullptr);
            child->DeleteThis();
        }
    }
    mChildren.clear();
}

NPRenderObject* NPNode::GetObjectByName(const std::string& name) {
    for (NPRenderObject* child : mChildren) {
        if (child == nullptr) {
            continue;
        }
        if (NPRenderObject* found = child->GetObjectByName(name)) {
            return found;
        }
    }
    // Reached only when no descendant matched, so a child wins over its parent when both carry the
    // name.
    return NPRenderObject::GetObjectByName(name);
}

void NPNode::GetObjectByType(const NPRTTI* type, std::vector<NPRenderObject*>& out) {
    for (NPRenderObject* child : mChildren) {
        if (child != nullptr) {
            child->GetObjectByType(type, out);
        }
    }
    NPRenderObject::GetObjectByType(type, out);
}

void NPNode::Update(float seconds) {
    NPRenderObject::Update(seconds);
    // The loop walks the live list: a child that adds or removes siblings during its update would
    // invalidate the iteration.
    for (NPRenderObject* child : mChildren) {
        if (child != nullptr) {
            child->Update(seconds);
        }
    }
}

void NPNode::Render() {
    // An invisible node hides its whole subtree, yet Update has no such test, so hidden nodes keep
    // advancing.
    if (!IsVisible()) {
        return;
    }
    for (NPRenderObject* child : mChildren) {
        if (child != nullptr) {
            child->Render();
        }
    }
}

void NPNode::AddChild(NPRenderObject* child) {
    if (child == nullptr || child == this) {
        return;
    }
    child->SetParent(this);
    mChildren.push_back(child);
}

bool NPNode::RemoveChild(NPRenderObject* child) {
    auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end()) {
        return false;
    }
    mChildren.erase(it);
    // The pointer is cleared only if it still names this node, so a child already given another
    // parent keeps that one.
    if (child->GetParent() == this) {
        child->SetParent(nullptr);
    }
    return true;
}
