// The state log for a program that drives the game from outside.
#include "app/state_report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/globals.h"

CStateReport g_stateReport;

namespace {
// The section whose header the shown menu carries.
int ShownSection() {
    if (g_menu == nullptr || g_menu->current == nullptr) return SECTION_MAIN;
    for (CListNode* node = g_menu->items->head; node != nullptr; node = node->next) {
        const CMenuItem* item = static_cast<const CMenuItem*>(node->data);
        if (item->parent != g_menu->current || item->kind != MENU_ITEM_HEADER) continue;
        for (int s = 0; s < MENU_SECTION_COUNT; ++s)
            if (std::strcmp(item->text, g_menu->Header(s)) == 0) return s;
    }
    return -1;
}

int LaunchedBalls() {
    int n = 0;
    for (CListNode* node = g_balls.balls.head; node != nullptr; node = node->next)
        if (!static_cast<const Ball*>(node->data)->held) ++n;
    return n;
}
} // namespace

void ReportState() {
    const char* path = std::getenv("KORVANEL_STATE_LOG");
    if (path == nullptr || *path == '\0') return;
    const CStateReport now{g_app.g_gameState, ShownSection(), LaunchedBalls()};
    if (now.state == g_stateReport.state && now.page == g_stateReport.page &&
        now.balls == g_stateReport.balls)
        return;
    g_stateReport = now;
    // Opened for each line, so that every line is whole on disk when the
    // game stops at any point.
    if (std::FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "state %d page %d balls %d\n", now.state, now.page, now.balls);
        std::fclose(log);
    }
}
