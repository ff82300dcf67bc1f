#pragma once
// Inside the platform only: the game's text is Windows-1251 bytes.
#include <cstdint>

// Windows-1251 to Unicode.
uint32_t Gdi_Cp1251ToUnicode(unsigned char c);
