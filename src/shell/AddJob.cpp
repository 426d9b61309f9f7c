/*
 * Turns given files and folders into source items for a list. addSources holds the shared lock for
 * the whole run, resets the per-run password answers and result, and sends each source either to
 * walkFolder or straight to InsertObjectIntoArray. walkFolder walks a folder depth-first with an
 * explicit stack, listing each folder by bytes and entering each folder identity at most once.
 * InsertObjectIntoArray classifies a file, builds an image or PDF item, adds angle, times and
 * parent folder, and hands it to the target at the running index. PDF password answers persist in
 * m_password until the run ends, and every rejected file is reported through refuse.
 */
#include "shell/AddJob.h"

#include "base/DisplayOrder.h"
#include "engine/ImageSupport.h"
#include "finishing/PdfSource.h"
#include "platform/FolderListing.h"
#include "shell/FileIcons.h"
#include "shell/InputKinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace folivo {

namespace {

QString fileNameOf(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).fileName();
}

// The name as a path can carry it: none when the bytes are not the encoding of any text.
std::optional<QString> decodedFileName(const QByteArray& bytes)
{
    QString name = QFile::decodeName(bytes);
    // The bytes must survive a round trip: if re-encoding the decoded text gives other bytes, a
    // path built from that text would not name the same file.
    if (QFile::encodeName(name) != bytes)
        return std::nullopt;
    return name;
}

// One entry of a folder as the walk meets it.
struct FolderEntry {
    QString name;
    // reason is read only for Refused entries; File and Folder keep the default.
    enum class Type { File, Folder, Refused } type = Type::File;
    RefusalReason reason = RefusalReason::NotConvertible;
};

// The entries of a folder as a file manager lists them, hidden ones left out, each with what
// the walk makes of it. Read by bytes: a name Qt cannot decode would otherwise vanish without
// a word. Links to files count as files; links to folders are not followed (they may lead out
// of the tree, or anywhere), broken links and special files are refused with their reason.
std::optional<std::vector<FolderEntry>> entriesForDisplay(const QString& folder)
{
    const Expected<std::vector<FolderListingEntry>> listing = readFolder(folder);
    if (!listing)
        return std::nullopt;
    using Kind = FolderListingEntry::Kind;
    std::vector<FolderEntry> entries;
    for (const FolderListingEntry& listed : *listing) {
        FolderEntry e;
        const std::optional<QString> name = decodedFileName(listed.name);
        // An undecodable name still gets a text for the refusal message, read as UTF-8.
        e.name = name ? *name : QString::fromUtf8(listed.name);
        // The name is checked before the kind, so an undecodable entry is refused even if it has
        // since gone.
        if (!name) {
            e.type = FolderEntry::Type::Refused;
            e.reason = RefusalReason::UndecodableName;
        } else if (listed.kind == Kind::Gone) {
            // Entries that vanished between listing and inspection are dropped without a report.
            continue;
        } else if (listed.kind == Kind::BrokenLink) {
            e.type = FolderEntry::Type::Refused;
            e.reason = RefusalReason::BrokenLink;
        } else if (listed.kind == Kind::LinkToFolder) {
            e.type = FolderEntry::Type::Refused;
            e.reason = RefusalReason::LinkToFolder;
        } else if (listed.kind == Kind::Special) {
            e.type = FolderEntry::Type::Refused;
            e.reason = RefusalReason::NotAFile;
        } else if (listed.kind == Kind::Folder) {
            e.type = FolderEntry::Type::Folder;
        }
        // Any kind not matched above stays a File, the default.
        entries.push_back(std::move(e));
    }
    // Names that compareForDisplay counts equal keep the order readFolder gave them.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FolderEntry& a, const FolderEntry& b) {
                         return compareForDisplay(a.name, b.name) < 0;
                     });
    return entries;
}

using FolderIdentity = std::pair<quint64, quint64>;

// Device and inode of the folder, following links: two paths with the same pair are the same
// folder. None when stat fails.
std::optional<FolderIdentity> identityOf(const QString& folder)
{
    struct stat status {};
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return FolderIdentity(quint64(status.st_dev), quint64(status.st_ino));
}

} // namespace

AddJob::AddJob(QMutex& lock, AddJobTarget& target, UserInteraction& interaction)
    : m_lock(lock), m_target(target), m_interaction(interaction)
{}

AddJobResult AddJob::AddUrlsIntoImageListView(const QList<QUrl>& urls, bool recursive,
                                              int fromIndex)
{
    QList<AddJobSource> sources;
    sources.reserve(urls.size());
    for (const QUrl& url : urls)
        sources.append({url, 0});
    return addSources(sources, recursive, fromIndex);
}

