#pragma once

#include "finishing/OptionValues.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPDF;

namespace folivo {

// One input document of a finishing job, in output order.
struct PageSource {
    // UTF-8 file-system path. Each page source reads a document of its own: a path
    // listed twice is two files of the output.
    std::string path;
    std::optional<std::string> password;
    // "1-z" style page range; without one, pages holds the selection.
    std::optional<std::string> range;
    std::vector<int> pages; // 1-based
    // One angle per selected page, in selection order; may be shorter than the
    // selection, and pages beyond it keep their rotation.
    std::vector<std::int16_t> rotations;
};

// One merged file, for the outline steps.
struct FileBookmarkEntry {
    // Equal to a PageSource path: the n-th entry of a path stands for the n-th page
    // source of that path.
    std::string path;
    std::string displayName; // the file name without extension
    int firstPage = 0;       // 0-based index of the file's first page in the output
};

// One document information entry as the job writes it.
struct InfoField {
    std::string value;
    bool isUTF8 = false; // false: PDFDocEncoding bytes
    bool present = true; // false: the entry is not written
};

enum InfoSlot : int {
    InfoTitle = 0,
    InfoSubject = 1,
    InfoAuthor = 2,
    InfoKeywords = 3,
    InfoProducer = 4,
    InfoCreator = 5,
};

enum class ObjectStreamMode : int { Disable = 0, Preserve = 1, Generate = 2 };
enum class StreamDataMode : int { Uncompress = 0, Preserve = 1, Compress = 2 };

// Everything one finishing job needs; filled by the entry points, read by
// runFinishingJob. Switches marked as writer switches are never set by Folivo
// itself but are honoured by the writer.
struct FinishingJobOptions {
    std::optional<std::string> primaryPassword;
    bool linearize = false; // writer switch
    bool dropInputEncryption = true;
    bool copyEncryption = false; // writer switch, with the two fields below
    std::optional<std::string> encryptionSourcePath;
    std::optional<std::string> encryptionSourcePassword;

    bool encrypt = false;
    std::string userPassword;
    std::string ownerPassword;
    int keyLength = 0; // 40, 128 or 256; anything else writes no encryption
    // Used with 40-bit keys only.
    bool r2Print = true;
    bool r2Modify = true;
    bool r2Extract = true;
    bool r2Annotate = true;
    bool allowAccessibility = true;
    bool allowExtract = true;
    PrintLevel printLevel = PrintLevel::Full;
    ChangeLevel changeLevel = ChangeLevel::Any;
    bool forceV4 = false;
    bool forceR5 = false;
    bool cleartextMetadata = false;
    bool useAES = false;

    bool streamDataSet = false; // writer switch
    StreamDataMode streamDataMode = StreamDataMode::Compress;
    bool contentNormalizationSet = false; // writer switch
    bool contentNormalization = false;
    bool suppressRecovery = false; // opens the primary without damaged-file recovery
    bool objectStreamSet = false;
    ObjectStreamMode objectStreamMode = ObjectStreamMode::Preserve;
    bool ignoreXRefStreams = false;         // opens the primary ignoring cross-reference streams
    bool qdfMode = false;                   // writer switch
    std::string minimumVersion;             // writer switch, "major.minor[.extension]"
    std::string forcedVersion;              // writer switch, same form
    bool staticID = false;                  // writer switch
    bool staticAesIV = false;               // writer switch
    bool suppressOriginalObjectIDs = false; // writer switch
    bool writeToMemory = false;             // writer switch

    std::vector<PageSource> pageSources;
    // Documents the caller has already opened (with warnings suppressed and the password of
    // their page source), by path, one for each page source of that path in their order (null:
    // the job opens that one itself); the primary takes the first of its path. The job takes
    // them out instead of opening the file again and lets each go once it has read it.
    std::map<std::string, std::deque<std::shared_ptr<QPDF>>> openedDocuments;
    std::optional<std::string> primaryPath; // none: start from an empty document
    std::optional<std::string> outputPath;  // none or "-": write to outputBuffer
    std::string outputBuffer;

    std::vector<FileBookmarkEntry> fileBookmarks;
    bool groupBookmarksUnderFileName = false;
    bool mergeBookmarks = false;
    bool removePrimaryBookmarks = false;

    std::array<InfoField, 6> infoFields;
    bool applyMetadata = false;
    bool cleanBookmarks = true;

    bool applyInitialView = false;
    int pageMode = 0;
    int pageLayout = 1;
    int magnification = 0;
    double zoom = 1.0;
    int initialPage = 0; // 0-based
    std::uint64_t uiFlags = 0;

    bool rotationIsRelative = false;

    // Asked between pages and while writing: true stops the job, which then fails with
    // cancelled set. Empty: never cancelled.
    std::function<bool()> isCancelled;
    bool cancelled = false;

    // Why the job failed. Failures that belong to one source name it at the start
    // of the message; outputFailed says the output could not be written, and the
    // message then holds only the reason.
    std::string errorMessage;
    bool outputFailed = false;
};

} // namespace folivo
