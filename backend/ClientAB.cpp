/*
 * Draws a group by weight on the first run and keeps its name in the save store, from which later
 * runs find it again. Init must fill the group list before PickABGroup, since both the draw and
 * the lookup by name work on that list. What is stored is the name and not the index, so groups
 * may be reordered between runs.
 */
#include "backend/ClientAB.h"

#include "core/SaveDataManager.h"
#include "engine/Random.h"

namespace Tarvo {

void ClientAB::Init() {
    m_groups.clear();
    SetGroups();
    PickABGroup(true);
}

bool ClientAB::HasAlreadyBeenGivenAGroup() {
    return !Core::Utils::SaveDataManager::GetString(AB_GROUP_KEY, "").empty();
}

std::string ClientAB::GetCurrentGroupID() const {
    const Group* group = GetCurrentGroup();
    return group != nullptr ? group->m_name : std::string();
}

// The pointer goes into m_groups, so it is good only until that list changes. The range check
// covers an index kept from a longer list.
const ClientAB::Group* ClientAB::GetCurrentGroup() const {
    return m_currentGroup && *m_currentGroup < m_groups.size() ? &m_groups[*m_currentGroup] : nullptr;
}

std::optional<std::size_t> ClientAB::ChooseGroup(const std::vector<Group>& groups, int draw) {
    int running = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        running += groups[i].m_weight;
        // With weights 1 and 3, draw 0 gives index 0 and draws 1 to 3 give index 1; a weight of 0
        // is never chosen.
        if (running >= draw + 1) {
            return i;
        }
    }
    return std::nullopt;
}

void ClientAB::PickABGroup(bool allowGroupToBeGiven) {
    if (!allowGroupToBeGiven || HasAlreadyBeenGivenAGroup()) {
        LoadData();
        return;
    }
    int total = 0;
    for (const Group& group : m_groups) {
        total += group.m_weight;
    }
    const int draw = total > 0 ? Engine::Random::Range(0, total) : 0;
    m_currentGroup = ChooseGroup(m_groups, draw);
    SaveData();
}

void ClientAB::SaveData() const {
    // With every weight 0 nothing was chosen: nothing is stored, so a later run may still draw.
    if (const Group* group = GetCurrentGroup()) {
        Core::Utils::SaveDataManager::SetString(AB_GROUP_KEY, group->m_name);
    }
}

void ClientAB::LoadData() {
    const std::string name = Core::Utils::SaveDataManager::GetString(AB_GROUP_KEY, "");
    if (name.empty()) {
        return;
    }
    // The last of several groups with that name; an unknown name changes nothing.
    for (std::size_t i = m_groups.size(); i-- > 0;) {
        if (m_groups[i].m_name == name) {
            m_currentGroup = i;
            return;
        }
    }
}

} // namespace Tarvo
