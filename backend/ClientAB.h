#pragma once

#include "core/BucketKeyTable.h"
#include "core/SingletonBehaviour.h"

#include <optional>
#include <string>
#include <vector>

namespace Tarvo {

// The client-side chooser of an A/B test group: a subclass names its groups with weights, and one
// group is drawn once per install and kept in the save store. The game has no subclass, so no group
// is ever drawn; the settings document's "abGroup" is the server's own mechanism.
class ClientAB : public Core::Utils::SingletonBehaviour<ClientAB> {
public:
    static constexpr const char* AB_GROUP_KEY = SaveKeys::ClientAB::AB_GROUP;

    class Group {
    public:
        Group(std::string name, int weight) : m_name(std::move(name)), m_weight(weight) {}
        std::string m_name;
        int m_weight = 0;
    };

    void PickClientABGroups(bool allowGroupToBeGiven) { PickABGroup(allowGroupToBeGiven); }
    static bool HasAlreadyBeenGivenAGroup();
    // Empty when no group is chosen.
    std::string GetCurrentGroupID() const;
    const Group* GetCurrentGroup() const;
    void SaveData() const;
    void LoadData();
    virtual std::string GetClientABTestName() const = 0;

    // The group whose running weight first reaches draw + 1; none when the draw is past them all
    // (every weight 0).
    static std::optional<std::size_t> ChooseGroup(const std::vector<Group>& groups, int draw);

protected:
    void Init() override;
    virtual void SetGroups() = 0;
    void PickABGroup(bool allowGroupToBeGiven);

    std::vector<Group> m_groups;
    std::optional<std::size_t> m_currentGroup;
};

} // namespace Tarvo
