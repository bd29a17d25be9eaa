/*
 * Keeps a tree in which a node owns its children through shared pointers and a child points back
 * with a plain Parent pointer. Add moves a node between parents and updates both sides; lookups by
 * name go through Find, a linear search that leaves the insertion order alone.
 */
#include "core/TreeNode.h"

#include <algorithm>
#include <stdexcept>

namespace Core::Utils {

TreeNode::TreeNode(std::string id) : m_ID(std::move(id)) {}

TreeNode::~TreeNode() {
    for (auto& [name, child] : m_children) {
        // Parent can be written from outside, so it is cleared only where it still points here.
        if (child->Parent == this)
            child->Parent = nullptr;
    }
}

TreeNode::Children::const_iterator TreeNode::Find(const std::string& name) const {
    return std::find_if(m_children.begin(), m_children.end(),
                        [&](const auto& entry) { return entry.first == name; });
}

void TreeNode::Add(std::shared_ptr<TreeNode> node) {
    if (!node)
        throw std::invalid_argument("node");
    // The walk starts at this node and goes up to the root. A node that owned its own ancestor
    // would keep the shared pointers alive for ever.
    for (const TreeNode* n = this; n; n = n->Parent) {
        if (n == node.get())
            throw std::invalid_argument("node: would make a cycle");
    }
    // Checked before the node leaves its old parent, so a refused node stays where it was. A node
    // that is already a child here passes, and is then taken out and added again at the end.
    if (node->Parent != this && ContainsChild(node->GetID()))
        throw std::invalid_argument("An item with the same key has already been added: " + node->GetID());
    if (TreeNode* old = node->Parent) {
        const auto it = old->Find(node->GetID());
        if (it != old->m_children.end())
            old->m_children.erase(it);
    }
    if (ContainsChild(node->GetID()))
        throw std::invalid_argument("An item with the same key has already been added: " + node->GetID());
    node->Parent = this;
    m_children.emplace_back(node->GetID(), std::move(node));
}

TreeNode& TreeNode::GetChild(const std::string& name) const {
    const auto it = Find(name);
    if (it == m_children.end())
        throw std::out_of_range("The given key was not present: " + name);
    return *it->second;
}

bool TreeNode::ContainsChild(const std::string& name) const {
    return Find(name) != m_children.end();
}

} // namespace Core::Utils
