#pragma once
// The largest level there is: every cell of a 20 x 20 x 20 field filled, the
// block codes 0..70 in turn, each block green, still and without a bonus.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

inline void WriteFullLevel(const std::filesystem::path& file) {
    constexpr uint32_t kSide = 20;
    const uint32_t n = kSide * kSide * kSide;
    std::vector<uint32_t> words = {kSide, kSide, kSide, n, 0};
    for (int array = 0; array < 7; ++array)
        for (uint32_t j = 0; j < n; ++j) {
            const uint32_t values[7] = {j / 400, j / 20 % 20, j % 20, j % 71, 0xFF00FF00u, 0, 10};
            words.push_back(values[array]);
        }
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(words.data()), std::streamsize(words.size() * 4));
}
