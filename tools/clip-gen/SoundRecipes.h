#pragma once

#include <memory>
#include <string_view>

namespace Engine {
class AudioClip;
}

namespace ClipGen {

// The sound of that name, made from its notes; null for a name without a recipe.
std::shared_ptr<const Engine::AudioClip> RenderSound(std::string_view name);

} // namespace ClipGen
