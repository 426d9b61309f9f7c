#include "engine/JpegScan.h"

#include <QFile>

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

// After <cstdio>: jpeglib.h needs FILE and size_t, jerror.h what jpeglib.h declares.
#include <jerror.h>
#include <jpeglib.h>

namespace folivo {

namespace {

constexpr int kEndOfImage = 0xD9;

struct ScanErrors {
    jpeg_error_mgr library; // first: libjpeg sees only this part
    std::jmp_buf stop;
    // Past the last row: only whether the file goes on to its end marker still counts.
    bool pictureRead = false;
    bool fileEnded = false;
    bool endsEarly = false;
    bool damaged = false;
};

// The components each scan carried: a file of several scans that ends between two of
// them has all its data up to there, and still misses the scans after.
struct ScanProgress {
    jpeg_progress_mgr library; // first: libjpeg sees only this part
    std::array<bool, MAX_COMPONENTS> scanned{};
};

[[noreturn]] void stopOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ScanErrors*>(info->err)->stop, 1);
}

// libjpeg warns and goes on with zeros where scan data is missing or does not fit. At the
// end of the file its reader warns and puts an end of image in place of the bytes that
// are not there: enough bits for the frame before it mean only the end marker was missing.
// Hitting that end of image (or a real one) while the frame wants more means the data is
// not there; any other complaint (a restart marker too soon, a bad code) leaves data after
// it.
void noteMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<ScanErrors*>(info->err);
    const int code = errors->library.msg_code;
    if (code == JWRN_JPEG_EOF) {
        errors->fileEnded = true;
        return;
    }
    // Bytes between the scan data and its end marker, say: the picture was all there.
    if (errors->pictureRead)
        return;
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (code == JWRN_HIT_MARKER && decompress->unread_marker == kEndOfImage) {
        errors->endsEarly = true;
        std::longjmp(errors->stop, 2);
    }
    errors->damaged = true;
}

void noteScan(j_common_ptr info)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    auto* progress = reinterpret_cast<ScanProgress*>(info->progress);
    for (int i = 0; i < decompress->comps_in_scan; ++i) {
        const int component = decompress->cur_comp_info[i]->component_index;
        if (component >= 0 && component < MAX_COMPONENTS)
            progress->scanned[size_t(component)] = true;
    }
}

// A file that ended without its end marker may have ended between scans: a component no
// scan carried, or (progressive) coefficients never refined to their last bit.
bool scansMissing(const jpeg_decompress_struct& info, const ScanProgress& progress)
{
    for (int c = 0; c < info.num_components && c < MAX_COMPONENTS; ++c) {
        if (!progress.scanned[size_t(c)])
            return true;
        if (info.progressive_mode && info.coef_bits) {
            for (int k = 0; k < DCTSIZE2; ++k) {
                if (info.coef_bits[c][k] != 0)
                    return true;
            }
        }
    }
    return false;
}

// Plain C from here: longjmp leaves this frame, so nothing in it has a destructor.
JpegScanData scan(std::FILE* file)
{
    jpeg_decompress_struct info;
    ScanErrors errors;
    ScanProgress progress;
    info.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = stopOnError;
    errors.library.emit_message = noteMessage;
    progress.library.progress_monitor = noteScan;
    JSAMPLE* volatile row = nullptr;
    volatile bool created = false;
    // Set before jpeg_finish_decompress, which may leave by longjmp (and frees what libjpeg
    // knows of the scans).
    volatile JpegScanData result = JpegScanData::Unreadable;
    volatile bool missing = false;
    if (setjmp(errors.stop) == 0) {
        jpeg_create_decompress(&info);
        created = true;
        info.progress = &progress.library;
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = 8;
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
        info.do_block_smoothing = FALSE;
        // A file of several scans is read to its end here, scan by scan.
        jpeg_start_decompress(&info);
        noteScan(reinterpret_cast<j_common_ptr>(&info));
        row = static_cast<JSAMPLE*>(
            std::malloc(size_t(info.output_width) * size_t(info.output_components)));
        if (row) {
            while (info.output_scanline < info.output_height) {
                JSAMPROW rows[1] = {row};
                jpeg_read_scanlines(&info, rows, 1);
            }
            errors.pictureRead = true;
            missing = scansMissing(info, progress);
            result = JpegScanData::Complete;
            // The markers after the picture, up to the end marker, or the end of the file.
            jpeg_finish_decompress(&info);
        }
    } else if (errors.endsEarly) {
        result = JpegScanData::EndsEarly;
    }
    // An error after the picture (a marker out of place before the end) leaves it whole.
    if (result == JpegScanData::Complete) {
        if (errors.fileEnded && missing)
            result = JpegScanData::EndsEarly;
        else if (errors.damaged)
            result = JpegScanData::Damaged;
        else if (errors.fileEnded)
            result = JpegScanData::EndMarkerMissing;
    }
    std::free(row);
    if (created)
        jpeg_destroy_decompress(&info);
    return JpegScanData(result);
}

} // namespace

JpegScanData checkJpegScanData(const QString& path)
{
    // libjpeg asks for 4 KiB at a time: read in large blocks instead, one system call per
    // megabyte rather than 256. The buffer outlives the file.
    std::vector<char> buffer(std::size_t(1) << 20);
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rbe");
    if (!file)
        return JpegScanData::Unreadable;
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    const JpegScanData result = scan(file);
    std::fclose(file);
    return result;
}

} // namespace folivo
