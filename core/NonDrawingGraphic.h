#pragma once

#include "engine/ui/Graphic.h"

// A graphic that draws nothing but still takes the pointer: an invisible touch area.
class NonDrawingGraphic : public Engine::Graphic {
public:
    void Draw(const Engine::UIDrawContext& context) override;
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
};
