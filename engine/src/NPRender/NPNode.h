#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NPRenderObject.h"

/// A render object with an ordered list of children that it owns. Deleting a node deletes its
/// whole subtree.
class NPNode : public NPRenderObject {
public:
    NP_DECLARE_RTTI

    NPNode();
    /// Clears each child's parent, then deletes the child, in list order.
    ~NPNode() override;

    /// Asks the children first (list order); the node's own name is compared last.
    NPRenderObject* GetObjectByName(const std::string& name) override;
    /// Children first (list order), then the node itself.
    void GetObjectByType(const NPRTTI* type, std::vector<NPRenderObject*>& out) override;
    /// Itself, then every child, visible or not.
    void Update(float seconds) override;
    /// Nothing while invisible; otherwise every child in list order.
    void Render() override;

    /// SetParent(this), then appends: the node owns the child from now on.
    void AddChild(NPRenderObject* child);
    /// Takes the first entry that is `child` out of the list without deleting it and clears its
    /// parent; the caller owns it again. False when it is no child of this node.
    bool RemoveChild(NPRenderObject* child);

    uint32_t GetChildCount() const { return static_cast<uint32_t>(mChildren.size()); }
    NPRenderObject* GetChild(uint32_t index) const {
        return index < mChildren.size() ? mChildren[index] : nullptr;
    }
    /// The list itself. Entries are owned by the node: whoever takes one out owns it.
    std::vector<NPRenderObject*>& GetChildren() { return mChildren; }
    const std::vector<NPRenderObject*>& GetChildren() const { return mChildren; }

protected:
    std::vector<NPRenderObject*> mChildren; // owned
};
