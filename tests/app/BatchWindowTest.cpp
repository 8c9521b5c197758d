#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "app/App.h"
#include "app/BatchWindow.h"
#include "app/MainWindowLayout.h"
#include "platform/gui/Window.h"
#include "tests/support/Pictures.h"
#include "tests/support/VisionStandIn.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/ProgramRun.h"

namespace vd {
namespace {

using test::qs;
using test::VisionStandIn;
using Endpoint = VisionStandIn::Endpoint;

const std::string kApiKey = "batchWindowApiKey";
const std::string kSecretKey = "batchWindowSecretKey";

// The batch window of a main window that is made but not opened, against the stand-in.
class BatchWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGui(); }
    void SetUp() override {
        state.visionClient = std::make_unique<VisionApiClient>(service.host(), kApiKey, kSecretKey, VisionStandIn::caFile());
        ASSERT_EQ(state.visionClient->fetchAccessToken(), "1");
        window = std::make_unique<platform::Window>(mainWindowLayout());
        // App is given the state and the window, so TearDown frees App before the window.
        app = std::make_unique<App>(App{state, *window});
        openBatchDialog(*app);
        ASSERT_TRUE(state.batchWindow);
    }
    void TearDown() override {
        // Frees the batch window first, then App, then the window: the reverse of how SetUp built
        // them.
        state.batchWindow.reset();
        app.reset();
        window.reset();
    }

