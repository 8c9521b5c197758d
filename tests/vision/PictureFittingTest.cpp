#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/image/DecodedImage.h"
#include "platform/image/ExifOrientation.h"
#include "tests/support/Pictures.h"
#include "tests/support/VisionStandIn.h"
#include "vision/PictureFitting.h"
#include "vision/RequestBodies.h"

namespace vd {
namespace {

using test::VisionStandIn;

// Mean red minus mean blue over a quarter of a decoded picture: well above 0 for the red quarter.
int redness(const platform::DecodedImage& image, bool left, bool top) {
    long long red = 0;
    long long blue = 0;
    long long n = 0;
    // x0 and y0 select the quarter.
    const int x0 = left ? 0 : image.width / 2;
    const int y0 = top ? 0 : image.height / 2;
    // Each side skips an eighth-of-the-picture margin and samples every third pixel. Colour near
    // the quarter's edges, blurred by scaling or compression, does not count.
    for (int y = y0 + image.height / 8; y < y0 + image.height / 2 - image.height / 8; y += 3) {
        for (int x = x0 + image.width / 8; x < x0 + image.width / 2 - image.width / 8; x += 3) {
            // RGBA is four bytes per pixel, row after row, with no padding.
            const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            red += p[0];
            blue += p[2];
            ++n;
        }
    }
    // A picture too small to sample scores 0.
    return n == 0 ? 0 : static_cast<int>((red - blue) / n);
}

TEST(PictureFitting, PicturesAreSentAsTheyAreOrFittedWithinTheLimits) {
    struct Case {
        const char* name;
        ByteArray picture;
        PictureUse use;
        bool refitted;
    };
    const ByteArray photo = test::photoJpeg(4000, 3000, 5'000'000);
    // The photo's size must fall between 4.5 MB and 5.12 MB.
    ASSERT_GT(photo.size(), 4'500'000U) << "a phone photo of about 5 MB";
    ASSERT_LT(photo.size(), 5'120'000U) << "one the picture buttons take";
    const Case cases[] = {
        {"a small JPEG", test::photoJpeg(640, 480, 200'000), PictureUse::recognition, false},
        {"a small JPEG for face match", test::photoJpeg(640, 480, 200'000), PictureUse::faceMatch, false},
        {"bytes no decoder reads", test::pictureOf(6'000'000), PictureUse::recognition, false},
        {"a 4000x3000 photo of 4.9 MB", photo, PictureUse::recognition, true},
        {"the same photo for face match", photo, PictureUse::faceMatch, true},
        {"a 20-megapixel screenshot", test::screenshotPng(5472, 3648), PictureUse::recognition, true},
        {"a screenshot of 2000x1000 for face match", test::screenshotPng(2000, 1000), PictureUse::faceMatch, true},
    };
    for (const Case& c : cases) {
        const FittedPicture fitted = fitPicture(c.picture, c.use);
        EXPECT_EQ(fitted.refitted, c.refitted) << c.name;
        if (!c.refitted) {
            // A picture that is not refitted must be the same bytes.
            EXPECT_TRUE(fitted.bytes == c.picture) << c.name << ": sent byte for byte";
            continue;
        }
        EXPECT_TRUE(withinPictureLimits(fitted.bytes, c.use)) << c.name;
        const platform::PictureHeader sent = platform::readPictureHeader(fitted.bytes);
        EXPECT_EQ(sent.format, platform::PictureFormat::jpeg) << c.name;
        EXPECT_EQ(sent.width, fitted.width) << c.name;
        // The dimensions fitPicture reports must match the JPEG header it wrote.
        EXPECT_EQ(sent.height, fitted.height) << c.name;
        const platform::PictureHeader original = platform::readPictureHeader(c.picture);
        // The aspect kept to within a pixel's rounding.
        EXPECT_NEAR(static_cast<double>(sent.width) / sent.height, static_cast<double>(original.width) / original.height,
                    2.0 / sent.height)
            << c.name;
    }
}

TEST(PictureFitting, ARotatedPhotoIsSentUpright) {
    // Stored 2400 x 1800, to be turned a quarter clockwise (or anticlockwise): upright 1800 x 2400,
    // beyond face match's 1920 x 1080.
    for (const int orientation : {6, 8, 3}) {
        // Orientations 6 and 8 are quarter turns, which make the photo portrait; orientation 3 is
        // a half turn, which keeps it landscape.
        const ByteArray photo = test::photoJpeg(2400, 1800, 1'000'000, orientation);
        ASSERT_EQ(platform::exifOrientation(photo), orientation);
        const FittedPicture fitted = fitPicture(photo, PictureUse::faceMatch);
        ASSERT_TRUE(fitted.refitted) << orientation;
        const platform::DecodedImage sent = platform::decodePicture(fitted.bytes);
        ASSERT_FALSE(sent.empty()) << orientation;
        // The pixels are already turned, and the tag reads 1.
        EXPECT_EQ(platform::exifOrientation(fitted.bytes), 1) << orientation;
        EXPECT_EQ(sent.width < sent.height, orientation != 3) << orientation;
        // After turning, the red quarter must sit top left and the bottom right must not be red.
        EXPECT_GT(redness(sent, true, true), 100) << orientation << ": the red quarter at the top left";
        EXPECT_LT(redness(sent, false, false), 50) << orientation;
    }
}

TEST(PictureFitting, TransparentPixelsAreSentOnWhite) {
    const FittedPicture fitted = fitPicture(test::screenshotPng(2000, 1000), PictureUse::faceMatch);
    const platform::DecodedImage sent = platform::decodePicture(fitted.bytes);
    // The first three bytes are the red, green and blue of the top-left pixel, which is
    // transparent in the source and near white once sent.
    ASSERT_FALSE(sent.empty());
    // The screenshot's top left 64 x 64 pixels are transparent.
    for (int c = 0; c < 3; ++c) EXPECT_GE(sent.rgba[static_cast<std::size_t>(c)], 245) << c;
}

TEST(PictureFitting, FittedPicturesAreTakenByAServiceThatEnforcesTheLimits) {
    VisionStandIn service{"key", "secret"};
    service.enforcePictureLimits(true);
    const ByteArray photo = test::photoJpeg(4000, 3000, 5'000'000);
    struct Case {
        const char* name;
        VisionStandIn::Endpoint endpoint;
        std::string body;
        bool taken;
    } cases[] = {
        {"recognition, the photo as it is", VisionStandIn::Endpoint::generalText, recognitionBody(photo), false},
        {"recognition, fitted", VisionStandIn::Endpoint::generalText, recognitionBody(fitPicture(photo, PictureUse::recognition).bytes),
         true},
        {"face match, as they are", VisionStandIn::Endpoint::faceMatch, faceMatchBody(photo, photo), false},
        {"face match, fitted", VisionStandIn::Endpoint::faceMatch,
         faceMatchBody(fitPicture(photo, PictureUse::faceMatch).bytes, fitPicture(photo, PictureUse::faceMatch).bytes), true},
    };
    for (const Case& c : cases) {
        // What the stand-in decodes from the body is what it judges.
        const auto pictures = VisionStandIn::picturesIn(c.endpoint, c.body);
        ASSERT_FALSE(pictures.empty()) << c.name;
        bool within = true;
        for (const ByteArray& p : pictures) {
            // Face match sends two pictures, and a body is accepted only if both are within the
            // limits.
            within = within && withinPictureLimits(p, c.endpoint == VisionStandIn::Endpoint::faceMatch ? PictureUse::faceMatch
                                                                                                       : PictureUse::recognition);
        }
        EXPECT_EQ(within, c.taken) << c.name;
    }
}

}  // namespace
}  // namespace vd
