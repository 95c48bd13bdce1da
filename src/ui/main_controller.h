// The main dialog's logic: the whole preparation in its order, the
// dispatch of commands on the control identifier, and the close.
#pragma once

#include <deque>
#include <functional>

#include "app/app_state.h"
#include "app/failure.h"
#include "app/looks.h"
#include "catalogue/category_list.h"
#include "catalogue/dtd_reader.h"
#include "catalogue/initial_selection.h"
#include "catalogue/pack_scan.h"
#include "client/client_view_files.h"
#include "install/pack_install.h"
#include "platform/platform.h"
#include "preview/preview_follow.h"
#include "ui/accessibility.h"
#include "ui/view.h"

namespace swaplin {

// What the preparation reads from the installation between showing the window
// and choosing the first entries: the packs' and profiles' lists, the active
// profile, and the DTD's current entities.
struct InstallationReading {
    Catalogue catalogue;
    std::optional<std::wstring> activeProfile;
    CurrentEntities entities;
};

class MainController : private SelectionEvents {
public:
    MainController(Platform& platform, AppState& state, View& view);

    // WM_INITDIALOG: the whole preparation at once.
    void initialise();

    // The same preparation in parts, so that the reading may run on another
    // thread while the window shows and stays responsive:
    // beforeWindow() runs the steps that need no window: locating the
    // installation, the add-on copy and the minimum version (each may end
    // the run with its box, before any window is made), and the client's
    // version and view of its files, read but not yet reported. True when
    // the reading may start: its inputs are known and the run goes on.
    bool beforeWindow();
    // begin() runs the rest of the steps up to the showing of the window and
    // the client version check (its failure box shows here, with the window
    // behind it), and fills the caller's text; true when the run goes on
    // with the reading. Without beforeWindow() first, it runs that too.
    bool begin();
    // The reading: touches no window and no state of the controller, only
    // the files through `platform` (which may be another thread's) as the
    // client sees them, with `state` a copy of the run's, made once
    // beforeWindow() has decided the view. A reading that `progress`
    // stopped is partial, and must not be finished.
    static InstallationReading read(Platform& platform, const ClientView& clientView, const AppState& state,
                                    ScanProgress* progress = nullptr);
    // The client's view of its files, decided by begin(): what read() reads through.
    const ClientView& clientView() const { return viewFiles_.view(); }
    // The rest on the window's thread: the install asked for at start, the
    // lists, the initial selection, the caller text, the tooltips, and in a
    // silent run the switch. Ignored once the window has closed. The lists
    // go into the window a slice at a time where the view fills them later
    // (see fillLists()); the rest follows the last slice.
    void finish(InstallationReading reading);
    // The next slice of the lists, once the view has answered what waited.
    void fillLists();
    // From begin() until the lists are all in: only Cancel, the close and the title reach the logic.
    bool reading() const { return reading_; }
    // WM_COMMAND: the control identifier and the notification code.
    void command(int id, int code);
    // The user picked entry `index` of a row's list (before its CBN_SELCHANGE).
    void userSelected(PackKind kind, int index);
    // CBN_SETFOCUS of list `id`: the preview pane follows that row.
    void listFocused(int id);
    // CBN_DROPDOWN of list `id`: the arrow keys may now change its selection
    // entry by entry, and Escape puts back the one it shows now.
    void dropDownOpened(int id);
    // CBN_SELENDOK or CBN_CLOSEUP: the drop-down closed keeping its choice.
    void dropDownClosed(int id);
    // CBN_SELENDCANCEL of list `id`: a list says it each time it loses the
    // focus, open or not; only one between its opening and its closing
    // (Escape) puts the choice it opened with back, in the list (where it
    // has not gone back by itself), the selection and the pane.
    void dropDownCancelled(int id);
    // WM_CLOSE: the close box. Closes, unless a job runs: an install is
    // stopped and the window closes once it has ended; a switch or a
    // restore ends as it would and closes the window itself.
    void closeAsked();
    // Releases the lists, destroys the window, ends the loop.
    void close();
    // WM_SYSCOMMAND with the command's identifier: true when it was the
    // program's own item, which the window system then must not handle.
    bool systemCommand(int id);

