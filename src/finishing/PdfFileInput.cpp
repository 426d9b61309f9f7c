#include "finishing/PdfFileInput.h"

#include <qpdf/FileInputSource.hh>
#include <qpdf/QUtil.hh>

#include <cstdio>
#include <vector>

namespace folivo {

namespace {

constexpr std::size_t kReadBuffer = 64 * 1024;

// Comes first among the bases, so it outlives the file the other base closes.
struct ReadBuffer {
    std::vector<char> bytes = std::vector<char>(kReadBuffer);
};

class BufferedFileInput : private ReadBuffer, public FileInputSource {
public:
    explicit BufferedFileInput(const std::string& path)
    {
        std::FILE* file = QUtil::safe_fopen(path.c_str(), "rbe");
        std::setvbuf(file, bytes.data(), _IOFBF, bytes.size());
        setFile(path.c_str(), file, true);
    }
};

} // namespace

std::shared_ptr<InputSource> openPdfFileInput(const std::string& path)
{
    return std::make_shared<BufferedFileInput>(path);
}

} // namespace folivo
