/*
 * Drives a coin widget through balance changes, frame by frame, and compares each visible step of
 * its counter with a table. A hooked CoinAccount::GetBalance supplies the starting value, then a
 * CurrencyUpdated event starts the change. The cases cover changes carried by flying coins as well
 * as plain counting up and down without coins. The tail checks a hidden widget and the shortening
 * of large numbers.
 */
#include "economy/CoinWidget.h"
#include "economy/CoinAccount.h"
#include "economy/CurrencyEvents.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "shell/TextManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Type = CoinWidget::BehaviourType;

TEST(CoinWidgetTest, AnimationStepsAndNumberFormats) {
    TestSupport::GameHarness game;
    game.Boot();
    int balance = 0;
    CoinAccount::GetBalance = [&balance] { return balance; };

    struct Case {
        Type type;
        int from;
        int to;
        int coins;              // launched for the change
        std::vector<int> steps; // each change of the shown value, in order
    };
    const std::vector<int> ones30(30, 1);
    // With coins, each carries change / coins and the rest follows: 31 over 5 coins gives five
    // steps of 6 and then 1, and 7 over 5 gives five steps of 1 and then two more. Without coins
    // each step is a quarter of what is left, cut to a whole number but at least 1: 100 gives 25,
    // 75 gives 18, 57 gives 14.
    const Case cases[] = {
        {Type::GAMEPLAY_SCREEN, 0, 30, 30, ones30},
        {Type::GAMEPLAY_SCREEN, 0, 31, 5, {6, 6, 6, 6, 6, 1}},
        {Type::START_SCREEN, 10, 13, 3, {1, 1, 1}},
        {Type::START_SCREEN, 10, 17, 5, {1, 1, 1, 1, 1, 1, 1}},
        {Type::NONE, 0, 100, 0, {25, 18, 14, 10, 8, 6, 4, 3, 3, 2, 1, 1, 1, 1, 1, 1, 1}},
        {Type::START_SCREEN, 100, 40, 0, {-15, -11, -8, -6, -5, -3, -3, -2, -1, -1, -1, -1, -1, -1, -1}},
    };
    Engine::GameObject* canvas = Engine::SceneManager::FindFirstActive<Engine::Canvas>()->GetGameObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CoinWidget::TypeName(c.type)) + " " + std::to_string(c.from) + " -> " +
                     std::to_string(c.to));
        // Must be set before the widget is created, because the first shown value comes from the
        // balance.
        balance = c.from;
        CoinWidget* widget = CoinWidget::CreateWidget(canvas, c.type);
        ASSERT_NE(widget, nullptr);
        game.RunFrames(1);
        ASSERT_EQ(widget->GetShownValue(), c.from);
        balance = c.to;
        Core::Events::CurrencyEvents::CurrencyUpdated.Send(c.to);
        EXPECT_EQ(widget->GetNumFlyingCoins(), c.coins);
        std::vector<int> steps;
        int shown = c.from;
        std::size_t mostInFlight = 0;
        // The 600 frames are a limit for a widget that never arrives. The loop also waits for the
        // last coin to land, since the number can be right earlier.
        for (int frame = 0; frame < 600 && (shown != c.to || widget->GetNumFlyingCoins() > 0); ++frame) {
            game.RunFrames(1);
            mostInFlight = std::max<std::size_t>(mostInFlight, widget->GetPooledCoins());
            if (widget->GetShownValue() != shown) {
                steps.push_back(widget->GetShownValue() - shown);
                shown = widget->GetShownValue();
            }
        }
        EXPECT_EQ(steps, c.steps);
        // Coins are pooled: never more objects than the coins of one change.
        EXPECT_LE(widget->GetPooledCoins(), static_cast<std::size_t>(std::max(c.coins, 0)));
        // Removed at once, so that the next case's event does not reach this widget too.
        Engine::Object::DestroyImmediate(widget->GetGameObject());
    }

    // A rise while the widget is hidden shows at once, with no coins.
    balance = 5;
    CoinWidget* hidden = CoinWidget::CreateWidget(canvas, Type::START_SCREEN);
    hidden->GetGameObject()->SetActive(false);
    Core::Events::CurrencyEvents::CurrencyUpdated.Send(500);
    EXPECT_EQ(hidden->GetShownValue(), 500);
    EXPECT_EQ(hidden->GetNumFlyingCoins(), 0);

    const std::string thousands = Core::Localisation::TextManager::Get(CoinWidget::FIVE_DIGITS_FORMAT);
    // Puts a value into the localised text in place of "{0}", which is three characters long. A
    // text without it makes replace throw std::out_of_range.
    const auto filled = [&thousands](const char* value) {
        std::string text = thousands;
        return text.replace(text.find("{0}"), 3, value);
    };
    struct Format {
        int number;
        int digits;
        std::string text;
    };
    // The second column is how many digits may still be shown in full. One digit more switches to
    // whole thousands, cut and not rounded: 12345 with 4 digits becomes "12" in the localised
    // text.
    const Format formats[] = {
        {9999, 4, "9999"}, {10000, 4, filled("10")}, {12345, 4, filled("12")},
        {0, 4, "0"},       {99999, 5, "99999"},      {100000, 5, filled("100")},
    };
    for (const Format& f : formats) {
        EXPECT_EQ(CoinWidget::FormatNumber(f.number, f.digits), f.text) << f.number;
    }
    // The hook holds a reference to a local variable, so it must not outlive the test.
    CoinAccount::GetBalance = nullptr;
}

} // namespace
