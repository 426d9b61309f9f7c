<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>folivo</name>
    <message id="CliHelpOutput">
        <source>write every page of every SOURCE, in order, into FILE.pdf</source>
        <translation>write every page of every SOURCE, in order, into FILE.pdf</translation>
    </message>
    <message id="CliHelpDest">
        <source>write one PDF per SOURCE into the folder DIR (made when missing), named after the source; an existing file is kept unless --overwrite</source>
        <translation>write one PDF per SOURCE into the folder DIR (made when missing), named after the source; an existing file is kept unless --overwrite</translation>
    </message>
    <message id="CliHelpBeside">
        <source>write one PDF per SOURCE into the source's own folder, replacing a PDF of the same name there</source>
        <translation>write one PDF per SOURCE into the source's own folder, replacing a PDF of the same name there</translation>
    </message>
    <message id="CliHelpRecursive">
        <source>take the files of the subfolders of a folder SOURCE too</source>
        <translation>take the files of the subfolders of a folder SOURCE too</translation>
    </message>
    <message id="CliHelpRotate">
        <source>turn the sources after it clockwise by ANGLE degrees (a multiple of 90), until the next --rotate</source>
        <translation>turn the sources after it clockwise by ANGLE degrees (a multiple of 90), until the next --rotate</translation>
    </message>
    <message id="CliHelpPasswordFile">
        <source>passwords to try on locked source PDFs, one a line</source>
        <translation>passwords to try on locked source PDFs, one a line</translation>
    </message>
    <message id="CliHelpMergeBookmarks">
        <source>keep the bookmarks of the merged sources</source>
        <translation>keep the bookmarks of the merged sources</translation>
    </message>
    <message id="CliHelpGroupBookmarks">
        <source>add a bookmark per source, holding its own bookmarks</source>
        <translation>add a bookmark per source, holding its own bookmarks</translation>
    </message>
    <message id="CliHelpIdentify">
        <source>show what Folivo makes of each FILE instead of converting</source>
        <translation>show what Folivo makes of each FILE instead of converting</translation>
    </message>
    <message id="CliHelpSettings">
        <source>start from the options the desktop application saved, then apply the flags</source>
        <translation>start from the options the desktop application saved, then apply the flags</translation>
    </message>
    <message id="CliHelpProgress">
        <source>progress bar on standard error: auto (on a terminal, the default), bar or none</source>
        <translation>progress bar on standard error: auto (on a terminal, the default), bar or none</translation>
    </message>
    <message id="CliHelpJson">
        <source>print one JSON document on standard output</source>
        <translation>print one JSON document on standard output</translation>
    </message>
    <message id="CliHelpQuiet">
        <source>show no progress (warnings and errors still go to standard error)</source>
        <translation>show no progress (warnings and errors still go to standard error)</translation>
    </message>
    <message id="CliHelpVerbose">
        <source>name every file written on standard error</source>
        <translation>name every file written on standard error</translation>
    </message>
    <message id="CliHelpHelp">
        <source>show this help and exit</source>
        <translation>show this help and exit</translation>
    </message>
    <message id="CliHelpVersion">
        <source>show the version and exit</source>
        <translation>show the version and exit</translation>
    </message>
    <message id="CliOutputNeedsName">
        <source>--output needs a file name</source>
        <translation>--output needs a file name</translation>
    </message>
    <message id="CliDestNeedsName">
        <source>--dest needs a folder name</source>
        <translation>--dest needs a folder name</translation>
    </message>
    <message id="CliExpectQuarterTurn">
        <source>a multiple of 90 degrees</source>
        <translation>a multiple of 90 degrees</translation>
    </message>
    <message id="CliHelpCompletion">
        <source>print the completion script for SHELL (bash or zsh) and exit</source>
        <translation>print the completion script for SHELL (bash or zsh) and exit</translation>
    </message>
    <message id="CliExpectShell">
        <source>bash or zsh</source>
        <translation>bash or zsh</translation>
    </message>
    <message id="CliExpectProgress">
        <source>auto, bar or none</source>
        <translation>auto, bar or none</translation>
    </message>
    <message id="CliUnknownOption">
        <source>unknown option '%1'</source>
        <translation>unknown option '%1'</translation>
    </message>
    <message id="CliOptionNeedsValue">
        <source>option '%1' needs a value (%2)</source>
        <translation>option '%1' needs a value (%2)</translation>
    </message>
    <message id="CliOptionTakesNoValue">
        <source>option '%1' takes no value</source>
        <translation>option '%1' takes no value</translation>
    </message>
    <message id="CliTreeNeedsDest">
        <source>--keep-tree and --keep-extension name the files of -d DIR; they do not apply to -o or --beside</source>
        <translation>--keep-tree and --keep-extension name the files of -d DIR; they do not apply to -o or --beside</translation>
    </message>
    <message id="CliHelpColor">
        <source>colour model of page images: keep, rgb (the default), cmyk or gray</source>
        <translation>colour model of page images: keep, rgb (the default), cmyk or gray</translation>
    </message>
    <message id="CliHelpImageData">
        <source>page images: jpeg (the default, at --quality) or original (JPEG files as they are where possible, other images lossless)</source>
        <translation>page images: jpeg (the default, at --quality) or original (JPEG files as they are where possible, other images lossless)</translation>
    </message>
    <message id="CliHelpQuality">
        <source>JPEG quality of page images, 0 to 1 (default 0.85)</source>
        <translation>JPEG quality of page images, 0 to 1 (default 0.85)</translation>
    </message>
    <message id="CliHelpPage">
        <source>image: each page takes its image's size (the default); setup: pages of the paper size with margins</source>
        <translation>image: each page takes its image's size (the default); setup: pages of the paper size with margins</translation>
    </message>
    <message id="CliHelpDownsample">
        <source>reduce page images to at most DPI dots per inch (never enlarged)</source>
        <translation>reduce page images to at most DPI dots per inch (never enlarged)</translation>
    </message>
    <message id="CliHelpPaper">
        <source>paper of setup pages: a name listed below (default A4), the name of a page-size preset saved in the window, or width x height in --unit</source>
        <translation>paper of setup pages: a name listed below (default A4), the name of a page-size preset saved in the window, or width x height in --unit</translation>
    </message>
    <message id="CliHelpLandscape">
        <source>turn the paper a quarter: a W x H paper becomes H wide</source>
        <translation>turn the paper a quarter: a W x H paper becomes H wide</translation>
    </message>
    <message id="CliHelpCenter">
        <source>centre pictures on setup pages: h, v or both</source>
        <translation>centre pictures on setup pages: h, v or both</translation>
    </message>
    <message id="CliHelpUnit">
        <source>unit of --paper WxH and --margins: mm (the default), cm, in or pt</source>
        <translation>unit of --paper WxH and --margins: mm (the default), cm, in or pt</translation>
    </message>
    <message id="CliHelpMargins">
        <source>left, top, right and bottom margin in --unit (one number: all four); default: those of the paper</source>
        <translation>left, top, right and bottom margin in --unit (one number: all four); default: those of the paper</translation>
    </message>
    <message id="CliHelpTitle">
        <source>title of the PDF</source>
        <translation>title of the PDF</translation>
    </message>
    <message id="CliHelpAuthor">
        <source>author of the PDF</source>
        <translation>author of the PDF</translation>
    </message>
    <message id="CliHelpSubject">
        <source>subject of the PDF</source>
        <translation>subject of the PDF</translation>
    </message>
    <message id="CliHelpKeywords">
        <source>keywords of the PDF</source>
        <translation>keywords of the PDF</translation>
    </message>
    <message id="CliHelpPageMode">
        <source>what the viewer shows beside the pages: none (the default), outlines, thumbs, attachments, layers or fullscreen</source>
        <translation>what the viewer shows beside the pages: none (the default), outlines, thumbs, attachments, layers or fullscreen</translation>
    </message>
    <message id="CliHelpLayout">
        <source>page layout: single (the default), one-column, two-page-left, two-column-left, two-page-right or two-column-right</source>
        <translation>page layout: single (the default), one-column, two-page-left, two-column-left, two-page-right or two-column-right</translation>
    </message>
    <message id="CliHelpMagnification">
        <source>opening magnification: default, actual, fit, fit-width, fit-height, fit-visible or a percentage from 1 to 6400</source>
        <translation>opening magnification: default, actual, fit, fit-width, fit-height, fit-visible or a percentage from 1 to 6400</translation>
    </message>
    <message id="CliHelpOpenPage">
        <source>open the PDF at page N (default 1)</source>
        <translation>open the PDF at page N (default 1)</translation>
    </message>
    <message id="CliHelpFitWindow">
        <source>fit the viewer's window to the first page</source>
        <translation>fit the viewer's window to the first page</translation>
    </message>
    <message id="CliHelpFullScreen">
        <source>open in full screen</source>
        <translation>open in full screen</translation>
    </message>
    <message id="CliHelpCenterWindow">
        <source>centre the viewer's window on the screen</source>
        <translation>centre the viewer's window on the screen</translation>
    </message>
    <message id="CliHelpShowTitle">
        <source>show the document title instead of the file name</source>
        <translation>show the document title instead of the file name</translation>
    </message>
    <message id="CliHelpHideMenubar">
        <source>hide the viewer's menu bar</source>
        <translation>hide the viewer's menu bar</translation>
    </message>
    <message id="CliHelpHideToolbar">
        <source>hide the viewer's toolbar</source>
        <translation>hide the viewer's toolbar</translation>
    </message>
    <message id="CliHelpHideWindowUi">
        <source>hide the viewer's window controls</source>
        <translation>hide the viewer's window controls</translation>
    </message>
    <message id="CliHelpEncrypt">
        <source>encrypt the PDF: none (the default), rc4-128, aes-128, aes-256-r5 or aes-256; needs a password file below</source>
        <translation>encrypt the PDF: none (the default), rc4-128, aes-128, aes-256-r5 or aes-256; needs a password file below</translation>
    </message>
    <message id="CliHelpPrint">
        <source>with a permissions password, printing allowed: none (the default), low or full</source>
        <translation>with a permissions password, printing allowed: none (the default), low or full</translation>
    </message>
    <message id="CliHelpChanges">
        <source>with a permissions password, changes allowed: none (the default), assembly (insert, delete and turn pages), form (fill in forms and assemble pages), annotate (also comment) or any</source>
        <translation>with a permissions password, changes allowed: none (the default), assembly (insert, delete and turn pages), form (fill in forms and assemble pages), annotate (also comment) or any</translation>
    </message>
    <message id="CliHelpEncryptMetadata">
        <source>encrypt the document metadata too (by default it stays readable)</source>
        <translation>encrypt the document metadata too (by default it stays readable)</translation>
    </message>
    <message id="CliHelpAllowExtract">
        <source>with a permissions password, allow copying text and images (forbidden by default)</source>
        <translation>with a permissions password, allow copying text and images (forbidden by default)</translation>
    </message>
    <message id="CliHelpNoExtract">
        <source>forbid copying text and images (the default with a permissions password)</source>
        <translation>forbid copying text and images (the default with a permissions password)</translation>
    </message>
    <message id="CliHelpAllowAccessibility">
        <source>with a permissions password, allow text extraction for accessibility</source>
        <translation>with a permissions password, allow text extraction for accessibility</translation>
    </message>
    <message id="CliHelpNoAccessibility">
        <source>forbid text extraction for accessibility (readers allow it anyway at every level Folivo writes)</source>
        <translation>forbid text extraction for accessibility (readers allow it anyway at every level Folivo writes)</translation>
    </message>
    <message id="CliHelpOpenPasswordFile">
        <source>require the password on the first line of F to open the PDF</source>
        <translation>require the password on the first line of F to open the PDF</translation>
    </message>
    <message id="CliHelpPermissionsPasswordFile">
        <source>require the password on the first line of F to change the permissions; printing, changes and copying are then forbidden unless --print, --changes and --allow-extract allow them</source>
        <translation>require the password on the first line of F to change the permissions; printing, changes and copying are then forbidden unless --print, --changes and --allow-extract allow them</translation>
    </message>
    <message id="CliHelpKeepTree">
        <source>with -d, keep the subfolders of a folder SOURCE below DIR</source>
        <translation>with -d, keep the subfolders of a folder SOURCE below DIR</translation>
    </message>
    <message id="CliHelpOverwrite">
        <source>with -d, replace an existing PDF of the same name (once the new one is complete)</source>
        <translation>with -d, replace an existing PDF of the same name (once the new one is complete)</translation>
    </message>
    <message id="CliHelpKeepExtension">
        <source>with -d, name each PDF after the whole source name: a.jpg.pdf</source>
        <translation>with -d, name each PDF after the whole source name: a.jpg.pdf</translation>
    </message>
    <message id="CliHelpPreserveDates">
        <source>give each PDF of -d or --beside the modification and access times of its source</source>
        <translation>give each PDF of -d or --beside the modification and access times of its source</translation>
    </message>
    <message id="CliUsage">
        <source>Usage: folivo-cli -o FILE.pdf | -d DIR | --beside [OPTION]... SOURCE...
       folivo-cli --identify [--json] FILE...
