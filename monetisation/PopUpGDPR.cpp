/*
 * Fills the consent popup from a content record, gathers the answer and leads to closing. Created
 * must run before Configure, because it saves the OK button's template position and label colour,
 * which later steps restore. Configure picks the wording by tracking status, builds the texts,
 * locks OK and lays out the column. A press on either answer goes through OnAgreePressed: a
 * refusal closes at once, while an agreement rebuilds the same card as the revoke page, and
 * ClosePopup ends that one.
 */
#include "monetisation/PopUpGDPR.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "monetisation/ConsentAnswer.h"
#include "monetisation/Dispatcher.h"
#include "monetisation/Events.h"
#include "monetisation/GDPRManager.h"
#include "monetisation/IDFAManager.h"
#include "shell/UIEvents.h"
#include "shell/UITextLookup.h"
#include "shell/WidgetKit.h"

#include <algorithm>
#include <utility>

namespace UI::Popups {

namespace {

namespace Names = Core::Analytics::Events;
using Core::GDPR::ConsentAnswer;

constexpr float TEXT_SPACING = 28.0f;

// With no consent manager or no tracking manager this is false, so the popup uses the ordinary
// wording.
bool IsRejected() {
    const Core::GDPR::GDPRManager* manager = ConsentAnswer::Manager();
    return manager != nullptr && manager->GetIDFAManager() != nullptr &&
           manager->GetIDFAManager()->IsIDFARejected();
}

} // namespace

void PopUpGDPR::Created() {
    if (Engine::Text* label = m_textOk.Get()) {
        m_textOkStartColor = label->GetColor();
    }
    if (Engine::Button* ok = m_ok.Get()) {
        // Only x is saved, since ShowRefuseOption moves OK sideways and keeps its current y.
        m_okSideX = Engine::RectTransform::Of(ok->GetGameObject())->GetAnchoredPosition().x;
    }
}

void PopUpGDPR::SetKey(Engine::Text* text, const std::string& key) {
    if (text == nullptr) {
        return;
    }
    if (auto* lookup = text->GetGameObject()->GetComponent<UITextLookup>()) {
        lookup->SetText(key);
    } else {
        text->GetGameObject()->AddComponent<UITextLookup>()->SetText(key);
    }
}

// The text must not be null; Configure checks that before calling. Each call adds another
// listener, so a text should be given its link once.
void PopUpGDPR::AddLinkButton(Engine::Text* text, const std::string& link) {
    auto* button = text->GetGameObject()->GetComponent<Engine::Button>();
    if (button == nullptr) {
        button = text->GetGameObject()->AddComponent<Engine::Button>();
    }
    text->SetRaycastTarget(true);
    // The listener holds a Ref instead of a bare this, so a press after the popup is gone does
    // nothing.
    Engine::Ref<PopUpGDPR> ref(this);
    button->OnClick().AddListener([ref, link] {
        if (PopUpGDPR* live = ref.Get()) {
            live->OnLinkPressed(link);
        }
    });
}

void PopUpGDPR::Configure(const Core::GDPR::GDPRData& data) {
    m_data = data;
    const bool rejected = IsRejected();
    SetKey(m_title.Get(), rejected ? m_data.titleNoTrackingKey : m_data.titleKey);
    for (std::size_t i = 0; i < m_data.bodyLinks.size(); ++i) {
        const Core::GDPR::GDPRData::BodyLink& entry = m_data.bodyLinks[i];
        const std::string& bodyKey = rejected ? entry.bodyNoTrackingKey : entry.bodyKey;
        if (!bodyKey.empty()) {
            Engine::Text* body = m_body.Get();
            // Entry 0 fills the template's own body and link; later entries need m_makeText and
            // are left out without it. The template body stays out of m_text because
            // OnAgreePressed destroys what that list holds and then reuses the body for the revoke
            // page.
            if (i > 0) {
                body = m_makeText ? m_makeText(m_textGroup.Get(), false) : nullptr;
                if (body != nullptr) {
                    m_text.emplace_back(body);
                }
            }
            SetKey(body, bodyKey);
        }
        if (!entry.linkKey.empty()) {
            Engine::Text* link = i == 0       ? m_link.Get()
                                 : m_makeText ? m_makeText(m_textGroup.Get(), true)
                                              : nullptr;
            if (link != nullptr) {
                SetKey(link, entry.linkKey);
                AddLinkButton(link, entry.link);
                m_text.emplace_back(link);
            }
        }
    }
    // The template's link stays out of sight when the first entry has none.
    if (Engine::Text* link = m_link.Get();
        link != nullptr && (m_data.bodyLinks.empty() || m_data.bodyLinks[0].linkKey.empty())) {
        link->GetGameObject()->SetActive(false);
    }
    SetKey(m_footer.Get(), m_data.footerKey);
    const bool allowNoConsent = ConsentAnswer::AllowNoConsent();
    ShowRefuseOption(allowNoConsent);
    if (Engine::GameObject* revoke = m_revokeGroup.Get()) {
        revoke->SetActive(false);
    }
    if (Engine::GameObject* tick = m_tick.Get()) {
        tick->SetActive(false);
    }
    if (Engine::Button* ok = m_ok.Get()) {
        ok->SetInteractable(false);
    }
    LayOutTexts();
    Core::Analytics::Dispatcher::SendEvent(Names::GDPR_POPUP_SHOWN, "no_consent_allowed", allowNoConsent);
    UIEvents::SendGDPRPopupDisplayed();
}

void PopUpGDPR::ShowRefuseOption(bool shown) {
    if (Engine::GameObject* noThanks = m_noThanks.Get()) {
        noThanks->SetActive(shown);
    }
    if (Engine::Text* footer = m_footer.Get()) {
        footer->GetGameObject()->SetActive(shown);
    }
    // OK alone stands in the middle of the card, else in its half of the row.
    if (Engine::Button* ok = m_ok.Get()) {
        Engine::RectTransform* rect = Engine::RectTransform::Of(ok->GetGameObject());
        // With OK at x = 150 in the template, a shown refuse button gives 150 and a hidden one
        // gives 0.
        rect->SetAnchoredPosition({shown ? m_okSideX : 0.0f, rect->GetAnchoredPosition().y});
    }
}

void PopUpGDPR::LayOutTexts() {
    Engine::GameObject* group = m_textGroup.Get();
    if (group == nullptr) {
        return;
    }
    // Stacked in order and centred in the group as a whole.
    std::vector<std::pair<Engine::RectTransform*, float>> shown;
    float total = 0.0f;
    for (std::size_t i = 0; i < group->ChildCount(); ++i) {
        Engine::GameObject* child = group->GetChild(i);
        auto* text = child->GetComponent<Engine::Text>();
        // A destroyed text can remain a child until the engine removes it, so the layout after an
        // agreement has to pass over it.
        if (!child->IsActiveSelf() || text == nullptr || child->IsDestroyPending()) {
            continue;
        }
        const float height = text->GetPreferredHeight() + 8.0f;
        total += (shown.empty() ? 0.0f : TEXT_SPACING) + height;
        shown.emplace_back(Engine::RectTransform::Of(child), height);
    }
    // Here y is the distance down from the group's top. For a group 500 high and texts of 92 and
    // 142, the heights become 100 and 150 and the total 100 + 28 + 150 = 278, so y starts at 111.
    // The middles land at -161 and -314, leaving 111 free at both ends. A column taller than the
    // group starts at the top and runs over the bottom.
    float y = std::max(0.0f, (Engine::RectTransform::Of(group)->GetSizeDelta().y - total) / 2.0f);
    for (const auto& [rect, height] : shown) {
        rect->SetSizeDelta({rect->GetSizeDelta().x, height});
        rect->SetAnchoredPosition({0.0f, -y - height / 2.0f});
        y += height + TEXT_SPACING;
    }
}

bool PopUpGDPR::IsTicked() const {
    const Engine::GameObject* tick = m_tick.Get();
    return tick != nullptr && tick->IsActiveSelf();
}

void PopUpGDPR::OnTickPressed() {
    Engine::GameObject* tick = m_tick.Get();
    if (tick == nullptr) {
        return;
    }
    // The tick object's active state is the sole record of the choice, so it is flipped first, and
    // OK's lock and label colour follow the new value.
    const bool ticked = !tick->IsActiveSelf();
    tick->SetActive(ticked);
    if (Engine::Button* ok = m_ok.Get()) {
        ok->SetInteractable(ticked);
    }
    if (Engine::Text* label = m_textOk.Get()) {
        label->SetColor(ticked ? WidgetKit::WHITE : m_textOkStartColor);
    }
}

void PopUpGDPR::OnLinkPressed(const std::string& link) {
    Core::Analytics::Dispatcher::SendEvent(
        Names::GDPR_LINK_PRESSED, {{"version", JsonValue(m_data.version)},
                                   {"no_consent_allowed", JsonValue(ConsentAnswer::AllowNoConsent())}});
    // An entry without an address of its own points at the privacy policy of the settings.
    if (link.empty()) {
        ConsentAnswer::OpenPrivacyPolicy();
        return;
    }
    ConsentAnswer::OpenLink(link);
}

void PopUpGDPR::OnAgreePressed(bool agreed) {
    // When the answer is not taken, no event is sent and the page stays as it was.
    if (!WriteAnswer(m_data.version, agreed)) {
        return;
    }
    if (!agreed) {
        Core::Analytics::Dispatcher::SendEvent(Names::GDPR_NO_THANKS_PRESSED);
        UIEvents::SendGDPRPopupClosed();
        // The stored answer already reads refused, and the manager heard it from the answer step.
        Close();
        return;
    }
    for (const Engine::Ref<Engine::Text>& text : m_text) {
        if (Engine::Text* live = text.Get()) {
            live->GetGameObject()->SetActive(false);
            Engine::Object::Destroy(live->GetGameObject());
        }
    }
    m_text.clear();
    SetKey(m_body.Get(), m_data.revokeConsentAndroidKey);
    if (Engine::Text* footer = m_footer.Get()) {
        footer->GetGameObject()->SetActive(false);
    }
    if (Engine::GameObject* accept = m_acceptGroup.Get()) {
        accept->SetActive(false);
    }
    if (Engine::GameObject* revoke = m_revokeGroup.Get()) {
        revoke->SetActive(true);
    }
    if (Engine::GameObject* noThanks = m_noThanks.Get()) {
        noThanks->SetActive(false);
    }
    LayOutTexts();
    Core::Analytics::Dispatcher::SendEvent(Names::GDPR_I_AGREE_OK_PRESSED, "no_consent_allowed",
                                           ConsentAnswer::AllowNoConsent());
}

void PopUpGDPR::ClosePopup() {
    // The popup stays open for as long as HandBackAnswer returns false.
    if (HandBackAnswer()) {
        Close();
    }
}

} // namespace UI::Popups
