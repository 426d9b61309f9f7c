<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>folivo</name>
    <message id="RefusedNotFoundMsg">
        <source>“%1” was not found.</source>
        <translation>“%1” was not found.</translation>
    </message>
    <message id="RefusedUnreadableFolderMsg">
        <source>The folder “%1” cannot be read, so nothing in it was added.</source>
        <translation>The folder “%1” cannot be read, so nothing in it was added.</translation>
    </message>
    <message id="RefusedEmptyFileMsg">
        <source>“%1” is empty and was not added.</source>
        <translation>“%1” is empty and was not added.</translation>
    </message>
    <message id="RefusedNotConvertibleMsg">
        <source>“%1” is neither an image nor a PDF document and was not added.</source>
        <translation>“%1” is neither an image nor a PDF document and was not added.</translation>
    </message>
    <message id="RefusedUnreadableImageMsg">
        <source>“%1” cannot be read as an image and was not added.</source>
        <translation>“%1” cannot be read as an image and was not added.</translation>
    </message>
    <message id="RefusedUnreadablePDFMsg">
        <source>“%1” cannot be opened as a PDF document and was not added.</source>
        <translation>“%1” cannot be opened as a PDF document and was not added.</translation>
    </message>
    <message id="RefusedNoPasswordMsg">
        <source>“%1” is protected by a password that was not given, so it was not added.</source>
        <translation>“%1” is protected by a password that was not given, so it was not added.</translation>
    </message>
    <message id="RefusedPDFWithoutPagesMsg">
        <source>“%1” has no pages and was not added.</source>
        <translation>“%1” has no pages and was not added.</translation>
    </message>
    <message id="RefusedUndecodableNameMsg">
        <source>“%1” has a name that is not valid UTF-8 and was not added; rename it to add it.</source>
        <translation>“%1” has a name that is not valid UTF-8 and was not added; rename it to add it.</translation>
    </message>
    <message id="RefusedBrokenLinkMsg">
        <source>“%1” is a link to a file that does not exist and was not added.</source>
        <translation>“%1” is a link to a file that does not exist and was not added.</translation>
    </message>
    <message id="RefusedLinkToFolderMsg">
        <source>“%1” is a link to a folder; links to folders are not followed inside an added folder.</source>
        <translation>“%1” is a link to a folder; links to folders are not followed inside an added folder.</translation>
    </message>
    <message id="RefusedNotAFileMsg">
        <source>“%1” is not a regular file (a pipe, socket or device) and was not added.</source>
        <translation>“%1” is not a regular file (a pipe, socket or device) and was not added.</translation>
    </message>
    <message id="RefusedImageTooLargeMsg">
        <source>“%1” is a picture larger than the %2 megapixels Folivo reads, and was not added.</source>
        <translation>“%1” is a picture larger than the %2 megapixels Folivo reads, and was not added.</translation>
    </message>
</context>
</TS>
