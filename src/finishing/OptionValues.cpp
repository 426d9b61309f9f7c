#include "finishing/OptionValues.h"

#include "base/PDFDocEncoding.h"

namespace folivo {

std::string passwordBytes(const QString& password, PasswordEncoding encoding)
{
    if (encoding == PasswordEncoding::PDFDocEncoding)
        return toPDFDocEncodingBytes(password);
    return password.toUtf8().toStdString();
}

bool passwordFitsLevel(const QString& password, EncryptionLevel level)
{
    if (passwordEncoding(level) == PasswordEncoding::PDFDocEncoding) {
        const std::string bytes = passwordBytes(password, PasswordEncoding::PDFDocEncoding);
        return !bytes.empty() &&
               qsizetype(bytes.size()) <= maxPasswordBytes(PasswordEncoding::PDFDocEncoding);
    }
    // The 256-bit levels read only the first 127 bytes of UTF-8; a longer password would
    // be cut where no reader agrees on the cut, and the file would open for nobody.
    return password.toUtf8().size() <= kMaxPasswordBytes;
}

PrintLevel printLevelFromTag(int tag)
{
    switch (tag) {
    case int(PrintLevel::None):
    case int(PrintLevel::LowResolution):
        return PrintLevel(tag);
    }
    return PrintLevel::Full;
}

ChangeLevel changeLevelFromTag(int tag)
{
    switch (tag) {
    case int(ChangeLevel::None):
    case int(ChangeLevel::FormFilling):
    case int(ChangeLevel::Annotating):
    case int(ChangeLevel::PageAssembly):
        return ChangeLevel(tag);
    }
    return ChangeLevel::Any;
}

} // namespace folivo