AddJobResult AddJob::addSources(const QList<AddJobSource>& sources, bool recursive, int fromIndex)
{
    // Held until return, so a second job on the same lock waits for this whole run, not just one
    // file.
    const QMutexLocker locker(&m_lock);
    // Apply-to-all answers never carry over from an earlier run.
    m_password = {};
    m_result = {};
    m_interaction.addingStarted();
    m_target.walkStarted();

    // Any negative row becomes -1, which the target takes as the end.
    int index = fromIndex < 0 ? -1 : fromIndex;
    for (const AddJobSource& source : sources) {
        int inserted = 0;
        // After a stop the remaining sources are not read but still get a 0 entry, so
        // insertedPerSource has one count per source.
        if (!shouldStop()) {
            // Non-local URLs get an empty path and are reported as not found; exists() follows
            // links, so a broken link given directly is not found either.
            const QString path = source.url.isLocalFile() ? source.url.toLocalFile() : QString();
            const QFileInfo info(path);
            if (path.isEmpty() || !info.exists())
                refuse(source.url, RefusalReason::NotFound);
            else if (info.isDir())
                walkFolder(source.url, source.angle, recursive, index, inserted);
            else if (InsertObjectIntoArray(source.url, QUrl(), source.angle, index))
                inserted = 1;
        }
        m_result.insertedPerSource.append(inserted);
    }

    // Also true when a cancel arrives after the last file.
    m_result.cancelled = shouldStop();
    // Cleared again so a remembered password is not kept in the object after the run.
    m_password = {};
    const AddJobResult result = m_result;
    m_interaction.addingFinished(result);
    return result;
}

bool AddJob::shouldStop() const
{
    // Three ways to stop: cancel() from any thread, a Cancel answer to a password question in this
    // run, and the optional check from setCancelCheck.
    return m_cancelRequested.load() || m_password.cancel || (m_cancelCheck && m_cancelCheck());
}

// Entering a subfolder pushes a level, so its files are inserted before the remaining entries of
// the folder above: with /a holding b/x.jpg and c.jpg, and b sorting first, the order is
// /a/b/x.jpg then /a/c.jpg.
void AddJob::walkFolder(const QUrl& folder, int angle, bool recursive, int& index, int& inserted)
{
    struct Level {
        QString path;
        std::vector<FolderEntry> entries;
        size_t next = 0;
    };
    std::vector<Level> levels;
    // Local to this walk, so the once-per-folder rule holds per source.
    std::set<FolderIdentity> entered;
    const auto enter = [&](const QString& path) {
        const std::optional<FolderIdentity> identity = identityOf(path);
        // A folder already entered in this walk is skipped silently; one whose stat failed is not
        // deduplicated and falls to the refusal below.
        if (identity && !entered.insert(*identity).second)
            return;
        const QFileInfo info(path);
        std::optional<std::vector<FolderEntry>> entries;
        // Listing requires both read and execute permission; a folder lacking either, or whose
        // stat failed, is reported unreadable.
        if (identity && info.isReadable() && info.isExecutable())
            entries = entriesForDisplay(path);
        if (!entries) {
            refuse(QUrl::fromLocalFile(path), RefusalReason::UnreadableFolder);
            return;
        }
        levels.push_back({path, std::move(*entries), 0});
    };

    // The folder as the items name it: "/scans/" and "/scans" are one folder.
    const QString root = QDir::cleanPath(folder.toLocalFile());
    // Every file of the walk, in subfolders too, records the added folder as its parent, not the
    // folder directly above it.
    const QUrl parent = QUrl::fromLocalFile(root);
    enter(root);
    // A stop is checked before each entry, so a cancel takes effect after the file in hand.
    while (!levels.empty() && !shouldStop()) {
        // Not used after enter, whose push_back may move the levels.
        Level& level = levels.back();
        if (level.next >= level.entries.size()) {
            levels.pop_back();
            continue;
        }
        // The trailing-slash check below makes a root of "/" give "/x", not "//x".
        const FolderEntry entry = level.entries.at(level.next++);
        // Joined by name, not resolved, so the path stays below the added folder: the folder
        // tree is mirrored from it.
        const QString path = level.path.endsWith(QLatin1Char('/'))
                                 ? level.path + entry.name
                                 : level.path + QLatin1Char('/') + entry.name;
        switch (entry.type) {
        case FolderEntry::Type::Folder:
            // Without recursion subfolders are dropped without a report.
            if (recursive)
                enter(path);
            break;
        // Every other refusal is reported whether or not the walk recurses.
        case FolderEntry::Type::Refused:
            // Without recursion folders are passed over, linked ones too.
            if (entry.reason != RefusalReason::LinkToFolder || recursive)
                refuse(QUrl::fromLocalFile(path), entry.reason);
            break;
        case FolderEntry::Type::File:
            if (InsertObjectIntoArray(QUrl::fromLocalFile(path), parent, angle, index))
                ++inserted;
            break;
        }
    }
}

