/*
 * Brings a picture into one of three targets: the two comparison boxes and the recognition box.
 * The picture can come from the shared file dialog, a dropped file or a clipboard paste. Every
 * route ends in takePictureFile or takePictureBytes. Both apply passesSizeTest and then show,
 * which sets the picture, its size in KB and, where the target has one, the file-name label.
 * bindPictureHandlers connects the buttons, drops and pastes to these routes.
 */
#include "app/PictureSelection.h"

#include "app/MainWindowLayout.h"
#include "app/Messages.h"
#include "common/Numbers.h"
#include "common/TextCut.h"
#include "common/TextSearch.h"
#include "platform/gui/PathText.h"
#include "platform/system/Files.h"

namespace vd {

namespace {

const PictureTarget kPictureOne{control::kPictureOne, control::kOpenPictureOne, control::kPictureOneSize,
                                control::kPictureOneName};
const PictureTarget kPictureTwo{control::kPictureTwo, control::kOpenPictureTwo, control::kPictureTwoSize,
                                control::kPictureTwoName};
// The recognition target has no file-name label, so show leaves names alone for it.
const PictureTarget kRecognitionPicture{control::kRecognitionPicture, control::kOpenRecognitionPicture,
                                        control::kRecognitionPictureSize, nullptr};

// The size test: false (after the message) when a picture of this many bytes is refused.
bool passesSizeTest(std::int64_t size) {
    // The whole 64-bit size takes the test: a file of 4 GiB or more is refused, not wrapped.
    if (static_cast<double>(size) / 1024.0 - 5000.0 >= -0.0000001) {
        // Anything from 5,120,000 bytes (kPictureSizeLimit) up is refused. For example, 5,119,999
        // bytes gives about -0.00098 after the subtraction and passes, while 5,120,000 gives 0 and
        // is refused.
        showMessage("图片需小于5M，请重新选择");
        return false;
    }
    return true;
}

void show(App& app, const PictureTarget& target, std::int64_t size, const ByteArray& bytes, const Text& name) {
    // Rounds down to whole KB: 5,119,999 bytes shows "4999KB".
    app.window.label(target.sizeLabel).setText(numberToText(floorToInteger(static_cast<double>(size) / 1024.0)) + "KB");
    app.window.pictureBox(target.pictureBox).setPicture(bytes);
    // Skips the name both for a null label and for an empty one.
    if (target.fileNameLabel != nullptr && *target.fileNameLabel != '\0') app.window.label(target.fileNameLabel).setText(name);
}

}  // namespace

void selectPicture(App& app, const PictureTarget& target) {
    const platform::FileDialog dialog = app.window.fileDialog(control::kFileDialog);
    if (!dialog.open()) return;
    takePictureFile(app, target, dialog.chosenFile());
}

void takePictureFile(App& app, const PictureTarget& target, const std::filesystem::path& file) {
    // The file is recorded in the dialog before the size test, so a refused file is still offered
    // next time.
    app.window.fileDialog(control::kFileDialog).setChosenFile(file);
    const std::int64_t size = platform::fileSize(file);
    if (!passesSizeTest(size)) return;
    const Text path = platform::pathText(file);
    // With no "/", the whole path becomes the shown name. Otherwise the name is the text to the
    // right of the last "/".
    const int separator = findTextReverse(path, "/");
    // No more than the bytes that passed the test, should the file have grown since.
    show(app, target, size, platform::readFile(file, size), separator == -1 ? path : rightOfText(path, textLength(path) - separator));
}

// Gives a pasted or captured picture the same test as a file. A false result lets the caller stop.
bool takePictureBytes(App& app, const PictureTarget& target, const ByteArray& bytes, const Text& name) {
    const auto size = static_cast<std::int64_t>(bytes.size());
    if (!passesSizeTest(size)) return false;
    show(app, target, size, bytes, name);
    return true;
}

const PictureTarget& recognitionPictureTarget() { return kRecognitionPicture; }

void openPictureOne(App& app) { selectPicture(app, kPictureOne); }

void openPictureTwo(App& app) { selectPicture(app, kPictureTwo); }

void openRecognitionPicture(App& app) { selectPicture(app, kRecognitionPicture); }

// Every handler holds app by reference, so app must outlive the window's events; runProgram keeps
// it alive through the message loop.
void bindPictureHandlers(App& app) {
    app.window.button(kPictureOne.button).onClicked([&app] { openPictureOne(app); });
    app.window.button(kPictureTwo.button).onClicked([&app] { openPictureTwo(app); });
    app.window.button(kRecognitionPicture.button).onClicked([&app] { openRecognitionPicture(app); });
    // Each picture box and its button take dropped files, but only the boxes take pastes. The
    // lambdas keep a pointer to the static target.
    for (const PictureTarget* target : {&kPictureOne, &kPictureTwo, &kRecognitionPicture}) {
        auto takeFile = [&app, target](const std::filesystem::path& file) { takePictureFile(app, *target, file); };
        app.window.pictureBox(target->pictureBox).onFileDropped(takeFile);
        app.window.button(target->button).onFileDropped(takeFile);
        // The result is ignored here because a refusal has already shown its message.
        app.window.pictureBox(target->pictureBox).onPicturePasted([&app, target](const ByteArray& bytes) { takePictureBytes(app, *target, bytes); });
    }
}

}  // namespace vd
