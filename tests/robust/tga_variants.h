#pragma once
// Re-encodings of one of our 320x200 pictures in TGA layouts the demo does not expect.
// Each is a valid TGA of the same picture, so the demo reading it by fixed offsets
// shows what a hand-edited file would make it show.
#include <cstdint>
#include <string>
#include <vector>

// The kinds: image-id, colormap16, rle, 640x480, bottom-left (rows stored bottom first,
// as the flag says), origin-flag (only the flag changed, rows as before).
extern const char* const TgaVariantKinds[];

// Builds the variant of source (a 64,786-byte picture of the demo's layout). Returns
// false with a message when kind is unknown or source has another layout.
bool makeTgaVariant(const std::string& kind, const std::vector<uint8_t>& source,
                    std::vector<uint8_t>& out, std::string& problem);