// Every path that returns false has already reported the file through refuse.
bool AddJob::InsertObjectIntoArray(const QUrl& fileURL, const QUrl& parentFolder, int angle,
                                   int& index)
{
    // Before classification reads the file: reading moves its access time.
    struct stat status;
    // A failed stat only leaves out the times; the file is still classified.
    const bool stated = ::stat(QFile::encodeName(fileURL.toLocalFile()).constData(), &status) == 0;
    const Expected<InputKind> kind = classifyInputFile(fileURL);
    if (!kind) {
        refuse(fileURL, unclassifiedReason(fileURL));
        return false;
    }
    std::optional<SourceItem> item;
    // Only image and PDF kinds become items; any other classified kind is refused as not
    // convertible.
    if (kind->code == InputKindImage)
        item = imageItem(fileURL, kind->name);
    else if (kind->code == InputKindPDF)
        item = pdfItem(fileURL, kind->name);
    else
        refuse(fileURL, RefusalReason::NotConvertible);
    if (!item)
        return false;

    item->insert(QLatin1String(item::Angle), angle);
    // Four numbers: access seconds and nanoseconds, then modification seconds and nanoseconds.
    if (stated)
        item->insert(
            QLatin1String(item::Times),
            QVariant::fromValue(QList<qint64>{status.st_atim.tv_sec, status.st_atim.tv_nsec,
                                              status.st_mtim.tv_sec, status.st_mtim.tv_nsec}));
    // Files given directly pass an invalid URL and get no parent folder.
    if (parentFolder.isValid())
        item->insert(QLatin1String(item::ParentFolderName), parentFolder);
    const int row = m_target.insertItem(index, *item);
    // The next item goes right after this one, keeping a run's items in consecutive rows: starting
    // at -1 the first lands at the end, say row 5, and the rest follow at 6, 7 and on.
    index = row + 1;
    if (m_result.firstRow < 0)
        m_result.firstRow = row;
    ++m_result.insertedCount;
    m_interaction.addingProgress(m_result.insertedCount);
    return true;
}

std::optional<SourceItem> AddJob::imageItem(const QUrl& fileURL, const QString& kind)
{
    // Without image support describe is not called and the default facts decide the refusal.
    const ImageSupport* images = imageSupport().valueOr(nullptr);
    const ImageItemFacts facts =
        images ? images->describe(fileURL, m_makesThumbnails) : ImageItemFacts{};
    if (!facts.opened) {
        refuse(fileURL,
               facts.tooLarge ? RefusalReason::ImageTooLarge : RefusalReason::UnreadableImage);
        return std::nullopt;
    }
    SourceItem item;
    item.insert(QLatin1String(item::FileType), int(InputKindImage));
    item.insert(QLatin1String(item::Kind), kind);
    item.insert(QLatin1String(item::FilePath), fileURL);
    item.insert(QLatin1String(item::Width), facts.pointSize.width());
    item.insert(QLatin1String(item::Height), facts.pointSize.height());
    // With thumbnails off no icon entry is stored; otherwise a failed thumbnail falls back to the
    // file's icon names.
    if (m_makesThumbnails) {
        if (facts.thumbnail.isValid())
            item.insert(QLatin1String(item::Icon), facts.thumbnail);
        else
            item.insert(QLatin1String(item::IconNames), fileIconNames(fileURL));
    }
    return item;
}

std::optional<SourceItem> AddJob::pdfItem(const QUrl& fileURL, const QString& kind)
{
    PdfSource pdf(fileURL.toLocalFile());
    QString password;
    // Opened first with an empty password; only a WrongPassword result leads to any question.
    switch (pdf.open(QString())) {
    case PdfSource::Status::Opened:
        break;
    case PdfSource::Status::Unreadable:
        refuse(fileURL, RefusalReason::UnreadablePDF);
        return std::nullopt;
    case PdfSource::Status::WrongPassword:
        // An earlier Skip with apply-to-all refuses every further locked file of the run without
        // asking.
        if (m_password.skip && m_password.applyAll) {
            refuse(fileURL, RefusalReason::NoPassword);
            return std::nullopt;
        }
        bool damaged = false;
        if (const std::optional<QString> given =
                UnlockPasswordProtectedFile(fileURL, pdf, damaged)) {
            password = *given;
        } else {
            refuse(fileURL, damaged ? RefusalReason::UnreadablePDF : RefusalReason::NoPassword);
            return std::nullopt;
        }
        break;
    }

    // Pages are read through the opening that succeeded; failing to read them counts as an
    // unreadable PDF.
    const std::optional<PdfSource::Pages> pages = pdf.pages();
    if (!pages) {
        refuse(fileURL, RefusalReason::UnreadablePDF);
        return std::nullopt;
    }
    const int pageCount = pages->count;
    const std::optional<QSizeF> firstPageSize = pages->firstPageSize;
    // Such a document would only fail the export it is part of, after the others had been
    // converted.
    if (pageCount == 0) {
        refuse(fileURL, RefusalReason::PDFWithoutPages);
        return std::nullopt;
    }

    SourceItem item;
    item.insert(QLatin1String(item::FileType), int(InputKindPDF));
    item.insert(QLatin1String(item::Kind), kind);
    item.insert(QLatin1String(item::FilePath), fileURL);
    if (firstPageSize) {
        item.insert(QLatin1String(item::Width), firstPageSize->width());
        item.insert(QLatin1String(item::Height), firstPageSize->height());
    }
    // An empty string when the file opened without a password.
    item.insert(QLatin1String(item::Password), password);
    item.insert(QLatin1String(item::PageCount), pageCount);
    // The document opened here travels with the item, so a following merge need not open it again.
    if (m_keepsDocuments)
        item.insert(QLatin1String(item::OpenedDocument),
                    QVariant::fromValue(std::make_shared<DocumentHandOff>(pdf.document())));
    if (m_makesThumbnails) {
        const ImageSupport* images = imageSupport().valueOr(nullptr);
        const QVariant icon = images ? images->pdfThumbnail(fileURL, password) : QVariant();
        if (icon.isValid())
            item.insert(QLatin1String(item::Icon), icon);
        else
            item.insert(QLatin1String(item::IconNames), fileIconNames(fileURL));
    }
    return item;
}