    // WM_DROPFILES: the files, installed one after the other off the
    // window's thread, and the controls under the drop point, which name
    // the row they go to. Files dropped while an install runs wait for it.
    void filesDropped(const std::vector<std::wstring>& files, const std::vector<int>& controlsUnderPoint);
    // CBN_SELCHANGE of the looks list: entry `index` was chosen.
    void lookPicked(int index);
    // Whether work runs off the window's thread: an install, a switch or a restore.
    bool working() const { return job_ != Job::None; }

    // WM_CTLCOLORSTATIC from control `controlId`: the brush to return (0 for
    // the default colours) and the colours to draw the control with.
    struct ColourAnswer {
        BrushRef brush = 0;
        std::optional<StaticColours> colours;
    };
    ColourAnswer colourRequest(int controlId);
    // WM_SETCURSOR over control `controlId` (0 when not over a control):
    // true when it changed the title's class cursor.
    bool pointerOver(int controlId);
    // TTN_GETDISPINFOW: the tip of control `controlId`.
    std::wstring tipText(int controlId) const;
    // WM_GETOBJECT of control `controlId`: what a screen reader is told of
    // it where the system's answer would not do; none for the others. The
    // pane's value is the view's to give: it alone knows what it shows.
    std::optional<AccessibleAnswer> accessibleAnswer(int controlId) const;
    // The system's colours or its high-contrast setting changed: the window
    // is drawn again in the colours that now apply.
    void displayChanged();

    bool closed() const { return closed_; }
    const Catalogue& catalogue() const { return catalogue_; }

private:
    void captionChanged(PackKind kind, const std::wstring& caption) override;
    void selectionChanged(PackKind kind) override;

    void setUpWindow();
    // The banner band, at the window's resolution and in its theme.
    void loadBanner();
    // Install a pack... (the system menu's item or Ctrl+O): the archive the
    // user picks installs as one dropped on the focused control does.
    void installPackAsked();
    // Puts a row's whole list into the window.
    void mirrorList(PackKind kind);
    // The steps after the lists are in: the initial selection, the caller
    // text, the tooltips, the pane, and a switch asked for meanwhile.
    void afterLists();
    void fillCallerMessage();
    void openWebPage();
    // A row's selection changed: its Configure button, list width and tip follow.
    void selectionDetails(PackKind kind);
    // The preview pane shows the row it follows, when that changed.
    void updatePane();
    // A failed step's box and exit code; true when the step succeeded.
    bool passes(const Status& status);
    // The restart question, where the client runs and the run allows it.
    void offerRestart(WindowRef clientWindow);
    void apply();
    // Puts the original DTD back off the window's thread, then says so (not
    // in a silent run), or why not, offers the restart and closes.
    void restoreOriginal();
    // A /restore run: the client version gate, the restore, the close.
    void restoreRun();
    // Decides the client's view of its files, before anything reads them.
    void decideView();
    // From the reading's end until the lists are in: what the steps after
    // them take, and where the next slice starts.
    struct ListFill {
        std::optional<std::wstring> activeProfile;
        CurrentEntities entities;
        std::optional<InstalledArchive> installed;
        std::size_t row = 0;
        std::size_t from = 0;
    };
    void startFilling(ListFill fill);
    // /install at start, before the lists are filled; a silent run that it
    // refused ends without switching.
    void installFromCommandLine(ListFill fill);
    // An install's outcome: the pack installed, none when the user kept the
    // installed one of that name or the install was stopped, or why it was refused.
    using InstallResult = Expected<std::optional<InstalledArchive>>;
    void installedAtStart(ListFill fill, const InstallResult& result);
    // Installs one archive as a job, then hands its outcome to `then` on the window's thread.
    void runInstall(const std::wstring& archive, std::optional<PackKind> row,
                    std::function<void(const InstallResult&)> then);
    // The work the window runs off its thread, one job at a time.
    enum class Job { None, Install, Switch, Restore, Export };
    // Shows the job's face and starts it; where no thread can be had, the
    // job runs here, as the window waits.
    void runJob(Job job, JobFace face, const std::wstring& text, BackgroundJob work);
    // The next dropped archive, when no job runs.
    void installNextDrop();
    // A dropped archive's install has ended: its box, or its pack into the lists.
    void dropInstalled(const InstallResult& result);
    // Cancel during an install: it stops, and the archives waiting after it are let go.
    void stopInstalls();
    // The installed pack into its row's list (the one it replaced out of the lists).
    void listInstalled(const InstalledPack& pack);
    // Selects it as a requested pack; the row's details follow.
    void selectInstalled(const InstalledPack& pack);
    // What an archive installed, chosen: its look, or its one pack.
    void showInstalled(const InstalledArchive& installed);
    // A pack was installed or replaced at `folder`: the pane shows it anew.
    void previewChanged(const std::wstring& folder);

