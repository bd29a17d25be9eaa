/*
 * Leaves the drawing step empty, so nothing reaches the context.
 */
#include "core/NonDrawingGraphic.h"

void NonDrawingGraphic::Draw(const Engine::UIDrawContext& context) {
    (void)context;
}
