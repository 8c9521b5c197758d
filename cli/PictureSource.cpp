/*
 * Yields picture paths one at a time, holding only a cursor: the argument index, an open folder
 * walk, or buffered bytes from the input. next resumes whichever source is active and moves on to
 * the next argument when that source runs dry. It reports each folder it cannot use to the refused
 * callback and skips it. countPictures reuses the same logic with a silent callback and no input
 * to total the pictures before the run.
 */
#include "cli/PictureSource.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "vision/PictureFiles.h"

namespace vd::cli {
namespace {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
    std::error_code error;
    // Any error, such as a missing path, counts as not a folder, so such a path is returned as a
    // file.
    return fs::is_directory(path, error);
}

}  // namespace

PictureSource::PictureSource(std::vector<std::string> arguments, bool recursive, int input,
                             const std::atomic<bool>* stop, Refused refused)
    : arguments_(std::move(arguments)), recursive_(recursive), input_(input), stop_(stop), refused_(std::move(refused)) {}

bool PictureSource::countable() const {
    return std::find(arguments_.begin(), arguments_.end(), "-") == arguments_.end();
}

std::optional<std::string> PictureSource::next() {
    for (;;) {
        if (folder_) {
            if (auto path = nextFromFolder()) return path;
            folder_.reset();
        }
        if (readingInput_) {
            if (auto path = nextFromInput()) return path;
            readingInput_ = false;
        }
        if (index_ >= arguments_.size()) return std::nullopt;
        const std::string& argument = arguments_[index_++];
        if (argument == "-") {
            readingInput_ = true;
            continue;
        }
        if (!isFolder(argument)) return argument;
        if (!recursive_) {
            refused_(argument, "is a folder (give -r to read the pictures in it)");
            continue;
        }
        std::error_code error;
        // skip_permission_denied leaves out unreadable subfolders instead of ending the walk.
        fs::recursive_directory_iterator walk(argument, fs::directory_options::skip_permission_denied, error);
        if (error) {
            refused_(argument, "cannot read the folder");
            continue;
        }
        folder_ = std::move(walk);
    }
}

std::optional<std::string> PictureSource::nextFromFolder() {
    std::error_code error;
    auto& walk = *folder_;
    for (; walk != fs::recursive_directory_iterator(); walk.increment(error)) {
        // An error while advancing ends this folder; next then drops the walk.
        if (error) return std::nullopt;
        const fs::directory_entry& entry = *walk;
        if (entry.is_regular_file(error) && isPictureFileName(entry.path())) {
            std::string path = entry.path().string();
            // Advances past the entry before returning so the next call starts fresh. If that step
            // fails, the walk is dropped, but this path is still returned.
            walk.increment(error);
            if (error) folder_.reset();
            return path;
        }
    }
    return std::nullopt;
}

std::optional<std::string> PictureSource::nextFromInput() {
    for (;;) {
        const std::size_t end = pending_.find('\n');
        // A last line with no newline is taken once the input has ended.
        if (end != std::string::npos || (inputEnded_ && !pending_.empty())) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end == std::string::npos ? pending_.size() : end + 1);
            // Strips the carriage return of CRLF lines; blank lines are skipped.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) return line;
            continue;
        }
        if (inputEnded_) return std::nullopt;
        // Waits in short steps, so that a stop is seen while the input is quiet.
        pollfd readable{input_, POLLIN, 0};
        if (stop_ && stop_->load()) return std::nullopt;
        // A 100 ms timeout loops back so the stop flag is checked again.
        if (poll(&readable, 1, 100) == 0) continue;
        char buffer[4096];
        const ssize_t n = read(input_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file and read errors both end the input for good.
        if (n <= 0) {
            inputEnded_ = true;
            continue;
        }
        pending_.append(buffer, static_cast<std::size_t>(n));
    }
}

long long countPictures(const std::vector<std::string>& arguments, bool recursive) {
    PictureSource source(arguments, recursive, -1, nullptr, [](const std::string&, const std::string&) {});
    long long count = 0;
    while (source.next()) ++count;
    return count;
}

}  // namespace vd::cli
