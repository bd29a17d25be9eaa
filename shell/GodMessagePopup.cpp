/*
 * Puts the caller's title and body into the popup's two template labels.
 */
#include "shell/GodMessagePopup.h"

namespace UI::Popups {

void GodMessagePopup::Init(const std::string& title, const std::string& body) {
    SetLabelText(m_title.Get(), title);
    SetLabelText(m_body.Get(), body);
}

} // namespace UI::Popups
