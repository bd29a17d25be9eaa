#pragma once

namespace TestSupport {

class LoopbackBackend;

// The dice skins' products, their inventory items and the coin, as the game ships them
// (resources/items/skin_catalogue.json), served by the back end as documents. False, serving
// nothing, when the catalogue cannot be read.
bool ServeSkinCatalogue(LoopbackBackend& backend);

} // namespace TestSupport
