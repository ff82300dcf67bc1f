#pragma once
// The texts read from the text file at start-up ("xxx" where a key is missing).
constexpr int GAME_TEXT_SIZE = 255;

// The text file of the language: text.ini or text_rus.ini.
const char* TextFileName();

extern char g_emptyName[GAME_TEXT_SIZE];
extern char g_creditsTexts[12][GAME_TEXT_SIZE];
extern char g_infoTexts[14][GAME_TEXT_SIZE];
extern char g_bonusTexts[21][GAME_TEXT_SIZE];
extern char g_versionTexts[8][GAME_TEXT_SIZE];
extern char g_panelTexts[7][GAME_TEXT_SIZE];
extern char g_loadTexts[2][GAME_TEXT_SIZE];
extern char g_saveTexts[4][GAME_TEXT_SIZE];
