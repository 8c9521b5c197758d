#pragma once

#include <filesystem>

namespace vd {

// A name that the service's picture formats go by: .jpg, .jpeg, .png or .bmp, in any letter case.
// Folders of a batch contribute the files so named.
bool isPictureFileName(const std::filesystem::path& path);

}  // namespace vd
