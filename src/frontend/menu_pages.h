#pragma once
// The callbacks of the menu items and the pages behind them: the paddle and
// continue callbacks, the save slots, the high-score entry and table, the
// graphics options and the exit.

// Menu callbacks.
void ChoosePad();
void ContinueGame();
void OpenLoadMenu();
void OpenSaveMenu();
void ApplyGraphicsOptions();
void QuitGame();
void OpenEditor();

// Save slots: saves\s_<n>.dat, six little-endian 32-bit words.
constexpr int SAVE_SLOT_COUNT = 8;
constexpr int SAVE_SLOT_BYTES = 24;
constexpr int SAVE_CAPTION_BYTES = 20; // the words a caption shows
// The slot number an item's text starts with, 0 when it starts with no number.
int SlotNumber(const char* text);
// Run by the menus while the chosen slot item is the current item.
void LoadSelectedSlot();
void SaveSelectedSlot();
// False, with nothing changed, when the file cannot be opened or is no slot
// the game could have written (short, an episode or paddle style the game
// does not have, a level or lives beyond a byte, a negative score, or a start
// speed outside the speeds of the balls).
bool LoadSaveSlot(int slot);
// False when the file cannot be written; an older slot file stays as it was.
bool WriteSaveSlot(int slot);
// A file the player's progress should have gone into could not be written
// (the old one stays whole): a box in the language of the texts tells so.
enum WriteFailure { WRITE_FAILED_SLOT = 1, WRITE_FAILED_HIGH_SCORES = 2 };
void ShowWriteFailure(WriteFailure failure);
void UpdateSaveSlotCaptions();

// High scores.
void OpenHighScoreEntry();
void DrawHighScores(float dt);
extern float g_nameCursorAlpha; // 0..255, the blinking "_" of the name entry
extern float g_nameCursorDir;   // +1 or -1