    BatchWindow& batch() { return *state.batchWindow; }
    QWidget* dialog() { return batch().widget().widget(); }
    template <typename Widget>
    Widget* control(const char8_t* name) {
        auto* found = dialog()->findChild<Widget*>(qs(name));
        // A missing control fails the test with its name but still returns null.
        EXPECT_NE(found, nullptr) << reinterpret_cast<const char*>(name);
        return found;
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Drops the paths on the dialog as a file manager would.
    void drop(const std::vector<std::filesystem::path>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const auto& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path.string())));
        data.setUrls(urls);
        const QPoint at(dialog()->width() / 2, dialog()->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog(), &enter);
        // A rejected drag-enter means the dialog would refuse a real drag, so the helper stops
        // before sending the drop.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog(), &dropped);
    }
    // Processes events until the batch has finished; false after a minute.
    bool waitUntilFinished() {
        // 6000 rounds of about 10 ms each give the one-minute limit. One last processEvents after
        // the loop runs any events still waiting.
        for (int i = 0; i < 6000 && batch().running(); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QTest::qWait(10);
        }
        QApplication::processEvents();
        return !batch().running();
    }
    std::filesystem::path write(const std::string& name) {
        // Names are turned into u8string for the scratch folder, and the name's length is passed
        // as pictureOf's second argument.
        return folder.write(std::u8string(name.begin(), name.end()), test::pictureOf(800, static_cast<unsigned>(name.size())));
    }

    VisionStandIn service{kApiKey, kSecretKey};
    test::ScratchFolder folder;
    AppState state;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<App> app;
};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search restarts one byte after each hit, so overlapping hits count; for example,
    // count("aaa", "aa") is 2.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(BatchWindowTest, FivePicturesDroppedAreRecognisedShownAndExported) {
    EXPECT_TRUE(batch().widget().visible());
    const std::vector<std::filesystem::path> files = {write("a.jpg"), write("b.png"), write("c.jpeg")};
    std::filesystem::create_directories(folder.path() / "more" / "deeper");
    const std::filesystem::path d = folder.write(u8"more/d.jpg", test::pictureOf(900, 4));
    const std::filesystem::path e = folder.write(u8"more/deeper/e.BMP", test::pictureOf(900, 5));
    folder.write(u8"more/notes.txt", ByteArray{'x'});
    // The folder "more" is dropped as one path. The five rows expected show that its pictures are
    // found recursively, e.BMP in upper case included, while notes.txt is left out.
    drop({files[0], files[1], files[2], folder.path() / "more"});
    ASSERT_EQ(batch().widget().rowCount(), 5);

    click(control<QRadioButton>(u8"车牌识别"));
    EXPECT_TRUE(batch().widget().plateChosen());
    auto* progress = control<QProgressBar>(u8"进度条");
    std::vector<int> seen;
    // Records every value the bar takes, to show it advances once per picture from 1 to 5.
    QObject::connect(progress, &QProgressBar::valueChanged, [&seen](int value) { seen.push_back(value); });
    click(control<QPushButton>(u8"开始"));
    EXPECT_TRUE(batch().running());
    EXPECT_FALSE(control<QPushButton>(u8"开始")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(u8"停止")->isEnabled());
    ASSERT_TRUE(waitUntilFinished());

    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(progress->value(), 5);
    EXPECT_EQ(progress->maximum(), 5);
    EXPECT_TRUE(control<QPushButton>(u8"开始")->isEnabled());
    using Column = platform::BatchDialogWidget::Column;
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(batch().widget().cell(row, Column::kStatusColumn), "成功") << row;
        EXPECT_EQ(batch().widget().cell(row, Column::kResultColumn), "苏HS7766") << row;
    }
    std::set<Text> pictures;
    for (int row = 0; row < 5; ++row) pictures.insert(batch().widget().cell(row, Column::kPictureColumn));
    EXPECT_EQ(pictures, (std::set<Text>{files[0].string(), files[1].string(), files[2].string(), d.string(), e.string()}));
    std::size_t plates = 0;
    // Each comparison adds 0 or 1, so this counts the license-plate requests.
    for (const auto& request : service.requests()) plates += request.path == VisionStandIn::path(Endpoint::licensePlate);
    EXPECT_EQ(plates, 5u);

    const std::filesystem::path csv = folder.path() / "plates.csv";
    ASSERT_TRUE(batch().exportTo(csv, BatchFormat::csv));
    const std::string exported = fileText(csv);
    EXPECT_TRUE(exported.starts_with(batchCsvHeader()));
    // Six line ends: the header and one line per picture, each ending in CRLF.
    EXPECT_EQ(count(exported, "\r\n"), 6);
    EXPECT_EQ(count(exported, test::utf8(u8"苏HS7766")), 5);
    EXPECT_EQ(count(exported, e.string() + ",1,"), 1);

    click(control<QPushButton>(u8"复制全部"));
    const std::string copied = QApplication::clipboard()->text().toStdString();
    // The copied text opens each picture's block with "==> " and gives its plate and colour on one
    // line.
    EXPECT_EQ(count(copied, "==> "), 5);
    EXPECT_EQ(count(copied, test::utf8(u8"苏HS7766 blue\n")), 5);
}

TEST_F(BatchWindowTest, StopEndsTheBatchAndMarksWhatWasNotDone) {
    // Holding each general-text reply for 3 seconds keeps the batch busy when Stop is clicked.
    service.setReplyDelay(Endpoint::generalText, std::chrono::milliseconds(3000));
    std::vector<std::filesystem::path> files;
    for (int i = 0; i < 6; ++i) files.push_back(write("p" + std::to_string(i) + ".jpg"));
    batch().addPictures(files);
    click(control<QPushButton>(u8"开始"));
    ASSERT_TRUE(service.waitForRequests(2, std::chrono::seconds(20)));
    click(control<QPushButton>(u8"停止"));
    ASSERT_TRUE(waitUntilFinished());
    using Column = platform::BatchDialogWidget::Column;
    // Every row, those whose requests had already been sent included, ends as 已停止.
    for (int row = 0; row < 6; ++row) EXPECT_EQ(batch().widget().cell(row, Column::kStatusColumn), "已停止") << row;
    EXPECT_TRUE(control<QPushButton>(u8"开始")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(u8"停止")->isEnabled());
}

}  // namespace
}  // namespace vd
