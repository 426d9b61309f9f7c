#include "finishing/FinishingJob.h"

#include "finishing/Bookmarks.h"
#include "finishing/Metadata.h"
#include "finishing/PageRange.h"
#include "finishing/Security.h"
#include "finishing/ViewAndLinks.h"
#include "platform/SystemVersion.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <utility>

namespace folivo {

namespace {

// A failure whose message is ready for the user.
class JobError : public std::runtime_error {
public:
    JobError(const std::string& message, bool inOutput)
        : std::runtime_error(message), inOutput(inOutput)
    {}
    bool inOutput;
};

// Call from a catch block: the current exception as a failure of the source at
// path (none for an empty document). The library names the file itself in most
// of its messages.
[[noreturn]] void rethrowForSource(const std::string& path)
{
    const std::string prefix = path.empty() ? std::string() : path + ": ";
    try {
        throw;
    } catch (const JobError&) {
        throw;
    } catch (const QPDFExc& e) {
        if (e.getFilename() == path)
            throw JobError(e.what(), false);
        throw JobError(prefix + e.what(), false);
    } catch (const QPDFSystemError& e) {
        throw JobError(prefix + std::strerror(e.getErrno()), false);
    } catch (const std::exception& e) {
        throw JobError(prefix + e.what(), false);
    }
}

template <typename Step> auto forSource(const std::string& path, Step&& step)
{
    try {
        return step();
    } catch (...) {
        rethrowForSource(path);
    }
}

constexpr size_t kOutputBufferSize = 1 << 20;

// The output file, written through our own buffer because the library does not
// report a failure of its final flush: a full disk could pass for a finished file.
// The library finishes its pipelines from destructors, where nothing may throw, so
// a failure stops the writing and is reported by close().
class FileOutput : public Pipeline {
public:
    explicit FileOutput(const std::string& path)
        : Pipeline("output file", nullptr),
          m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666))
    {
        if (m_fd < 0)
            throw QPDFSystemError("open", errno);
        m_buffer.reserve(kOutputBufferSize);
    }
    ~FileOutput() override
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

std::unique_ptr<QPDF> newDocument()
{
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    return pdf;
}

const char* passwordOrNull(const std::optional<std::string>& password)
{
    return password ? password->c_str() : nullptr;
}

// "1.7.3" is version "1.7" at extension level 3; "1.7" has level 0.
std::pair<std::string, int> splitVersion(const std::string& text)
{
    const size_t first = text.find('.');
    const size_t second = first == std::string::npos ? first : text.find('.', first + 1);
    if (second == std::string::npos)
        return {text, 0};
    int level = 0;
    for (size_t i = second + 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        level = level * 10 + (text[i] - '0');
    return {text.substr(0, second), level};
}

struct Selection {
    const PageSource* source = nullptr;
    QPDF* document = nullptr;
    std::vector<QPDFObjectHandle> pages; // the document's page list
    std::vector<int> numbers;            // 1-based, into pages
};

struct OutputPage {
    QPDFObjectHandle page; // the page object in the output
    std::optional<std::int16_t> angle;
    const std::string* sourcePath = nullptr;
};

// The documents a job reads, alive until the output has been written: the
// written document refers to objects of the others.
struct Documents {
    std::shared_ptr<QPDF> primary;
    std::vector<std::shared_ptr<QPDF>> further;
    std::map<std::string, QPDF*> byPath;
};

std::shared_ptr<QPDF> alreadyOpened(const FinishingJobOptions& options, const std::string& path)
{
    const auto found = options.openedDocuments.find(path);
    return found == options.openedDocuments.end() ? nullptr : found->second;
}

void openPrimary(const FinishingJobOptions& options, Documents& documents)
{
    // A document opened for counting pages was opened without either switch.
    if (options.primaryPath && !options.ignoreXRefStreams && !options.suppressRecovery)
        documents.primary = alreadyOpened(options, *options.primaryPath);
    if (!documents.primary) {
        documents.primary = newDocument();
        QPDF& primary = *documents.primary;
        if (options.ignoreXRefStreams)
            primary.setIgnoreXRefStreams(true);
        if (options.suppressRecovery)
            primary.setAttemptRecovery(false);
        if (!options.primaryPath) {
            primary.emptyPDF();
            return;
        }
        const std::string& path = *options.primaryPath;
        forSource(path, [&] {
            primary.processFile(path.c_str(), passwordOrNull(options.primaryPassword));
        });
    }
    documents.byPath.emplace(*options.primaryPath, documents.primary.get());
}

std::vector<Selection> selectPages(const FinishingJobOptions& options, Documents& documents)
{
    std::vector<Selection> selections;
    for (const PageSource& source : options.pageSources) {
        forSource(source.path, [&] {
            auto known = documents.byPath.find(source.path);
            if (known == documents.byPath.end()) {
                std::shared_ptr<QPDF> pdf = alreadyOpened(options, source.path);
                if (!pdf) {
                    pdf = newDocument();
                    pdf->processFile(source.path.c_str(), passwordOrNull(source.password));
                }
                known = documents.byPath.emplace(source.path, pdf.get()).first;
                documents.further.push_back(std::move(pdf));
            }
            Selection selection;
            selection.source = &source;
            selection.document = known->second;
            selection.pages = known->second->getAllPages();
            selection.numbers =
                source.range
                    ? parsePageRange(*source.range, static_cast<int>(selection.pages.size()))
                    : source.pages;
            for (const int number : selection.numbers) {
                if (number < 1 || number > static_cast<int>(selection.pages.size()))
                    throw std::runtime_error("number " + std::to_string(number) + " out of range");
            }
            selections.push_back(std::move(selection));
        });
    }
    return selections;
}

void assemblePages(FinishingJobOptions& options, Documents& documents)
{
    QPDF& primary = *documents.primary;
    std::vector<Selection> selections = selectPages(options, documents);

    const std::string primaryLabel = options.primaryPath.value_or(std::string());
    const std::vector<QPDFObjectHandle> formerPages = forSource(primaryLabel, [&] {
        primary.pushInheritedAttributesToPage();
        return primary.getAllPages();
    });
    // All pages leave the tree at once. Removing them one by one costs the library time in
    // proportion to the page count for each page: minutes for ten thousand pages.
    forSource(primaryLabel, [&] {
        QPDFObjectHandle tree = primary.getRoot().getKey("/Pages");
        tree.replaceKey("/Kids", QPDFObjectHandle::newArray());
        tree.replaceKey("/Count", QPDFObjectHandle::newInteger(0));
        primary.updateAllPagesCache();
    });

    std::vector<OutputPage> outputPages;
    std::set<QPDFObjGen> kept;
    // For link and bookmark repair: each further document's pages and their first
    // copies, and the pages each selection copied.
    std::map<QPDF*, std::map<QPDFObjGen, QPDFObjectHandle>> copies;
    struct CopiedPages {
        const Selection* selection;
        std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> pages; // original, copy
    };
    std::vector<CopiedPages> copied;
    for (const Selection& selection : selections) {
        const bool isPrimary = selection.document == &primary;
        if (!isPrimary)
            copied.push_back({&selection, {}});
        forSource(selection.source->path, [&] {
            const auto& rotations = selection.source->rotations;
            for (size_t i = 0; i < selection.numbers.size(); ++i) {
                const QPDFObjectHandle& page = selection.pages[selection.numbers[i] - 1];
                primary.addPage(page, false);
                // What was added may be a copy: of a foreign page, or of a page
                // that is already in the output.
                QPDFObjectHandle added = primary.getAllPages().back();
                OutputPage output{added, std::nullopt, &selection.source->path};
                if (i < rotations.size())
                    output.angle = rotations[i];
                outputPages.push_back(std::move(output));
                if (isPrimary) {
                    kept.insert(page.getObjGen());
                } else {
                    copies[selection.document].emplace(page.getObjGen(), added);
                    copied.back().pages.emplace_back(page, added);
                }
            }
        });
    }

    if (options.removePrimaryBookmarks) {
        QPDFObjectHandle root = primary.getRoot();
        if (root.isDictionary())
            root.removeKey("/Outlines");
    }

    for (const OutputPage& output : outputPages) {
        if (output.angle) {
            forSource(*output.sourcePath,
                      [&] { rotatePage(output.page, *output.angle, options.rotationIsRelative); });
        }
    }

    // After every page is in place, so links may lead to pages copied later.
    for (const CopiedPages& entry : copied) {
        forSource(entry.selection->source->path, [&] {
            for (const auto& [original, copy] : entry.pages)
                repairLinkDestinations(primary, original, copy, copies[entry.selection->document]);
        });
    }

    // Nothing may refer to a dropped page any more.
    for (const QPDFObjectHandle& page : formerPages) {
        if (!kept.count(page.getObjGen()))
            primary.replaceObject(page.getObjGen(), QPDFObjectHandle::newNull());
    }

    mergeOrGroupBookmarks(primary, options, documents.byPath, copies);
}

void removeStructureTree(QPDF& pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (root.isDictionary() && root.getKey("/StructTreeRoot").isDictionary())
        root.removeKey("/StructTreeRoot");
}

void writeOutput(FinishingJobOptions& options, QPDF& primary)
{
    if (options.outputPath && *options.outputPath == "-")
        options.outputPath.reset();
    const bool toMemory = options.writeToMemory || !options.outputPath;

    // The writer puts the real object count only where the trailer has a "/Size" already;
    // a damaged input without one (qpdf recovers such files) would give an output whose
    // cross-reference stream no reader accepts. The value is the writer's to fill in.
    QPDFObjectHandle trailer = primary.getTrailer();
    if (trailer.isDictionary() && !trailer.hasKey("/Size"))
        trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(0));

    std::unique_ptr<QPDF> encryptionSource;
    std::unique_ptr<FileOutput> file;
    QPDFWriter writer(primary);
    if (toMemory) {
        writer.setOutputMemory();
    } else {
        file = std::make_unique<FileOutput>(*options.outputPath);
        writer.setOutputPipeline(file.get());
    }
    if (options.qdfMode)
        writer.setQDFMode(true);
    if (options.contentNormalizationSet)
        writer.setContentNormalization(options.contentNormalization);
    if (options.streamDataSet)
        writer.setStreamDataMode(static_cast<qpdf_stream_data_e>(options.streamDataMode));
    if (options.dropInputEncryption)
        writer.setPreserveEncryption(false);
    if (options.staticID)
        writer.setStaticID(true);
    if (options.staticAesIV)
        writer.setStaticAesIV(true);
    if (options.suppressOriginalObjectIDs)
        writer.setSuppressOriginalObjectIDs(true);
    if (options.copyEncryption && options.encryptionSourcePath) {
        const std::string& path = *options.encryptionSourcePath;
        encryptionSource = newDocument();
        forSource(path, [&] {
            encryptionSource->processFile(path.c_str(),
                                          passwordOrNull(options.encryptionSourcePassword));
        });
        writer.copyEncryptionParameters(*encryptionSource);
    }
    applyEncryption(writer, options);
    if (options.linearize)
        writer.setLinearization(true);
    if (options.objectStreamSet && CompareSystemVersion(10, 7, 0) >= 0)
        writer.setObjectStreamMode(static_cast<qpdf_object_stream_e>(options.objectStreamMode));
    if (!options.minimumVersion.empty()) {
        const auto [version, level] = splitVersion(options.minimumVersion);
        writer.setMinimumPDFVersion(version, level);
    }
    if (!options.forcedVersion.empty()) {
        const auto [version, level] = splitVersion(options.forcedVersion);
        writer.forcePDFVersion(version, level);
    }
    writer.write();
    if (file)
        file->close();
    if (toMemory) {
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        options.outputBuffer.assign(reinterpret_cast<const char*>(buffer->getBuffer()),
                                    buffer->getSize());
    }
}

void runJob(FinishingJobOptions& options)
{
    Documents documents;
    openPrimary(options, documents);
    QPDF& primary = *documents.primary;

    if (!options.pageSources.empty())
        assemblePages(options, documents);
    if (options.cleanBookmarks)
        cleanOutline(primary);
    removeStructureTree(primary);
    if (options.applyInitialView)
        writeInitialView(primary, options.pageMode, options.pageLayout, options.uiFlags,
                         options.magnification, options.initialPage, options.zoom);
    writeMetadata(options, primary);

    try {
        writeOutput(options, primary);
    } catch (const JobError&) {
        throw;
    } catch (const QPDFSystemError& e) {
        // Writing is the only step that touches the output file.
        throw JobError(std::strerror(e.getErrno()), true);
    } catch (const QPDFExc& e) {
        // Objects of the sources are read while writing; the library names the file.
        throw JobError(e.what(), false);
    }
}

} // namespace

