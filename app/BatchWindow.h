#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/App.h"
#include "platform/gui/BatchDialogWidget.h"
#include "vision/BatchEngine.h"
#include "vision/BatchWriters.h"

namespace vd {

// 批量识别: the batch window of the program. Pictures (files, and the pictures of folders and
// their subfolders) are added by the window's buttons or dropped on it; 开始 sends them through a
// BatchEngine on a thread of its own, so the GUI thread only shows each result as it comes.
class BatchWindow {
public:
    // Sends through a copy of the program's client (host, keys, token).
    explicit BatchWindow(App& app);
    // Stops a batch under way and waits for it.
    ~BatchWindow();
    BatchWindow(const BatchWindow&) = delete;
    BatchWindow& operator=(const BatchWindow&) = delete;

    void show();
    platform::BatchDialogWidget& widget() { return widget_; }

    // Adds the files, and the pictures found in the folders, as rows; not while running.
    void addPictures(const std::vector<std::filesystem::path>& paths);
    // Sends every picture of the table, text or plate as chosen; false when running, empty, or
    // while the main window is busy with an exchange of its own.
    bool start();
    void stop();
    bool running() const { return thread_.joinable(); }

    // Every result so far, in the order of the table, in one of the written forms.
    std::string allResults(BatchFormat format) const;
    // allResults into a file; false when it cannot be written.
    bool exportTo(const std::filesystem::path& file, BatchFormat format) const;

private:
    void showResult(const BatchResult& result);
    void finished(const BatchSummary& summary);

    App& app_;
    platform::BatchDialogWidget widget_;
    std::vector<std::filesystem::path> pictures_;
    std::vector<std::optional<BatchResult>> results_;  // by row
    long long done_ = 0;
    std::unique_ptr<VisionApiClient> client_;
    std::unique_ptr<BatchEngine> engine_;
    std::thread thread_;
};

// The menu entry 文件 › 批量识别…: opens the program's batch window, made on first use and kept
// until the program ends (exitCleanup).
void openBatchDialog(App& app);

}  // namespace vd