    // The looks list anew from the looks' folder, `chosen` chosen in it.
    void refreshLooks(std::optional<std::wstring> chosen);
    // The five rows select the packs look `name` asks for; nothing is written.
    void chooseLook(const std::wstring& name);
    // Save...: a name asked for, then the rows' entries saved under it.
    void saveLookAsked();
    // Delete: asked, then the chosen look's file to the Recycle Bin.
    void deleteLookAsked();
    // The five rows' current entries, as a look names them.
    Look currentLook() const;
    // /savelook: the client's current choice saved, then the run ends.
    void saveLookAtStart();
    // Export...: the chosen look (or the rows' entries under a name asked
    // for) and its packs written to an archive the user names, off the
    // window's thread.
    void exportLookAsked();
    // Writes the look's archive as a job; `then` hears how it went.
    void runExport(const std::wstring& name, const Look& look, const std::wstring& file,
                   std::function<void(const Status&)> then);
    // /exportlook: the saved look exported, then the run ends.
    void exportLookAtStart();
    // A box about the looks, titled as theirs.
    MessageBoxAnswer lookBox(const std::wstring& text, MessageBoxButtons buttons, MessageBoxIcon icon);

    // The files as the client sees them, once the run's view is decided;
    // every step of the dialog reaches the system through platform_.
    Platform& system_;  // the files as they are, for read()
    ClientViewFiles viewFiles_;
    ClientViewProfiles viewProfiles_;
    Platform platform_;
    AppState& state_;
    View& view_;
    Catalogue catalogue_;
    bool closed_ = false;
    bool checked_ = false;  // beforeWindow() has run
    Status clientVersion_;  // as checked by beforeWindow(), reported by begin()
    bool reading_ = false;  // begun, and the reading not yet finished (its lists not all in)
    std::optional<ListFill> filling_;
    bool callerFilled_ = false;
    bool okPending_ = false;  // OK pressed while reading
    bool handCursor_ = false;  // the title's class cursor is the hand
    bool highContrast_ = false;  // a high-contrast theme: the system's colours alone
    // The preview pane: made with the window unless the settings leave it
    // out; it follows the lists once they are filled. The Profile row has no
    // preview, so the pane stays on the pack row it showed.
    bool paneMade_ = false;
    bool paneFollows_ = false;
    PreviewFollow follow_;
    std::optional<PaneContent> paneShown_;
    // The list whose drop-down is open, and the entry it opened on.
    struct OpenDropDown {
        PackKind kind;
        int entry;
    };
    std::optional<OpenDropDown> dropDown_;
    // The job running off the window's thread, the archives dropped and
    // not yet installed, and the close box pressed during an install.
    Job job_ = Job::None;
    struct DroppedArchive {
        std::wstring file;
        std::optional<PackKind> row;
    };
    std::deque<DroppedArchive> drops_;
    bool closeAfterJob_ = false;
    // The looks the list holds, the one chosen in it, and per row the pack
    // a chosen look asked for that is not installed.
    std::vector<std::wstring> looks_;
    std::optional<std::wstring> lookChosen_;
    std::array<std::optional<std::wstring>, 6> lookMissing_;
};

}  // namespace swaplin