void rotatePage(QPDFObjectHandle page, std::int16_t angle, bool relative)
{
    if (!page.isDictionary() || !page.getKey("/Type").isNameAndEquals("/Page"))
        throw std::logic_error("page operation called on non-Page object");
    if (page.hasKey("/Rotate")) {
        QPDFObjectHandle rotate = page.getKey("/Rotate");
        if (!rotate.isInteger())
            return;
        // Wide enough that no stored value overflows when the angle is added.
        const __int128 sum = static_cast<__int128>(rotate.getIntValue()) + angle;
        const auto value = static_cast<std::int16_t>(relative ? sum % 360 : angle);
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(value));
    } else if (angle != 0) {
        page.replaceKey("/Rotate", QPDFObjectHandle::newInteger(angle));
    }
}

int runFinishingJob(FinishingJobOptions& options)
{
    options.errorMessage.clear();
    options.outputFailed = false;
    try {
        runJob(options);
        return 0;
    } catch (const JobError& e) {
        options.errorMessage = e.what();
        options.outputFailed = e.inOutput;
    } catch (const std::exception& e) {
        options.errorMessage = e.what();
    } catch (...) {
        options.errorMessage = qtTrId("ErrorUnknown").toStdString();
    }
    return 1;
}

} // namespace folivo
