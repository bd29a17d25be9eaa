/*
 * Renders server tables and lists as indented text for reading, and keeps the set of ignored stack
 * traces. ServerObjectAsString hands every member to AppendValue, which calls back into it for a
 * nested table or into AppendList for a list, so the level passed along grows with the nesting.
 */
#include "core/Debugger.h"

#include "backend/JsonValue.h"

namespace Core::Debugging {
namespace {

// Built on the first call, so it can be used during static initialisation too; adding the same
// trace twice keeps one entry.
std::set<std::string>& IgnoreSet() {
    static std::set<std::string> s_ignoreDebug;
    return s_ignoreDebug;
}

void AppendValue(std::string& out, const JsonValue& value, int level);

void AppendList(std::string& out, const JsonList& list, int level) {
    const std::string inner = Debugger::GetTabs(level + 1);
    out += "[";
    bool first = true;
    for (const JsonValue& item : list) {
        // The separator goes before each item, so the last one has no trailing comma.
        out += first ? "\n" : ",\n";
        first = false;
        out += inner;
        AppendValue(out, item, level + 1);
    }
    out += '\n';
    out += Debugger::GetTabs(level);
    out += ']';
}

void AppendValue(std::string& out, const JsonValue& value, int level) {
    if (value.IsNull()) {
        out += "null";
    } else if (value.IsString()) {
        out += '"';
        out += value.AsString();
        out += '"';
    } else if (const JsonTable* table = value.AsTable()) {
        // A nested table begins with its own newline, so its brace lands below the key, while a
        // list's bracket stays on the key's line.
        out += Debugger::ServerObjectAsString(*table, level);
    } else if (const JsonList* list = value.AsList()) {
        AppendList(out, *list, level);
    } else if (value.IsBool()) {
        out += value.AsBool() ? "True" : "False";
    } else if (value.IsInt() || value.IsLong()) {
        // Whole numbers are taken before the general number case, which would print 5 as 5.000000.
        out += std::to_string(value.AsLong());
    } else if (value.IsNumber()) {
        out += std::to_string(value.AsDouble());
    } else {
        out += "<object>";
    }
}

} // namespace

std::string Debugger::ServerObjectAsString(const JsonTable& hashtable, int level) {
    const std::string tabs = GetTabs(level);
    const std::string inner = GetTabs(level + 1);
    std::string out = "\n";
    out += tabs;
    out += '{';
    bool first = true;
    for (const auto& [key, value] : hashtable) {
        out += first ? "\n" : ",\n";
        first = false;
        out += inner;
        out += '"';
        out += key;
        out += "\" : ";
        AppendValue(out, value, level + 1);
    }
    out += '\n';
    out += tabs;
    out += '}';
    return out;
}

void Debugger::IgnoreStackTrace(const std::string& stackTrace) {
    IgnoreSet().insert(stackTrace);
}

const std::set<std::string>& Debugger::IgnoredStackTraces() {
    return IgnoreSet();
}

std::string Debugger::GetTabs(int level) {
    // Without the guard a negative level would become a huge unsigned length and the string
    // constructor would throw.
    return level <= 0 ? std::string() : std::string(level, '\t');
}

} // namespace Core::Debugging
