#include "finishing/FinishingJob.h"

#include "base/PdfFileOutput.h"
#include "finishing/Bookmarks.h"
#include "finishing/Metadata.h"
#include "finishing/PageRange.h"
#include "finishing/PdfFileInput.h"
#include "finishing/Security.h"
#include "finishing/ViewAndLinks.h"

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFPageLabelDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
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

// Thrown where the job notices a cancel; not a failure of any source.
struct JobCancelled {};

void stopWhenCancelled(const FinishingJobOptions& options)
{
    if (options.isCancelled && options.isCancelled())
        throw JobCancelled{};
}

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
    } catch (const JobCancelled&) {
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

// One page source's part of the output. Each has a document of its own: a file listed
// twice is two files of the output, each with its own pages, links and bookmarks.
struct Selection {
    const PageSource* source = nullptr;
    QPDF* document = nullptr; // null once a further document has been let go
    // A further document: the library needs no document once its pages are copied (copied
    // streams read the file itself), so each goes as soon as the job is done with it and a
    // merge holds one source's objects at a time, not every source's until the end.
    std::shared_ptr<QPDF> further;
    // The document's named destinations, for its links and its bookmarks alike.
    std::optional<NamedDestinations> names;
    std::vector<QPDFObjectHandle> pages; // the document's page list
    std::vector<int> numbers;            // 1-based, into pages
    // For a further document: each page taken and its first copy in the output.
    CopiedPages copies;
};

struct OutputPage {
    QPDFObjectHandle page; // the page object in the output
    std::optional<std::int16_t> angle;
    const std::string* sourcePath = nullptr;
};

// The job becomes the owner of the document the caller opened for the next page source of
// path, if it opened one.
std::shared_ptr<QPDF> takeOpened(FinishingJobOptions& options, const std::string& path)
{
    const auto found = options.openedDocuments.find(path);
    if (found == options.openedDocuments.end() || found->second.empty())
        return nullptr;
    std::shared_ptr<QPDF> document = std::move(found->second.front());
    found->second.pop_front();
    return document;
}

std::shared_ptr<QPDF> openPrimary(FinishingJobOptions& options)
{
    std::shared_ptr<QPDF> document;
    if (options.primaryPath) {
        document = takeOpened(options, *options.primaryPath);
        // A document opened for counting pages was opened without either switch.
        if (options.ignoreXRefStreams || options.suppressRecovery)
            document.reset();
    }
    if (!document) {
        document = newDocument();
        QPDF& primary = *document;
        if (options.ignoreXRefStreams)
            primary.setIgnoreXRefStreams(true);
        if (options.suppressRecovery)
            primary.setAttemptRecovery(false);
        if (!options.primaryPath) {
            primary.emptyPDF();
            return document;
        }
        const std::string& path = *options.primaryPath;
        forSource(path, [&] {
            primary.processInputSource(openPdfFileInput(path),
                                       passwordOrNull(options.primaryPassword));
        });
    }
    return document;
}

std::vector<Selection> selectPages(FinishingJobOptions& options, QPDF& primary)
{
    std::vector<Selection> selections;
    // Only the first page source of the primary's path takes the primary; every other page
    // source has a document of its own, the one opened for it or else one opened here, as
    // sharing a document would make its pages copies of the earlier ones, links and all.
    bool primaryTaken = false;
    for (const PageSource& source : options.pageSources) {
        forSource(source.path, [&] {
            Selection selection;
            selection.source = &source;
            if (!primaryTaken && options.primaryPath && source.path == *options.primaryPath) {
                primaryTaken = true;
                selection.document = &primary;
            } else {
                selection.further = takeOpened(options, source.path);
                if (!selection.further) {
                    selection.further = newDocument();
                    selection.further->processInputSource(openPdfFileInput(source.path),
                                                          passwordOrNull(source.password));
                }
                selection.document = selection.further.get();
            }
            selection.names.emplace(*selection.document);
            selection.pages = selection.document->getAllPages();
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

// A label dictionary of a source, made anew from the entries a label has: the source's
// own objects must not end up in the output.
QPDFObjectHandle freshLabel(QPDFObjectHandle label)
{
    QPDFObjectHandle fresh = QPDFObjectHandle::newDictionary();
    QPDFObjectHandle style = label.getKey("/S");
    if (style.isName())
        fresh.replaceKey("/S", QPDFObjectHandle::newName(style.getName()));
    QPDFObjectHandle prefix = label.getKey("/P");
    if (prefix.isString())
        fresh.replaceKey("/P", QPDFObjectHandle::newString(prefix.getStringValue()));
    QPDFObjectHandle start = label.getKey("/St");
    if (start.isInteger() && start.getIntValue() >= 1)
        fresh.replaceKey("/St", QPDFObjectHandle::newInteger(start.getIntValue()));
    return fresh;
}

// Appends the label of output page index that numbers it as a viewer numbers pages
// without labels, unless the entry before it already counts up to it.
void appendPlainNumber(std::vector<QPDFObjectHandle>& nums, long long index)
{
    if (nums.size() >= 2) {
        QPDFObjectHandle from = nums[nums.size() - 2];
        QPDFObjectHandle last = nums.back();
        QPDFObjectHandle start = last.getKey("/St");
        if (last.getKey("/S").isNameAndEquals("/D") && !last.hasKey("/P") &&
            (start.isInteger() ? start.getIntValue() : 1) + index - from.getIntValue() == index + 1)
            return;
    }
    nums.push_back(QPDFObjectHandle::newInteger(index));
    QPDFObjectHandle label = QPDFObjectHandle::newDictionary();
    label.replaceKey("/S", QPDFObjectHandle::newName("/D"));
    label.replaceKey("/St", QPDFObjectHandle::newInteger(index + 1));
    nums.push_back(label);
}

// The output's page labels, gathered one selection at a time while its document is open.
// Each page keeps the label it had in its own document; pages of a document without labels
// get plain numbers.
struct PageLabels {
    std::vector<QPDFObjectHandle> nums;
    bool labelled = false;
    long long index = 0; // of the next output page
};

void appendLabels(PageLabels& labels, const Selection& selection)
{
    std::vector<QPDFObjectHandle>& nums = labels.nums;
    const size_t before = nums.size();
    const long long start = labels.index;
    try {
        QPDFPageLabelDocumentHelper own(*selection.document);
        const bool has = own.hasPageLabels();
        labels.labelled = labels.labelled || has;
        for (const int number : selection.numbers) {
            // A label tree that leaves the page out would give it an empty label.
            if (has && own.getLabelForPage(number - 1).isDictionary()) {
                const size_t size = nums.size();
                own.getLabelsForPageRange(number - 1, number - 1, labels.index, nums);
                for (size_t i = size + 1; i < nums.size(); i += 2)
                    nums[i] = freshLabel(nums[i]);
            } else {
                appendPlainNumber(nums, labels.index);
            }
            ++labels.index;
        }
    } catch (const std::exception&) {
        // Labels that cannot be read are no reason to fail the output: its pages are
        // numbered plainly.
        nums.resize(before);
        const long long end = start + static_cast<long long>(selection.numbers.size());
        for (labels.index = start; labels.index < end; ++labels.index)
            appendPlainNumber(nums, labels.index);
    }
}

// When no source has labels the output has none, as a viewer then numbers every page
// plainly by itself.
void writePageLabels(QPDF& primary, const PageLabels& labels)
{
    QPDFObjectHandle root = primary.getRoot();
    if (!labels.labelled) {
        root.removeKey("/PageLabels");
        return;
    }
    QPDFObjectHandle pageLabels = QPDFObjectHandle::newDictionary();
    pageLabels.replaceKey("/Nums", QPDFObjectHandle::newArray(labels.nums));
    root.replaceKey("/PageLabels", primary.makeIndirectObject(pageLabels));
}

// The selection each entry of fileBookmarks names: the n-th entry of a path is the n-th page
// source of that path; none when there is no such source.
std::vector<std::optional<size_t>> selectionOfEntries(const FinishingJobOptions& options,
                                                      const std::vector<Selection>& selections)
{
    std::map<std::string, std::vector<size_t>> selectionsOfPath;
    for (size_t s = 0; s < selections.size(); ++s)
        selectionsOfPath[selections[s].source->path].push_back(s);
    std::map<std::string, size_t> entriesOfPath;
    std::vector<std::optional<size_t>> found;
    for (const FileBookmarkEntry& entry : options.fileBookmarks) {
        const size_t nth = entriesOfPath[entry.path]++;
        const auto of = selectionsOfPath.find(entry.path);
        if (of != selectionsOfPath.end() && nth < of->second.size())
            found.push_back(of->second[nth]);
        else
            found.push_back(std::nullopt);
    }
    return found;
}

void assemblePages(FinishingJobOptions& options, QPDF& primary)
{
    std::vector<Selection> selections = selectPages(options, primary);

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
    if (options.removePrimaryBookmarks) {
        QPDFObjectHandle root = primary.getRoot();
        if (root.isDictionary())
            root.removeKey("/Outlines");
    }

    // Each selection's document is read for its pages, their links, its labels and its
    // outline, and then let go: a document goes once the last bookmark entry naming it is
    // taken. Entries go in their order, each once its file's pages and the page it opens
    // are in the output.
    const std::vector<std::optional<size_t>> entrySelection =
        selectionOfEntries(options, selections);
    std::vector<size_t> entriesLeft(selections.size(), 0);
    for (const std::optional<size_t>& s : entrySelection) {
        if (s)
            ++entriesLeft[*s];
    }
    std::vector<bool> done(selections.size(), false);
    auto letGoWhenDone = [&](size_t s) {
        Selection& selection = selections[s];
        if (!done[s] || entriesLeft[s] > 0 || !selection.further)
            return;
        selection.pages.clear();
        selection.names.reset();
        selection.document = nullptr;
        selection.further.reset();
    };
    BookmarkMerge bookmarks(primary, options);
    size_t nextEntry = 0;
    std::vector<OutputPage> outputPages;
    auto takeReadyEntries = [&](bool allPagesIn) {
        while (nextEntry < entrySelection.size()) {
            const std::optional<size_t> s = entrySelection[nextEntry];
            const long long opens = options.fileBookmarks[nextEntry].firstPage;
            if ((s && !done[*s]) ||
                (!allPagesIn && opens >= static_cast<long long>(outputPages.size())))
                return;
            Selection* selection = s ? &selections[*s] : nullptr;
            QPDF* document = selection ? selection->document : nullptr;
            const CopiedPages* copies =
                document && document != &primary ? &selection->copies : nullptr;
            bookmarks.take(nextEntry, document, document ? &*selection->names : nullptr, copies);
            ++nextEntry;
            if (s) {
                --entriesLeft[*s];
                letGoWhenDone(*s);
            }
        }
    };

    PageLabels labels;
    std::set<QPDFObjGen> kept;
    for (size_t s = 0; s < selections.size(); ++s) {
        Selection& selection = selections[s];
        const bool isPrimary = selection.document == &primary;
        // For link repair: each page taken and its copy.
        std::vector<std::pair<QPDFObjectHandle, QPDFObjectHandle>> copied;
        forSource(selection.source->path, [&] {
            const auto& rotations = selection.source->rotations;
            for (size_t i = 0; i < selection.numbers.size(); ++i) {
                stopWhenCancelled(options);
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
                    selection.copies.emplace(page.getObjGen(), added);
                    copied.emplace_back(page, added);
                }
            }
            // After all of the selection's pages are in place, so links may lead to pages
            // copied after them.
            for (const auto& [original, copy] : copied)
                repairLinkDestinations(primary, *selection.names, original, copy, selection.copies);
        });
        forSource(primaryLabel, [&] { appendLabels(labels, selection); });
        done[s] = true;
        takeReadyEntries(false);
        letGoWhenDone(s);
    }
    takeReadyEntries(true);

    for (const OutputPage& output : outputPages) {
        if (output.angle) {
            forSource(*output.sourcePath,
                      [&] { rotatePage(output.page, *output.angle, options.rotationIsRelative); });
        }
    }

    forSource(primaryLabel, [&] { writePageLabels(primary, labels); });

    // Nothing may refer to a dropped page any more.
    for (const QPDFObjectHandle& page : formerPages) {
        if (!kept.count(page.getObjGen()))
            primary.replaceObject(page.getObjGen(), QPDFObjectHandle::newNull());
    }
}

void untag(QPDFObjectHandle dictionary)
{
    if (!dictionary.isDictionary())
        return;
    dictionary.removeKey("/StructParents");
    dictionary.removeKey("/StructParent");
}

// Image data the writer cannot decode at any level it is set to (JPEG, JPEG 2000, JBIG2, fax).
// Left to itself it would try to filter such a stream, find that it cannot, and read every
// byte of it a second time to write it as it is: the stream is marked to go as it is at once,
// which writes the same bytes.
bool encodedForGood(QPDFObjectHandle dictionary)
{
    static const std::set<std::string> undecodable{
        "/DCTDecode", "/DCT", "/JPXDecode", "/JBIG2Decode", "/CCITTFaxDecode", "/CCF"};
    QPDFObjectHandle filter = dictionary.getKey("/Filter");
    if (filter.isName())
        return undecodable.count(filter.getName()) > 0;
    if (!filter.isArray())
        return false;
    bool any = false;
    for (int i = 0; i < filter.getArrayNItems(); ++i) {
        QPDFObjectHandle name = filter.getArrayItem(i);
        // Anything unusual (a crypt filter, a filter that is not a name) is left to the writer.
        if (!name.isName() || name.getName() == "/Crypt")
            return false;
        any = any || undecodable.count(name.getName()) > 0;
    }
    return any;
}

// Forms nest a few levels; a hostile file could nest deep enough to exhaust the stack.
constexpr int kMaxFormDepth = 256;

// The images and forms of resources and, through the forms, of their own resources (which also
// marks the images the writer passes through as they are). Each
// shared dictionary and each form is walked once for the whole document: many producers
// give every page the same resources, and walking them again for each page would cost the
// pages times the forms, hours for a long document with a form on every page.
void untagXObjects(QPDFObjectHandle resources, std::set<QPDFObjGen>& walked, int depth)
{
    if (!resources.isDictionary() || depth > kMaxFormDepth)
        return;
    if (resources.isIndirect() && !walked.insert(resources.getObjGen()).second)
        return;
    QPDFObjectHandle xobjects = resources.getKey("/XObject");
    if (!xobjects.isDictionary())
        return;
    if (xobjects.isIndirect() && !walked.insert(xobjects.getObjGen()).second)
        return;
    for (const std::string& name : xobjects.getKeys()) {
        QPDFObjectHandle xobject = xobjects.getKey(name);
        // A stream is always an object of its own, so the set also ends loops of forms.
        if (!xobject.isStream() || !walked.insert(xobject.getObjGen()).second)
            continue;
        QPDFObjectHandle dictionary = xobject.getDict();
        untag(dictionary);
        if (dictionary.getKey("/Subtype").isNameAndEquals("/Form"))
            untagXObjects(dictionary.getKey("/Resources"), walked, depth + 1);
        else if (encodedForGood(dictionary))
            xobject.setFilterOnWrite(false);
    }
}

// Without its structure tree the output must not claim to be tagged, and nothing may
// keep a key into the tree's parent tree: viewers would still call the file tagged, and
// checkers find keys that lead nowhere.
void removeStructureTree(QPDF& pdf)
{
    QPDFObjectHandle root = pdf.getRoot();
    if (!root.isDictionary())
        return;
    root.removeKey("/StructTreeRoot");
    root.removeKey("/MarkInfo");
    std::set<QPDFObjGen> walked;
    for (QPDFObjectHandle page : pdf.getAllPages()) {
        untag(page);
        QPDFObjectHandle annotations = page.getKey("/Annots");
        for (int i = 0; annotations.isArray() && i < annotations.getArrayNItems(); ++i)
            untag(annotations.getArrayItem(i));
        try {
            untagXObjects(QPDFPageObjectHelper(page).getAttribute("/Resources", false), walked, 0);
        } catch (const std::exception&) {
            // Resources too damaged to walk keep their keys; the page is written as it is.
        }
    }
}

// Writing a large file takes a while; the library reports its progress, and a cancel stops it
// there.
class CancelReporter : public QPDFWriter::ProgressReporter {
public:
    explicit CancelReporter(const FinishingJobOptions& options) : m_options(options) {}
    void reportProgress(int) override { stopWhenCancelled(m_options); }

private:
    const FinishingJobOptions& m_options;
};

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
    std::unique_ptr<PdfFileOutput> file;
    QPDFWriter writer(primary);
    if (toMemory) {
        writer.setOutputMemory();
    } else {
        file = std::make_unique<PdfFileOutput>(*options.outputPath);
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
            encryptionSource->processInputSource(openPdfFileInput(path),
                                                 passwordOrNull(options.encryptionSourcePassword));
        });
        writer.copyEncryptionParameters(*encryptionSource);
    }
    applyEncryption(writer, options);
    if (options.isCancelled)
        writer.registerProgressReporter(std::make_shared<CancelReporter>(options));
    if (options.linearize)
        writer.setLinearization(true);
    if (options.objectStreamSet)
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
    const std::shared_ptr<QPDF> document = openPrimary(options);
    QPDF& primary = *document;

    if (!options.pageSources.empty())
        assemblePages(options, primary);
    dropLinksLeadingNowhere(primary);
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
    options.cancelled = false;
    try {
        runJob(options);
        return 0;
    } catch (const JobCancelled&) {
        options.cancelled = true;
        options.errorMessage = qtTrId("JobCancelled").toStdString();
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
