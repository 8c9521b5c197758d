#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vd::cli {

// The pictures named on the command line, one at a time: files as they are; folders, with
// `recursive`, walked for files ending in .jpg, .jpeg, .png or .bmp (any letter case); "-" reads
// one path a line from the file descriptor `input`, whose reading ends early once `stop` is set. Nothing is listed ahead, so any number of pictures takes the same
// memory. A folder without `recursive` and a folder that cannot be read are reported to `refused`
// and left out.
class PictureSource {
public:
    using Refused = std::function<void(const std::string& path, const std::string& why)>;

    PictureSource(std::vector<std::string> arguments, bool recursive, int input, const std::atomic<bool>* stop,
                  Refused refused);

    std::optional<std::string> next();
    // True when the pictures can be counted ahead (no "-" among the arguments).
    bool countable() const;

private:
    std::optional<std::string> nextFromFolder();
    std::optional<std::string> nextFromInput();

    std::vector<std::string> arguments_;
    std::size_t index_ = 0;
    bool recursive_;
    int input_;
    const std::atomic<bool>* stop_;
    Refused refused_;
    bool readingInput_ = false;
    std::string pending_;  // read from the input, not yet taken
    bool inputEnded_ = false;
    std::optional<std::filesystem::recursive_directory_iterator> folder_;
};

// Counts the pictures that a PictureSource of these arguments gives (without "-"), reporting nothing.
long long countPictures(const std::vector<std::string>& arguments, bool recursive);

}  // namespace vd::cli
