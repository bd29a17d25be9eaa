#pragma once

// The seasonal competition's popups and widget, built from the widget kit.
namespace SeasonTemplates {
void Register();
}
