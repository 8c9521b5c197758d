#include "cli/PictureSource.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "vision/PictureFiles.h"

namespace vd::cli {
namespace {

namespace fs = std::filesystem;

bool isFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

}  // namespace

PictureSource::PictureSource(std::vector<std::string> arguments, bool recursive, std::FILE* input, Refused refused)
    : arguments_(std::move(arguments)), recursive_(recursive), input_(input), refused_(std::move(refused)) {}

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
        if (error) return std::nullopt;
        const fs::directory_entry& entry = *walk;
        if (entry.is_regular_file(error) && isPictureFileName(entry.path())) {
            std::string path = entry.path().string();
            walk.increment(error);
            if (error) folder_.reset();
            return path;
        }
    }
    return std::nullopt;
}

std::optional<std::string> PictureSource::nextFromInput() {
    std::string line;
    for (;;) {
        const int c = std::fgetc(input_);
        if (c == EOF) break;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty()) return line;
            continue;
        }
        line += static_cast<char>(c);
    }
    if (!line.empty()) return line;
    return std::nullopt;
}

long long countPictures(const std::vector<std::string>& arguments, bool recursive) {
    PictureSource source(arguments, recursive, nullptr, [](const std::string&, const std::string&) {});
    long long count = 0;
    while (source.next()) ++count;
    return count;
}

}  // namespace vd::cli
