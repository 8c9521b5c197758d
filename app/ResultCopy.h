#pragma once

#include <vector>

#include "app/App.h"
#include "app/RecognitionOutcome.h"

namespace vd {

// What 复制全部 copies from a recognition: the recognised lines in the reply's order, or the
// plate's colour, number and region code; nothing after an error or when nothing was found.
std::vector<Text> copyableLines(const RecognitionOutcome& outcome);

// Called with every recognition shown: keeps what 复制全部 copies and, with 识别后自动复制 on,
// copies it at once when there is something.
void recognitionShown(App& app, const RecognitionOutcome& outcome);

// 复制全部: puts the latest results on the clipboard as plain text, one per line, and says
// "已复制 N 行" on the status line, and in a desktop notification when the window is not in front.
void copyAllResults(App& app);

// 设置 › 识别后自动复制: turns copying after every successful recognition on or off and keeps
// the choice in the settings file.
void setAutoCopy(App& app, bool on);
bool autoCopy(const App& app);

}  // namespace vd
