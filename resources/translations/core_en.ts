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
    <message id="ErrorNoPageMade">
        <source>No page could be made of “%1”: the image data is damaged or of a kind Folivo cannot read.</source>
        <translation>No page could be made of “%1”: the image data is damaged or of a kind Folivo cannot read.</translation>
    </message>
    <message id="ErrorPdfNotWritten">
        <source>The PDF for “%1” could not be written.</source>
        <translation>The PDF for “%1” could not be written.</translation>
    </message>
    <message id="ErrorNoTemporaryFile">
        <source>No temporary file could be made beside “%1”.</source>
        <translation>No temporary file could be made beside “%1”.</translation>
    </message>
    <message id="ErrorPdfNotWrittenBecause">
        <source>“%1” could not be written: %2</source>
        <translation>“%1” could not be written: %2</translation>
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
</context>
</TS>
