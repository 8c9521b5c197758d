#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/image/ExifOrientation.h"
#include "tests/support/Pictures.h"

namespace vd {
namespace {

TEST(ExifOrientation, HostileOrTruncatedSegmentsGiveUpright) {
    const ByteArray rotated = test::photoJpeg(32, 16, 100'000, 6);
    ASSERT_EQ(platform::exifOrientation(rotated), 6);
    // Every prefix: never a read beyond it (the sanitizer build checks), and 6 only when the whole tag is in.
    for (std::size_t n = 0; n < 64; ++n) {
        const ByteArray prefix(rotated.begin(), rotated.begin() + static_cast<std::ptrdiff_t>(n));
        const int orientation = platform::exifOrientation(prefix);
        EXPECT_TRUE(orientation == 1 || orientation == 6) << n;
    }
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        // Offsets in the file: SOI, then the APP1 segment at 2, its TIFF header at 12, the entry at 22.
        {"segment length beyond the file", 4, 0xFF},
        {"byte order unknown", 12, 'X'},
        {"IFD offset beyond the segment", 16, 0xF0},
        {"another tag", 22, 0x13},
        {"type LONG instead of SHORT", 24, 4},
        {"orientation 9", 30, 9},
        {"orientation 0", 30, 0},
    };
    for (const Case& c : cases) {
        ByteArray bytes = rotated;
        bytes[c.at] = c.value;
        EXPECT_EQ(platform::exifOrientation(bytes), 1) << c.name;
    }
    EXPECT_EQ(platform::exifOrientation(test::screenshotPng(20, 20)), 1) << "a PNG";
}

}  // namespace
}  // namespace vd
