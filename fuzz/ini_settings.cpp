// One INI file of data\ and the game's readers of it: the first byte picks
// the file, the rest is its text. Each reader runs the way the game runs it,
// on objects of the fuzzer's own (or the global one, cleared again after).
#include <string>

#include "app/globals.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"
#include "game/laser_manager.h"
#include "scene/explosion_manager.h"
#include "scene/trace.h"

namespace {
void ReadRockets() {
    CPaddle paddle;
}

void ReadBalls() {
    CBallManager balls;
    for (int style = 0; style < TRACE_STYLE_COUNT; ++style) {
        CTrace trace;
        trace.LoadStyle(style);
    }
}

void ReadBonuses() {
    CBonusManager bonuses;
}

// Every kind of burst and emitter with each of the three sprites, stepped
// once.
void ReadExplosions() {
    const int kinds[] = {EXPLOSION_BLOCK,       EXPLOSION_SPARK,  EXPLOSION_BALL_SPAWN,
                         EMITTER_BLOCK_FIRE,    EMITTER_LAUNCHER, EMITTER_MORTAR,
                         EXPLOSION_BALL_CHANGE, EXPLOSION_BONUS,  EXPLOSION_TOWER};
    CExplosionManager explosions;
    for (int kind : kinds)
        for (int texture = 0; texture < 3; ++texture)
            explosions.Add(FuzzNullDevice(), 0.0f, 0.0f, -10.0f, 0xFFFF8800, kind, texture);
    explosions.Update(0.02f);
    explosions.Clear();
}

// A shot at a lost ball in each variant, stepped once.
void ReadLaser() {
    for (int variant = 0; variant < 3; ++variant) {
        CLaser shot;
        if (shot.Init(FuzzNullDevice(), D3DXVECTOR3(-60.0f, 0.0f, 0.0f), D3DXVECTOR3(10.0f, -50.0f, 0.0f),
                      nullptr, variant))
            shot.Update(0.02f);
    }
}

// Every message type, as the bonuses and the game flow add them, flown for
// a few frames.
void ReadMessages(BYTE english) {
    const BYTE savedEnglish = g_app.g_english;
    g_app.g_english = english;
    const D3DXVECTOR3 start(0.0f, 0.0f, 0.0f), stop(512.0f, 300.0f, 0.0f), exit(1024.0f, 300.0f, 0.0f);
    for (int type = MESSAGE_TEXT; type <= MESSAGE_GAME_3; ++type)
        for (int index = 0; index < 3; ++index)
            g_messages.AddMessage(type, index, "text", 0xFFFFFFFF, 1.0f, start, stop, exit, 0.0f);
    for (int frame = 0; frame < 3; ++frame)
        g_messages.Update(0.5f);
    g_messages.Clear();
    g_app.g_english = savedEnglish;
}

void ReadMenus(BYTE english) {
    const BYTE savedEnglish = g_app.g_english;
    g_app.g_english = english;
    CMenuSystem* menus = new CMenuSystem;
    menus->Load();
    menus->DestroyDevice();
    delete menus;
    g_app.g_english = savedEnglish;
}

// In this order: the first byte of an input modulo their number picks one
// (scripts/fuzz seeds each file with its place here).
// The sound and music lists, loaded from the folders they name.
void ReadAudio() {
    CAudio audio;
    audio.InitSounds(nullptr);
    audio.InitMusic(nullptr);
}

struct IniReader {
    const char* file;
    void (*read)();
};
const IniReader READERS[] = {
    {"rockets.ini", ReadRockets},
    {"balls.ini", ReadBalls},
    {"bonuses.ini", ReadBonuses},
    {"explosions.ini", ReadExplosions},
    {"laser.ini", ReadLaser},
    {"messages.ini", [] { ReadMessages(1); }},
    {"messages_rus.ini", [] { ReadMessages(0); }},
    {"menu.ini", [] { ReadMenus(1); }},
    {"menu_rus.ini", [] { ReadMenus(0); }},
    {"audio.ini", ReadAudio},
};
} // namespace

int FuzzIniSettings(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const IniReader& reader = READERS[data[0] % (sizeof READERS / sizeof READERS[0])];
    FuzzGameFolder folder;
    folder.Write(std::string("data/") + reader.file, data + 1, size - 1);
    reader.read();
    return 0;
}
