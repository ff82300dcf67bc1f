// A level file through the editor: read, written back, read and written
// again. Opening and saving a level without an edit must keep it: the second
// file holds the same header and the same blocks in the same order as the
// first file the editor wrote, hand-placed bonuses on the same blocks, and as
// many distributed bonuses of each kind (the save deals those anew over the
// list, whose order the first save may have changed). A bonus on a block
// outside the deal (an indestructible one) stays there and is no bonus more
// to deal.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/game_texts.h"
#include "app/globals.h"
#include "fuzz/fuzz_entries.h"
#include "fuzz/fuzz_support.h"

namespace {
const char* const DIRECTORY = "levels\\ep\\";
constexpr size_t HEADER_WORDS = 5;
constexpr size_t BLOCK_ARRAYS = 7;
constexpr size_t ARRAY_CODE = 3;
constexpr uint32_t LAST_DISTRIBUTED_TAG = 20; // file tags 1..20 are dealt by the save
bool OpenFirst() {
    g_editor.fileIndex = 0;
    return g_editor.LoadLevel(DIRECTORY);
}

std::vector<uint32_t> Words(const std::string& bytes) {
    std::vector<uint32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); ++i)
        for (int k = 0; k < 4; ++k)
            words[i] |= uint32_t{static_cast<uint8_t>(bytes[4 * i + k])} << (8 * k);
    return words;
}

void ExpectSameLevel(const std::string& firstBytes, const std::string& secondBytes) {
    const std::vector<uint32_t> first = Words(firstBytes), second = Words(secondBytes);
    FuzzExpect(firstBytes.size() % 4 == 0 && first.size() == second.size(), "a saved level changed its size");
    FuzzExpect(first.size() >= HEADER_WORDS, "a saved level has no header");
    const size_t n = first[3];
    FuzzExpect(first.size() == HEADER_WORDS + BLOCK_ARRAYS * n,
               "a saved level's size does not fit its count");
    FuzzExpect(std::equal(first.begin(), first.begin() + HEADER_WORDS, second.begin()),
               "a saved level changed its header");
    std::map<uint32_t, int> dealt;
    for (size_t i = HEADER_WORDS; i < first.size(); ++i) {
        if ((i - HEADER_WORDS) / n != ARRAY_CODE) {
            FuzzExpect(first[i] == second[i], "a saved level changed a block");
            continue;
        }
        FuzzExpect((first[i] & 0xFFFFu) == (second[i] & 0xFFFFu), "a saved level changed a block's code");
        const uint32_t tag1 = first[i] >> 16, tag2 = second[i] >> 16;
        if (tag1 > LAST_DISTRIBUTED_TAG || tag2 > LAST_DISTRIBUTED_TAG)
            FuzzExpect(tag1 == tag2, "a saved level moved a hand-placed bonus");
        if (tag1 != 0 && tag1 <= LAST_DISTRIBUTED_TAG) ++dealt[tag1];
        if (tag2 != 0 && tag2 <= LAST_DISTRIBUTED_TAG) --dealt[tag2];
    }
    for (const auto& [tag, difference] : dealt)
        FuzzExpect(difference == 0, "a saved level changed how many bonuses of a kind it deals");
}
} // namespace

int FuzzEditorLevel(const uint8_t* data, size_t size) {
    FuzzGameFolder folder;
    folder.Write("levels/ep/level_1.bbl", data, size);
    char savedEmptyName[sizeof g_emptyName];
    std::memcpy(savedEmptyName, g_emptyName, sizeof g_emptyName);
    std::strcpy(g_emptyName, "EMPTY");

    if (OpenFirst()) {
        FuzzExpect(g_editor.SaveLevel(DIRECTORY), "the editor could not save a level it read");
        const std::string first = folder.Read("levels/ep/level_1.bbl");
        FuzzExpect(OpenFirst(), "the editor could not read a level it wrote");
        FuzzExpect(g_editor.SaveLevel(DIRECTORY), "the editor could not save a level it wrote");
        ExpectSameLevel(first, folder.Read("levels/ep/level_1.bbl"));
    }
    g_editorField.Clear();
    g_explosions.Clear();
    g_editor.blockCount = 0;
    g_editor.fileIndex = 0;
    std::memset(g_editor.bonusCount, 0, sizeof g_editor.bonusCount);
    g_editor.bonusTotal = 0;
    g_plane.FitToField(10, 10);
    g_plane.textureIndex = 0;
    std::memcpy(g_emptyName, savedEmptyName, sizeof g_emptyName);
    return 0;
}