// Skip and Cancel both return none; Cancel also sets the flag shouldStop reads, so the run ends
// after this file.
std::optional<QString> AddJob::UnlockPasswordProtectedFile(const QUrl& fileURL, PdfSource& pdf,
                                                           bool& damaged)
{
    damaged = false;
    // The remembered password is tried only under apply-to-all without Skip; if it fails the user
    // is asked as usual.
    if (m_password.applyToAllPassword && m_password.applyAll && !m_password.skip &&
        pdf.open(*m_password.applyToAllPassword) == PdfSource::Status::Opened)
        return m_password.applyToAllPassword;

    PasswordRequest request;
    request.file = fileURL;
    request.fileName = fileNameOf(fileURL);
    request.message = qtTrId("PasswordAlertMsg").arg(request.fileName);
    std::optional<QString> password;
    bool unlocked = false;
    for (;;) {
        const PasswordAnswer answer = m_interaction.askPassword(request);
        // Each answer overwrites applyAll, so the last answer decides what is remembered.
        m_password.applyAll = answer.applyToAll;
        if (answer.choice == PasswordAnswer::Choice::Skip) {
            m_password.skip = true;
            break;
        }
        if (answer.choice == PasswordAnswer::Choice::Cancel) {
            m_password.cancel = true;
            break;
        }
        const PdfSource::Status status = pdf.open(answer.password);
        if (status == PdfSource::Status::Opened) {
            password = answer.password;
            unlocked = true;
            break;
        }
        // The password was right but the document behind it is damaged: asking again
        // could never help.
        if (status == PdfSource::Status::Unreadable) {
            damaged = true;
            break;
        }
        // A wrong password asks again with the request marked as a retry.
        request.retry = true;
    }
    // Without apply-to-all a Skip covers this file only; with it, a Skip stays for the run and a
    // working password is remembered for later files.
    if (!m_password.applyAll)
        m_password.skip = false;
    else if (unlocked)
        m_password.applyToAllPassword = password;
    return password;
}

void AddJob::refuse(const QUrl& file, RefusalReason reason)
{
    m_interaction.reportRefused(file, reason, refusalMessage(reason, file));
}

namespace {

// Collects items in a list of its own, in the calling thread.
class ItemCollector final : public AddJobTarget {
public:
    void walkStarted() override {}
    // Negative or past-the-end rows append: with 3 items, row -1 gives row 3.
    int insertItem(int row, const SourceItem& item) override
    {
        if (row < 0 || row > items.size())
            row = int(items.size());
        items.insert(row, item);
        return row;
    }
    QList<SourceItem> items;
};

} // namespace

// Uses its own mutex and collector, and every insertion appends, so the items come back in the
// order the job made them.
CollectedSources addSourcesForCli(const QList<AddJobSource>& sources, bool recursive,
                                  UserInteraction& interaction,
                                  const std::function<bool()>& cancelled, bool keepDocuments)
{
    QMutex lock;
    ItemCollector collector;
    AddJob job(lock, collector, interaction);
    job.setMakesThumbnails(false);
    job.setKeepsDocuments(keepDocuments);
    job.setCancelCheck(cancelled);
    CollectedSources collected;
    collected.result = job.addSources(sources, recursive, -1);
    // Moved out only after addSources returns, when the job no longer touches the collector.
    collected.items = std::move(collector.items);
    return collected;
}

} // namespace folivo
