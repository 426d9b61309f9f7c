<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>folivo</name>
    <message id="AppTitle">
        <source>Folivo</source>
        <translation>Folivo</translation>
    </message>
    <message id="AppUsage">
        <source>Usage: folivo [OPTION]... [FILE]...
Open the Folivo window, which turns images and PDF files into finished PDF documents.
The FILEs (images, PDF and Illustrator files, folders) are added to its list; when
Folivo already runs, they go to its window and this start ends.

  -h, --help     show this help and exit
      --version  show the version and exit
  --             what follows is a FILE, even when it starts with a dash

The window needs a display (DISPLAY or WAYLAND_DISPLAY); folivo-cli does the same
work without one. See folivo(1) and folivo-cli(1).</source>
        <translation>Usage: folivo [OPTION]... [FILE]...
Open the Folivo window, which turns images and PDF files into finished PDF documents.
The FILEs (images, PDF and Illustrator files, folders) are added to its list; when
Folivo already runs, they go to its window and this start ends.

  -h, --help     show this help and exit
      --version  show the version and exit
  --             what follows is a FILE, even when it starts with a dash

The window needs a display (DISPLAY or WAYLAND_DISPLAY); folivo-cli does the same
work without one. See folivo(1) and folivo-cli(1).</translation>
    </message>
    <message id="AppVersion">
        <source>folivo %1 (build %2)</source>
        <translation>folivo %1 (build %2)</translation>
    </message>
    <message id="OkButtonString">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="NoTitle">
        <source>No</source>
        <translation>No</translation>
    </message>
    <message id="Export">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="ExportingOne">
        <source>Exporting %1 of %2 %3</source>
        <translation>Exporting %1 of %2 %3</translation>
    </message>
    <message id="Exporting">
        <source>Converting…</source>
        <translation>Converting…</translation>
    </message>
    <message id="Saving">
        <source>Saving…</source>
        <translation>Saving…</translation>
    </message>
    <message id="MergingInProgress">
        <source>Merging %1 files into “%2”…</source>
        <translation>Merging %1 files into “%2”…</translation>
    </message>
    <message id="addingFile">
        <source>Adding files… %1 file added</source>
        <translation>Adding files… %1 file added</translation>
    </message>
    <message id="addingFiles">
        <source>Adding files… %1 files added</source>
        <translation>Adding files… %1 files added</translation>
    </message>
    <message id="TotalImageString" numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n file</numerusform>
            <numerusform>%n files</numerusform>
        </translation>
    </message>
    <message id="OpenDialogTitle">
        <source>Add Files or Folders</source>
        <translation>Add Files or Folders</translation>
    </message>
    <message id="OpenDialogButton">
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="PasswordAlertMsg">
        <source>“%1” is protected by a password. Enter the password to open it.</source>
        <translation>“%1” is protected by a password. Enter the password to open it.</translation>
    </message>
    <message id="SuccessfullConvertMsgTitle">
        <source>The export finished successfully.</source>
        <translation>The export finished successfully.</translation>
    </message>
    <message id="ConvertMsgTitle">
        <source>The export finished, but some files could not be converted.</source>
        <translation>The export finished, but some files could not be converted.</translation>
    </message>
    <message id="FailureConvertMsgTitle">
        <source>The export failed.</source>
        <translation>The export failed.</translation>
    </message>
    <message id="FailureSingleFileConvertMsg">
        <source>“%1” could not be converted.</source>
        <translation>“%1” could not be converted.</translation>
    </message>
    <message id="FailureConvertMsg">
        <source>Some files could not be converted. See the list of failed files.</source>
        <translation>Some files could not be converted. See the list of failed files.</translation>
    </message>
    <message id="MergeErrorTitle">
        <source>The PDF files could not be merged.</source>
        <translation>The PDF files could not be merged.</translation>
    </message>
    <message id="MergeErrorMsg2">
        <source>The converted files could not be merged into one PDF. The destination was left unchanged.</source>
        <translation>The converted files could not be merged into one PDF. The destination was left unchanged.</translation>
    </message>
    <message id="ExportCompleteMessage">
        <source>Folivo export complete</source>
        <translation>Folivo export complete</translation>
    </message>
    <message id="OpenPDFFileTitle">
        <source>Open PDF</source>
        <translation>Open PDF</translation>
    </message>
    <message id="OpenDestinationTitle">
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message id="InvalidDestinationPathOption">
        <source>Files cannot be saved beside their sources.</source>
        <translation>Files cannot be saved beside their sources.</translation>
    </message>
    <message id="FileDoesNotHaveExtension">
        <source>Some files have no file name extension, so their PDF would replace them. Choose another destination or rename those files.</source>
        <translation>Some files have no file name extension, so their PDF would replace them. Choose another destination or rename those files.</translation>
    </message>
    <message id="OpenDestinationDialogTitle">
        <source>Choose the Destination Folder</source>
        <translation>Choose the Destination Folder</translation>
    </message>
    <message id="SetFolderDialogButton">
        <source>Set Folder</source>
        <translation>Set Folder</translation>
    </message>
    <message id="overwriteExistinFileConfirmTitle">
        <source>Overwrite existing files?</source>
        <translation>Overwrite existing files?</translation>
    </message>
    <message id="overwriteExistinFileConfirmMsg">
        <source>Existing PDF files with the same name will be replaced by new exports. This cannot be undone.</source>
        <translation>Existing PDF files with the same name will be replaced by new exports. This cannot be undone.</translation>
    </message>
    <message id="DiscardButtonTitle1">
        <source>Don’t Overwrite</source>
        <translation>Don’t Overwrite</translation>
    </message>
    <message id="docPasswordIsEmpty">
        <source>Enter an open password, or untick “Require a password to open the document”.</source>
        <translation>Enter an open password, or untick “Require a password to open the document”.</translation>
    </message>
    <message id="permissionPasswordIsEmpty">
        <source>Enter a permissions password, or untick “Require a password to change permissions”.</source>
        <translation>Enter a permissions password, or untick “Require a password to change permissions”.</translation>
    </message>
    <message id="PasswordSame">
        <source>The open password and the permissions password must differ.</source>
        <translation>The open password and the permissions password must differ.</translation>
    </message>
    <message id="InvalidPassword">
        <source>The passwords do not match.</source>
        <translation>The passwords do not match.</translation>
    </message>
    <message id="PasswordWrong">
        <source>Type the same password again to confirm it.</source>
        <translation>Type the same password again to confirm it.</translation>
    </message>
    <message id="DocOpenPasswordMessage">
        <source>Type the open password again to confirm it.</source>
        <translation>Type the open password again to confirm it.</translation>
    </message>
    <message id="DocOpenPassword">
        <source>Confirm the open password:</source>
        <translation>Confirm the open password:</translation>
    </message>
    <message id="PermissionPasswordMessage">
        <source>Type the permissions password again to confirm it.</source>
        <translation>Type the permissions password again to confirm it.</translation>
    </message>
    <message id="PermissionPassword">
        <source>Confirm the permissions password:</source>
        <translation>Confirm the permissions password:</translation>
    </message>
    <message id="EmptyPresetAlertTitle">
        <source>Enter a name for the preset.</source>
        <translation>Enter a name for the preset.</translation>
    </message>
    <message id="DefaultPresetAlertTitle">
        <source>“%1” is the name of a built-in page size. Choose another name.</source>
        <translation>“%1” is the name of a built-in page size. Choose another name.</translation>
    </message>
    <message id="PresetExistAlertMsg">
        <source>A preset named “%1” already exists. Replace it?</source>
        <translation>A preset named “%1” already exists. Replace it?</translation>
    </message>
    <message id="ReplaceButtonTitle">
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message id="RemoveExistPresetAlertMsg">
        <source>Remove the preset “%1”?</source>
        <translation>Remove the preset “%1”?</translation>
    </message>
    <message id="RemoveButtonTitle">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="PresetNotExistAlertMsg">
        <source>There is no preset named “%1”.</source>
        <translation>There is no preset named “%1”.</translation>
    </message>
    <message id="PageSizeUnitInches">
        <source>Inches</source>
        <translation>Inches</translation>
    </message>
    <message id="PageSizeUnitCentimeters">
        <source>Centimeters</source>
        <translation>Centimeters</translation>
    </message>
    <message id="PageSizeUnitMillimeters">
        <source>Millimeters</source>
        <translation>Millimeters</translation>
    </message>
    <message id="PageSizeUnitPoints">
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message id="PageSizePresetName">
        <source>Page Size Preset</source>
        <translation>Page Size Preset</translation>
    </message>
    <message id="PresetNameControlCharacters">
        <source>A preset name cannot hold line breaks, tabs, other control characters or characters that are no text.</source>
        <translation>A preset name cannot hold line breaks, tabs, other control characters or characters that are no text.</translation>
    </message>
    <message id="PresetFieldControlCharacters">
        <source>The value “%1” of the preset “%2” holds line breaks, tabs, other control characters or characters that are no text, which the preset file cannot keep.</source>
        <translation>The value “%1” of the preset “%2” holds line breaks, tabs, other control characters or characters that are no text, which the preset file cannot keep.</translation>
    </message>
    <message id="PresetUnitUnknown">
        <source>The preset “%1” has no unit Folivo knows (%2).</source>
        <translation>The preset “%1” has no unit Folivo knows (%2).</translation>
    </message>
    <message id="PresetFileNotWritten">
        <source>The page-size presets could not be saved in “%1”: %2</source>
        <translation>The page-size presets could not be saved in “%1”: %2</translation>
    </message>
    <message id="PresetFolderNotMade">
        <source>its folder could not be made</source>
        <translation>its folder could not be made</translation>
    </message>
    <message id="PresetFileNotSetAside">
        <source>The preset file “%1” cannot be read whole, and a copy of it could not be kept as “%2” (%3). Nothing was changed.</source>
        <translation>The preset file “%1” cannot be read whole, and a copy of it could not be kept as “%2” (%3). Nothing was changed.</translation>
    </message>
    <message id="PresetValueNotANumber">
        <source>the page-size preset '%1' in %2 holds '%3' where a number belongs</source>
        <translation>the page-size preset '%1' in %2 holds '%3' where a number belongs</translation>
    </message>
    <message id="EncryptionNeedsPassword">
        <source>Encryption needs an open password or a permissions password.</source>
        <translation>Encryption needs an open password or a permissions password.</translation>
    </message>
    <message id="PasswordDoesNotFitLevel">
        <source>At this encryption level a password can hold at most 32 characters of the PDF character set (no tabs, line breaks or symbols outside it), and at the AES 256-bit levels at most 127 bytes of UTF-8 (about 40 characters of Chinese, Japanese or Korean). Choose a shorter password or, for other characters, a 256-bit level.</source>
        <translation>At this encryption level a password can hold at most 32 characters of the PDF character set (no tabs, line breaks or symbols outside it), and at the AES 256-bit levels at most 127 bytes of UTF-8 (about 40 characters of Chinese, Japanese or Korean). Choose a shorter password or, for other characters, a 256-bit level.</translation>
    </message>
    <message id="ImproperWidthValue">
        <source>The provided width value "%1" is not proper.</source>
        <translation>The provided width value "%1" is not proper.</translation>
    </message>
    <message id="ImproperHeightValue">
        <source>The provided height value "%1" is not proper.</source>
        <translation>The provided height value "%1" is not proper.</translation>
    </message>
    <message id="ImproperLeftMarginValue">
        <source>The provided left margin value "%1" is not proper.</source>
        <translation>The provided left margin value "%1" is not proper.</translation>
    </message>
    <message id="ImproperTopMarginValue">
        <source>The provided top margin value "%1" is not proper.</source>
        <translation>The provided top margin value "%1" is not proper.</translation>
    </message>
    <message id="ImproperRightMarginValue">
        <source>The provided right margin value "%1" is not proper.</source>
        <translation>The provided right margin value "%1" is not proper.</translation>
    </message>
    <message id="ImproperBottomMarginValue">
        <source>The provided bottom margin value "%1" is not proper.</source>
        <translation>The provided bottom margin value "%1" is not proper.</translation>
    </message>
    <message id="MarginsExceedWidth">
        <source>The provided total of left("%1") and right("%2") margin values are exceeding provided page width.</source>
        <translation>The provided total of left("%1") and right("%2") margin values are exceeding provided page width.</translation>
    </message>
    <message id="MarginsExceedHeight">
        <source>The provided total of top("%1") and bottom("%2") margin values are exceeding provided page height.</source>
        <translation>The provided total of top("%1") and bottom("%2") margin values are exceeding provided page height.</translation>
    </message>
    <message id="PleaseEnterProperValue">
        <source>Please enter proper value</source>
        <translation>Please enter proper value</translation>
    </message>
    <message id="DiscardValueButton">
        <source>Discard Value</source>
        <translation>Discard Value</translation>
    </message>
    <message id="InvalidImageOptionTitle">
        <source>Invalid Image Option</source>
        <translation>Invalid Image Option</translation>
    </message>
    <message id="InvalidDownsamplingMsg">
        <source>Downsampling images value should be greater than 0 dpi. Please enter proper downsampling dpi value</source>
        <translation>Downsampling images value should be greater than 0 dpi. Please enter proper downsampling dpi value</translation>
    </message>
    <message id="InvalidInitialViewTitle">
        <source>Invalid Initial View property</source>
        <translation>Invalid Initial View property</translation>
    </message>
    <message id="InvalidOpenPageMsg">
        <source>Open to page value cannot be blank and should be greater than 0. Please enter proper value</source>
        <translation>Open to page value cannot be blank and should be greater than 0. Please enter proper value</translation>
    </message>
    <message id="AddingSheetAccessibleName">
        <source>Adding files</source>
        <translation>Adding files</translation>
    </message>
    <message id="AddingCancelButton">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="AddingStopping">
        <source>Stopping after the current file…</source>
        <translation>Stopping after the current file…</translation>
    </message>
    <message id="PasswordSheetTitle">
        <source>Password required</source>
        <translation>Password required</translation>
    </message>
    <message id="PasswordSheetRetry">
        <source>That password does not open the file. Try again, or skip the file.</source>
        <translation>That password does not open the file. Try again, or skip the file.</translation>
    </message>
    <message id="PasswordFieldAccessibleName">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="PasswordApplyToAll">
        <source>Apply to all locked files of this addition</source>
        <translation>Apply to all locked files of this addition</translation>
    </message>
    <message id="PasswordUnlockButton">
        <source>Unlock</source>
        <translation>Unlock</translation>
    </message>
    <message id="PasswordSkipButton">
        <source>Skip</source>
        <translation>Skip</translation>
    </message>
    <message id="PasswordCancelButton">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="RefusedFilesListAccessibleName">
        <source>Files not added</source>
        <translation>Files not added</translation>
    </message>
    <message id="RefusedFilesTitle" numerus="yes">
        <source>%n file(s) not added</source>
        <translation>
            <numerusform>%n file was not added</numerusform>
            <numerusform>%n files were not added</numerusform>
        </translation>
    </message>
    <message id="RefusedFilesMsg" numerus="yes">
        <source>Folivo could not add the following file(s):</source>
        <translation>
            <numerusform>Folivo could not add this file:</numerusform>
            <numerusform>Folivo could not add these files:</numerusform>
        </translation>
    </message>
    <message id="ImageOptionsGroupTitle">
        <source>Image Options</source>
        <translation>Image Options</translation>
    </message>
    <message id="PageSetupGroupTitle">
        <source>Page Setup</source>
        <translation>Page Setup</translation>
    </message>
    <message id="InitialViewGroupTitle">
        <source>Initial View</source>
        <translation>Initial View</translation>
    </message>
    <message id="UserInterfaceGroupTitle">
        <source>User Interface</source>
        <translation>User Interface</translation>
    </message>
    <message id="SecurityGroupTitle">
        <source>Security</source>
        <translation>Security</translation>
    </message>
    <message id="MetadataGroupTitle">
        <source>Metadata</source>
        <translation>Metadata</translation>
    </message>
    <message id="DestinationPathGroupTitle">
        <source>Destination Path</source>
        <translation>Destination Path</translation>
    </message>
    <message id="ColorModelLabel">
        <source>Colour model:</source>
        <translation>Colour model:</translation>
    </message>
    <message id="ColorModelRGB">
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message id="ColorModelCMYK">
        <source>CMYK</source>
        <translation>CMYK</translation>
    </message>
    <message id="ColorModelGray">
        <source>Grayscale</source>
        <translation>Grayscale</translation>
    </message>
    <message id="ColorModelKeep">
        <source>Same as each image</source>
        <translation>Same as each image</translation>
    </message>
    <message id="ImageDataLabel">
        <source>Image data:</source>
        <translation>Image data:</translation>
    </message>
    <message id="ImageDataJPEG">
        <source>JPEG at the chosen quality</source>
        <translation>JPEG at the chosen quality</translation>
    </message>
    <message id="ImageDataKeepOriginal">
        <source>Keep original data where possible</source>
        <translation>Keep original data where possible</translation>
    </message>
    <message id="JPEGQualityLabel">
        <source>JPEG quality (%1 %):</source>
        <translation>JPEG quality (%1 %):</translation>
    </message>
    <message id="PageSizeOptionLabel">
        <source>Page size:</source>
        <translation>Page size:</translation>
    </message>
    <message id="PageSizeFromImage">
        <source>Each page the size of its image</source>
        <translation>Each page the size of its image</translation>
    </message>
    <message id="PageSizeFromPageSetup">
        <source>Pages as in Page Setup</source>
        <translation>Pages as in Page Setup</translation>
    </message>
    <message id="DownsampleCheckBox">
        <source>Reduce the resolution of large images</source>
        <translation>Reduce the resolution of large images</translation>
    </message>
    <message id="DownsampleResolutionLabel">
        <source>Resolution:</source>
        <translation>Resolution:</translation>
    </message>
    <message id="DpiLabel">
        <source>dpi</source>
        <translation>dpi</translation>
    </message>
    <message id="PageSizeLabel">
        <source>Paper:</source>
        <translation>Paper:</translation>
    </message>
    <message id="PageSizeCustom">
        <source>Custom size</source>
        <translation>Custom size</translation>
    </message>
    <message id="AddPresetButton">
        <source>Presets…</source>
        <translation>Presets…</translation>
    </message>
    <message id="UnitLabel">
        <source>Unit:</source>
        <translation>Unit:</translation>
    </message>
    <message id="UnitInches">
        <source>Inches</source>
        <translation>Inches</translation>
    </message>
    <message id="UnitCentimetres">
        <source>Centimetres</source>
        <translation>Centimetres</translation>
    </message>
    <message id="UnitMillimetres">
        <source>Millimetres</source>
        <translation>Millimetres</translation>
    </message>
    <message id="UnitPoints">
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message id="PageWidthLabel">
        <source>Width:</source>
        <translation>Width:</translation>
    </message>
    <message id="PageHeightLabel">
        <source>Height:</source>
        <translation>Height:</translation>
    </message>
    <message id="LeftMarginLabel">
        <source>Left margin:</source>
        <translation>Left margin:</translation>
    </message>
    <message id="TopMarginLabel">
        <source>Top margin:</source>
        <translation>Top margin:</translation>
    </message>
    <message id="RightMarginLabel">
        <source>Right margin:</source>
        <translation>Right margin:</translation>
    </message>
    <message id="BottomMarginLabel">
        <source>Bottom margin:</source>
        <translation>Bottom margin:</translation>
    </message>
    <message id="StepperIncrease">
        <source>Increase %1</source>
        <translation>Increase %1</translation>
    </message>
    <message id="StepperDecrease">
        <source>Decrease %1</source>
        <translation>Decrease %1</translation>
    </message>
    <message id="OrientationLabel">
        <source>Orientation:</source>
        <translation>Orientation:</translation>
    </message>
    <message id="OrientationPortrait">
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message id="OrientationLandscape">
        <source>Landscape</source>
        <translation>Landscape</translation>
    </message>
    <message id="CenterHorizontally">
        <source>Centre horizontally</source>
        <translation>Centre horizontally</translation>
    </message>
    <message id="CenterVertically">
        <source>Centre vertically</source>
        <translation>Centre vertically</translation>
    </message>
    <message id="NavigationTabLabel">
        <source>Show:</source>
        <translation>Show:</translation>
    </message>
    <message id="NavigationPageOnly">
        <source>Page only</source>
        <translation>Page only</translation>
    </message>
    <message id="NavigationBookmarks">
        <source>Bookmarks panel and page</source>
        <translation>Bookmarks panel and page</translation>
    </message>
    <message id="NavigationPages">
        <source>Pages panel and page</source>
        <translation>Pages panel and page</translation>
    </message>
    <message id="NavigationAttachments">
        <source>Attachments panel and page</source>
        <translation>Attachments panel and page</translation>
    </message>
    <message id="NavigationLayers">
        <source>Layers panel and page</source>
        <translation>Layers panel and page</translation>
    </message>
    <message id="NavigationFullScreen">
        <source>Full screen</source>
        <translation>Full screen</translation>
    </message>
    <message id="PageLayoutLabel">
        <source>Page layout:</source>
        <translation>Page layout:</translation>
    </message>
    <message id="LayoutDefault">
        <source>Viewer's default</source>
        <translation>Viewer's default</translation>
    </message>
    <message id="LayoutSinglePage">
        <source>Single page</source>
        <translation>Single page</translation>
    </message>
    <message id="LayoutOneColumn">
        <source>Single page continuous</source>
        <translation>Single page continuous</translation>
    </message>
    <message id="LayoutTwoPagesOddLeft">
        <source>Two pages, odd pages left</source>
        <translation>Two pages, odd pages left</translation>
    </message>
    <message id="LayoutTwoColumnsOddLeft">
        <source>Two pages continuous, odd pages left</source>
        <translation>Two pages continuous, odd pages left</translation>
    </message>
    <message id="LayoutTwoPagesOddRight">
        <source>Two pages, odd pages right</source>
        <translation>Two pages, odd pages right</translation>
    </message>
    <message id="LayoutTwoColumnsOddRight">
        <source>Two pages continuous, odd pages right</source>
        <translation>Two pages continuous, odd pages right</translation>
    </message>
    <message id="MagnificationLabel">
        <source>Magnification:</source>
        <translation>Magnification:</translation>
    </message>
    <message id="MagnificationDefault">
        <source>Viewer's default</source>
        <translation>Viewer's default</translation>
    </message>
    <message id="MagnificationActualSize">
        <source>Actual size</source>
        <translation>Actual size</translation>
    </message>
    <message id="MagnificationFitPage">
        <source>Fit page</source>
        <translation>Fit page</translation>
    </message>
    <message id="MagnificationFitWidth">
        <source>Fit width</source>
        <translation>Fit width</translation>
    </message>
    <message id="MagnificationFitHeight">
        <source>Fit height</source>
        <translation>Fit height</translation>
    </message>
    <message id="MagnificationFitVisible">
        <source>Fit visible</source>
        <translation>Fit visible</translation>
    </message>
    <message id="OpenPageLabel">
        <source>Open to page:</source>
        <translation>Open to page:</translation>
    </message>
    <message id="WindowOptionsBox">
        <source>Window</source>
        <translation>Window</translation>
    </message>
    <message id="ResizeWindowToPage">
        <source>Resize the window to the first page</source>
        <translation>Resize the window to the first page</translation>
    </message>
    <message id="CenterWindowOnScreen">
        <source>Centre the window on the screen</source>
        <translation>Centre the window on the screen</translation>
    </message>
    <message id="OpenInFullScreen">
        <source>Open in full screen mode</source>
        <translation>Open in full screen mode</translation>
    </message>
    <message id="DisplayDocumentTitle">
        <source>Show the document title, not the file name</source>
        <translation>Show the document title, not the file name</translation>
    </message>
    <message id="ViewerOptionsBox">
        <source>Viewer</source>
        <translation>Viewer</translation>
    </message>
    <message id="HideMenuBar">
        <source>Hide the menu bar</source>
        <translation>Hide the menu bar</translation>
    </message>
    <message id="HideToolbars">
        <source>Hide the toolbars</source>
        <translation>Hide the toolbars</translation>
    </message>
    <message id="HideWindowControls">
        <source>Hide the window controls</source>
        <translation>Hide the window controls</translation>
    </message>
    <message id="HiddenControlsNote">
        <source>With the toolbars and the window controls hidden, the menu bar stays so readers can still reach every command.</source>
        <translation>With the toolbars and the window controls hidden, the menu bar stays so readers can still reach every command.</translation>
    </message>
    <message id="EncryptionLevelLabel">
        <source>Encryption:</source>
        <translation>Encryption:</translation>
    </message>
    <message id="EncryptionNone">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="EncryptionRC4128">
        <source>128-bit RC4 (old readers)</source>
        <translation>128-bit RC4 (old readers)</translation>
    </message>
    <message id="EncryptionAES128">
        <source>128-bit AES</source>
        <translation>128-bit AES</translation>
    </message>
    <message id="EncryptionAES256R5">
        <source>256-bit AES (revision 5)</source>
        <translation>256-bit AES (revision 5)</translation>
    </message>
    <message id="EncryptionAES256">
        <source>256-bit AES</source>
        <translation>256-bit AES</translation>
    </message>
    <message id="RequireOpenPassword">
        <source>Require a password to open the document</source>
        <translation>Require a password to open the document</translation>
    </message>
    <message id="OpenPasswordLabel">
        <source>Open password:</source>
        <translation>Open password:</translation>
    </message>
    <message id="RequirePermissionsPassword">
        <source>Restrict printing and changes with a permissions password</source>
        <translation>Restrict printing and changes with a permissions password</translation>
    </message>
    <message id="PermissionsPasswordLabel">
        <source>Permissions password:</source>
        <translation>Permissions password:</translation>
    </message>
    <message id="PrintingLabel">
        <source>Printing allowed:</source>
        <translation>Printing allowed:</translation>
    </message>
    <message id="PrintingNone">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="PrintingLow">
        <source>Low resolution</source>
        <translation>Low resolution</translation>
    </message>
    <message id="PrintingHigh">
        <source>High resolution</source>
        <translation>High resolution</translation>
    </message>
    <message id="ChangesLabel">
        <source>Changes allowed:</source>
        <translation>Changes allowed:</translation>
    </message>
    <message id="ChangesNone">
        <source>None</source>
        <translation>None</translation>
    </message>
    <message id="ChangesForms">
        <source>Filling in forms and signing</source>
        <translation>Filling in forms and signing</translation>
    </message>
    <message id="ChangesAnnotate">
        <source>Commenting, filling in forms and signing</source>
        <translation>Commenting, filling in forms and signing</translation>
    </message>
    <message id="ChangesAssembly">
        <source>Inserting, deleting and rotating pages</source>
        <translation>Inserting, deleting and rotating pages</translation>
    </message>
    <message id="ChangesAny">
        <source>Any except extracting pages</source>
        <translation>Any except extracting pages</translation>
    </message>
    <message id="AllowExtraction">
        <source>Allow copying of text and images</source>
        <translation>Allow copying of text and images</translation>
    </message>
    <message id="AllowAccessibility">
        <source>Allow screen readers to read the text</source>
        <translation>Allow screen readers to read the text</translation>
    </message>
    <message id="AccessibilityAlwaysAllowedNote">
        <source>Readers always let screen readers read the text of a file encrypted at this level.</source>
        <translation>Readers always let screen readers read the text of a file encrypted at this level.</translation>
    </message>
    <message id="MetadataReadable">
        <source>Leave the metadata readable (not encrypted)</source>
        <translation>Leave the metadata readable (not encrypted)</translation>
    </message>
    <message id="MetadataTitleLabel">
        <source>Title:</source>
        <translation>Title:</translation>
    </message>
    <message id="MetadataAuthorLabel">
        <source>Author:</source>
        <translation>Author:</translation>
    </message>
    <message id="MetadataSubjectLabel">
        <source>Subject:</source>
        <translation>Subject:</translation>
    </message>
    <message id="MetadataKeywordsLabel">
        <source>Keywords:</source>
        <translation>Keywords:</translation>
    </message>
    <message id="OverrideMetadataCheckBox">
        <source>Replace the metadata of PDF sources too</source>
        <translation>Replace the metadata of PDF sources too</translation>
    </message>
    <message id="DestinationAsk">
        <source>Ask for a folder at every export</source>
        <translation>Ask for a folder at every export</translation>
    </message>
    <message id="DestinationFixedFolder">
        <source>Always this folder:</source>
        <translation>Always this folder:</translation>
    </message>
    <message id="DestinationBeside">
        <source>Beside each source</source>
        <translation>Beside each source</translation>
    </message>
    <message id="SetDestinationButton">
        <source>Set…</source>
        <translation>Set…</translation>
    </message>
    <message id="OpenDestinationButton">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message id="DropFolderHere">
        <source>Drop a folder here to export to it</source>
        <translation>Drop a folder here to export to it</translation>
    </message>
    <message id="NoDestinationFolder">
        <source>No folder chosen</source>
        <translation>No folder chosen</translation>
    </message>
    <message id="MaintainDirCheckBox">
        <source>Recreate the folder tree of added folders</source>
        <translation>Recreate the folder tree of added folders</translation>
    </message>
    <message id="OverwriteExistingCheckBox">
        <source>Overwrite existing files</source>
        <translation>Overwrite existing files</translation>
    </message>
    <message id="KeepExtensionCheckBox">
        <source>Keep the source's extension in the file name</source>
        <translation>Keep the source's extension in the file name</translation>
    </message>
    <message id="DoNotShowSuccessAlertCheckBox">
        <source>Do not tell me when an export succeeds</source>
        <translation>Do not tell me when an export succeeds</translation>
    </message>
    <message id="PreserveAccessDateCheckBox">
        <source>Give each PDF its source's last access date</source>
        <translation>Give each PDF its source's last access date</translation>
    </message>
    <message id="PreserveModificationDateCheckBox">
        <source>and its source's modification date</source>
        <translation>and its source's modification date</translation>
    </message>
    <message id="PresetDialogTitle">
        <source>Page Size Presets</source>
        <translation>Page Size Presets</translation>
    </message>
    <message id="PresetNameLabel">
        <source>Preset name:</source>
        <translation>Preset name:</translation>
    </message>
    <message id="SavePresetButton">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="ProgressSheetTitle">
        <source>Exporting</source>
        <translation>Exporting</translation>
    </message>
    <message id="ProgressOverallAccessibleName">
        <source>Export progress</source>
        <translation>Export progress</translation>
    </message>
    <message id="ProgressStepAccessibleName">
        <source>Progress of the current file</source>
        <translation>Progress of the current file</translation>
    </message>
    <message id="MergeBookmarksCheckBox">
        <source>Keep the bookmarks of the PDFs</source>
        <translation>Keep the bookmarks of the PDFs</translation>
    </message>
    <message id="GroupBookmarksCheckBox">
        <source>Group each file's bookmarks under its name</source>
        <translation>Group each file's bookmarks under its name</translation>
    </message>
    <message id="PdfFileFilter">
        <source>PDF documents (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message id="MergedOutputIsSourceTitle">
        <source>“%1” is one of the files being merged.</source>
        <translation>“%1” is one of the files being merged.</translation>
    </message>
    <message id="MergedOutputIsSourceMsg">
        <source>The merged PDF cannot replace a file it is made from (%1). Choose another name.</source>
        <translation>The merged PDF cannot replace a file it is made from (%1). Choose another name.</translation>
    </message>
    <message id="FailureLogAccessibleName">
        <source>Files that could not be exported</source>
        <translation>Files that could not be exported</translation>
    </message>
    <message id="NoKeyStoreTitle">
        <source>Passwords are not kept</source>
        <translation>Passwords are not kept</translation>
    </message>
    <message id="NoKeyStoreMsg">
        <source>No key store (such as GNOME Keyring or KWallet) answered, so Folivo does not keep the document passwords between runs and never writes them into a file. Type them again after a restart.</source>
        <translation>No key store (such as GNOME Keyring or KWallet) answered, so Folivo does not keep the document passwords between runs and never writes them into a file. Type them again after a restart.</translation>
    </message>
    <message id="PasswordsNotKeptNote">
        <source>No key store answered: these passwords are forgotten when Folivo quits.</source>
        <translation>No key store answered: these passwords are forgotten when Folivo quits.</translation>
    </message>
    <message id="SettingsUnreadableTitle">
        <source>The settings could not be read</source>
        <translation>The settings could not be read</translation>
    </message>
    <message id="SettingsSetAsideMsg">
        <source>The settings file %1 is damaged or is not a settings file. Folivo kept it unchanged as %2 and starts with its default settings.</source>
        <translation>The settings file %1 is damaged or is not a settings file. Folivo kept it unchanged as %2 and starts with its default settings.</translation>
    </message>
    <message id="SettingsNotSetAsideMsg">
        <source>The settings file %1 is damaged or is not a settings file, and it could not be moved aside: %2. Folivo starts with its default settings and leaves the file as it is, so what you change now is not kept.</source>
        <translation>The settings file %1 is damaged or is not a settings file, and it could not be moved aside: %2. Folivo starts with its default settings and leaves the file as it is, so what you change now is not kept.</translation>
    </message>
</context>
</TS>
