#include "engine/ui/Mask.h"

#include "engine/ui/RectTransform.h"

namespace Engine {

void Mask::OnCreated() {
    RectTransform::Of(GetGameObject());
}

} // namespace Engine
