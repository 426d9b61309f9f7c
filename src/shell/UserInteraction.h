#pragma once

#include <QString>
#include <QUrl>

namespace folivo {

struct AddJobResult;

// Why an add job left a file out of the list.
enum class RefusalReason {
    NotFound,         // nothing at the path
    UnreadableFolder, // a folder whose contents cannot be listed; nothing of it is added
    EmptyFile,        // 0 bytes
    NotConvertible,   // neither an image nor a PDF or Illustrator document
    UnreadableImage,  // classified as an image, but the image reader cannot open it
    ImageTooLarge,    // an image larger than Folivo decodes
    UnreadablePDF,    // a PDF or Illustrator document that cannot be opened
    NoPassword,       // locked, and no password that opens it was given
    PDFWithoutPages,  // opens, but has no page to convert
    // Met while walking a folder:
    UndecodableName, // a name that is not valid UTF-8, which no path here can carry
    BrokenLink,      // a symbolic link to nothing
    LinkToFolder,    // a symbolic link to a folder: not followed, it may lead anywhere
    NotAFile,        // a pipe, socket or device
};

// A locked PDF that neither the empty password nor a remembered one opens.
struct PasswordRequest {
    QUrl file;
    QString fileName;
    // The localised question naming the file, ready for a dialog.
    QString message;
    // True when the previous answer for this same file was a password that did not open it.
    bool retry = false;
};

struct PasswordAnswer {
    enum class Choice {
        Unlock, // try password
        Skip,   // leave this file out
        Cancel, // leave this file out and stop the add job
    };
    Choice choice = Choice::Skip;
    QString password;
    // With Unlock: try this password first on the job's later locked files. With Skip: leave
    // the job's later locked files out without asking.
    bool applyToAll = false;
};

// How an add job reaches the user: the window answers with dialogs, the command line with
// the terminal and its flags, tests with scripted answers. Every call comes from the job's
// thread and waits for its answer; an implementation that shows something on another
// thread marshals there and blocks the job meanwhile.
class UserInteraction {
public:
    virtual ~UserInteraction() = default;

    // Asked again with retry set for as long as the answer is a password that does not
    // open the file.
    virtual PasswordAnswer askPassword(const PasswordRequest& request) = 0;

    // A file or folder the job did not add. message is a localised sentence naming it.
    virtual void reportRefused([[maybe_unused]] const QUrl& file,
                               [[maybe_unused]] RefusalReason reason,
                               [[maybe_unused]] const QString& message)
    {}

    // The job holds the list's lock and starts walking.
    virtual void addingStarted() {}
    // added files are in the list so far; called after each insertion.
    virtual void addingProgress([[maybe_unused]] int added) {}
    // The walk is over; the lock is still held, so nothing else has changed the list since.
    virtual void addingFinished([[maybe_unused]] const AddJobResult& result) {}
};

// The localised sentence for a refused file: "“name” ..." naming the file or folder.
QString refusalMessage(RefusalReason reason, const QUrl& file);

// The adding dialog's label once added files are in: "addingFile" while at most one is,
// "addingFiles" after that.
QString addingProgressMessage(int added);

} // namespace folivo
