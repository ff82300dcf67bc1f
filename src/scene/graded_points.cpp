#include "scene/graded_points.h"

#include "platform/win32.h"

namespace {
DWORD ChannelByte(float c) {
    if (c >= 1.0f) return 255;
    if (c <= 0.0f) return 0;
    return static_cast<DWORD>(c * 255.0f + 0.5f);
}
} // namespace

void UnpackArgb(int argb, float colour[4]) {
    const DWORD value = static_cast<DWORD>(argb);
    colour[0] = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
    colour[1] = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
    colour[2] = static_cast<float>(value & 0xFF) / 255.0f;
    colour[3] = static_cast<float>((value >> 24) & 0xFF) / 255.0f;
}

D3DCOLOR GradeColour(const float start[4], const float end[4], float t) {
    DWORD bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = ChannelByte(start[i] + t * (end[i] - start[i]));
    return bytes[3] << 24 | bytes[0] << 16 | bytes[1] << 8 | bytes[2];
}