Turn images and PDF files into finished PDF documents.</source>
        <translation>Usage: folivo-cli -o FILE.pdf | -d DIR | --beside [OPTION]... SOURCE...
       folivo-cli --identify [--json] FILE...
Turn images and PDF files into finished PDF documents.</translation>
    </message>
    <message id="CliGroupDestination">
        <source>Where the PDFs go:</source>
        <translation>Where the PDFs go:</translation>
    </message>
    <message id="CliGroupSources">
        <source>Sources:</source>
        <translation>Sources:</translation>
    </message>
    <message id="CliGroupImages">
        <source>Images:</source>
        <translation>Images:</translation>
    </message>
    <message id="CliGroupPageSetup">
        <source>Page setup:</source>
        <translation>Page setup:</translation>
    </message>
    <message id="CliGroupMetadata">
        <source>Document information (replaces that of the sources):</source>
        <translation>Document information (replaces that of the sources):</translation>
    </message>
    <message id="CliGroupView">
        <source>How a viewer opens the PDF:</source>
        <translation>How a viewer opens the PDF:</translation>
    </message>
    <message id="CliGroupSecurity">
        <source>Encryption and permissions:</source>
        <translation>Encryption and permissions:</translation>
    </message>
    <message id="CliGroupProgram">
        <source>Program:</source>
        <translation>Program:</translation>
    </message>
    <message id="CliPaperNames">
        <source>Paper names for --paper (width x height in millimetres; the case, spaces and hyphens
do not matter):</source>
        <translation>Paper names for --paper (width x height in millimetres; the case, spaces and hyphens
do not matter):</translation>
    </message>
    <message id="CliPaperPresets">
        <source>Page-size presets saved in the Page Setup panel of the window are taken by name too, in their
