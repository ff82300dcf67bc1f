#pragma once
// What the trails and the laser shots share: colours read from INI files as
// packed ARGB integers, graded from a start to an end colour along the
// points, and the path of a settings file in the data folder (DataIniPath).
#include "engine/game_folder.h"
#include "platform/d3d9.h"

// Red, green, blue, alpha of a packed ARGB value, each byte / 255.
void UnpackArgb(int argb, float colour[4]);
// start + t x (end - start) per channel, each channel turned into a byte (255
// at 1 or more, 0 at 0 or less, otherwise rounded) and packed as ARGB.
D3DCOLOR GradeColour(const float start[4], const float end[4], float t);
