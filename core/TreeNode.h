#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Core::Utils {

// A named node that owns named children, kept in the order they were added.
class TreeNode {
public:
    using Children = std::vector<std::pair<std::string, std::shared_ptr<TreeNode>>>;

    explicit TreeNode(std::string id);
    // Children that outlive this node (held elsewhere) lose their parent.
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    const std::string& GetID() const { return m_ID; }
    // Read and written freely; Add keeps it right.
    TreeNode* Parent = nullptr;

    // Moves node here: out of its parent's map (by its name) first, if it has a parent. A name already
    // here, or a node that is this one or one of its ancestors (a cycle), is std::invalid_argument.
    void Add(std::shared_ptr<TreeNode> node);
    // std::out_of_range when there is no child of that name.
    TreeNode& GetChild(const std::string& name) const;
    bool ContainsChild(const std::string& name) const;
    bool HasAnyChildren() const { return !m_children.empty(); }
    int Count() const { return static_cast<int>(m_children.size()); }

    Children::const_iterator begin() const { return m_children.begin(); }
    Children::const_iterator end() const { return m_children.end(); }

private:
    Children::const_iterator Find(const std::string& name) const;

    const std::string m_ID;
    Children m_children;
};

} // namespace Core::Utils
