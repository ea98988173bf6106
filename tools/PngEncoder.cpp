/*
 * Builds a whole PNG file in memory from 32-bit pixels. encode copies the rows into `raw_` as
 * filter byte plus RGB, deflates that into `deflated_`, and lets chunk append the pieces to
 * `file_`. The three buffers are reused from call to call, so the returned reference holds good
 * only until the next encode on the same object.
 */
#include "PngEncoder.h"

#include <zlib.h>

namespace {

void putBigEndian(unsigned char* out, uint32_t value) {
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

}  // namespace

// A chunk is length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data, so `start` is taken after the length is in. A 13-byte header thus takes 4
// + 4 + 13 + 4 = 25 bytes.
void PngEncoder::chunk(const char type[4], const unsigned char* data, std::size_t size) {
    unsigned char word[4];
    putBigEndian(word, static_cast<uint32_t>(size));
    file_.append(reinterpret_cast<const char*>(word), 4);
    const std::size_t start = file_.size();
    file_.append(type, 4);
    file_.append(reinterpret_cast<const char*>(data), size);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file_.data() + start), static_cast<uInt>(size + 4));
    putBigEndian(word, static_cast<uint32_t>(crc));
    file_.append(reinterpret_cast<const char*>(word), 4);
}

const std::string& PngEncoder::encode(const uint32_t* pixels, int width, int height, int stride) {
    file_.clear();
    // One filter byte and three per pixel: a picture 2 wide and 3 high needs 3 rows of 7 bytes, 21
    // in all.
    const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
    raw_.resize(rowBytes * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        char* out = raw_.data() + rowBytes * static_cast<std::size_t>(y);
        // The stride counts pixels, not bytes, and may be larger than the width; what lies beyond
        // the width is skipped.
        const uint32_t* in = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        *out++ = 0;  // filter: none
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<char>(in[x] >> 16);
            *out++ = static_cast<char>(in[x] >> 8);
            *out++ = static_cast<char>(in[x]);
        }
    }
    // Run-length matches only: the rows are long runs of black and of line
    // colours, and this strategy finds those several times faster than a
    // full search, at nearly the same size.
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) return file_;
    // With room for the worst case, the single deflate call below can finish the stream; a smaller
    // buffer could end it early and lose the frame.
    deflated_.resize(deflateBound(&stream, static_cast<uLong>(raw_.size())));
    stream.next_in = reinterpret_cast<Bytef*>(raw_.data());
    stream.avail_in = static_cast<uInt>(raw_.size());
    stream.next_out = reinterpret_cast<Bytef*>(deflated_.data());
    stream.avail_out = static_cast<uInt>(deflated_.size());
    const int result = deflate(&stream, Z_FINISH);
    // The buffer is larger than the result, so the IDAT chunk must take this count and not the
    // buffer's size.
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    // Nothing has been appended to `file_` yet, so a failure returns an empty string, which
    // PngFrames::write treats as an error.
    if (result != Z_STREAM_END) return file_;

    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file_.append(reinterpret_cast<const char*>(kSignature), 8);
    // The last three bytes stay zero: the standard compression and filter methods, and no
    // interlacing.
    unsigned char header[13] = {};
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header + 4, static_cast<uint32_t>(height));
    header[8] = 8;  // bits per channel
    header[9] = 2;  // RGB
    chunk("IHDR", header, sizeof header);
    chunk("IDAT", reinterpret_cast<const unsigned char*>(deflated_.data()), size);
    chunk("IEND", nullptr, 0);
    return file_;
}
