/*
 * Adds no buttons and puts a single line in place of the base page's three text rows.
 */
#pragma once

#include "shell/debug/OvantisDebugPage.h"

// The back-end client's page.
class TarvoDebugPage : public OvantisDebugPage {
public:
    void AddFunctionButtonsToList() override {}
    void AddTextStringsToList() override { m_debugText.push_back(PlainText("Tarvo debug: Example text")); }
};
