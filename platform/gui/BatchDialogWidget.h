#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Text.h"

class QWidget;

namespace vd::platform {

// 批量识别: a window of a batch of pictures. Files and folders are added through two buttons or
// by dropping them; text or plate recognition is chosen by two radio buttons; a table lists each
// picture with its status and result; a progress bar; start, stop, export and copy buttons.
// Presentation only: every decision is the handlers'. Controls are named (objectName):
// 添加文件, 添加文件夹, 文字识别, 车牌识别, 开始, 停止, 导出, 复制全部, 图片表, 进度条.
class BatchDialogWidget {
public:
    enum Column { kPictureColumn = 0, kStatusColumn = 1, kResultColumn = 2 };
    enum class ExportFormat { txt, csv, json };

    struct Handlers {
        std::function<void(const std::vector<std::filesystem::path>&)> added;  // files or folders
        std::function<void()> start;
        std::function<void()> stop;
        std::function<void(const std::filesystem::path&, ExportFormat)> exported;
        std::function<void()> copyAll;
        std::function<void()> closed;  // the user closed the window
    };

    explicit BatchDialogWidget(QWidget* parent);
    ~BatchDialogWidget();
    BatchDialogWidget(const BatchDialogWidget&) = delete;
    BatchDialogWidget& operator=(const BatchDialogWidget&) = delete;

    void setHandlers(Handlers handlers);
    void show();
    bool visible() const;

    bool plateChosen() const;
    void choosePlate(bool plate);

    // A row for a picture, its status and result empty; the row's index.
    int addRow(const std::filesystem::path& picture);
    void setRow(int row, const Text& status, const Text& result);
    Text cell(int row, Column column) const;
    int rowCount() const;
    void clearRows();

    void setProgress(long long done, long long total);
    // While running, adding, the kind and start are disabled and stop is enabled; else the reverse.
    void setRunning(bool running);

    // UTF-8 text onto the clipboard.
    void copyToClipboard(const std::string& utf8);
    // Runs `step` on the GUI thread, after the events already queued; callable from any thread.
    // Dropped when the widget is gone by then.
    void post(std::function<void()> step);

    QWidget* widget() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vd::platform
