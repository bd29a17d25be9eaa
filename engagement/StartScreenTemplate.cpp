#include "engagement/StartScreenTemplate.h"

#include "engagement/StartScreen.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "shell/DorixScreenManager.h"
#include "shell/WidgetKit.h"

namespace {

using namespace WidgetKit;

Engine::GameObject* BuildStartScreen() {
    Engine::GameObject* object = ScreenRoot("StartScreen")->GetGameObject();
    auto* screen = object->AddComponent<StartScreen>();
    screen->m_screenID = ScreenID::START_SCREEN;
    SlideInAndOut(screen);

    DieFace("Die5", object, {{230.0f, 230.0f}, {-290.0f, 620.0f}}, 5, DIE_FACE, INK);
    DieFace("Die6", object, {{280.0f, 280.0f}, {0.0f, 670.0f}}, 6, ACTION, WHITE);
    DieFace("Die4", object, {{230.0f, 230.0f}, {290.0f, 620.0f}}, 4, DIE_FACE, INK);
    Label(Rect("Title", object, {{1000.0f, 220.0f}, {0.0f, 390.0f}}), "StartScreen.Title",
          {200, WHITE, Engine::FontFace::Bold})
        ->SetShadow(SHADOW, {0.0f, -8.0f});
    Label(Rect("Tagline", object, {{1000.0f, 90.0f}, {0.0f, 255.0f}}), "StartScreen.Tagline", {54, NEUTRAL});

    Pill play = PillButton("PlayButton", object, {{600.0f, 180.0f}, {0.0f, -420.0f}}, PRIMARY,
                           "StartScreen.Play", 80);
    OnClick(play.button, screen, &StartScreen::OnPlayPressed);
    Pill quit =
        PillButton("QuitButton", object, {{420.0f, 130.0f}, {0.0f, -640.0f}}, QUIET, "StartScreen.Quit", 54);
    OnClick(quit.button, screen, &StartScreen::OnQuitPressed);
    return object;
}

} // namespace

void StartScreenTemplate::Register() {
    Engine::Resources::RegisterTemplate(DorixScreenManager::ScreenNames[DorixScreenManager::START_SCREEN],
                                        BuildStartScreen);
}
