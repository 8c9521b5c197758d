/*
 * Runs a list of picture files through a BatchEngine on a worker thread and shows each result in a
 * table row. pictures_ and results_ grow together, one entry per row. The worker reads pictures_
 * by index, so rows are added only while no batch runs. Results come back from the worker through
 * widget_.post, so showResult and finished run on the GUI thread. finished joins the thread and
 * frees the engine and its client copy, which ends running().
 */
#include "app/BatchWindow.h"

#include <fstream>
#include <system_error>
#include <utility>

#include "vision/PictureFiles.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

// The status and result columns of a finished picture.
std::pair<Text, Text> rowTexts(const BatchResult& result) {
    // A service error code takes precedence over a local problem. Otherwise the problem text gets
    // the transport cause in brackets: for example, problem P with a cause named C reads "P (C)".
    if (result.ok) return {"成功", result.headline()};
    if (!result.errorCode.empty()) return {"失败", "错误码：" + result.errorCode + " " + result.errorMessage};
    Text why = result.problem;
    if (result.transport != TransportCause::none) why += Text(" (") + transportCauseName(result.transport) + ")";
    return {"失败", why};
}

}  // namespace

BatchWindow::BatchWindow(App& app) : app_(app), widget_(app.window.widget()) {
    platform::BatchDialogWidget::Handlers handlers;
    handlers.added = [this](const std::vector<fs::path>& paths) { addPictures(paths); };
    handlers.start = [this] { start(); };
    handlers.stop = [this] { stop(); };
    handlers.exported = [this](const fs::path& file, platform::BatchDialogWidget::ExportFormat format) {
        using Format = platform::BatchDialogWidget::ExportFormat;
        // Any widget format other than csv or json is written as text.
        exportTo(file, format == Format::csv ? BatchFormat::csv : format == Format::json ? BatchFormat::json : BatchFormat::text);
    };
    handlers.copyAll = [this] { widget_.copyToClipboard(allResults(BatchFormat::text)); };
    widget_.setHandlers(std::move(handlers));
}

BatchWindow::~BatchWindow() {
    // The engine is stopped before the join, so the destructor does not wait for the whole list.
    // The join keeps the worker from outliving the members it reads.
    if (engine_) engine_->stop();
    if (thread_.joinable()) thread_.join();
}

void BatchWindow::show() { widget_.show(); }

void BatchWindow::addPictures(const std::vector<fs::path>& paths) {
    if (running()) return;
    auto add = [this](const fs::path& picture) {
        pictures_.push_back(picture);
        results_.emplace_back();
        widget_.addRow(picture);
    };
    for (const fs::path& path : paths) {
        std::error_code error;
        // A path that is not a directory, or cannot be checked, is added as it is without a
        // picture-name test. Folders are walked recursively, skipping denied folders and stopping
        // at the first error, and only regular files with picture names are kept.
        if (!fs::is_directory(path, error)) {
            add(path);
            continue;
        }
        for (fs::recursive_directory_iterator walk(path, fs::directory_options::skip_permission_denied, error), end;
             !error && walk != end; walk.increment(error)) {
            if (walk->is_regular_file(error) && isPictureFileName(walk->path())) add(walk->path());
        }
    }
    widget_.setProgress(0, static_cast<long long>(pictures_.size()));
}

bool BatchWindow::start() {
    // The program's client is copied: not while an exchange of the main window uses it.
    if (running() || pictures_.empty() || !app_.state.visionClient || app_.window.busy()) return false;
    for (std::size_t row = 0; row < pictures_.size(); ++row) {
        results_[row].reset();
        widget_.setRow(static_cast<int>(row), "等待", "");
    }
    done_ = 0;
    widget_.setProgress(0, static_cast<long long>(pictures_.size()));
    widget_.setRunning(true);

    BatchOptions options;
    options.kind = widget_.plateChosen() ? BatchKind::plate : BatchKind::text;
    client_ = app_.state.visionClient->copy();
    engine_ = std::make_unique<BatchEngine>(*client_, options);
    // next lives on the worker alone; the feeder hands out indices 0, 1, 2 and so on, and nullopt
    // ends the run. Each result is copied into a posted task, and finished is posted after the
    // last one.
    thread_ = std::thread([this] {
        std::size_t next = 0;
        const BatchSummary summary = engine_->run(
            [this, &next]() -> std::optional<BatchItem> {
                if (next == pictures_.size()) return std::nullopt;
                const std::size_t index = next++;
                return BatchItem{pictures_[index].string(), {}, index};
            },
            [this](const BatchResult& result) { widget_.post([this, result] { showResult(result); }); });
        widget_.post([this, summary] { finished(summary); });
    });
    return true;
}

void BatchWindow::stop() {
    if (engine_) engine_->stop();
}

void BatchWindow::showResult(const BatchResult& result) {
    const std::size_t row = result.item.index;
    // Guards against an index beyond the table. done_ counts results, so with 3 rows the progress
    // goes 1/3, 2/3, 3/3.
    if (row >= results_.size()) return;
    results_[row] = result;
    const auto [status, text] = rowTexts(result);
    widget_.setRow(static_cast<int>(row), status, text);
    widget_.setProgress(++done_, static_cast<long long>(pictures_.size()));
}

void BatchWindow::finished(const BatchSummary& summary) {
    // The worker posts this as its last step, so the join only waits for it to return. The engine
    // goes before client_ because it was built on a reference to it.
    if (thread_.joinable()) thread_.join();
    engine_.reset();
    client_.reset();
    // After a stop, rows that never got a result show 已停止.
    if (summary.stopped) {
        for (std::size_t row = 0; row < results_.size(); ++row) {
            if (!results_[row]) widget_.setRow(static_cast<int>(row), "已停止", "");
        }
    }
    widget_.setRunning(false);
}

std::string BatchWindow::allResults(BatchFormat format) const {
    // Rows without a result are left out; csv output starts with the header line.
    std::string all = format == BatchFormat::csv ? batchCsvHeader() : std::string();
    for (const std::optional<BatchResult>& result : results_) {
        if (result) all += batchRecord(format, *result, true);
    }
    return all;
}

bool BatchWindow::exportTo(const fs::path& file, BatchFormat format) const {
    const std::string all = allResults(format);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(all.data(), static_cast<std::streamsize>(all.size()));
    out.close();
    // The stream is checked after close, so a failed open, write or close each gives false.
    return static_cast<bool>(out);
}

void openBatchDialog(App& app) {
    // Made once and kept in the state; later calls show the same window.
    if (!app.state.batchWindow) app.state.batchWindow = std::make_shared<BatchWindow>(app);
    app.state.batchWindow->show();
}

}  // namespace vd
