// Texel conversion of the one-byte formats: a texel is read with its own
// bytes only, so the last texel of a level never reads past the level.
#include <gtest/gtest.h>

#include <memory>

#include "platform/d3d9/resources.h"

TEST(D3D9Texels, OneByteTexelsReadOnlyTheirByte) {
    struct Case {
        const char* name;
        D3DFORMAT format;
        DWORD expect;
    };
    const Case cases[] = {
        {"L8 grey", D3DFMT_L8, 0xFF404040u},
        {"A8 alpha", D3DFMT_A8, 0x40000000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(1u, d3d9::TexelBytes(c.format));
        // One texel, alone on the heap: the sanitizer build sees a read past it.
        std::unique_ptr<BYTE[]> texel(new BYTE[1]{0x40});
        EXPECT_EQ(c.expect, d3d9::TexelToArgb(c.format, texel.get()));
    }
}
