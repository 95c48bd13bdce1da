// The program's texts in its message boxes, in one place: every layer that
// says something to the user takes its words from here.
#pragma once

namespace swaplin {

// ---- titles ----
constexpr wchar_t kErrorTitle[] = L"Swaplin: Error";
constexpr wchar_t kOldVersionTitle[] = L"Swaplin: Old version";
constexpr wchar_t kSystemRefusedTitle[] = L"Swaplin";
constexpr wchar_t kNoPreviewTitle[] = L"Swaplin: error";
constexpr wchar_t kRestartTitle[] = L"The Swaplin";
constexpr wchar_t kTimeoutTitle[] = L"The Swaplin: Trillian timeout";
constexpr wchar_t kRestoredTitle[] = L"The Swaplin";
constexpr wchar_t kReplaceTitle[] = L"The Swaplin";

// ---- the preview pane ----
constexpr wchar_t kPaneNoPreview[] = L"No preview";
// The sound's file name.
constexpr wchar_t kPaneSoundFormat[] = L"This pack plays %s with the > button.";
// The same, as a screen reader says it (the ">" button is named for what it does).
constexpr wchar_t kPaneSoundSpokenFormat[] = L"plays %s with the Play sounds button";

// ---- start-up and the client ----
constexpr wchar_t kSystemRefusedMessage[] = L"Swaplin is not supported on windows 98 / ME.";
constexpr wchar_t kNotFoundMessage[] = L"Unable to find Trillian installation, quitting.";
constexpr wchar_t kTooOldMessage[] = L"The Swaplin only works with Trillian versions 2.0 and above, quitting.";
constexpr wchar_t kOldVersionMessage[] = L"This requires a newer version of Swaplin than you currently have.";
constexpr wchar_t kOutOfMemoryMessage[] =
    L"There is not enough memory to go on, quitting.\n\nEvery file is as it was before the step that ran out.";

// ---- the switch ----
constexpr wchar_t kNotWrittenFormat[] = L"Unable to write %s\n\nThe file was left unchanged.";
// Where the client reads the real DTD from a folder only an administrator can write.
constexpr wchar_t kNeedsAdministratorText[] =
    L"\n\nIts folder can only be written with administrator rights: run The Swaplin as administrator.";
constexpr wchar_t kRunAsAdministratorQuestion[] =
    L"Trillian's folder can only be written with administrator rights.\n\nRun The Swaplin again as "
    L"administrator to switch?";
constexpr wchar_t kRunAsAdministratorTitle[] = L"Administrator rights";
// The row's kind, the pack's display name, its folder name, the DTD's path.
constexpr wchar_t kUnwritablePackFormat[] =
    L"Unable to switch to the %s \"%s\".\n\nIts folder name \"%s\" holds characters that cannot be written into "
    L"%s. The other packs were switched; this row keeps its current pack.";
constexpr wchar_t kRestartQuestion[] = L"Your changes won't show up until Trillian is restarted\n\nRestart Trillian now?";
constexpr wchar_t kTimeoutMessage[] = L"Timed out waiting for Trillian to close";

// ---- the restore ----
constexpr wchar_t kRestoredFormat[] =
    L"Trillian's original packs are back:\n%s\nis again as it was before The Swaplin first changed it.\n\n"
    L"The profiles' skins were left as they are.";
constexpr wchar_t kNothingToRestoreFormat[] =
    L"Nothing to restore: %s.SWrestore does not exist.\n\nThe Swaplin has not changed this Trillian's packs yet.";
constexpr wchar_t kRestoreMenuText[] = L"Restore &original packs";
// The window's system menu: the keyboard's way to what the pointer does.
constexpr wchar_t kInstallPackMenuText[] = L"&Install a pack...\tCtrl+O";
constexpr wchar_t kWebPageMenuText[] = L"&Visit The Swaplin's webpage";
// The title of the system's dialog that asks for an archive to install.
constexpr wchar_t kInstallPackDialogTitle[] = L"Install a pack";
constexpr wchar_t kRestoreQuestion[] =
    L"Put back the packs Trillian had before The Swaplin first changed them?\n\n"
    L"The profiles' skins stay as they are.";

// ---- installing a pack ----
constexpr wchar_t kInstallRefusedFormat[] = L"Unable to install %s\n\n%s";
// The packs, a line each ("NAME in FOLDER").
constexpr wchar_t kReplacePacksQuestionFormat[] =
    L"These packs are already installed:%s\n\nReplace them? The installed ones are kept, no longer listed, beside "
    L"them.";
constexpr wchar_t kReplaceQuestionFormat[] =
    L"A pack named \"%s\" is already installed in %s.\n\nReplace it? The installed one is kept, no "
    L"longer listed, as \"%s\".";

// ---- the window's details ----
// In each list while the packs are read, then with how many were looked at.
constexpr wchar_t kReadingPacksText[] = L"Reading packs...";
// Beside the progress while the window works: the archive's file name.
constexpr wchar_t kInstallingFormat[] = L"Installing %s...";
constexpr wchar_t kSwitchingText[] = L"Switching...";
constexpr wchar_t kRestoringText[] = L"Restoring...";
constexpr wchar_t kZippedSkinTip[] = L"This is a zipped skin.\nNo description is available.";

// ---- looks ----
// The look's name, then the looks' folder.
constexpr wchar_t kLookNotFoundFormat[] = L"There is no look named \"%s\".\n\nLooks are kept in %s";
constexpr wchar_t kLooksFolderUnknownMessage[] =
    L"The folder for looks is not known: the environment variable APPDATA is not set.";
// The name, then why it was refused.
constexpr wchar_t kLookNameRefusedFormat[] = L"\"%s\" cannot be the name of a look: %s";
constexpr wchar_t kLookNameEmpty[] = L"the name is empty.";
constexpr wchar_t kLookNameTooLong[] = L"the name is longer than 64 characters.";
constexpr wchar_t kLookNameBadCharacter[] =
    L"the name holds a character that Windows does not allow in a file name (\\ / : * ? \" < > | or a control character).";
constexpr wchar_t kLookNameDevice[] = L"Windows keeps the name for a device (such as CON, PRN, NUL, COM1 or LPT1).";
constexpr wchar_t kLookNameTrailing[] = L"the name ends with a dot or a space.";
constexpr wchar_t kLooksTitle[] = L"The Swaplin: Looks";
// The window's looks list when the folder holds none.
constexpr wchar_t kNoLooksSaved[] = L"No looks saved yet";
constexpr wchar_t kLookReplaceFormat[] = L"A look named \"%s\" exists already.\n\nReplace it?";
constexpr wchar_t kLookDeleteFormat[] = L"Move the look \"%s\" to the Recycle Bin?";
constexpr wchar_t kLookNotDeletedFormat[] = L"Unable to move %s to the Recycle Bin.";
// The pack a chosen look asked for, in the row's tip and the pane.
constexpr wchar_t kLookPackMissingFormat[] = L"The look asks for %s, which is not installed.";
constexpr wchar_t kLookSaveTitle[] = L"Save look";
constexpr wchar_t kLookSavePrompt[] = L"&Name of the look:";

// ---- sharing a look: the export asked for ----
constexpr wchar_t kExportWithoutFileMessage[] = L"/exportlook needs the look's name and the archive's file.";
// The look's name.
constexpr wchar_t kExportingFormat[] = L"Exporting %s...";
// The look's name, the archive.
constexpr wchar_t kExportedFormat[] = L"The look \"%s\" and its packs were exported to %s";
constexpr wchar_t kExportTitle[] = L"The Swaplin: Export a look";

// ---- the options' box (/? or /help) ----
constexpr wchar_t kHelpTitle[] = L"The Swaplin";
// The looks' folder.
constexpr wchar_t kHelpFormat[] =
    L"swaplin [options]\n"
    L"\n"
    L"/emote, /sound, /iconpack, /interface, /skin, /profile NAME\tselect the first entry whose name begins with NAME\n"
    L"/entry ROW PATH\tselect the entry the scan listed at PATH in row ROW\n"
    L"/look NAME\tselect the packs of the saved look NAME\n"
    L"/savelook NAME\tsave the client's current packs as look NAME, and end\n"
    L"/exportlook NAME FILE\twrite look NAME and its packs to the archive FILE, and end\n"
    L"/random [letters]\ta random pack for each row named (e s i n k)\n"
    L"/silent, /quiet\tswitch without showing the window\n"
    L"/install FILE [/as KIND]\tinstall a pack from its .zip or .tsz archive\n"
    L"/restore\tput back the DTD as it was before the first switch\n"
    L"/trillian DIR\tthe client's installation folder\n"
    L"/caller NAME\tthe program that asks for the change\n"
    L"/ini FILE, /noini\tanother settings file, or none\n"
    L"/noupdate, /norestart\tno add-on copy check; no offer to restart the client\n"
    L"/? or /help\tthis list\n"
    L"\n"
    L"Exit codes: 0 done, 1 system refused, 2 no installation found, 3 client older than 2.0, "
    L"4 minimum version not met, 5 a file could not be written, 6 nothing to restore, 7 archive refused, "
    L"8 out of memory, 9 no look of that name, 10 the look could not be saved, 11 the look could not be exported.\n"
    L"\n"
    L"Looks are kept in %s";

// ---- sharing a look ----
// The look's name, then the missing packs, one a line (kLookExportPackFormat).
constexpr wchar_t kLookExportMissingFormat[] =
    L"The look \"%s\" cannot be shared: it names packs that are not installed:\n\n%s";
// What a pack of the look is called in the messages: the kind's words, then its name.
constexpr wchar_t kLookExportPackFormat[] = L"the %s \"%s\"";
// The look's name, then the most entries and the most bytes an install takes.
constexpr wchar_t kLookExportTooLargeFormat[] =
    L"The look \"%s\" cannot be shared: its packs hold more than %s files or %s, more than an install takes.";
// The look's name, then the file or folder.
constexpr wchar_t kLookExportUnreadableFormat[] = L"The look \"%s\" cannot be shared: %s cannot be read.";
constexpr wchar_t kLookExportLinkFormat[] =
    L"The look \"%s\" cannot be shared: %s is a link to another place, which its archive does not carry.";
constexpr wchar_t kLookExportBadNameFormat[] =
    L"The look \"%s\" cannot be shared: the name of %s cannot be written into an archive.";
// The look's name, then the name two packs would share in the archive.
constexpr wchar_t kLookExportNameTakenFormat[] =
    L"The look \"%s\" cannot be shared: two of its packs would have the same name in the archive, \"%s\".";
constexpr wchar_t kLookExportNoMemoryFormat[] =
    L"The look \"%s\" cannot be shared: there is not enough memory to write its archive.";
// The archive's file.
constexpr wchar_t kLookExportNotWrittenFormat[] = L"Unable to write %s\n\nNo archive was written.";
constexpr wchar_t kLookExportDeviceFormat[] = L"Unable to write %s\n\nThe name is a device's, not a file's.";

}  // namespace swaplin
