// The demo's ten pictures, each designed for the way its scene shows it.
#pragma once

#include <string>

#include "indexed_picture.h"

namespace assetgen {

// Title logos: their palettes are read with p0 as red (see titleColor).
IndexedPicture makeGroupLogo();  // "zeb-lumo.tga": the group's name, first picture of the demo
IndexedPicture makeTitleLogo();  // "qol-lumo.tga": the demo's name over a mountain lake

// Credits: shown by index as grey, so the index is the brightness and the palette a grey ramp.
IndexedPicture makeCreditPicture(const std::string& role, const std::string& handle);

// Tunnel textures: 256x256 texels read linearly from the 64,000 bytes, coloured by the
// palette of the wall texture; texel rows 250 to 255 are zero in the demo.
IndexedPicture makeWallTexture();  // "tu_uhh.tga"
IndexedPicture makeGateTexture();  // "tu_hhu.tga", sharing the wall texture's palette

// Finale: "naamake2.tga" through its own palette (normal TGA order), "joulua.tga" as grey.
IndexedPicture makeClosingPicture();
IndexedPicture makeWinterScene();

}  // namespace assetgen
