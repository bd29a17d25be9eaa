/*
 * Copies a text row's string, colour, size and alignment onto its label, and does nothing without
 * a label.
 */
#include "shell/debug/OvantisDebugText.h"

void OvantisDebugText::Config(const DebugTextConfig& settings) {
    if (Engine::Text* label = m_label.Get()) {
        label->SetText(settings.m_textString);
        label->SetColor(settings.m_colour);
        label->SetFontSize(settings.m_fontSize);
        label->SetAlignment(settings.m_horizontal, settings.m_vertical);
    }
}
