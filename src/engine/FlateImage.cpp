/*
 * Compresses libvips pixels into PDF Flate streams. spoolFlateImage checks the layout against the
 * image and builds one FilteredStream for the colour samples, plus one for the mask when there is
 * alpha. vips_sink_disc then feeds strips of rows to RowWriter, which repacks each row into PDF
 * sample order and passes it to the streams. Each FilteredStream puts a PNG filter type byte in
 * front of every row, deflates it and spools each full output chunk. Memory therefore holds a few
 * rows and one chunk per stream, and finish must follow the last row to flush zlib.
 */
#include "engine/FlateImage.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace folivo {

namespace {

// PNG-filtered photographs leave zlib little to find beyond runs of the same residual: its
// run-length strategy makes them 3 % larger than the default level for a tenth of the time.
// Packed 1-bit rows repeat whole patterns (a scanned page), which only the full search finds.
constexpr int kCompressionLevel = 6;
// This is the size of each stream's output buffer. Output reaches the spool in pieces of this
// size, then one shorter final piece.
constexpr size_t kOutputChunk = 256 * 1024;

// One zlib stream of filtered rows, written to the spool as its output fills.
class FilteredStream {
public:
    // m_previous starts as zeros, so the first row's Up, Average and Paeth filters predict from a
    // zero row, as PNG does. Each candidate has one extra leading byte for its filter type. If
    // zlib fails to initialise, m_ready stays false and the destructor skips deflateEnd.
    FilteredStream(PdfOutputDocument& document, SpooledData& data, size_t rowBytes,
                   size_t pixelBytes, bool chooseFilters)
        : m_document(document), m_data(data), m_rowBytes(rowBytes), m_pixelBytes(pixelBytes),
          m_chooseFilters(chooseFilters), m_previous(rowBytes, 0), m_output(kOutputChunk)
    {
        for (std::vector<unsigned char>& candidate : m_candidates)
            candidate.resize(rowBytes + 1);
        m_ready = deflateInit2(&m_stream, kCompressionLevel, Z_DEFLATED, 15, 8,
                               chooseFilters ? Z_RLE : Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~FilteredStream()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    FilteredStream(const FilteredStream&) = delete;
    FilteredStream& operator=(const FilteredStream&) = delete;

    bool ready() const { return m_ready; }

    // The row in PDF sample order; it becomes the row above the next one.
    bool addRow(const unsigned char* row)
    {
        // The filter is chosen before m_previous is overwritten, because every filter except None
        // predicts from the row above.
        const std::vector<unsigned char>& chosen = filter(row);
        std::memcpy(m_previous.data(), row, m_rowBytes);
        return deflateBytes(chosen.data(), chosen.size(), Z_NO_FLUSH);
    }

    // This drains what zlib still holds and spools the last partial chunk; no row may be added
    // afterwards.
    bool finish() { return deflateBytes(nullptr, 0, Z_FINISH); }

private:
    // The row behind each PNG filter, keeping the one whose bytes, read as signed, add up
    // to the least: libpng's rule, which gives zlib the most repetition on photographs.
    // One plain loop a filter, which the compiler turns into vector code.
    const std::vector<unsigned char>& filter(const unsigned char* row)
    {
        const unsigned char* up = m_previous.data();
        const size_t n = m_rowBytes;
        // bpp is the distance back to the same byte of the previous pixel. It is capped at the row
        // length so the loops starting at bpp never index before the row.
        const size_t bpp = std::min(m_pixelBytes, n);
        for (int type = 0; type < 5; ++type)
            m_candidates[type][0] = static_cast<unsigned char>(type);
        unsigned char* none = m_candidates[0].data() + 1;
        std::memcpy(none, row, n);
        // Without filter choice, every row is stored as type 0, which is what 1-bit rows get.
        if (!m_chooseFilters)
            return m_candidates[0];
        unsigned char* sub = m_candidates[1].data() + 1;
        unsigned char* vertical = m_candidates[2].data() + 1;
        unsigned char* average = m_candidates[3].data() + 1;
        unsigned char* paeth = m_candidates[4].data() + 1;
        // The first pixel has no left neighbour, which PNG treats as zero. Sub keeps the byte,
        // Average subtracts half of up, and Paeth's prediction reduces to up.
        for (size_t i = 0; i < bpp; ++i) {
            sub[i] = row[i];
            average[i] = static_cast<unsigned char>(row[i] - (up[i] >> 1));
            paeth[i] = static_cast<unsigned char>(row[i] - up[i]);
        }
        for (size_t i = bpp; i < n; ++i)
            sub[i] = static_cast<unsigned char>(row[i] - row[i - bpp]);
        for (size_t i = 0; i < n; ++i)
            vertical[i] = static_cast<unsigned char>(row[i] - up[i]);
        for (size_t i = bpp; i < n; ++i)
            average[i] = static_cast<unsigned char>(row[i] - ((row[i - bpp] + up[i]) >> 1));
        for (size_t i = bpp; i < n; ++i) {
            const int a = row[i - bpp];
            const int b = up[i];
            const int c = up[i - bpp];
            const int toLeft = std::abs(b - c);
            const int toUp = std::abs(a - c);
            const int toUpLeft = std::abs(a + b - 2 * c);
            // Paeth predicts with whichever of left, up and upper-left is nearest to left + up −
            // upper-left, with ties going to left and then up. For example, a=10, b=20, c=12 gives
            // an estimate of 18 and distances 8, 2 and 6, so up (20) is the prediction.
            const int predicted = toLeft <= toUp && toLeft <= toUpLeft ? a
                                  : toUp <= toUpLeft                   ? b
                                                                       : c;
            paeth[i] = static_cast<unsigned char>(row[i] - predicted);
        }
        int best = 0;
        // Starting at the maximum lets type 0 always set the first sum. The strict comparison
        // below keeps the lower type on ties.
        unsigned long bestSum = ~0ul;
        for (int type = 0; type < 5; ++type) {
            const unsigned char* filtered = m_candidates[type].data() + 1;
            unsigned long sum = 0;
            for (size_t i = 0; i < n; ++i)
                sum += static_cast<unsigned long>(std::abs(static_cast<signed char>(filtered[i])));
            if (sum < bestSum) {
                bestSum = sum;
                best = type;
            }
        }
        return m_candidates[best];
    }

    // This calls deflate repeatedly into the unfilled tail of m_output. m_pending carries a partly
    // filled buffer from one call to the next, so data is spooled only when the buffer is full, or
    // at finish. Without finish, the loop stops once zlib has taken all the input and still had
    // output room. With finish, it stops at Z_STREAM_END.
    bool deflateBytes(const unsigned char* bytes, size_t length, int flush)
    {
        m_stream.next_in = const_cast<unsigned char*>(bytes);
        m_stream.avail_in = uInt(length);
        for (;;) {
            m_stream.next_out = m_output.data() + m_pending;
            m_stream.avail_out = uInt(m_output.size() - m_pending);
            const int result = deflate(&m_stream, flush);
            // Only Z_STREAM_ERROR fails here. Z_BUF_ERROR, which deflate returns when it can make
            // no progress, just lets the loop continue.
            if (result == Z_STREAM_ERROR)
                return false;
            m_pending = m_output.size() - m_stream.avail_out;
            if (m_pending == m_output.size() || (flush == Z_FINISH && m_pending > 0)) {
                if (!m_document.spool(reinterpret_cast<const char*>(m_output.data()),
                                      qint64(m_pending), m_data))
                    return false;
                m_pending = 0;
            }
            if (flush == Z_FINISH ? result == Z_STREAM_END
                                  : m_stream.avail_in == 0 && m_stream.avail_out != 0)
                return true;
        }
    }

    PdfOutputDocument& m_document;
    SpooledData& m_data;
    size_t m_rowBytes;
    size_t m_pixelBytes;
    bool m_chooseFilters;
    std::vector<unsigned char> m_previous;
    std::array<std::vector<unsigned char>, 5> m_candidates;
    std::vector<unsigned char> m_output;
    size_t m_pending = 0;
    // Zero initialisation leaves zalloc, zfree and opaque null, so deflateInit2 uses zlib's
    // default allocator.
    z_stream m_stream{};
    bool m_ready = false;
};

// Turns rows of libvips pixels into rows of PDF samples for the two streams.
struct RowWriter {
    FlateLayout layout;
    int width = 0;
    int bands = 0;
    FilteredStream* colour = nullptr;
    FilteredStream* alpha = nullptr;
    std::vector<unsigned char> colourRow;
    std::vector<unsigned char> alphaRow;
    bool failed = false;

    bool writeRow(const unsigned char* pixels)
    {
        const int n = layout.colourBands;
        // For 1-bit output, the first band of each pixel becomes a bit, set for 128 and above,
        // most significant bit first. For example, x=10 sets 0x20 in byte 1. The row is cleared
        // first because bits are only ever set.
        if (layout.bitsPerComponent == 1) {
            std::fill(colourRow.begin(), colourRow.end(), 0);
            for (int x = 0; x < width; ++x) {
                if (pixels[size_t(x) * size_t(bands)] >= 128)
                    colourRow[size_t(x) >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
            }
        } else if (layout.bitsPerComponent == 16) {
            // libvips holds 16-bit samples in host order. Splitting each value into its high byte,
            // then its low byte, gives PDF's big-endian order on any host.
            const auto* samples = reinterpret_cast<const std::uint16_t*>(pixels);
            unsigned char* c = colourRow.data();
            unsigned char* a = alphaRow.data();
            for (int x = 0; x < width; ++x) {
                const std::uint16_t* pixel = samples + size_t(x) * size_t(bands);
                for (int band = 0; band < n; ++band) {
                    *c++ = static_cast<unsigned char>(pixel[band] >> 8);
                    *c++ = static_cast<unsigned char>(pixel[band] & 0xff);
                }
                // The alpha sample is band n, right after the colour bands.
                if (alpha) {
                    *a++ = static_cast<unsigned char>(pixel[n] >> 8);
                    *a++ = static_cast<unsigned char>(pixel[n] & 0xff);
                }
            }
        } else if (!alpha && bands == n) {
            // 8-bit pixels with no extra band are already laid out as PDF samples, so the row is
            // copied whole.
            std::memcpy(colourRow.data(), pixels, colourRow.size());
        } else {
            unsigned char* c = colourRow.data();
            unsigned char* a = alphaRow.data();
            for (int x = 0; x < width; ++x) {
                const unsigned char* pixel = pixels + size_t(x) * size_t(bands);
                for (int band = 0; band < n; ++band)
                    *c++ = pixel[band];
                if (alpha)
                    *a++ = pixel[n];
            }
        }
        // Alpha is added only after colour succeeds; false stops the sink through writeStrip.
        return colour->addRow(colourRow.data()) && (!alpha || alpha->addRow(alphaRow.data()));
    }

    // Called by libvips' writing thread with each strip of rows, in order, while its
    // workers compute the strips after it.
    static int writeStrip(VipsRegion* region, VipsRect* area, void* self)
    {
        // Each row's address is taken at area->left, so it starts at the strip's first pixel.
        // Returning −1 makes vips_sink_disc fail, and failed records that the writer caused it.
        auto* writer = static_cast<RowWriter*>(self);
        for (int y = area->top; y < area->top + area->height; ++y) {
            const auto* row =
                reinterpret_cast<const unsigned char*>(VIPS_REGION_ADDR(region, area->left, y));
            if (!writer->writeRow(row)) {
                writer->failed = true;
                return -1;
            }
        }
        return 0;
    }
};

} // namespace

bool spoolFlateImage(const vips::VImage& image, const FlateLayout& layout,
                     PdfOutputDocument& document, SpooledData& colour, SpooledData* alpha)
{
    const int bits = layout.bitsPerComponent;
    const VipsBandFormat format = bits == 16 ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR;
    const int bands = layout.colourBands + (layout.alpha ? 1 : 0);
    // The image must already have the layout's sample format and band count. Since bands includes
    // alpha, 1-bit output needs exactly one band and no alpha.
    if ((bits != 1 && bits != 8 && bits != 16) || (bits == 1 && bands != 1) ||
        image.format() != format || image.bands() != bands || (layout.alpha && !alpha) ||
        image.width() <= 0)
        return false;
    const size_t width = size_t(image.width());
    const size_t sampleBytes = bits == 16 ? 2 : 1;
    // For example, width 1000 gives 125 bytes at 1 bit and 6000 bytes for 16-bit RGB.
    const size_t colourRowBytes =
        bits == 1 ? (width + 7) / 8 : width * size_t(layout.colourBands) * sampleBytes;
    // pixelBytes matters only to the filters, which 1-bit rows skip.
    const size_t pixelBytes = bits == 1 ? 1 : size_t(layout.colourBands) * sampleBytes;

    FilteredStream colourStream(document, colour, colourRowBytes, pixelBytes, bits != 1);
    std::optional<FilteredStream> alphaStream;
    if (layout.alpha)
        alphaStream.emplace(document, *alpha, width * sampleBytes, sampleBytes, true);
    if (!colourStream.ready() || (alphaStream && !alphaStream->ready()))
        return false;

    RowWriter writer;
    writer.layout = layout;
    writer.width = image.width();
    writer.bands = bands;
    writer.colour = &colourStream;
    writer.alpha = alphaStream ? &*alphaStream : nullptr;
    writer.colourRow.resize(colourRowBytes);
    writer.alphaRow.resize(layout.alpha ? width * sampleBytes : 0);
    // vips_sink_disc computes the image in strips and calls writeStrip on them in order. libvips'
    // error buffer is cleared on failure so its text does not pile up.
    if (vips_sink_disc(image.get_image(), &RowWriter::writeStrip, &writer) != 0 || writer.failed) {
        vips_error_clear();
        return false;
    }
    // Both streams are finished only after every row; the alpha stream is not finished if colour
    // fails.
    return colourStream.finish() && (!alphaStream || alphaStream->finish());
}

} // namespace folivo
