/*
 * Turns add-job outcomes into localised text for the user. A refusal reason selects a translated
 * format that is filled with the file's name, and an added count selects the singular or plural
 * progress label.
 */
#include "shell/UserInteraction.h"

#include "engine/ImageFacts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

namespace folivo {

namespace {

// Maps each reason to its translated format, whose first placeholder takes the file's name.
QString refusalFormat(RefusalReason reason)
{
    switch (reason) {
    case RefusalReason::NotFound:
        return qtTrId("RefusedNotFoundMsg");
    case RefusalReason::UnreadableFolder:
        return qtTrId("RefusedUnreadableFolderMsg");
    case RefusalReason::EmptyFile:
        return qtTrId("RefusedEmptyFileMsg");
    case RefusalReason::NotConvertible:
        return qtTrId("RefusedNotConvertibleMsg");
    case RefusalReason::UnreadableImage:
        return qtTrId("RefusedUnreadableImageMsg");
    case RefusalReason::ImageTooLarge:
        return qtTrId("RefusedImageTooLargeMsg");
    case RefusalReason::UnreadablePDF:
        return qtTrId("RefusedUnreadablePDFMsg");
    case RefusalReason::NoPassword:
        return qtTrId("RefusedNoPasswordMsg");
    case RefusalReason::PDFWithoutPages:
        return qtTrId("RefusedPDFWithoutPagesMsg");
    case RefusalReason::UndecodableName:
        return qtTrId("RefusedUndecodableNameMsg");
    case RefusalReason::BrokenLink:
        return qtTrId("RefusedBrokenLinkMsg");
    case RefusalReason::LinkToFolder:
        return qtTrId("RefusedLinkToFolderMsg");
    case RefusalReason::NotAFile:
        return qtTrId("RefusedNotAFileMsg");
    }
    // Reached only for a value outside the enum's named reasons; it falls back to the generic "not
    // convertible" text.
    return qtTrId("RefusedNotConvertibleMsg");
}

} // namespace

QString refusalMessage(RefusalReason reason, const QUrl& file)
{
    // Non-local URLs keep their full text, since they have no local path.
    const QString path = file.isLocalFile() ? file.toLocalFile() : file.toString();
    const QString name = QFileInfo(path).fileName();
    // A path ending in a separator has an empty file name, so the whole path names the file
    // instead.
    QString message = refusalFormat(reason).arg(name.isEmpty() ? path : name);
    if (reason == RefusalReason::ImageTooLarge)
        message = message.arg(QLocale().toString(kMaxImagePixels / 1000000));
    return message;
}

QString addingProgressMessage(int added)
{
    return (added <= 1 ? qtTrId("addingFile") : qtTrId("addingFiles")).arg(added);
}

} // namespace folivo
