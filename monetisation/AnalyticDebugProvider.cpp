/*
 * Turns each analytics call into one text line and shows the recent lines on a label under the
 * debug canvas. Everything ends in Print, which drops the line while the switch is off, stores it
 * otherwise and redraws the label through Show.
 */
#include "monetisation/AnalyticDebugProvider.h"

#include "backend/JSON.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"

namespace Core::Analytics {

void AnalyticDebugProvider::LogEventInternal(const std::string& name, const JsonTable* parameters) {
    std::string line = name;
    if (parameters != nullptr) {
        for (const auto& [key, value] : *parameters) {
            // An event "win" with level 3 reads "win:- level = 3". Strings are added bare, since
            // encoding would put quotes round them.
            line += ":- " + key + " = " +
                    (value.IsString() ? value.AsString() : JSON::JsonEncode(value).value_or(""));
        }
    }
    Print(std::move(line));
}

void AnalyticDebugProvider::Print(std::string line) {
    if (!s_enabled) {
        return;
    }
    const double now = Engine::Time::TimeSinceStart();
    m_lines.push_back({std::move(line), now});
    // The oldest line is at the front, so the loop can stop at the first young one. At 25.0 a line
    // from 14.0 goes and one from 15.0 stays. Old lines leave only when a new one is printed.
    while (!m_lines.empty() && now - m_lines.front().time > VISIBLE_TIME) {
        m_lines.pop_front();
    }
    Show();
}

std::string AnalyticDebugProvider::Text() const {
    std::string text;
    for (auto it = m_lines.rbegin(); it != m_lines.rend(); ++it) {
        text += it->text + "\n";
    }
    return text;
}

void AnalyticDebugProvider::Show() {
    Engine::GameObject* object = Engine::SceneManager::Find(OBJECT_NAME);
    if (object == nullptr) {
        Engine::GameObject* canvas = Engine::SceneManager::Find(CANVAS_NAME);
        // Without the canvas the lines stay stored and appear at a later Print that finds it.
        if (canvas == nullptr) {
            return;
        }
        object = Engine::GameObject::Create(OBJECT_NAME, canvas);
        auto* label = object->AddComponent<Engine::Text>();
        label->SetFontSize(40);
        label->SetColor(Engine::ColorF{0.f, 0.f, 0.f, 1.f});
        label->SetRaycastTarget(false);
    }
    if (auto* label = object->GetComponent<Engine::Text>()) {
        label->SetText(Text());
    }
}

} // namespace Core::Analytics
