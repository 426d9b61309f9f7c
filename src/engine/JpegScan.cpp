#include "engine/JpegScan.h"

#include <QFile>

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
    bool endsEarly = false;
    bool damaged = false;
};

[[noreturn]] void stopOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ScanErrors*>(info->err)->stop, 1);
}

// libjpeg warns and goes on with zeros where scan data is missing or does not fit.
// Hitting the end of the image (or of the file, which its reader turns into an end of
// image) while the frame wants more means the data is not there; any other complaint
// (a restart marker too soon, a bad code) leaves data after it.
void noteMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    auto* errors = reinterpret_cast<ScanErrors*>(info->err);
    const int code = errors->library.msg_code;
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (code == JWRN_JPEG_EOF ||
        (code == JWRN_HIT_MARKER && decompress->unread_marker == kEndOfImage)) {
        errors->endsEarly = true;
        std::longjmp(errors->stop, 2);
    }
    errors->damaged = true;
}

// Plain C from here: longjmp leaves this frame, so nothing in it has a destructor.
JpegScanData scan(std::FILE* file)
{
    jpeg_decompress_struct info;
    ScanErrors errors;
    info.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = stopOnError;
    errors.library.emit_message = noteMessage;
    JSAMPLE* volatile row = nullptr;
    volatile bool created = false;
    JpegScanData result = JpegScanData::Unreadable;
    if (setjmp(errors.stop) == 0) {
        jpeg_create_decompress(&info);
        created = true;
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        info.scale_num = 1;
        info.scale_denom = 8;
        info.dct_method = JDCT_IFAST;
        info.do_fancy_upsampling = FALSE;
        info.do_block_smoothing = FALSE;
        jpeg_start_decompress(&info);
        row = static_cast<JSAMPLE*>(
            std::malloc(size_t(info.output_width) * size_t(info.output_components)));
        if (row) {
            while (info.output_scanline < info.output_height) {
                JSAMPROW rows[1] = {row};
                jpeg_read_scanlines(&info, rows, 1);
            }
            result = errors.damaged ? JpegScanData::Damaged : JpegScanData::Complete;
        }
    } else if (errors.endsEarly) {
        result = JpegScanData::EndsEarly;
    }
    std::free(row);
    if (created)
        jpeg_destroy_decompress(&info);
    return result;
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
