/*
 * Turns a parsed JSON document into the lookup tables of one language and answers key lookups from
 * them. FromJson makes the object and Collect walks the "text" tree recursively, putting strings
 * into nested groups and lists into one flat map. FindText therefore steps through the groups part
 * by part, while FindArray looks up the whole dotted key at once. The pointers both return lead
 * into the object's own maps and must not outlive it.
 */
#include "shell/LocalisedLanguage.h"

#include "backend/JsonValue.h"

namespace Core::Localisation {

std::shared_ptr<LocalisedLanguage> LocalisedLanguage::FromJson(const JsonValue& document) {
    const JsonValue* locale = document.Find("locale");
    if (locale == nullptr || !locale->IsString()) {
        return nullptr;
    }
    auto language = std::make_shared<LocalisedLanguage>();
    language->m_id = locale->AsString();
    language->m_version = document.Get("version").AsInt(0);
    language->Collect(document.Get("text"), language->m_strings, "");
    return language;
}

void LocalisedLanguage::Collect(const JsonValue& value, Group& group, const std::string& prefix) {
    const JsonTable* table = value.AsTable();
    if (table == nullptr) {
        return;
    }
    for (const auto& [name, member] : *table) {
        if (member.IsString()) {
            group.texts[name] = member.AsString();
        } else if (const JsonList* list = member.AsList()) {
            // Lists are stored under their full path: "tips" inside "menu" is reached with the
            // prefix "menu." and becomes "menu.tips".
            std::vector<std::string>& entries = m_arrays[prefix + name];
            entries.clear();
            for (const JsonValue& entry : *list) {
                // Entries that are not strings are dropped and later ones move up: ["a", 3, "b"]
                // leaves "b" at index 1.
                if (entry.IsString()) {
                    entries.push_back(entry.AsString());
                }
            }
        } else if (member.IsTable()) {
            auto child = std::make_unique<Group>();
            Collect(member, *child, prefix + name + ".");
            group.groups[name] = std::move(child);
        }
    }
}

const std::string* LocalisedLanguage::FindText(std::string_view key) const {
    const Group* group = &m_strings;
    while (true) {
        // "menu.play.title" enters the groups "menu" and "play", then looks for the text "title".
        const size_t dot = key.find('.');
        if (dot == std::string_view::npos) {
            const auto it = group->texts.find(key);
            return it != group->texts.end() ? &it->second : nullptr;
        }
        const auto it = group->groups.find(key.substr(0, dot));
        if (it == group->groups.end()) {
            return nullptr;
        }
        group = it->second.get();
        key.remove_prefix(dot + 1);
    }
}

const std::vector<std::string>* LocalisedLanguage::FindArray(std::string_view key) const {
    const auto it = m_arrays.find(key);
    return it != m_arrays.end() ? &it->second : nullptr;
}

bool LocalisedLanguage::HasTopLevelName(std::string_view name) const {
    return m_strings.texts.contains(name) || m_strings.groups.contains(name);
}

} // namespace Core::Localisation
