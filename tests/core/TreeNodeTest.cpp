/*
 * Checks a tree whose nodes hold their children by shared pointer, find them by ID and point back
 * through a plain Parent pointer. Add has to keep the child lists and the Parent pointers in step,
 * both when it moves a node and when it throws.
 */
#include "core/TreeNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::Utils::TreeNode;

std::vector<std::string> Names(const TreeNode& node) {
    std::vector<std::string> names;
    for (const auto& [name, child] : node)
        names.push_back(child->GetID());
    return names;
}

TEST(TreeNodeTest, ChildrenByNameInTheOrderAdded) {
    TreeNode root("root");
    EXPECT_FALSE(root.HasAnyChildren());
    root.Add(std::make_shared<TreeNode>("b"));
    root.Add(std::make_shared<TreeNode>("a"));
    EXPECT_EQ(root.Count(), 2);
    EXPECT_TRUE(root.HasAnyChildren());
    EXPECT_TRUE(root.ContainsChild("a"));
    EXPECT_FALSE(root.ContainsChild("c"));
    EXPECT_EQ(root.GetChild("a").GetID(), "a");
    EXPECT_EQ(root.GetChild("a").Parent, &root);
    // "b" was added first and comes first, which a container sorted by name would not give.
    EXPECT_EQ(Names(root), (std::vector<std::string>{"b", "a"}));
    EXPECT_THROW(root.GetChild("c"), std::out_of_range);
    EXPECT_THROW(root.Add(std::make_shared<TreeNode>("a")), std::invalid_argument);
    EXPECT_EQ(root.Count(), 2);
}

TEST(TreeNodeTest, AddMovesANodeFromItsParent) {
    TreeNode first("first"), second("second");
    auto child = std::make_shared<TreeNode>("child");
    first.Add(child);
    // The caller does not remove the child from its old parent; Add does that itself.
    second.Add(child);
    EXPECT_FALSE(first.ContainsChild("child"));
    EXPECT_EQ(child->Parent, &second);
    EXPECT_EQ(&second.GetChild("child"), child.get());

    // A failed move leaves the node where it was.
    second.Add(std::make_shared<TreeNode>("dup"));
    auto dup = std::make_shared<TreeNode>("dup");
    first.Add(dup);
    // The name clash has to be found before the node is detached from its old parent, or the throw
    // would leave it in neither tree.
    EXPECT_THROW(second.Add(dup), std::invalid_argument);
    EXPECT_EQ(dup->Parent, &first);
    EXPECT_TRUE(first.ContainsChild("dup"));
}

TEST(TreeNodeTest, CyclesAreRefused) {
    auto root = std::make_shared<TreeNode>("root");
    auto mid = std::make_shared<TreeNode>("mid");
    auto leaf = std::make_shared<TreeNode>("leaf");
    root->Add(mid);
    mid->Add(leaf);
    // The root is two levels above the leaf, so the check must climb the whole chain of parents. A
    // ring of shared pointers would never be freed.
    EXPECT_THROW(leaf->Add(root), std::invalid_argument);
    EXPECT_THROW(leaf->Add(leaf), std::invalid_argument);
    EXPECT_EQ(root->Parent, nullptr);
    EXPECT_EQ(mid->Count(), 1);
}

TEST(TreeNodeTest, ChildrenHeldElsewhereForgetADestroyedParent) {
    auto child = std::make_shared<TreeNode>("child");
    {
        TreeNode parent("parent");
        parent.Add(child);
    }
    // The test's own pointer keeps the child alive, so Parent would dangle if the dying parent did
    // not clear it.
    EXPECT_EQ(child->Parent, nullptr);
}

} // namespace
