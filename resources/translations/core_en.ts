<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>folivo</name>
    <message id="ErrorNotALocalFile">
        <source>“%1” is not a file on this computer.</source>
        <translation>“%1” is not a file on this computer.</translation>
    </message>
    <message id="ErrorFileNotReplaced">
        <source>“%1” could not be written: %2.</source>
        <translation>“%1” could not be written: %2.</translation>
    </message>
    <message id="ErrorImageDataEndsEarly">
        <source>No page was made of “%1”: its image data ends early (the file is incomplete or damaged), and a page would show only filler where the picture is missing.</source>
        <translation>No page was made of “%1”: its image data ends early (the file is incomplete or damaged), and a page would show only filler where the picture is missing.</translation>
    </message>
    <message id="ErrorNoPageMade">
        <source>No page could be made of “%1”: the image data is damaged or of a kind Folivo cannot read.</source>
        <translation>No page could be made of “%1”: the image data is damaged or of a kind Folivo cannot read.</translation>
    </message>
    <message id="ErrorNoTemporaryFile">
        <source>No temporary file could be made beside “%1”.</source>
        <translation>No temporary file could be made beside “%1”.</translation>
    </message>
    <message id="ErrorPdfNotWrittenBecause">
        <source>“%1” could not be written: %2</source>
        <translation>“%1” could not be written: %2</translation>
    </message>
    <message id="ErrorNotReplacedUnreadable">
        <source>“%1” was left as it was: the new file could not be read back whole (%2).</source>
        <translation>“%1” was left as it was: the new file could not be read back whole (%2).</translation>
    </message>
    <message id="ErrorReadBackPages">
        <source>%1 of its %2 pages could be read</source>
        <translation>%1 of its %2 pages could be read</translation>
    </message>
    <message id="ErrorReadBackDamaged">
        <source>a reader finds parts of it damaged</source>
        <translation>a reader finds parts of it damaged</translation>
    </message>
    <message id="ErrorNothingToMerge">
        <source>Nothing was merged into “%1”: none of the files to merge exists.</source>
        <translation>Nothing was merged into “%1”: none of the files to merge exists.</translation>
    </message>
    <message id="ErrorNotConvertible">
        <source>“%1” is not a file Folivo can convert.</source>
        <translation>“%1” is not a file Folivo can convert.</translation>
    </message>
    <message id="ErrorNoScratchFolder">
        <source>“%1” was not converted: no room for its intermediate PDF in “%2”.</source>
        <translation>“%1” was not converted: no room for its intermediate PDF in “%2”.</translation>
    </message>
    <message id="CouldNotExportTitle">
        <source>Could not export</source>
        <translation>Could not export</translation>
    </message>
    <message id="WriteProtectedMsg">
        <source>This disk may be write protected. Make sure disk you want to export the file(s) to is not write protected or damaged.</source>
        <translation>This disk may be write protected. Make sure disk you want to export the file(s) to is not write protected or damaged.</translation>
    </message>
    <message id="ImageRuntimeDidNotStart">
        <source>The image library did not start (%1); no image can be read.</source>
        <translation>The image library did not start (%1); no image can be read.</translation>
    </message>
    <message id="ImageMagickPolicyNotInstalled">
        <source>Folivo's safety policy for ImageMagick could not be installed, so BMP, ICO, PSD, TGA, SGI and XBM images cannot be read.</source>
        <translation>Folivo's safety policy for ImageMagick could not be installed, so BMP, ICO, PSD, TGA, SGI and XBM images cannot be read.</translation>
    </message>
    <message id="ImageMagickIgnoresPolicy">
        <source>ImageMagick does not follow Folivo's safety policy, so BMP, ICO, PSD, TGA, SGI and XBM images cannot be read.</source>
        <translation>ImageMagick does not follow Folivo's safety policy, so BMP, ICO, PSD, TGA, SGI and XBM images cannot be read.</translation>
    </message>
    <message id="ListOr">
        <source>%1 or %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message id="OptionInvalidValue">
        <source>invalid value '%1' for %2: %3</source>
        <translation>invalid value '%1' for %2: %3</translation>
    </message>
    <message id="OptionExpectWholeRange">
        <source>a whole number from %1 to %2</source>
        <translation>a whole number from %1 to %2</translation>
    </message>
    <message id="OptionExpectNumberRange">
        <source>a number from %1 to %2</source>
        <translation>a number from %1 to %2</translation>
    </message>
    <message id="OptionExpectNumberAbove">
        <source>a number greater than %1</source>
        <translation>a number greater than %1</translation>
    </message>
    <message id="OptionExpectWholeFrom">
        <source>a whole number of at least %1</source>
        <translation>a whole number of at least %1</translation>
    </message>
    <message id="OptionExpectNumberFrom">
        <source>a number of at least %1</source>
        <translation>a number of at least %1</translation>
    </message>
    <message id="OptionExpectWhole">
        <source>a whole number</source>
        <translation>a whole number</translation>
    </message>
    <message id="OptionExpectNumber">
        <source>a number</source>
        <translation>a number</translation>
    </message>
    <message id="OptionFlagNeeds">
        <source>%1 needs %2</source>
        <translation>%1 needs %2</translation>
    </message>
    <message id="SecretFileUnreadable">
        <source>cannot read the password file '%1': %2</source>
        <translation>cannot read the password file '%1': %2</translation>
    </message>
    <message id="SecretFileEmpty">
        <source>the password file '%1' holds no password on its first line</source>
        <translation>the password file '%1' holds no password on its first line</translation>
    </message>
    <message id="PaperUnknown">
        <source>unknown paper '%1': give a paper name that 'folivo-cli --help' lists, the name of a page-size preset saved in the window, or WIDTHxHEIGHT</source>
        <translation>unknown paper '%1': give a paper name that 'folivo-cli --help' lists, the name of a page-size preset saved in the window, or WIDTHxHEIGHT</translation>
    </message>
    <message id="PaperNotPositive">
        <source>invalid paper '%1': width and height must be greater than 0</source>
        <translation>invalid paper '%1': width and height must be greater than 0</translation>
    </message>
    <message id="MarginsExpectation">
        <source>four numbers L,T,R,B (or one for all), none negative</source>
        <translation>four numbers L,T,R,B (or one for all), none negative</translation>
    </message>
    <message id="PaperDetailA3">
        <source>ISO A3</source>
        <translation>ISO A3</translation>
    </message>
    <message id="PaperDetailA4">
        <source>ISO A4</source>
        <translation>ISO A4</translation>
    </message>
    <message id="PaperDetailA5">
        <source>ISO A5</source>
        <translation>ISO A5</translation>
    </message>
    <message id="PaperDetailB5">
        <source>ISO B5</source>
        <translation>ISO B5</translation>
    </message>
    <message id="PaperDetailEnvelope10">
        <source>US business envelope</source>
        <translation>US business envelope</translation>
    </message>
    <message id="PaperDetailChoukei3">
        <source>Japanese envelope</source>
        <translation>Japanese envelope</translation>
    </message>
    <message id="PaperDetailDL">
        <source>DL envelope</source>
        <translation>DL envelope</translation>
    </message>
    <message id="PaperDetailJISB5">
        <source>Japanese B5</source>
        <translation>Japanese B5</translation>
    </message>
    <message id="PaperDetailROC16K">
        <source>Taiwanese 16K</source>
        <translation>Taiwanese 16K</translation>
    </message>
    <message id="PaperDetailSuperB">
        <source>13 x 19 in</source>
        <translation>13 x 19 in</translation>
    </message>
    <message id="PaperDetailTabloid">
        <source>11 x 17 in</source>
        <translation>11 x 17 in</translation>
    </message>
    <message id="PaperDetailArchB">
        <source>12 x 18 in</source>
        <translation>12 x 18 in</translation>
    </message>
    <message id="PaperDetailLegal">
        <source>US Legal</source>
        <translation>US Legal</translation>
    </message>
    <message id="PaperDetailLetter">
        <source>US Letter</source>
        <translation>US Letter</translation>
    </message>
    <message id="ErrorUnknown">
        <source>an unexpected error occurred</source>
        <translation>an unexpected error occurred</translation>
    </message>
    <message id="SecretFileTooLong">
        <source>the password file '%1' holds a password longer than %2 bytes, more than any encryption level can use</source>
        <translation>the password file '%1' holds a password longer than %2 bytes, more than any encryption level can use</translation>
    </message>
    <message id="SecretFileNotUtf8">
        <source>the password file '%1' is not UTF-8 text; save it as UTF-8</source>
        <translation>the password file '%1' is not UTF-8 text; save it as UTF-8</translation>
    </message>
    <message id="ImageSupportUnavailable">
        <source>Images cannot be read: Folivo’s image support did not load (%1).</source>
        <translation>Images cannot be read: Folivo’s image support did not load (%1).</translation>
    </message>
    <message id="ImageModuleNotRecorded">
        <source>%1 is taken as damaged: %2, which records its size and checksum, is missing or unreadable</source>
        <translation>%1 is taken as damaged: %2, which records its size and checksum, is missing or unreadable</translation>
    </message>
    <message id="ImageModuleDamaged">
        <source>%1 is damaged: it cannot be read as a whole</source>
        <translation>%1 is damaged: it cannot be read as a whole</translation>
    </message>
    <message id="ImageModuleSizeDiffers">
        <source>%1 is damaged: it holds %2 bytes where %3 were recorded</source>
        <translation>%1 is damaged: it holds %2 bytes where %3 were recorded</translation>
    </message>
    <message id="ImageModuleChecksumDiffers">
        <source>%1 is damaged: its SHA-256 checksum differs from the one recorded</source>
        <translation>%1 is damaged: its SHA-256 checksum differs from the one recorded</translation>
    </message>
    <message id="TemporaryFolderReplaced">
        <source>TMPDIR names “%1”, which is not a folder Folivo can write to; temporary files go to %2 instead.</source>
        <translation>TMPDIR names “%1”, which is not a folder Folivo can write to; temporary files go to %2 instead.</translation>
    </message>
    <message id="TemporaryFolderUnusable">
        <source>TMPDIR names “%1”, which is not a folder Folivo can write to, and /tmp cannot be used either; exports will fail.</source>
        <translation>TMPDIR names “%1”, which is not a folder Folivo can write to, and /tmp cannot be used either; exports will fail.</translation>
    </message>
    <message id="WarningRestrictionsDropped">
        <source>Without its owner password “%1” forbids %2; the finished PDF does not keep these restrictions.</source>
        <translation>Without its owner password “%1” forbids %2; the finished PDF does not keep these restrictions.</translation>
    </message>
    <message id="RestrictionPrinting">
        <source>printing</source>
        <translation>printing</translation>
    </message>
    <message id="RestrictionAssembly">
        <source>assembling its pages</source>
        <translation>assembling its pages</translation>
    </message>
    <message id="RestrictionChanges">
        <source>changes</source>
        <translation>changes</translation>
    </message>
    <message id="RestrictionCopying">
        <source>copying its contents</source>
        <translation>copying its contents</translation>
    </message>
    <message id="JobCancelled">
        <source>stopped on request</source>
        <translation>stopped on request</translation>
    </message>
    <message id="ErrorPagesNotWritten">
        <source>The pages made of “%1” could not be written: %2.</source>
        <translation>The pages made of “%1” could not be written: %2.</translation>
    </message>
    <message id="WarningImageDataDamaged">
        <source>The image data of “%1” is damaged: its page shows what could be decoded, and may be wrong below the damage.</source>
        <translation>The image data of “%1” is damaged: its page shows what could be decoded, and may be wrong below the damage.</translation>
    </message>
    <message id="NoticeImageDataEndMarkerMissing">
        <source>The image data of “%1” lacks its end marker (the file may have been cut short), but all of the picture is there and its page shows all of it.</source>
        <translation>The image data of “%1” lacks its end marker (the file may have been cut short), but all of the picture is there and its page shows all of it.</translation>
    </message>
    <message id="WarningPagesLeftOut">
        <source>Some pages of “%1” could not be read and are left out; the PDF holds the others.</source>
        <translation>Some pages of “%1” could not be read and are left out; the PDF holds the others.</translation>
    </message>
</context>
</TS>
