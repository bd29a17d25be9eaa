#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class JsonValue;

namespace Core::Localisation {

// One parsed localisation document: its texts by group, its text arrays by dotted key, its locale and
// version.
class LocalisedLanguage {
public:
    // A group of texts: its own texts and its nested groups, by member name.
    struct Group {
        std::map<std::string, std::string, std::less<>> texts;
        std::map<std::string, std::unique_ptr<Group>, std::less<>> groups;
    };

    // The document's "text", "version" and "locale". Null when it has no "locale" to register under.
    static std::shared_ptr<LocalisedLanguage> FromJson(const JsonValue& document);

    int Version() const { return m_version; }
    const Group& Strings() const { return m_strings; }
    const std::map<std::string, std::vector<std::string>, std::less<>>& Arrays() const { return m_arrays; }
    const std::string& ID() const { return m_id; }

    // The text at a dotted key: every part but the last names a group, the last a text.
    const std::string* FindText(std::string_view key) const;
    const std::vector<std::string>* FindArray(std::string_view key) const;
    // Whether the document's top level has a text or a group of that name (no dotted keys).
    bool HasTopLevelName(std::string_view name) const;

private:
    void Collect(const JsonValue& table, Group& group, const std::string& prefix);

    Group m_strings;
    int m_version = 0;
    std::string m_id;
    std::map<std::string, std::vector<std::string>, std::less<>> m_arrays;
};

} // namespace Core::Localisation
