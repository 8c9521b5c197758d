#pragma once

#include <cstddef>

#include "common/Text.h"

namespace vd::test {

// `size` bytes that stand for a picture file: the same bytes for the same seed, no pattern that
// an encoder could take a short cut on.
ByteArray pictureOf(std::size_t size, unsigned seed = 7);

// A photo-like JPEG of width x height stored pixels (gradients, shapes and sensor noise), at the
// highest quality from 98 down whose file is at most `maxBytes` long (the lowest tried, 50, when
// none is). With `orientation` 2 to 8 an EXIF APP1 segment says how to stand it upright; the
// stored picture is then drawn so that, stood upright, its top left quarter is red.
ByteArray photoJpeg(int width, int height, std::size_t maxBytes, int orientation = 1, unsigned seed = 7);

// A screenshot-like PNG (flat areas, thin lines, a transparent corner), width x height pixels.
ByteArray screenshotPng(int width, int height);

}  // namespace vd::test
