#pragma once

#include <memory>
#include <string>

class InputSource;

namespace folivo {

// A PDF file for qpdf to read through a 64 KiB buffer. qpdf's own file source reads through
// the C library's default of 4 KiB, with a seek before each read: a merge of photographs paid
// one system call for every 4 KiB of image data, a tenth of its time. Jumps inside the buffer
// cost nothing; a jump elsewhere reads one buffer's worth, so a parser that hops about a large
// file reads little more than it did. Throws as qpdf does when the file cannot be opened.
std::shared_ptr<InputSource> openPdfFileInput(const std::string& path);

} // namespace folivo
