#pragma once

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFSystemError.hh>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace folivo {

inline constexpr size_t kOutputBufferSize = 1 << 20;

// A PDF written to a file through our own buffer, because the library does not report a
// failure of its final flush: a full disk could pass for a finished file. The library
// finishes its pipelines from destructors, where nothing may throw, so a failure stops the
// writing and is reported by close(). A new file is readable by its owner only: it holds
// pages before they are encrypted, and it is renamed into place once complete.
class PdfFileOutput : public Pipeline {
public:
    explicit PdfFileOutput(const std::string& path)
        : Pipeline("output file", nullptr),
          m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            throw QPDFSystemError("open", errno);
        m_buffer.reserve(kOutputBufferSize);
    }
    ~PdfFileOutput() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    void write(unsigned char const* data, size_t length) override
    {
        if (m_buffer.size() + length > kOutputBufferSize)
            flush();
        if (length >= kOutputBufferSize)
            writeAll(data, length);
        else if (m_error == 0)
            m_buffer.insert(m_buffer.end(), data, data + length);
    }
    void finish() override { flush(); }

    void close()
    {
        flush();
        if (m_error != 0)
            throw QPDFSystemError("write", m_error);
        if (::close(std::exchange(m_fd, -1)) != 0)
            throw QPDFSystemError("close", errno);
    }

private:
    void flush()
    {
        writeAll(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    void writeAll(unsigned char const* data, size_t length)
    {
        while (length > 0 && m_error == 0) {
            const ssize_t written = ::write(m_fd, data, length);
            if (written < 0) {
                if (errno != EINTR)
                    m_error = errno;
                continue;
            }
            data += written;
            length -= static_cast<size_t>(written);
        }
    }

    int m_fd;
    int m_error = 0;
    std::vector<unsigned char> m_buffer;
};

} // namespace folivo
