#include "finishing/PdfFileInput.h"

#include <qpdf/FileInputSource.hh>
#include <qpdf/QUtil.hh>

#include <cstdio>
#include <utility>
#include <vector>

namespace folivo {

namespace {

constexpr std::size_t kReadBuffer = 64 * 1024;

// Comes first among the bases, so the buffer outlives the file the other base closes.
struct ReadBuffer {
    std::vector<char> bytes;
};

// Built with the constructor that takes the file: qpdf 11's setFile forgets to say that the
// source owns the file, which then stays open for the life of the process.
class BufferedFileInput : private ReadBuffer, public FileInputSource {
public:
    BufferedFileInput(const std::string& path, std::FILE* file, std::vector<char> buffer)
        : ReadBuffer{std::move(buffer)}, FileInputSource(path.c_str(), file, true)
    {}
};

} // namespace

std::shared_ptr<InputSource> openPdfFileInput(const std::string& path)
{
    std::vector<char> buffer(kReadBuffer);
    // Throws as qpdf's own file source does when the file cannot be opened.
    std::FILE* file = QUtil::safe_fopen(path.c_str(), "rbe");
    std::setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    try {
        return std::make_shared<BufferedFileInput>(path, file, std::move(buffer));
    } catch (...) {
        std::fclose(file);
        throw;
    }
}

} // namespace folivo
