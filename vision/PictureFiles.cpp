/*
 * Decides from a path's extension alone, lower-cased, whether it names a picture file.
 */
#include "vision/PictureFiles.h"

#include <string>

#include "common/TextTrimAndCase.h"

namespace vd {

bool isPictureFileName(const std::filesystem::path& path) {
    const std::string extension = toLowerCase(path.extension().string());
    return extension == ".jpg" || extension == ".jpeg" || extension == ".png" || extension == ".bmp";
}

}  // namespace vd
