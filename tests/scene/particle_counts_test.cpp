// A particle count from a settings file beyond what any effect needs falls
// back to the key's default with a line on standard error, so one damaged
// value cannot stall the game at every burst.
#include "engine/data_faults.h"
#include "game/laser_manager.h"
#include "scene/explosion_fixture.h"
#include "scene/trace.h"

namespace {
using ParticleCountTest = NullEffectTest;
} // namespace

TEST_F(ParticleCountTest, BurstsTrailsAndShotsRefuseAHugeOrNegativeNumber) {
    struct Case {
        const char* name;
        const char* file;
        const char* section;
        int (*made)(IDirect3DDevice9* device); // the particles the reader made
        int defaultCount;
    };
    const Case cases[] = {
        {"burst", "explosions.ini", "explosion",
         [](IDirect3DDevice9* device) {
             CExplosion burst;
             return burst.InitBurst(device, 0, 0, 0, 0xFFFFFFFF, EXPLOSION_BLOCK, 0) ? burst.count : -1;
         },
         20},
        {"trail", "balls.ini", "trace",
         [](IDirect3DDevice9* device) {
             CTrace trail;
             return trail.Init(device, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0)) ? trail.count : -1;
         },
         10},
        {"laser shot", "laser.ini", "config",
         [](IDirect3DDevice9* device) {
             CLaser shot;
             return shot.Init(device, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 10, 0), nullptr, 0) ? shot.count : -1;
         },
         20},
    };
    struct Value {
        const char* number;
        int expectFromDefault; // -1: the number itself
        bool said;
    };
    const Value values[] = {{"40", -1, false}, {"1000", -1, false}, {"43111", 1, true}, {"-3", 1, true}};
    for (const Case& c : cases) {
        for (const Value& v : values) {
            SCOPED_TRACE(std::string(c.name) + " number=" + v.number);
            ForgetDataFaults();
            dir_.Write(std::string("data/") + c.file, std::string("[") + c.section + "]\nnumber=" + v.number + "\n");
            testing::internal::CaptureStderr();
            const int made = c.made(device_);
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(v.expectFromDefault == -1 ? std::stoi(v.number) : c.defaultCount, made);
            const std::string line = std::string("data/") + c.file + ": [" + c.section + "] number=" + v.number +
                                     " lies outside 0..1000; " + std::to_string(c.defaultCount) + " is used\n";
            EXPECT_EQ(v.said, errors.find(line) != std::string::npos) << errors;
        }
    }
    ForgetDataFaults();
}

TEST_F(ParticleCountTest, AnEmitterKeepsItsNumberModulo256) {
    ForgetDataFaults();
    WriteIni("[emitter]\nnumber=43111\n");
    CExplosion emitter;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(emitter.InitEmitter(device_, 0, 0, 0, 0xFFFFFFFF, EMITTER_BLOCK_FIRE, 1));
    EXPECT_EQ(43111 % 256, emitter.capacity);
    EXPECT_EQ(std::string::npos, testing::internal::GetCapturedStderr().find("number"));
    ForgetDataFaults();
}
