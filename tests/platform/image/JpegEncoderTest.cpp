/*
 * Round-trips a generated noisy RGBA picture through encodeJpeg and the decoders. The checks are
 * that a higher quality gives a larger file, that the dimensions and format header read back, and
 * that a flat channel stays close. It also checks which inputs the encoder refuses and that scaled
 * decoding gives eighths of each side.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "platform/image/DecodedImage.h"
#include "platform/image/JpegEncoder.h"

namespace vd {
namespace {

platform::DecodedImage noisyPicture(int width, int height) {
    platform::DecodedImage image;
    image.width = width;
    image.height = height;
    // A fixed seed makes the pixels, and so the file sizes, the same on every run. The top byte of
    // the state is the noise: red spans 100 to 131, green stays 60, blue spans 0 to 127, and alpha
    // is opaque.
    unsigned state = 5;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1103515245u + 12345u;
        const auto noise = static_cast<std::uint8_t>(state >> 24);
        image.rgba.insert(image.rgba.end(), {static_cast<std::uint8_t>(100 + noise / 8), 60, static_cast<std::uint8_t>(noise / 2), 255});
    }
    return image;
}

TEST(JpegEncoder, EncodesWhatTheDecoderReadsBackAndQualityBuysSize) {
    const platform::DecodedImage image = noisyPicture(120, 80);
    std::size_t previous = 0;
    for (const int quality : {50, 70, 85, 92, 100}) {
        const ByteArray jpeg = platform::encodeJpeg(image, quality);
        ASSERT_FALSE(jpeg.empty()) << quality;
        // Each quality in the list must give a strictly larger file than the one before it.
        EXPECT_GT(jpeg.size(), previous) << quality;
        previous = jpeg.size();
        const platform::DecodedImage back = platform::decodePicture(jpeg);
        ASSERT_EQ(back.width, 120) << quality;
        ASSERT_EQ(back.height, 80) << quality;
        const platform::PictureHeader header = platform::readPictureHeader(jpeg);
        EXPECT_EQ(header.format, platform::PictureFormat::jpeg);
        EXPECT_EQ(header.width, 120);
        // The flat green channel comes back close to what it was.
        EXPECT_NEAR(back.rgba[4 * 40 + 1], 60, 12) << quality;
    }
}

TEST(JpegEncoder, RefusesWhatItCannotEncode) {
    platform::DecodedImage wrongSize = noisyPicture(10, 10);
    // Twelve bytes hold 3 pixels, far fewer than the 100 a 10 × 10 image needs.
    wrongSize.rgba.resize(12);
    const struct {
        const char* name;
        platform::DecodedImage image;
        int quality;
    } cases[] = {
        {"empty image", {}, 90},
        {"pixels missing", wrongSize, 90},
        {"quality 0", noisyPicture(4, 4), 0},
        {"quality 101", noisyPicture(4, 4), 101},
    };
    // Each refusal gives an empty byte array.
    for (const auto& c : cases) EXPECT_TRUE(platform::encodeJpeg(c.image, c.quality).empty()) << c.name;
}

TEST(JpegDecoder, ScaledDecodingGivesEighthsOfTheSides) {
    const ByteArray jpeg = platform::encodeJpeg(noisyPicture(160, 96), 90);
    for (const int eighths : {1, 2, 4, 6, 8}) {
        const platform::DecodedImage image = platform::decodeJpegScaled(jpeg, eighths);
        // With integer sides, for example eighths 6 gives 160 × 6 / 8 = 120 and 96 × 6 / 8 = 72.
        EXPECT_EQ(image.width, 160 * eighths / 8) << eighths;
        EXPECT_EQ(image.height, 96 * eighths / 8) << eighths;
    }
    // Scale values outside 1 to 8 give an empty image.
    EXPECT_TRUE(platform::decodeJpegScaled(jpeg, 0).empty());
    EXPECT_TRUE(platform::decodeJpegScaled(jpeg, 9).empty());
}

}  // namespace
}  // namespace vd
