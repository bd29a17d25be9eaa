/*
 * Turns a pack's description into a live panel and reports its button presses. Build makes the
 * backdrop, the scaled card and the described widgets, and ties the buttons to the component on
 * the panel's root. Init must follow Build, since it supplies the address and the callback; until
 * then a press reports to nobody.
 */
#include "engagement/Postcard.h"

#include "engine/Ref.h"
#include "shell/WidgetKit.h"

#include <algorithm>

namespace UI {
namespace {

using namespace WidgetKit;

// The largest the card may be on the 1080 x 1920 canvas.
constexpr float MAX_WIDTH = 960.0f;
constexpr float MAX_HEIGHT = 1700.0f;

Engine::ColorF ToColorF(Engine::Color c) {
    return Engine::ColorF(c);
}

} // namespace

Postcard* Postcard::Build(const Core::AssetDownload::PackObject& asset, Engine::GameObject* parent) {
    RectTransform* root = Fill("Postcard_" + asset.name, parent);
    Surface(Fill("Backdrop", root->GetGameObject()), BACKDROP);
    auto* postcard = root->GetGameObject()->AddComponent<Postcard>();
    postcard->m_assetTypeID = asset.assetType.value_or(DEFAULT_ASSET_TYPE_ID);

    // The description's own units, scaled as one so its layout is kept.
    const float scale = std::min({1.0f, MAX_WIDTH / asset.width, MAX_HEIGHT / asset.height});
    // The scale only shrinks: a 1200 by 1700 card gets min(1, 0.8, 1) = 0.8, while one of 600 by
    // 800 keeps 1. Widgets are placed in unscaled units, because the card's scale applies to its
    // children.
    RectTransform* card = Rect("Card", root->GetGameObject(), {{asset.width, asset.height}});
    card->SetLocalScale(scale);
    Surface(card, ToColorF(asset.background), 40.0f)->SetShadow(SHADOW, {0.0f, -18.0f});
    // The result is relative to the card's centre, with y upwards. On a 1000 by 1600 card, a 200
    // by 100 widget at 0, 0 gives x = 100 - 500 = -400 and y = -50 + 800 = 750.
    const auto placeOf = [&asset](const Core::AssetDownload::PackWidget& w) {
        // x, y from the card's top left to a centre offset from the card's top left corner.
        return Place{
            {w.width, w.height},
            {w.x + w.width / 2.0f - asset.width / 2.0f, -(w.y + w.height / 2.0f) + asset.height / 2.0f}};
    };
    // The listeners hold a Ref rather than the raw pointer, so a press after the panel is gone
    // does nothing.
    Engine::Ref<Postcard> self(postcard);
    for (const Core::AssetDownload::PackWidget& widget : asset.widgets) {
        const std::string name = widget.name.empty() ? widget.kind : widget.name;
        if (widget.kind == "image") {
            Engine::Image* image = Paint(Rect(name, card->GetGameObject(), placeOf(widget)), WHITE, 0.0f);
            image->SetSprite(asset.Picture(widget.picture));
            image->SetPreserveAspect(true);
        } else if (widget.kind == "text") {
            Label(Rect(name, card->GetGameObject(), placeOf(widget)), Caption::Plain(widget.text),
                  {widget.fontSize, ToColorF(widget.color),
                   widget.fontSize >= 56 ? Engine::FontFace::Bold : Engine::FontFace::Regular});
        } else if (widget.kind == "button") {
            Pill pill = PillButton(name, card->GetGameObject(), placeOf(widget), PRIMARY,
                                   Caption::Plain(widget.text));
            const std::string id = widget.name;
            pill.button->OnClick().AddListener([self, id] {
                if (Postcard* live = self.Get()) {
                    // A button without a name counts as the continue button, so it still closes
                    // the card.
                    id.empty() || id == CONTINUE_BUTTON_ID ? live->OnContinuePressed()
                                                           : live->OnButtonPressed(id);
                }
            });
        }
    }
    return postcard;
}

void Postcard::Init(const std::string& url, ClosedCallback closedCallback) {
    m_url = url;
    m_closedCallback = std::move(closedCallback);
}

// Reports an empty button ID, whereas OnButtonPressed passes on the ID it was given.
void Postcard::OnContinuePressed() {
    Engine::Object::Destroy(GetGameObject());
    if (m_closedCallback) {
        m_closedCallback(m_url, "");
    }
}

void Postcard::OnButtonPressed(const std::string& buttonID) {
    if (buttonID == CONTINUE_BUTTON_ID) {
        Engine::Object::Destroy(GetGameObject());
    }
    if (m_closedCallback) {
        m_closedCallback(m_url, buttonID);
    }
}

} // namespace UI
