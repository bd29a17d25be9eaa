#include "shell/AudioClips.h"

#include "core/SingletonRegistry.h"
#include "shell/AudioManager.h"

#include <vector>

namespace {

struct Table {
    std::vector<Core::Audio::AudioClipReference> entries;
};

Table& TheTable() {
    static Table* s_table = [] {
        auto* table = new Table();
        // A test that boots the game again fills the table again, as a new run does.
        Core::Utils::SingletonRegistry::Register([table] { table->entries.clear(); });
        return table;
    }();
    return *s_table;
}

} // namespace

const Core::Audio::AudioClipReference& AudioClips::Get(Id entry) {
    static const Core::Audio::AudioClipReference none;
    const int index = static_cast<int>(entry);
    if (index < 0 || index >= COUNT) {
        return none;
    }
    Table& table = TheTable();
    if (table.entries.empty()) {
        Core::Audio::AudioManager* manager = Core::Audio::AudioManager::Instance();
        if (manager == nullptr) {
            return none; // quitting: nothing is filled for good
        }
        table.entries.reserve(COUNT);
        for (int i = 0; i < COUNT; ++i) {
            table.entries.push_back(manager->GetClipAtIndex(i));
        }
    }
    return table.entries[static_cast<size_t>(index)];
}
