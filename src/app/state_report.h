#pragma once
// What the game shows, told to a program that drives it from outside (the
// play soak): with KORVANEL_STATE_LOG naming a file, a line is appended to it
// whenever the game state, the menu page shown or the number of launched
// balls changes:
//     state <g_gameState> page <menu section shown> balls <balls not held>
// The page is the MenuSectionId of the shown menu (0 for the main menu, -1
// for a menu that has no section's header).

// The last line written; all -1 before the first.
struct CStateReport {
    int state = -1, page = -1, balls = -1;
};
extern CStateReport g_stateReport;

// Once a frame, after the frame is drawn.
void ReportState();
