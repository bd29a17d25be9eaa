// Draws a small picture with the software renderer (no display needed) and saves it as PNG: a quick
// look at how tiles, dice and text come out. Usage: render-demo [output.png]
#include "engine/render/ImageFile.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextLayout.h"
#include "shell/WidgetKit.h"

#include <array>
#include <cstdio>
#include <string>

using namespace Engine;

namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 540;
constexpr Color BACKGROUND{34, 40, 64, 255};
constexpr Color PANEL{48, 57, 92, 255};
constexpr Color DIE{250, 247, 240, 255};
constexpr Color PIP{40, 44, 60, 255};

// Paints back to front: shadow, body, outline, then pips, so each layer covers the one before.
// Every size derives from r.w, so r should be square; a taller rectangle would leave the pips
// bunched towards the top.
void DrawDie(Renderer& renderer, Rect r, int face, Color body) {
    renderer.FillRoundedRect({r.x + 2, r.y + 4, r.w, r.h}, r.w * 0.2f, Color{0, 0, 0, 70}); // shadow
    renderer.FillRoundedRect(r, r.w * 0.2f, body);
    renderer.StrokeRoundedRect(r, r.w * 0.2f, 2, Color{0, 0, 0, 40});
    // Quarters of the width put the three pip columns and rows at 1, 2 and 3 steps. A die 56 wide
    // has a step of 14, so pip centres lie 14, 28 and 42 from its edge.
    float step = r.w / 4.0f;
    // Cells run row by row: i % 3 is the column and i / 3 the row. Cell 5, for example, is column
    // 2 of row 1, the right end of the middle row.
    for (int i = 0; i < 9; ++i)
        if (WidgetKit::PipCells(face)[static_cast<size_t>(i)])
            renderer.FillCircle(
                {r.x + step * static_cast<float>(1 + i % 3), r.y + step * static_cast<float>(1 + i / 3)},
                r.w * 0.09f, PIP);
}

} // namespace

int main(int argc, char** argv) {
    std::string output = argc > 1 ? argv[1] : "render-demo.png";
    SdlRenderer renderer(WIDTH, HEIGHT);
    // Nothing may be drawn until this check passes; a failed setup ends the program with exit code
    // 1.
    if (!renderer.IsValid()) {
        std::fprintf(stderr, "render-demo: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    renderer.BeginFrame(BACKGROUND);

    TextStyle title;
    title.face = FontFace::Bold;
    title.size = 34;
    // The text box spans the whole picture and is drawn from x = 0, so centring in the box centres
    // the title in the image.
    title.boxWidth = WIDTH;
    title.horizontal = HorizontalAlign::Center;
    renderer.DrawText(TextLayout("Dorix drawing layer", title, renderer.Measurer()), {0, 18}, Colors::WHITE);

    // A board of rounded tiles with borders.
    renderer.FillRoundedRect({24, 76, 320, 320}, 28, PANEL);
    const Color tiles[] = {
        {236, 94, 94, 255}, {94, 180, 236, 255}, {120, 210, 140, 255}, {245, 196, 80, 255}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            // Tiles of 64 on a pitch of 72 leave gaps of 8. Four of them take 280, which with a
            // margin of 20 on both sides fills the 320 panel; change these numbers together.
            Rect tile{44.0f + 72.0f * col, 96.0f + 72.0f * row, 64, 64};
            // Cells whose row and column add up to 0, 3 or 6 get only an outline, which makes 6 of
            // the 16 and lets the panel show through.
            if ((row + col) % 3 == 0) {
                renderer.StrokeRoundedRect(tile, 14, 3, Color{255, 255, 255, 90});
                continue;
            }
            renderer.FillRoundedRect(tile, 14, tiles[(row * 4 + col) % 4]);
            renderer.StrokeRoundedRect(tile, 14, 2, Color{255, 255, 255, 110});
        }

    // Dice, one of them drawn into a render target and turned.
    for (int face = 1; face <= 5; ++face)
        DrawDie(renderer, {372.0f + 66.0f * ((face - 1) % 5), 90, 56, 56}, face, DIE);
    // The die sits at (8, 6) so that its shadow, offset by (2, 4), ends at 90 and stays inside the
    // 96 by 96 target. If the target cannot be created or selected, this die is left out and the
    // rest of the picture is still drawn.
    auto target = renderer.CreateRenderTarget(96, 96);
    if (target && renderer.SetRenderTarget(target)) {
        DrawDie(renderer, {8, 6, 80, 80}, 6, Color{255, 222, 120, 255});
        // Drawing must return to the main picture before the target is used as an image. The pivot
        // {48, 48} is half its size, so it turns about its centre.
        renderer.SetRenderTarget(nullptr);
        renderer.DrawImage(*target, {}, {400, 170, 96, 96}, Colors::WHITE, 15.0f, {48, 48});
    }
    DrawDie(renderer, {540, 178, 80, 80}, 3, Color{160, 220, 255, 255});
    renderer.FillCircle({660, 218}, 22, Color{236, 94, 94, 255});
    renderer.FillCircle({660, 218}, 9.5f, Colors::WHITE);

    // A wrapped paragraph with a coloured run, in a clipped box.
    Rect box{372, 290, 324, 226};
    renderer.FillRoundedRect(box, 18, PANEL);
    TextStyle body;
    body.size = 19;
    // Takes off 16 at the left and right and 14 at the top and bottom, giving 292 by 198. The clip
    // and the text origin below use the same insets and have to change with these.
    body.boxWidth = box.w - 32;
    body.boxHeight = box.h - 28;
    body.wrap = true;
    TextLayout paragraph("Every screen is drawn through one small interface: rounded tiles, dice pips, "
                         "images and wrapped text with <color=#F5C450>coloured runs</color>.\n"
                         "Long words are broken: Supercalifragilisticexpialidocious.",
                         body, renderer.Measurer());
    renderer.PushClip({box.x + 16, box.y + 14, body.boxWidth, body.boxHeight});
    renderer.DrawText(paragraph, {box.x + 16, box.y + 14}, Color{230, 232, 240, 255});
    // Ends the clip so that the captions, which lie outside this box, are not cut away.
    renderer.PopClip();

    TextStyle caption;
    caption.size = 16;
    caption.boxWidth = 320;
    caption.horizontal = HorizontalAlign::Center;
    renderer.DrawText(TextLayout("tiles, borders, pips: anti-aliased", caption, renderer.Measurer()),
                      {24, 410}, Colors::WHITE, 0.7f);
    // The style is reused with only the alignment changed. Its 320 width drawn from x = 24 matches
    // the tile panel, so this caption ends at the panel's right edge, 344.
    caption.horizontal = HorizontalAlign::Right;
    renderer.DrawText(TextLayout("right-aligned caption", caption, renderer.Measurer()), {24, 440},
                      Color{245, 196, 80, 255});

    // The frame is finished before its pixels are read back, so the saved image holds everything
    // drawn above.
    renderer.EndFrame();
    PixelBuffer pixels = renderer.ReadPixels({0, 0, WIDTH, HEIGHT});
    if (!ImageFile::SavePNG(pixels, output)) {
        std::fprintf(stderr, "render-demo: could not write %s\n", output.c_str());
        return 1;
    }
    std::printf("render-demo: wrote %s\n", output.c_str());
    return 0;
}