own unit (exact name first, then ignoring case), from
  %1</source>
        <translation>Page-size presets saved in the Page Setup panel of the window are taken by name too, in their
own unit (exact name first, then ignoring case), from
  %1</translation>
    </message>
    <message id="CliExitStatus">
        <source>Exit status: 0 all written, 1 some sources failed or were skipped,
2 nothing written, 64 usage or option error, 130 interrupted.</source>
        <translation>Exit status: 0 all written, 1 some sources failed or were skipped,
2 nothing written, 64 usage or option error, 130 interrupted.</translation>
    </message>
    <message id="CliSeeFlag">
        <source>(see %1)</source>
        <translation>(see %1)</translation>
    </message>
    <message id="CliNoDestination">
        <source>no output given: name the PDF to write with -o FILE.pdf, the folder for one PDF per source with -d DIR, or write each PDF beside its source with --beside</source>
        <translation>no output given: name the PDF to write with -o FILE.pdf, the folder for one PDF per source with -d DIR, or write each PDF beside its source with --beside</translation>
    </message>
    <message id="CliDestinationsExclude">
        <source>-o, -d and --beside exclude each other: merge into one file, or write one file per source into one folder or beside each source</source>
        <translation>-o, -d and --beside exclude each other: merge into one file, or write one file per source into one folder or beside each source</translation>
    </message>
    <message id="CliNoSource">
        <source>no source given</source>
        <translation>no source given</translation>
    </message>
    <message id="CliOutputIsFolder">
        <source>%1 is a folder; -o names the PDF file</source>
        <translation>%1 is a folder; -o names the PDF file</translation>
    </message>
    <message id="CliDestIsFile">
        <source>%1 is not a folder; -d names a folder</source>
        <translation>%1 is not a folder; -d names a folder</translation>
    </message>
    <message id="CliOutputIsSource">
        <source>the output %1 is also a source; choose another output file</source>
        <translation>the output %1 is also a source; choose another output file</translation>
    </message>
    <message id="CliWarning">
        <source>warning: %1</source>
        <translation>warning: %1</translation>
    </message>
    <message id="CliAccessibilityAlwaysAllowed">
        <source>--no-accessibility has no effect: the PDF library always lets accessibility tools extract text at these encryption levels</source>
        <translation>--no-accessibility has no effect: the PDF library always lets accessibility tools extract text at these encryption levels</translation>
    </message>
    <message id="CliNothingWritten">
        <source>nothing was written</source>
        <translation>nothing was written</translation>
    </message>
    <message id="CliTargetNotWritten">
        <source>%1 was not written</source>
        <translation>%1 was not written</translation>
    </message>
    <message id="CliAddingCancelled">
        <source>adding the sources was cancelled; %1</source>
        <translation>adding the sources was cancelled; %1</translation>
    </message>
    <message id="CliFolderHoldsNothing">
        <source>holds no image or PDF file to convert</source>
        <translation>holds no image or PDF file to convert</translation>
    </message>
    <message id="CliNothingToConvert">
        <source>nothing to convert; %1</source>
        <translation>nothing to convert; %1</translation>
    </message>
    <message id="CliCannotMakeFolder">
        <source>could not make the folder %1</source>
        <translation>could not make the folder %1</translation>
    </message>
    <message id="CliWrote">
        <source>wrote %1</source>
        <translation>wrote %1</translation>
    </message>
    <message id="CliInterrupted">
        <source>interrupted; %1</source>
        <translation>interrupted; %1</translation>
    </message>
    <message id="CliInterruptedAfter">
        <source>interrupted after %1 of %2 files</source>
        <translation>interrupted after %1 of %2 files</translation>
    </message>
    <message id="CliInterruptedAfterWriting">
        <source>interrupted after %1 was written</source>
        <translation>interrupted after %1 was written</translation>
    </message>
    <message id="CliNoPage">
        <source>no source gave a page; %1</source>
        <translation>no source gave a page; %1</translation>
    </message>
    <message id="CliPasswordFileTooLarge">
        <source>the password file '%1' is larger than %2 KiB, more than a list of passwords can be</source>
        <translation>the password file '%1' is larger than %2 KiB, more than a list of passwords can be</translation>
    </message>
    <message id="CliPasswordAsk">
        <source>'%1' is locked. Password (empty line: skip this file, :cancel or Ctrl-D: stop adding):</source>
        <translation>'%1' is locked. Password (empty line: skip this file, :cancel or Ctrl-D: stop adding):</translation>
    </message>
    <message id="CliPasswordWrongAsk">
        <source>wrong password for '%1'. Password (empty line: skip this file, :cancel or Ctrl-D: stop adding):</source>
        <translation>wrong password for '%1'. Password (empty line: skip this file, :cancel or Ctrl-D: stop adding):</translation>
    </message>
    <message id="CliApplyToAllAsk">
        <source>apply to all locked files? [y/N]</source>
        <translation>apply to all locked files? [y/N]</translation>
    </message>
    <message id="CliVersion">
        <source>folivo-cli %1 (build %2)</source>
        <translation>folivo-cli %1 (build %2)</translation>
    </message>
    <message id="CliTryHelp">
        <source>Try 'folivo-cli --help' for more information.</source>
        <translation>Try 'folivo-cli --help' for more information.</translation>
    </message>
    <message id="IdentifyWebPFallback">
        <source>libwebp (the WebP reader refused the file)</source>
        <translation>libwebp (the WebP reader refused the file)</translation>
    </message>
    <message id="IdentifyLibvipsLoader">
        <source>libvips %1</source>
        <translation>libvips %1</translation>
    </message>
    <message id="IdentifyNamedButUnreadable">
        <source>it is named as %1, but Folivo cannot read it as one</source>
        <translation>it is named as %1, but Folivo cannot read it as one</translation>
    </message>
    <message id="IdentifyDoesNotDecode">
        <source>its image data cannot be decoded (damaged, truncated or unsupported)</source>
        <translation>its image data cannot be decoded (damaged, truncated or unsupported)</translation>
    </message>
    <message id="IdentifyDataEndsEarly">
        <source>its image data ends early (the file is incomplete or damaged)</source>
        <translation>its image data ends early (the file is incomplete or damaged)</translation>
    </message>
    <message id="IdentifyNoSuchFile">
        <source>no such file</source>
        <translation>no such file</translation>
    </message>
    <message id="IdentifyFolder">
        <source>it is a folder</source>
        <translation>it is a folder</translation>
    </message>
    <message id="IdentifyNotRegular">
        <source>it is not a regular file</source>
        <translation>it is not a regular file</translation>
    </message>
    <message id="IdentifyUnreadable">
        <source>it cannot be read (permission denied)</source>
        <translation>it cannot be read (permission denied)</translation>
    </message>
    <message id="IdentifyEmpty">
        <source>the file is empty</source>
        <translation>the file is empty</translation>
    </message>
    <message id="IdentifyNotConvertible">
        <source>not an image or PDF document that Folivo can read</source>
        <translation>not an image or PDF document that Folivo can read</translation>
    </message>
    <message id="IdentifyCannotConvertFile">
        <source>%1: cannot convert: %2</source>
        <translation>%1: cannot convert: %2</translation>
    </message>
    <message id="IdentifyKind">
        <source>kind: %1</source>
        <translation>kind: %1</translation>
    </message>
    <message id="IdentifyPdfAsItIs">
        <source>passed to the finishing step as it is</source>
        <translation>passed to the finishing step as it is</translation>
    </message>
    <message id="IdentifyReadBy">
        <source>read by: %1</source>
        <translation>read by: %1</translation>
    </message>
    <message id="IdentifyRepresentations">
        <source>representations: %1</source>
        <translation>representations: %1</translation>
    </message>
    <message id="IdentifyNoHeader">
        <source>header cannot be read</source>
        <translation>header cannot be read</translation>
    </message>
    <message id="IdentifySizes">
        <source>%1 x %2 px, %3 x %4 pt, %5 x %6 dpi</source>
        <translation>%1 x %2 px, %3 x %4 pt, %5 x %6 dpi</translation>
    </message>
    <message id="IdentifyOrientation">
        <source>, orientation %1 (points as shown upright)</source>
        <translation>, orientation %1 (points as shown upright)</translation>
    </message>
    <message id="IdentifyCannotDecode">
        <source>, cannot be decoded</source>
        <translation>, cannot be decoded</translation>
    </message>
    <message id="IdentifyCannotDecodeEndsEarly">
        <source>, image data ends early</source>
        <translation>, image data ends early</translation>
    </message>
    <message id="IdentifyCannotConvert">
        <source>cannot convert: %1</source>
        <translation>cannot convert: %1</translation>
    </message>
    <message id="IdentifyNeedsFile">
        <source>--identify needs at least one file</source>
        <translation>--identify needs at least one file</translation>
    </message>
    <message id="CliOutputFolderMissing">
        <source>the folder %1 of the output does not exist</source>
        <translation>the folder %1 of the output does not exist</translation>
    </message>
    <message id="IdentifyRefusedFile">
        <source>%1: refused: %2</source>
        <translation>%1: refused: %2</translation>
    </message>
    <message id="IdentifyPages">
        <source>pages: %1</source>
        <translation>pages: %1</translation>
    </message>
    <message id="IdentifyFirstPage">
        <source>first page: %1 x %2 pt</source>
        <translation>first page: %1 x %2 pt</translation>
    </message>
    <message id="IdentifyNotEncrypted">
        <source>not encrypted</source>
        <translation>not encrypted</translation>
    </message>
    <message id="IdentifyLockedByPassword">
        <source>encrypted: opens with a password</source>
        <translation>encrypted: opens with a password</translation>
    </message>
    <message id="IdentifyEncryptedOpenToAll">
        <source>encrypted: opens without a password (permissions only)</source>
        <translation>encrypted: opens without a password (permissions only)</translation>
    </message>
    <message id="IdentifyAccepted">
        <source>accepted: an export takes it</source>
        <translation>accepted: an export takes it</translation>
    </message>
    <message id="IdentifyRefused">
        <source>refused: %1</source>
        <translation>refused: %1</translation>
    </message>
    <message id="IdentifyFormat">
        <source>format: %1 (%2)</source>
        <translation>format: %1 (%2)</translation>
    </message>
    <message id="CliSettingsPasswordsUnread">
        <source>The saved settings encrypt with passwords that are kept in the desktop's key store, and no key store answered; give them with --open-password-file and --permissions-password-file.</source>
        <translation>The saved settings encrypt with passwords that are kept in the desktop's key store, and no key store answered; give them with --open-password-file and --permissions-password-file.</translation>
    </message>
    <message id="CliHelpJobs">
        <source>convert N images at once (default: one per core)</source>
        <translation>convert N images at once (default: one per core)</translation>
    </message>
    <message id="CliExpectJobs">
        <source>a whole number from 1 to 1024</source>
        <translation>a whole number from 1 to 1024</translation>
    </message>
    <message id="CliSettingsUnreadable">
        <source>--settings: the settings file %1 is damaged or is not a settings file; the window moves it aside the next time it starts. Run without --settings for the default options.</source>
        <translation>--settings: the settings file %1 is damaged or is not a settings file; the window moves it aside the next time it starts. Run without --settings for the default options.</translation>
    </message>
</context>
</TS>
