/*
 * Runs the whole program against a service that enforces picture limits and checks how large,
 * small and rotated photos reach it. Helpers read the status line, click recognition with two
 * queued ticks, decode the pictures out of the last request body, and build the expected shrink
 * notice from the header of what was sent. Each test clears the request log just before the click
 * it inspects, so counts and decoded pictures cover only that click.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/QtText.h"
#include "platform/image/DecodedImage.h"
#include "tests/support/Pictures.h"
#include "tests/support/gui/ProgramRun.h"
#include "vision/Encoding.h"

namespace vd {
namespace {

using test::RunningWindow;
using test::VisionStandIn;
using Endpoint = VisionStandIn::Endpoint;

// The whole program against a stand-in that refuses what the service refuses.
class LargePicturesTest : public test::ProgramRunTest {
protected:
    void SetUp() override {
        ProgramRunTest::SetUp();
        // Turned on before any test body runs, so every request is judged against the service's
        // limits.
        service.enforcePictureLimits(true);
    }
    static Text statusLine(RunningWindow& window) {
        // The status line is found by object name; if it is missing the test fails and the line
        // reads as empty text.
        const auto* line = window.widget()->findChild<QLabel*>(QStringLiteral("statusLine"));
        EXPECT_NE(line, nullptr);
        return line == nullptr ? Text{} : platform::fromQString(line->text());
    }
    void recognize(RunningWindow& window) {
        queueTicks({100, 1100});
        window.click(1, "开始文字识别");
        // Any tick left unread is dropped so it cannot feed a later click.
        ticks.clear();
    }
    // The pictures of the last request, decoded from its body.
    std::vector<ByteArray> lastPictures(Endpoint endpoint) {
        const auto requests = service.requests();
        if (requests.empty()) return {};
        // Only the last request is decoded, so callers clear the log first and make the click the
        // last request.
        return VisionStandIn::picturesIn(endpoint, requests.back().body);
    }
    static Text notice(const ByteArray& sent) {
        const platform::PictureHeader header = platform::readPictureHeader(sent);
        // The size in the notice is read back from the bytes actually sent, so the test does not
        // fix the target size and only requires the notice to match it.
        return "图片较大，已缩小为 " + std::to_string(header.width) + "×" + std::to_string(header.height) + " 后发送";
    }
};

TEST_F(LargePicturesTest, PhotosAndScreenshotsAreRecognisedAndSmallPicturesSentByteForByte) {
    struct Case {
        const char* name;
        ByteArray picture;
        bool fitted;
    };
    const Case cases[] = {
        {"a 4.9 MB 4000x3000 photo", test::photoJpeg(4000, 3000, 5'000'000), true},
        {"a 20-megapixel screenshot", test::screenshotPng(5472, 3648), true},
        {"a small photo", test::photoJpeg(800, 600, 300'000), false},
    };
    // Preconditions on the generated pictures: the photo really is over 4.5 MB, and the screenshot
    // stays under 5,120,000 bytes.
    ASSERT_GT(cases[0].picture.size(), 4'500'000U);
    ASSERT_LT(cases[1].picture.size(), 5'120'000U) << "a screenshot the picture button takes";
    runProgramWith([&](RunningWindow& window) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            pick(window, 1, "按钮2", c.picture);
            service.clearRequests();
            recognize(window);
            EXPECT_EQ(window.label("透明标签67").text(), "成功");
            EXPECT_EQ(window.editBox("编辑框1").text(), " TSINGTAO\r\n青島睥酒\r\n");
            EXPECT_TRUE(window.pictureBox("图片框5").picture() == c.picture) << "the box keeps the user's picture";
            ASSERT_EQ(service.requestCount(), 1U);
            const auto sent = lastPictures(Endpoint::generalText);
            ASSERT_EQ(sent.size(), 1U);
            // A fitted picture goes out re-encoded as JPEG and produces a notice. A small one goes
            // out as its own bytes, Base64-encoded into the image form field, and produces no
            // notice.
            if (c.fitted) {
                EXPECT_EQ(platform::readPictureHeader(sent[0]).format, platform::PictureFormat::jpeg);
                EXPECT_EQ(statusLine(window), notice(sent[0]));
            } else {
                EXPECT_TRUE(service.requests().back().body == "image=" + VisionStandIn::formValueOf(base64Encode(c.picture)))
                    << "the body, exactly";
                EXPECT_EQ(statusLine(window), "") << "no notice for a picture sent as it is";
            }
        }
    });
}

TEST_F(LargePicturesTest, TwoPhonePhotosAreCompared) {
    const ByteArray first = test::photoJpeg(4000, 3000, 5'000'000, 1, 11);
    const ByteArray second = test::photoJpeg(4000, 3000, 5'000'000, 1, 12);
    runProgramWith([&](RunningWindow& window) {
        pick(window, 0, "打开对比图1", first);
        pick(window, 0, "打开对比图2", second);
        service.clearRequests();
        queueTicks({100, 1100});
        window.click(0, "对比人脸");
        ticks.clear();
        EXPECT_EQ(window.label("透明标签14").text(), "两张图片一定是同一个人！");
        EXPECT_FALSE(window.groupBox("错误框2").visible());
        const auto sent = lastPictures(Endpoint::faceMatch);
        ASSERT_EQ(sent.size(), 2U);
        // With two shrunk pictures the notices are joined by one space, the first picture's notice
        // first.
        EXPECT_EQ(statusLine(window), notice(sent[0]) + " " + notice(sent[1]));
    });
}

TEST_F(LargePicturesTest, ARotatedPhotoIsShownUprightAndSentUpright) {
    // Stored 2400 x 1800 with the sensor on its side: upright it is 1800 x 2400.
    const ByteArray photo = test::photoJpeg(2400, 1800, 1'500'000, 6);
    runProgramWith([&](RunningWindow& window) {
        pick(window, 0, "打开对比图1", photo);
        pick(window, 0, "打开对比图2", photo);
        // The accessible description gives the upright size, so orientation is already applied
        // when the picture is shown.
        EXPECT_EQ(platform::fromQString(window.widget()->findChild<QWidget*>(test::qs(u8"图片框1"))->accessibleDescription()), "图片 1800×2400 像素");
        service.clearRequests();
        queueTicks({100, 1100});
        window.click(0, "对比人脸");
        ticks.clear();
        EXPECT_EQ(window.label("透明标签14").text(), "两张图片一定是同一个人！");
        const auto sent = lastPictures(Endpoint::faceMatch);
        ASSERT_EQ(sent.size(), 2U);
        const platform::DecodedImage upright = platform::decodePicture(sent[0]);
        ASSERT_FALSE(upright.empty());
        EXPECT_LT(upright.width, upright.height) << "sent standing";
        // The red quarter of the upright photo is its top left.
        const std::uint8_t* topLeft = upright.rgba.data() + (static_cast<std::size_t>(upright.height / 4) * upright.width + upright.width / 4) * 4;
        EXPECT_GT(topLeft[0], 150);
        EXPECT_LT(topLeft[2], 100);
    });
}

TEST_F(LargePicturesTest, ARefusedTokenIsRenewedOnceAndTheResultShown) {
    const ByteArray picture = test::photoJpeg(320, 240, 100'000);
    runProgramWith([&](RunningWindow& window) {
        pick(window, 1, "按钮2", picture);
        const Text caption = window.caption();
        // The service has revoked the program's token: the next one it hands out is another.
        service.setIssuedToken("24.renewed");
        service.clearRequests();
        recognize(window);
        EXPECT_EQ(window.label("透明标签67").text(), "成功");
        auto requests = service.requests();
        // The refused request, one token request, then the repeat carrying the new token.
        ASSERT_EQ(requests.size(), 3U);
        EXPECT_EQ(requests[0].path, VisionStandIn::path(Endpoint::generalText));
        EXPECT_EQ(requests[1].path, VisionStandIn::path(Endpoint::token));
        EXPECT_EQ(requests[2].path, VisionStandIn::path(Endpoint::generalText));
        EXPECT_EQ(requests[2].query, "access_token=24.renewed");

        // Refused again after the renewal: the error is shown, no third request.
        const std::string invalid = R"({"error_code":110,"error_msg":"Access token invalid or no longer valid"})";
        // Two refusals are queued, one for the request and one for its repeat after renewal.
        service.queueReply(Endpoint::generalText, {200, invalid});
        service.queueReply(Endpoint::generalText, {200, invalid});
        service.clearRequests();
        recognize(window);
        EXPECT_EQ(window.editBox("编辑框1").text(), "错误！\r\n错误码：110\r\n错误信息：Access token invalid or no longer valid");
        EXPECT_EQ(window.label("透明标签67").text(), "失败");
        requests = service.requests();
        ASSERT_EQ(requests.size(), 3U) << "the request, one token request, one repeat";
        EXPECT_EQ(requests[1].path, VisionStandIn::path(Endpoint::token));
        // A refused token must leave the window caption unchanged.
        EXPECT_EQ(window.caption(), caption);
    });
}

}  // namespace
}  // namespace vd
