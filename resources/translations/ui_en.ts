<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>folivo</name>
    <message id="FileMenuTitle">
        <source>&amp;File</source>
        <translation>&amp;File</translation>
    </message>
    <message id="EditMenuTitle">
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message id="ArrangeMenuTitle">
        <source>&amp;Arrange</source>
        <translation>&amp;Arrange</translation>
    </message>
    <message id="HelpMenuTitle">
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message id="AddFilesMenuItem">
        <source>&amp;Add Files…</source>
        <translation>&amp;Add Files…</translation>
    </message>
    <message id="ConvertMenuItem">
        <source>&amp;Convert</source>
        <translation>&amp;Convert</translation>
    </message>
    <message id="ConvertAllMenuItem">
        <source>Convert A&amp;ll</source>
        <translation>Convert A&amp;ll</translation>
    </message>
    <message id="SelectAllMenuItem">
        <source>Select &amp;All</source>
        <translation>Select &amp;All</translation>
    </message>
    <message id="RemoveMenuItem">
        <source>&amp;Remove</source>
        <translation>&amp;Remove</translation>
    </message>
    <message id="RemoveAllMenuItem">
        <source>Remove A&amp;ll</source>
        <translation>Remove A&amp;ll</translation>
    </message>
    <message id="RotateLeftMenuItem">
        <source>Rotate &amp;Left</source>
        <translation>Rotate &amp;Left</translation>
    </message>
    <message id="RotateRightMenuItem">
        <source>Rotate &amp;Right</source>
        <translation>Rotate &amp;Right</translation>
    </message>
    <message id="MoveTopMenuItem">
        <source>Move to &amp;Top</source>
        <translation>Move to &amp;Top</translation>
    </message>
    <message id="MoveUpMenuItem">
        <source>Move &amp;Up</source>
        <translation>Move &amp;Up</translation>
    </message>
    <message id="MoveDownMenuItem">
        <source>Move &amp;Down</source>
        <translation>Move &amp;Down</translation>
    </message>
    <message id="MoveBottomMenuItem">
        <source>Move to &amp;Bottom</source>
        <translation>Move to &amp;Bottom</translation>
    </message>
    <message id="EditionAboutMenuTitle">
        <source>&amp;About Folivo</source>
        <translation>&amp;About Folivo</translation>
    </message>
    <message id="EditionQuitMenuTitle">
        <source>&amp;Quit Folivo</source>
        <translation>&amp;Quit Folivo</translation>
    </message>
    <message id="EditionHelpMenuTitle">
        <source>Folivo &amp;User Manual</source>
        <translation>Folivo &amp;User Manual</translation>
    </message>
    <message id="AddToolbarLabel">
        <source>Add</source>
        <translation>Add</translation>
    </message>
    <message id="AddToolbarToolTip">
        <source>Add files or folders to the list</source>
        <translation>Add files or folders to the list</translation>
    </message>
    <message id="RemoveToolbarLabel">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="RemoveToolbarToolTip">
        <source>Remove the selected files from the list</source>
        <translation>Remove the selected files from the list</translation>
    </message>
    <message id="RemoveAllToolbarLabel">
        <source>Remove All</source>
        <translation>Remove All</translation>
    </message>
    <message id="RemoveAllToolbarToolTip">
        <source>Remove every file from the list</source>
        <translation>Remove every file from the list</translation>
    </message>
    <message id="MoveToolbarLabel">
        <source>Move</source>
        <translation>Move</translation>
    </message>
    <message id="MoveTopToolTip">
        <source>Move the selected files to the top</source>
        <translation>Move the selected files to the top</translation>
    </message>
    <message id="MoveUpToolTip">
        <source>Move the selected files up</source>
        <translation>Move the selected files up</translation>
    </message>
    <message id="MoveDownToolTip">
        <source>Move the selected files down</source>
        <translation>Move the selected files down</translation>
    </message>
    <message id="MoveBottomToolTip">
        <source>Move the selected files to the bottom</source>
        <translation>Move the selected files to the bottom</translation>
    </message>
    <message id="RotateToolbarLabel">
        <source>Rotate</source>
        <translation>Rotate</translation>
    </message>
    <message id="RotateLeftToolTip">
        <source>Rotate the selected files a quarter turn to the left</source>
        <translation>Rotate the selected files a quarter turn to the left</translation>
    </message>
    <message id="RotateRightToolTip">
        <source>Rotate the selected files a quarter turn to the right</source>
        <translation>Rotate the selected files a quarter turn to the right</translation>
    </message>
    <message id="ConvertToolbarLabel">
        <source>Convert</source>
        <translation>Convert</translation>
    </message>
    <message id="ConvertToolbarToolTip">
        <source>Convert the selected files to PDF</source>
        <translation>Convert the selected files to PDF</translation>
    </message>
    <message id="ConvertAllToolbarLabel">
        <source>Convert All</source>
        <translation>Convert All</translation>
    </message>
    <message id="ConvertAllToolbarToolTip">
        <source>Convert every file in the list to PDF</source>
        <translation>Convert every file in the list to PDF</translation>
    </message>
    <message id="HelpToolbarLabel">
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message id="HelpToolbarToolTip">
        <source>Open the user manual</source>
        <translation>Open the user manual</translation>
    </message>
    <message id="SourceListAccessibleName">
        <source>Files to convert</source>
        <translation>Files to convert</translation>
    </message>
    <message id="IndexColumnTitle">
        <source>#</source>
        <translation>#</translation>
    </message>
    <message id="IconColumnTitle">
        <source>Preview</source>
        <translation>Preview</translation>
    </message>
    <message id="FilePathColumnTitle">
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="EmptySourceListHint">
        <source>No files yet. Add images and PDF files with the Add button, by dropping them here, or by starting Folivo with them: folivo FILE…</source>
        <translation>No files yet. Add images and PDF files with the Add button, by dropping them here, or by starting Folivo with them: folivo FILE…</translation>
    </message>
    <message id="KindColumnTitle">
        <source>Kind</source>
        <translation>Kind</translation>
    </message>
    <message id="AngleColumnTitle">
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message id="SizeColumnTitle">
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="PageCountColumnTitle">
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message id="MergeCheckBoxTitle">
        <source>Merge all files into one PDF</source>
        <translation>Merge all files into one PDF</translation>
    </message>
    <message id="AddRecursiveCheckBoxTitle">
        <source>Include files in subfolders</source>
        <translation>Include files in subfolders</translation>
    </message>
    <message id="UserManualMissingTitle">
        <source>The user manual could not be found.</source>
        <translation>The user manual could not be found.</translation>
    </message>
    <message id="UserManualMissingMsg">
        <source>Folivo looked for it at “%1”. Installing Folivo again restores it.</source>
        <translation>Folivo looked for it at “%1”. Installing Folivo again restores it.</translation>
    </message>
    <message id="UserManualOpenFailedTitle">
        <source>The user manual could not be opened.</source>
        <translation>The user manual could not be opened.</translation>
    </message>
    <message id="UserManualOpenFailedMsg">
        <source>No application could open “%1”. Open that file in a web browser.</source>
        <translation>No application could open “%1”. Open that file in a web browser.</translation>
    </message>
    <message id="AboutVersionText">
        <source>Version %1 (build %2)</source>
        <translation>Version %1 (build %2)</translation>
    </message>
    <message id="AboutDescription">
        <source>Turns images and PDF files into finished PDF documents.</source>
        <translation>Turns images and PDF files into finished PDF documents.</translation>
    </message>
    <message id="StartProblemsTitle">
        <source>Some images cannot be read</source>
        <translation>Some images cannot be read</translation>
    </message>
    <message id="NothingOpenedTitle">
        <source>No program could open “%1”.</source>
        <translation>No program could open “%1”.</translation>
    </message>
    <message id="NoPdfViewerMsg">
        <source>No PDF viewer is set up on this computer. The PDF is saved as “%1”.</source>
        <translation>No PDF viewer is set up on this computer. The PDF is saved as “%1”.</translation>
    </message>
    <message id="NoFolderOpenerMsg">
        <source>No file manager is set up on this computer. The PDF files are saved in “%1”.</source>
        <translation>No file manager is set up on this computer. The PDF files are saved in “%1”.</translation>
    </message>
    <message id="CopyPathButton">
        <source>Copy Path</source>
        <translation>Copy Path</translation>
    </message>
    <message id="ShowInFolderButton">
        <source>Show in Folder</source>
        <translation>Show in Folder</translation>
    </message>
    <message id="ShowInFileManagerButton">
        <source>Show in File Manager</source>
        <translation>Show in File Manager</translation>
    </message>
</context>
</TS>
