/*
 * Keeps the lines of the latest recognition in app state and copies them to the clipboard, either
 * through 复制全部 or automatically after a recognition.
 */
#include "app/ResultCopy.h"

#include "app/AutoCopySetting.h"
#include "common/Numbers.h"
#include "platform/gui/Clipboard.h"
#include "platform/gui/DesktopNotification.h"

namespace vd {

std::vector<Text> copyableLines(const RecognitionOutcome& outcome) {
    if (outcome.error) return {};
    // Text lines come before plate fields when the outcome holds both.
    if (outcome.text && outcome.text->count > 0) return outcome.text->lines;
    if (outcome.plate && !outcome.plate->number.empty()) return {outcome.plate->colour, outcome.plate->number, outcome.plate->region};
    return {};
}

void recognitionShown(App& app, const RecognitionOutcome& outcome) {
    // Replaced on every recognition, so an error or an empty result leaves nothing to copy.
    app.state.copyableLines = copyableLines(outcome);
    if (app.state.autoCopy && !app.state.copyableLines.empty()) copyAllResults(app);
}

void copyAllResults(App& app) {
    const std::vector<Text>& lines = app.state.copyableLines;
    if (lines.empty()) {
        app.window.setStatusText("没有可复制的识别结果");
        return;
    }
    Text text;
    for (const Text& line : lines) {
        // Lines are joined by "\n", with no break after the last.
        if (!text.empty()) text += "\n";
        text += line;
    }
    platform::copyTextToClipboard(text);
    const Text notice = "已复制 " + numberToText(static_cast<long long>(lines.size())) + " 行";
    app.window.setStatusText(notice);
    // The desktop notification appears only while the window is not active.
    if (!app.window.isActive()) platform::notifyDesktop(notice);
}

void setAutoCopy(App& app, bool on) {
    app.state.autoCopy = on;
    storeAutoCopy(on);
}

bool autoCopy(const App& app) { return app.state.autoCopy; }

}  // namespace vd
