#pragma once

#include "finishing/OptionValues.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class QPDF;

namespace folivo {

// One PDF for the finishing job: a source PDF as it is, or the engine's intermediate file.
// Every member has an initialiser, so a brace list naming the first few leaves the rest empty
// without a missing-initialiser warning; the same holds for ExtraConversionOptions.
struct OutputItem {
    QUrl filePath{};                   // the PDF to read
    QUrl destinationFileURL{};         // where a single apply writes it; unused by a merge
    int angle = 0;                     // clockwise degrees added to every page
    std::optional<QString> password{}; // opens filePath
    int fileType = 0;                  // input kind code of the source
    // filePath as the add job opened it with password, taken instead of reading the file again;
    // the job changes it, so it serves one job only.
    std::shared_ptr<QPDF> document{};

    bool operator==(const OutputItem&) const = default;
};

// How a viewer shows the document when it opens it.
struct InitialViewOptions {
    int pageMode = 0;   // 0 none, 1 outlines, 2 thumbnails, 3 attachments, 4 layers, 5 full screen
    int pageLayout = 1; // 0 default, 1 single page, 2 one column, 3..6 the two-page layouts
    // 0 the viewer's default, 1 actual size, 2 fit, 3 fit width, 4 fit height, 5 fit
    // visible; carriesZoom: zoom.
    int magnification = 0;
    int zoom = 100;      // percent, read only when the magnification carriesZoom
    int initialPage = 1; // one-based

    bool operator==(const InitialViewOptions&) const = default;
};

// The viewer's window and interface flags.
struct InterfaceOptions {
    bool resizeWindowToInitialPage = false;
    bool openInFullScreenMode = false;
    bool centerWindow = false;
    bool displayPDFDocumentTitle = false;
    bool hideViewerMenubar = false;
    bool hideViewerToolbar = false;
    bool hideViewerWindowControls = false;

    bool operator==(const InterfaceOptions&) const = default;
};

// Document information that replaces the sources' own; an absent field keeps theirs.
struct MetadataOverride {
    std::optional<QString> title;
    std::optional<QString> author;
    std::optional<QString> subject;
    std::optional<QString> keywords;

    bool operator==(const MetadataOverride&) const = default;
};

// Everything of an export the finishing job needs besides the security.
struct ExtraConversionOptions {
    InitialViewOptions view{};
    InterfaceOptions userInterface{};
    MetadataOverride metadata{};

    bool operator==(const ExtraConversionOptions&) const = default;
};

// Encryption of the finished PDF.
struct SecurityOptions {
    // A number that is no level writes no encryption.
    EncryptionLevel encryptLevel = EncryptionLevel::Aes256;
    std::optional<QString> openPassword;
    // The permissions (owner) password; without one the open password serves.
    std::optional<QString> permissionsPassword;
    Permissions permissions;
    bool cleartextMetadata = false; // the metadata stream stays readable

    bool operator==(const SecurityOptions&) const = default;
};

} // namespace folivo
