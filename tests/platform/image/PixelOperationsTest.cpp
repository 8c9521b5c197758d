/*
 * Checks orientUpright for all eight TIFF orientation values, scaleDown's area averaging and
 * flattenOnWhite's blend over white. All three run on tiny hand-built pictures whose red channel
 * carries a pixel's number or grey value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/image/PixelOperations.h"

namespace vd {
namespace {

TEST(PixelOperations, OrientationsStandThePictureUpright) {
    // A 3 x 2 picture whose pixels are numbered; each orientation read back in TIFF's terms.
    platform::DecodedImage image;
    image.width = 3;
    image.height = 2;
    // The red bytes number the pixels row by row: 0 1 2 on top and 3 4 5 below.
    image.rgba = {0, 0, 0, 255, 1, 0, 0, 255, 2, 0, 0, 255, 3, 0, 0, 255, 4, 0, 0, 255, 5, 0, 0, 255};
    struct Case {
        int orientation;
        int width;
        std::vector<int> pixels;  // upright, row by row
    } cases[] = {
        {1, 3, {0, 1, 2, 3, 4, 5}}, {2, 3, {2, 1, 0, 5, 4, 3}}, {3, 3, {5, 4, 3, 2, 1, 0}}, {4, 3, {3, 4, 5, 0, 1, 2}},
        {5, 2, {0, 3, 1, 4, 2, 5}}, {6, 2, {3, 0, 4, 1, 5, 2}}, {7, 2, {5, 2, 4, 1, 3, 0}}, {8, 2, {2, 5, 1, 4, 0, 3}},
    };
    // Orientations 5 to 8 swap the sides, so the width becomes 2. For 6 the picture turns
    // clockwise: the first upright row reads the left column from the bottom, 3 then 0.
    for (const Case& c : cases) {
        const platform::DecodedImage upright = platform::orientUpright(image, c.orientation);
        EXPECT_EQ(upright.width, c.width) << c.orientation;
        std::vector<int> pixels;
        // Only the red byte of each 4-byte pixel is collected.
        for (std::size_t i = 0; i < upright.rgba.size(); i += 4) pixels.push_back(upright.rgba[i]);
        EXPECT_EQ(pixels, c.pixels) << c.orientation;
    }
}

TEST(PixelOperations, ScalingDownAveragesTheAreas) {
    platform::DecodedImage image;
    image.width = 4;
    image.height = 2;
    for (std::uint8_t v : {0, 100, 200, 40, 20, 60, 0, 80}) image.rgba.insert(image.rgba.end(), {v, v, v, 255});
    // Going from 4 × 2 to 2 × 1, each output pixel averages a 2 × 2 block.
    const platform::DecodedImage half = platform::scaleDown(image, 2, 1);
    ASSERT_EQ(half.rgba.size(), 8U);
    EXPECT_EQ(half.rgba[0], 45);  // (0 + 100 + 20 + 60) / 4
    EXPECT_EQ(half.rgba[4], 80);  // (200 + 40 + 0 + 80) / 4
    // A target wider than the source gives an empty image.
    EXPECT_TRUE(platform::scaleDown(image, 5, 1).empty()) << "never up";
}

TEST(PixelOperations, TransparencyIsLaidOverWhite) {
    platform::DecodedImage image;
    image.width = 3;
    image.height = 1;
    image.rgba = {0, 0, 0, 0, 0, 0, 0, 255, 200, 100, 0, 128};
    platform::flattenOnWhite(image);
    // Alpha 0 turns white. For alpha 128 each channel is about c × 128 / 255 + (255 − 128), so 200
    // gives 227, 100 gives 177 and 0 gives 127.
    const std::vector<std::uint8_t> expected = {255, 255, 255, 255, 0, 0, 0, 255, 227, 177, 127, 255};
    EXPECT_EQ(image.rgba, expected);
}

}  // namespace
}  // namespace vd
