/*
 * Finds a JPEG's EXIF orientation. exifOrientation walks the marker segments ahead of the scan for
 * an APP1 segment starting "Exif\0\0", and orientationInTiff reads that segment's TIFF header and
 * first IFD through TiffReader, whose reads give 0 past the end. Every absent or malformed case
 * gives 1.
 */
#include "platform/image/ExifOrientation.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace vd::platform {
namespace {

// Bounds-checked big- or little-endian reads in one segment; a read past its end gives nothing.
class TiffReader {
public:
    explicit TiffReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Must run before other reads, since bigEndian_ starts false; "II" is little-endian, "MM"
    // big-endian, then 42 must follow.
    bool setByteOrder() {
        if (bytes_.size() < 8) return false;
        if (bytes_[0] == 'I' && bytes_[1] == 'I') bigEndian_ = false;
        else if (bytes_[0] == 'M' && bytes_[1] == 'M') bigEndian_ = true;
        else return false;
        return u16(2) == 42;
    }

    std::uint32_t u16(std::size_t at) const {
        // Written as a subtraction so that at + 2 cannot overflow.
        if (at > bytes_.size() || bytes_.size() - at < 2) return 0;
        return bigEndian_ ? (bytes_[at] << 8U) | bytes_[at + 1] : bytes_[at] | (bytes_[at + 1] << 8U);
    }

    std::uint32_t u32(std::size_t at) const {
        if (at > bytes_.size() || bytes_.size() - at < 4) return 0;
        const std::uint32_t high = u16(bigEndian_ ? at : at + 2);
        const std::uint32_t low = u16(bigEndian_ ? at + 2 : at);
        return (high << 16U) | low;
    }

    std::size_t size() const { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    bool bigEndian_ = false;
};

// The orientation in the TIFF structure of an Exif APP1 segment (after "Exif\0\0"), or 1.
int orientationInTiff(std::span<const std::uint8_t> tiff) {
    constexpr std::uint32_t kOrientationTag = 0x0112;
    constexpr std::uint32_t kShortType = 3;
    TiffReader reader(tiff);
    if (!reader.setByteOrder()) return 1;
    // The first IFD's offset sits at byte 4; below 8 it would overlap the header, and 2 bytes are
    // needed for its entry count.
    const std::size_t ifd = reader.u32(4);
    if (ifd < 8 || ifd > reader.size() || reader.size() - ifd < 2) return 1;
    const std::size_t entries = reader.u16(ifd);
    for (std::size_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each (tag, type, count, value), so with the IFD at 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        const std::size_t entry = ifd + 2 + 12 * i;
        if (entry > reader.size() || reader.size() - entry < 12) return 1;
        if (reader.u16(entry) != kOrientationTag) continue;
        // Orientation must be a single SHORT, held in the first 2 bytes of the value field.
        if (reader.u16(entry + 2) != kShortType || reader.u32(entry + 4) != 1) return 1;
        const std::uint32_t value = reader.u16(entry + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

}  // namespace

int exifOrientation(const ByteArray& jpeg) {
    constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
    const std::size_t n = jpeg.size();
    if (n < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return 1;
    std::size_t at = 2;
    // Markers with a length, up to the start of the scan: the metadata segments come before it.
    while (at + 4 <= n && jpeg[at] == 0xFF) {
        const std::uint8_t marker = jpeg[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // Start of scan or end of image ends the search.
        if (marker == 0xDA || marker == 0xD9) return 1;
        // The big-endian length counts its own 2 bytes; at 2 with length 16 the segment is bytes 6
        // to 19 and the next marker is at 20.
        const std::size_t length = (static_cast<std::size_t>(jpeg[at + 2]) << 8U) | jpeg[at + 3];
        if (length < 2 || length > n - at - 2) return 1;
        const std::span<const std::uint8_t> segment(jpeg.data() + at + 4, length - 2);
        if (marker == 0xE1 && segment.size() > sizeof kExifHeader &&
            std::memcmp(segment.data(), kExifHeader, sizeof kExifHeader) == 0) {
            return orientationInTiff(segment.subspan(sizeof kExifHeader));
        }
        at += 2 + length;
    }
    return 1;
}

}  // namespace vd::platform
