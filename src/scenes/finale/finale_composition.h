#pragma once
// The finale's light on the pictures: conversion, then the 2x2 expansion with carry
// saturation.
#include <cstdint>

#include "base/pictures.h"
#include "pixel/glow_sprites.h"
#include "scenes/finale/finale_scene.h"

// Replaces every used LightBuffer cell by its carry-guarded screen colour.
void convertFinaleLight(Lighting& lighting);

// Composes all 320x200 pixels from the converted light, FinalePalette of naamake2's
// pixels and, withGrey, HalfGreyTable of joulua's; clears each used cell after use.
void composeFinale(LightBuffer& light, const FinaleScene& scene, const Pictures& pictures,
                   bool withGrey, uint32_t* screen);
