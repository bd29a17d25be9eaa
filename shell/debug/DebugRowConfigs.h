#pragma once

#include "engine/render/TextLayout.h"
#include "engine/ui/ColorF.h"

#include <functional>
#include <string>

// What each row of a debug page shows and does; the pages fill lists of these.
struct DebugButtonConfig {
    std::string m_buttonDesc;
    std::function<void()> m_callBack;
    Engine::ColorF m_buttonColour = Engine::ColorF::FromRgba(0xFFFFFFFF);
    Engine::ColorF m_textColour = Engine::ColorF::FromRgba(0x000000FF);
};

// Alignment 4 of the toolkit's nine anchors: middle centre.
struct DebugTextConfig {
    std::string m_textString;
    Engine::ColorF m_colour = Engine::ColorF::FromRgba(0x000000FF);
    int m_fontSize = 14;
    Engine::HorizontalAlign m_horizontal = Engine::HorizontalAlign::Center;
    Engine::VerticalAlign m_vertical = Engine::VerticalAlign::Middle;
};

enum class DebugContentType { STANDARD, INTEGER_NUMBER, DECIMAL_NUMBER };

struct DebugInputFieldConfig {
    std::string m_defaultText;
    DebugContentType m_contentType = DebugContentType::STANDARD;
    std::function<void(const std::string&)> m_onEndEdit;
};
