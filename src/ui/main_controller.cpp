#include "ui/main_controller.h"

#include <algorithm>
#include <memory>

#include "app/files.h"
#include "app/messages.h"
#include "app/paths.h"
#include "app/startup.h"
#include "app/text.h"
#include "app/windows_names.h"
#include "apply/apply_selection.h"
#include "apply/dtd_rewriter.h"
#include "apply/restore_original.h"
#include "catalogue/dtd_reader.h"
#include "catalogue/pack_rules.h"
#include "catalogue/pack_scan.h"
#include "client/addon_copy.h"
#include "client/locator.h"
#include "install/look_export.h"
#include "preview/pane_content.h"
#include "ui/elevated_run.h"
#include "ui/pane_layout.h"
#include "ui/row_buttons.h"
#include "ui/selection_details.h"
#include "ui/tooltips.h"

namespace swaplin {
namespace {

// A slice of the lists ends once it has taken this long, so that the window
// answers between slices, however slow the system is to take entries; and
// at the latest with this many entries, however fast.
constexpr std::uint64_t kListSliceMilliseconds = 25;
constexpr std::size_t kListSliceEntries = 2000;
// The entries put between two looks at the clock.
constexpr std::size_t kListPutEntries = 100;

// The progress of work run on the window's own thread: never stopped.
class UnstoppedWork final : public WorkProgress {
public:
    bool advanced(std::uint64_t, std::uint64_t) override { return true; }
};

// An archive's install, with its packs listed where the client sees them,
// as the scan lists them (a pack placed in the twin).
Expected<std::optional<InstalledArchive>> installListed(Platform& platform, const std::wstring& trillianDir,
                                                        const InstallRequest& request, const ClientView& written,
                                                        WorkProgress* progress = nullptr) {
    auto result = installArchive(platform, trillianDir, request, written, progress);
    if (result && *result)
        for (InstalledPack& pack : (*result)->packs) pack.path = written.clientPathOf(pack.path);
    return result;
}

}  // namespace

MainController::MainController(Platform& platform, AppState& state, View& view)
    : system_(platform),
      viewFiles_(platform.files),
      viewProfiles_(platform.profiles, viewFiles_),
      platform_{viewFiles_, viewProfiles_, platform.registry, platform.process, platform.desktop},
      state_(state),
      view_(view) {}

void MainController::initialise() {
    if (begin()) finish(read(system_, clientView(), state_));
}

bool MainController::beforeWindow() {
    checked_ = true;
    if (!passes(locateInstallation(platform_, state_))) return close(), false;
    // Either may end the run here, before the window ever shows; a run
    // handed over to a newer copy has done what was asked.
    if (!checkAddOnCopy(platform_, state_)) return close(), false;
    if (!passes(checkMinimumVersion(platform_, state_))) return close(), false;
    if (state_.restore != 0) return restoreRun(), false;
    // A client that is not there or too old is said once the window shows.
    clientVersion_ = checkClientVersion(platform_, state_);
    if (!clientVersion_) return false;
    decideView();
    return true;
}

bool MainController::begin() {
    if (!checked_) beforeWindow();
    if (closed_) return false;
    view_.setControlText(control::kTitle, titleWithVersion(view_.controlText(control::kTitle)));
    setUpWindow();
    if (!passes(clientVersion_)) return close(), false;
    // Only an administrator could write what the client reads: OK says so.
    if (state_.needsAdministrator) view_.setShield(control::kOk, true);
    // The caller's text belongs to the face the window shows while it reads;
    // its step after the selection finds it filled.
    fillCallerMessage();
    reading_ = true;
    return true;
}

InstallationReading MainController::read(Platform& system, const ClientView& clientView, const AppState& state,
                                         ScanProgress* progress) {
    ClientViewPlatform seen(system, clientView);
    Platform& platform = seen.platform();
    InstallationReading reading;
    reading.activeProfile = scanPacks(platform, state, reading.catalogue, progress);
    // The install asked for at start comes between the scan and this read in
    // the order of the steps; it writes a pack's folder, never the DTD.
    reading.entities = readCurrentEntities(platform.files, state.trillianDir.value_or(L""));
    return reading;
}

void MainController::finish(InstallationReading reading) {
    if (closed_ || !reading_ || filling_ || job_ != Job::None) return;
    catalogue_ = std::move(reading.catalogue);
    ListFill fill{std::move(reading.activeProfile), std::move(reading.entities), std::nullopt};
    if (!state_.installArchive) return startFilling(std::move(fill));
    installFromCommandLine(std::move(fill));
}

void MainController::startFilling(ListFill fill) {
    filling_ = std::move(fill);
    fillLists();
}

void MainController::fillLists() {
    while (filling_ && !closed_) {
        const std::uint64_t sliceEnd = platform_.process.tickMilliseconds() + kListSliceMilliseconds;
        std::size_t budget = kListSliceEntries;
        while (filling_->row < kAllPackKinds.size() && budget > 0) {
            const PackKind kind = kAllPackKinds[filling_->row];
            const std::vector<PackEntry>& entries = catalogue_.list(kind).entries();
            const std::size_t count = std::min({budget, kListPutEntries, entries.size() - filling_->from});
            // An empty list is filled too: it is emptied.
            view_.putListEntries(kind, entries, filling_->from, count);
            budget -= count;
            filling_->from += count;
            if (filling_->from == entries.size()) {
                ++filling_->row;
                filling_->from = 0;
            }
            if (platform_.process.tickMilliseconds() >= sliceEnd) break;
        }
        if (filling_->row == kAllPackKinds.size()) return afterLists();
        if (view_.fillListsLater()) return;
    }
}

void MainController::afterLists() {
    ListFill filled = std::move(*filling_);
    filling_.reset();
    reading_ = false;
    initialSelection(platform_, state_, catalogue_, filled.entities, filled.activeProfile, *this);
    if (state_.saveLookName) return saveLookAtStart();
    if (state_.exportLookName) return exportLookAtStart();
    // The Profile row gets no selection-change command; the window shows its choice all the same.
    view_.setListSelection(PackKind::Profile, catalogue_.list(PackKind::Profile).selectedIndex());
    // A look asked for on the command line is the one the list shows, and
    // its rows say which of its packs are not installed.
    refreshLooks(state_.lookName);
    for (PackKind kind : kLookRows)
        if (state_.exactRequests[rowIndex(kind)] && state_.status(kind) == RowStatus::Missing)
            lookMissing_[rowIndex(kind)] = state_.requested(kind);
    if (filled.installed) showInstalled(*filled.installed);
    fillCallerMessage();
    view_.createTooltips();
    // The pane starts on the Emoticons row, the first of the rows.
    paneFollows_ = paneMade_;
    follow_.selectionChanged(PackKind::Emoticons, catalogue_.list(PackKind::Emoticons).selectedIndex());
    updatePane();
    if (state_.silent != 0 || okPending_) command(control::kOk, 0);
}

void MainController::setUpWindow() {
    // Made before the window shows, so that it shows at its full width.
    if (state_.showPreviews) {
        view_.createPreviewPane();
        paneMade_ = true;
    }
    for (PackKind kind : {PackKind::Icons, PackKind::Emoticons, PackKind::Sounds, PackKind::Interface, PackKind::Skin})
        view_.showControl(configureId(kind), false);
    for (int id : {control::kWideSize, control::kNarrowSize}) view_.showControl(id, false);
    highContrast_ = view_.highContrast();
    loadBanner();
    view_.setWindowIcon(kIconGroup);
    view_.setTitleFont(control::kTitle, kTitleFont);
    // What the pointer reaches by a drop and the title's link, the keyboard
    // reaches here too.
    view_.appendSystemMenuItem(control::kInstallPackItem, kInstallPackMenuText);
    view_.appendSystemMenuItem(kRestoreMenuItem, kRestoreMenuText);
    view_.appendSystemMenuItem(control::kWebPageItem, kWebPageMenuText);
    // The looks' list fills once the packs are read, which it chooses among.
    view_.createLookControls();
    view_.putLooks({}, -1, L"");
    for (int id : {control::kLookList, control::kLookSave, control::kLookDelete, control::kLookExport})
        view_.enableControl(id, false);
    // Shown once its face is set up: drawn once, with nothing that the steps
    // above would hide or change again.
    view_.showWindow(state_.silent == 0);
}

void MainController::loadBanner() {
    // The band runs across the window, column and all.
    BannerLayout banner = bannerLayout(view_.displayDpi());
    banner.widthDialogUnits = windowWidthDialogUnits(true);
    banner.whiteBand = !highContrast_;
    view_.loadBanner(banner);
}

void MainController::displayChanged() {
    if (closed_) return;
    highContrast_ = view_.highContrast();
    loadBanner();
    view_.redrawWindow();
}

void MainController::mirrorList(PackKind kind) {
    const std::vector<PackEntry>& entries = catalogue_.list(kind).entries();
    view_.putListEntries(kind, entries, 0, entries.size());
}

void MainController::fillCallerMessage() {
    // Once: a caller's name may itself hold "%skin%".
    if (callerFilled_) return;
    callerFilled_ = true;
    if (!state_.callerName) return view_.showControl(control::kCallerMessage, false);
    std::wstring text = view_.controlText(control::kCallerMessage);
    replaceFirst(text, L"%skin%", *state_.callerName);
    view_.setControlText(control::kCallerMessage, text);
}

void MainController::captionChanged(PackKind kind, const std::wstring& caption) {
    view_.setControlText(frameId(kind), caption);
}

void MainController::selectionChanged(PackKind kind) { command(listId(kind), kSelectionChange); }

void MainController::userSelected(PackKind kind, int index) { catalogue_.list(kind).setSelection(index); }

void MainController::command(int id, int code) {
    if (closed_) return;
    // Until the lists are read there is nothing to switch or configure; OK
    // pressed meanwhile applies once they are.
    if (reading_ && id == control::kOk) okPending_ = true;
    // While a job runs, Cancel stops an install and does nothing else.
    if (job_ != Job::None && id == control::kCancel) return stopInstalls();
    if ((reading_ || job_ != Job::None) && id != control::kCancel && id != control::kTitle) return;
    if (auto kind = rowOf(id, RowPart::List)) {
        if (code != kSelectionChange) return;
        view_.setListSelection(*kind, catalogue_.list(*kind).selectedIndex());
        selectionDetails(*kind);
        if (*kind != PackKind::Profile) follow_.selectionChanged(*kind, catalogue_.list(*kind).selectedIndex());
        return updatePane();
    }
    // The Skin row's two buttons both start its tool.
    if (auto kind = rowOf(id, RowPart::Preview))
        return *kind == PackKind::Skin ? startSkinTool(platform_, state_, catalogue_)
                                       : previewPack(platform_, catalogue_, *kind);
    if (auto kind = rowOf(id, RowPart::Configure))
        return *kind == PackKind::Skin ? startSkinTool(platform_, state_, catalogue_)
                                       : configurePack(platform_, state_, catalogue_, *kind);
    switch (id) {
        case control::kTitle: return openWebPage();
        case control::kOk: return apply();
        case control::kCancel: return close();
        case control::kLookSave: return saveLookAsked();
        case control::kLookDelete: return deleteLookAsked();
        case control::kLookExport: return exportLookAsked();
        case control::kInstallPackItem: return installPackAsked();
        default: return;
    }
}

void MainController::listFocused(int id) {
    const auto kind = rowOf(id, RowPart::List);
    if (closed_ || reading_ || !kind || *kind == PackKind::Profile) return;
    follow_.focusTaken(*kind, catalogue_.list(*kind).selectedIndex());
    updatePane();
}

void MainController::dropDownOpened(int id) {
    const auto kind = rowOf(id, RowPart::List);
    if (closed_ || reading_ || !kind) return;
    // The list shows the model's selection: the window mirrors every change.
    dropDown_ = OpenDropDown{*kind, catalogue_.list(*kind).selectedIndex()};
}

void MainController::dropDownClosed(int id) {
    if (dropDown_ && rowOf(id, RowPart::List) == dropDown_->kind) dropDown_.reset();
}

void MainController::dropDownCancelled(int id) {
    const auto kind = rowOf(id, RowPart::List);
    if (closed_ || reading_ || !kind || !dropDown_ || dropDown_->kind != *kind) return;
    const int shownEntry = dropDown_->entry;
    dropDown_.reset();
    if (shownEntry >= 0 && shownEntry != catalogue_.list(*kind).selectedIndex()) {
        userSelected(*kind, shownEntry);
        command(id, kSelectionChange);
    }
    if (*kind == PackKind::Profile) return;
    follow_.dropDownCancelled(*kind, catalogue_.list(*kind).selectedIndex());
    updatePane();
}

void MainController::updatePane() {
    if (!paneFollows_ || closed_ || !follow_.row()) return;
    // The pane describes the pack in the words of its list's tip.
    PaneContent content = paneContent(catalogue_, *follow_.row(), tipText(listId(*follow_.row())));
    if (paneShown_ && *paneShown_ == content) return;
    paneShown_ = content;
    view_.showPreview(content);
}

void MainController::selectionDetails(PackKind kind) {
    switch (kind) {
        case PackKind::Skin: return skinRowChanged(platform_, state_, catalogue_, view_);
        case PackKind::Profile: return profileChanged(platform_, state_, catalogue_, view_);
        default: return packRowChanged(platform_, state_, catalogue_, view_, kind);
    }
}

void MainController::openWebPage() { platform_.desktop.shellOpen(webPageAddress(), L"", L""); }

bool MainController::passes(const Status& status) {
    if (!status) reportFailure(platform_, state_, status.failure());
    return static_cast<bool>(status);
}

void MainController::offerRestart(WindowRef clientWindow) {
    if (state_.noRestart == 0 && clientWindow != 0)
        restartClient(platform_, state_, clientWindow, [this] { view_.showWindow(false); });
}

void MainController::decideView() { viewFiles_.setView(decideClientView(platform_, state_)); }

void MainController::runJob(Job job, JobFace face, const std::wstring& text, BackgroundJob work) {
    job_ = job;
    view_.showJobFace(face, text);
    BackgroundJob started{work.work, [this, done = work.done] {
                              job_ = Job::None;
                              view_.endJobFace();
                              done();
                          }};
    if (view_.startJob(started)) return;
    UnstoppedWork unstopped;
    started.work(system_, unstopped);
    started.done();
}

void MainController::apply() {
    // The run as administrator does the switch; this one has done its part.
    if (state_.needsAdministrator && state_.silent == 0 && offerAdministratorRun(platform_, state_, catalogue_))
        return close();
    const WindowRef clientWindow = findClientWindow(platform_.desktop);
    // The files are written off the window's thread, from copies of what
    // they are written from; the boxes, the restart offer and the close
    // follow on the window's thread.
    auto failures = std::make_shared<std::vector<Failure>>();
    runJob(Job::Switch, JobFace::Writing, kSwitchingText,
           {[failures, state = state_, catalogue = catalogue_, view = clientView()](Platform& system, WorkProgress&) {
                ClientViewPlatform seen(system, view);
                *failures = writeSelection(seen.platform(), state, catalogue);
            },
            [this, failures, clientWindow] {
                for (const Failure& failure : *failures) reportFailure(platform_, state_, failure);
                offerRestart(clientWindow);
                close();
            }});
}

void MainController::restoreOriginal() {
    // Looked up before anything is written, as for OK.
    const WindowRef clientWindow = findClientWindow(platform_.desktop);
    const std::wstring dtd = clientDtdPath(state_);
    auto restored = std::make_shared<Status>();
    runJob(Job::Restore, JobFace::Writing, kRestoringText,
           {[restored, state = state_, dtd, view = clientView()](Platform& system, WorkProgress&) {
                ClientViewPlatform seen(system, view);
                *restored = restoreOriginalDtd(seen.platform(), state, dtd);
            },
            [this, restored, clientWindow, dtd] {
                if (passes(*restored)) {
                    if (state_.silent == 0)
                        platform_.desktop.messageBox(fillFormat(kRestoredFormat, {dtd}), kRestoredTitle,
                                                     MessageBoxButtons::Ok, MessageBoxIcon::Information);
                    offerRestart(clientWindow);
                }
                close();
            }});
}

void MainController::restoreRun() {
    // The window never shows in this run.
    if (!passes(checkClientVersion(platform_, state_))) return close();
    decideView();
    restoreOriginal();
}

void MainController::installFromCommandLine(ListFill fill) {
    const std::wstring& archive = *state_.installArchive;
    std::optional<PackKind> row;
    if (state_.installRow && !(row = rowNamedBy(*state_.installRow)))
        return installedAtStart(std::move(fill),
                                installRefused(archive, L"/as " + *state_.installRow +
                                                            L" names no row: emoticons, sounds, icons, interface or skin."));
    auto waiting = std::make_shared<ListFill>(std::move(fill));
    runInstall(archive, row, [this, waiting](const InstallResult& result) { installedAtStart(std::move(*waiting), result); });
}

void MainController::installedAtStart(ListFill fill, const InstallResult& result) {
    if (result && *result) {
        fill.installed = **result;
        for (const InstalledPack& pack : fill.installed->packs) listInstalled(pack);
        if (fill.installed->lookNotSaved) reportFailure(system_, state_, *fill.installed->lookNotSaved);
        // A look's archive: its look, now saved, is what /look may name; a
        // silent run without /look installs it and ends, switching nothing.
        const bool lookArchive = fill.installed->look || fill.installed->lookNotSaved;
        bool goOn = !closeAfterJob_;
        if (goOn && state_.lookName) goOn = applyLook(system_, *state_.lookName, state_);
        else if (goOn && lookArchive && state_.silent != 0) goOn = false;
        if (goOn) return startFilling(std::move(fill));
        reading_ = false;
        return close();
    } else if (!result) {
        reportFailure(platform_, state_, result.failure());
    } else {
        // The installed pack of that name kept, or the install stopped:
        // nothing was installed, and the exit code says so.
        state_.fail(ExitCode::InstallRefused);
    }
    // A refused install switches nothing in a silent run; a window opens as
    // without it, unless its close box was pressed meanwhile.
    if (state_.silent != 0 || closeAfterJob_) {
        reading_ = false;
        return close();
    }
    startFilling(std::move(fill));
}

void MainController::runInstall(const std::wstring& archive, std::optional<PackKind> row,
                                std::function<void(const InstallResult&)> then) {
    // The question before replacing a pack is the platform's box: in a
    // window, the window's thread shows it while the job waits for the answer.
    auto result = std::make_shared<InstallResult>(Failure{});
    InstallRequest asked{archive, row, state_.silent == 0, {}};
    for (PackKind kind : kLookRows)
        for (const PackEntry& entry : catalogue_.list(kind).entries())
            asked.listedNames[rowIndex(kind)].push_back(entry.displayText);
    runJob(Job::Install, JobFace::Installing, fillFormat(kInstallingFormat, {fileNameOf(archive)}),
           {[result, request = std::move(asked),
             trillianDir = state_.trillianDir.value_or(L""), view = clientView(),
             written = clientViewOf(state_)](Platform& system, WorkProgress& progress) {
                ClientViewPlatform seen(system, view);
                *result = installListed(seen.platform(), trillianDir, request, written, &progress);
            },
            [result, then = std::move(then)] { then(*result); }});
}

void MainController::listInstalled(const InstalledPack& pack) {
    if (pack.replacedInstalled) {
        for (PackKind kind : kAllPackKinds)
            if (kind != PackKind::Profile) catalogue_.list(kind).removeEntriesAt(pack.path);
    }
    catalogue_.list(pack.kind).addEntry(pack.displayText, pack.path);
    previewChanged(pack.path);
}

void MainController::previewChanged(const std::wstring& folder) {
    if (!paneMade_) return;
    view_.forgetPreview(folder);
    // The same pack at the same place may now look otherwise: shown anew
    // even where the pane's texts stay the same.
    paneShown_.reset();
}

void MainController::showInstalled(const InstalledArchive& installed) {
    // A look's archive chooses its look, so that OK applies it; a pack's
    // archive selects its pack.
    if (installed.look) {
        refreshLooks(installed.look->name);
        return chooseLook(installed.look->name);
    }
    if (!installed.lookNotSaved && installed.packs.size() == 1) selectInstalled(installed.packs.front());
}

void MainController::selectInstalled(const InstalledPack& pack) {
    CategoryList& list = catalogue_.list(pack.kind);
    const auto& entries = list.entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].path == pack.path) list.setSelection(static_cast<int>(i));
    state_.status(pack.kind) = RowStatus::Requested;
    list.setCaption(std::wstring(initialCaption(pack.kind)) + L" found: " + pack.displayText);
    view_.setControlText(frameId(pack.kind), list.caption());
    command(listId(pack.kind), kSelectionChange);
}

void MainController::filesDropped(const std::vector<std::wstring>& files, const std::vector<int>& controlsUnderPoint) {
    // A switch or a restore closes the window once it ends: nothing more is installed.
    if (closed_ || reading_ || job_ == Job::Switch || job_ == Job::Restore || job_ == Job::Export || closeAfterJob_)
        return;
    // A list or button says its row; a frame only where nothing more exact
    // lies under the point. The Profile row, inside the Skin frame, is no pack's row.
    std::optional<PackKind> row, framed;
    bool exact = false;
    for (int id : controlsUnderPoint) {
        const auto control = rowControl(id);
        if (!control) continue;
        const bool own = control->part != RowPart::Frame || control->kind == PackKind::Profile;
        if (own && !exact) {
            exact = true;
            if (control->kind != PackKind::Profile) row = control->kind;
        } else if (!own && !framed) {
            framed = control->kind;
        }
    }
    if (!exact) row = framed;
    for (const std::wstring& file : files) drops_.push_back({file, row});
    installNextDrop();
}

void MainController::installNextDrop() {
    if (closed_ || job_ != Job::None || drops_.empty()) return;
    const DroppedArchive drop = std::move(drops_.front());
    drops_.pop_front();
    runInstall(drop.file, drop.row, [this](const InstallResult& result) { dropInstalled(result); });
}

void MainController::dropInstalled(const InstallResult& result) {
    // A refused drop is said in its box; the run's exit code is the switch's.
    if (!result) showFailure(platform_, result.failure());
    if (result && *result) {
        const InstalledArchive& installed = **result;
        for (const InstalledPack& pack : installed.packs) listInstalled(pack);
        // A pack it replaced may have stood in another row (a sound pack
        // replaced by an emoticon pack of the same folder name).
        for (PackKind kind : kAllPackKinds) {
            const bool touched = std::any_of(installed.packs.begin(), installed.packs.end(), [kind](const InstalledPack& pack) {
                return pack.kind == kind || pack.replacedInstalled;
            });
            if (kind == PackKind::Profile || !touched) continue;
            mirrorList(kind);
            view_.setListSelection(kind, catalogue_.list(kind).selectedIndex());
            follow_.listRefilled(kind, catalogue_.list(kind).selectedIndex());
        }
        if (installed.lookNotSaved) showFailure(system_, *installed.lookNotSaved);
        showInstalled(installed);
    }
    if (closeAfterJob_) return close();
    installNextDrop();
}

void MainController::installPackAsked() {
    // As a drop: not before the lists are in, and not beside a job (the
    // command does not come here then). The row with the keyboard's focus
    // is the one dropped on, for an archive that does not say its kind.
    const int focused = view_.focusedControl();
    if (const std::optional<std::wstring> archive = view_.askArchiveToOpen()) filesDropped({*archive}, {focused});
}

void MainController::stopInstalls() {
    if (job_ != Job::Install) return;
    drops_.clear();
    view_.stopJob();
}

bool MainController::systemCommand(int id) {
    if (closed_) return false;
    if (id == control::kInstallPackItem || id == control::kWebPageItem) {
        command(id == control::kWebPageItem ? control::kTitle : id, 0);
        return true;
    }
    if (id != kRestoreMenuItem) return false;
    if (job_ != Job::None) return true;  // the files are being written already
    if (platform_.desktop.messageBox(kRestoreQuestion, kRestoredTitle, MessageBoxButtons::YesNo,
                                     MessageBoxIcon::Question) != MessageBoxAnswer::Yes)
        return true;
    restoreOriginal();  // closes the window once it has ended
    return true;
}

void MainController::closeAsked() {
    switch (job_) {
        case Job::None: return close();
        case Job::Install:
            closeAfterJob_ = true;
            return stopInstalls();
        case Job::Switch:
        case Job::Restore:
        case Job::Export: return;
    }
}

void MainController::close() {
    if (closed_) return;
    closed_ = true;
    for (PackKind kind : kAllPackKinds) catalogue_.list(kind).releaseAll();
    view_.removeTooltipHook();
    view_.destroy();
    for (DrawingObject object : {DrawingObject::ColourBrush, DrawingObject::TitleFont, DrawingObject::Banner})
        view_.release(object);
    state_.selfPath.reset();
    state_.trillianDir.reset();
}

MainController::ColourAnswer MainController::colourRequest(int controlId) {
    const ColourDecision decision = staticColours(state_, controlId, highContrast_);
    if (!decision.coloured || closed_) return {};
    // At most one colour brush lives: the one handed out last.
    view_.release(DrawingObject::ColourBrush);
    if (!decision.colours) return {};
    return {view_.newColourBrush(decision.colours->background), decision.colours};
}

bool MainController::pointerOver(int controlId) {
    // The cursor belongs to the class that the title shares with every static
    // text, so the arrow must come back once the pointer has left the title.
    if (controlId == control::kTitle && view_.setTitleCursor(PointerShape::Hand)) {
        handCursor_ = true;
        return true;
    }
    if (handCursor_) {
        view_.setTitleCursor(PointerShape::Arrow);
        handCursor_ = false;
        return true;
    }
    return false;
}

std::wstring MainController::tipText(int controlId) const {
    const std::wstring tip = swaplin::tipText(state_, controlId);
    // A look's pack that is not installed: the row says which it was.
    if (auto kind = rowOf(controlId, RowPart::List); kind && state_.status(*kind) == RowStatus::Missing) {
        if (const auto& asked = lookMissing_[rowIndex(*kind)])
            return fillFormat(kLookPackMissingFormat, {*asked}) + (tip.empty() ? L"" : L"\n" + tip);
    }
    return tip;
}

std::optional<AccessibleAnswer> MainController::accessibleAnswer(int controlId) const {
    if (controlId == control::kPreviewPane)
        return AccessibleAnswer{kPaneAccessibleName, L"", std::nullopt, AccessibleRole::Picture};
    if (controlId == control::kLookList) return AccessibleAnswer{kLooksListName, L"", std::nullopt};
    const auto row = rowControl(controlId);
    if (!row) return std::nullopt;
    switch (row->part) {
        case RowPart::Preview: return AccessibleAnswer{previewButtonName(row->kind), L"", std::nullopt};
        case RowPart::Configure: return AccessibleAnswer{configureButtonName(row->kind), L"", std::nullopt};
        case RowPart::List:
            // Its frame's caption, as the caption says how the choice came
            // about: the colour's meaning, in words, is the description.
            return AccessibleAnswer{withoutMnemonics(catalogue_.list(row->kind).caption()),
                                    statusWords(state_.status(row->kind)), std::nullopt};
        case RowPart::Frame: break;
    }
    return std::nullopt;
}

// ---- looks ----

MessageBoxAnswer MainController::lookBox(const std::wstring& text, MessageBoxButtons buttons, MessageBoxIcon icon) {
    return system_.desktop.messageBox(text, kLooksTitle, buttons, icon);
}

void MainController::refreshLooks(std::optional<std::wstring> chosen) {
    const std::optional<std::wstring> folder = looksFolder(system_.process);
    looks_ = folder ? savedLooks(system_.files, *folder) : std::vector<std::wstring>();
    lookChosen_.reset();
    int selected = -1;
    for (std::size_t i = 0; chosen && i < looks_.size(); ++i) {
        if (sameName(looks_[i], *chosen)) {
            selected = static_cast<int>(i);
            lookChosen_ = looks_[i];
            break;
        }
    }
    view_.putLooks(looks_, selected, kNoLooksSaved);
    view_.enableControl(control::kLookList, !looks_.empty());
    view_.enableControl(control::kLookSave, true);
    view_.enableControl(control::kLookDelete, lookChosen_.has_value());
    view_.enableControl(control::kLookExport, true);
}

void MainController::lookPicked(int index) {
    if (closed_ || reading_ || job_ != Job::None) return;
    if (index < 0 || static_cast<std::size_t>(index) >= looks_.size()) return;
    chooseLook(looks_[static_cast<std::size_t>(index)]);
}

void MainController::chooseLook(const std::wstring& name) {
    const std::optional<std::wstring> folder = looksFolder(system_.process);
    const std::optional<Look> look =
        folder ? readLook(system_.files, system_.profiles, lookFilePath(*folder, name)) : std::nullopt;
    if (!look) {
        // Gone since the list was filled: the list follows the folder.
        lookBox(fillFormat(kLookNotFoundFormat, {name, folder.value_or(L"")}), MessageBoxButtons::Ok,
                MessageBoxIcon::Information);
        return refreshLooks(std::nullopt);
    }
    lookChosen_ = name;
    view_.enableControl(control::kLookDelete, true);
    for (PackKind kind : kLookRows) {
        const std::optional<std::wstring>& asked = look->pack(kind);
        if (!asked) continue;
        CategoryList& list = catalogue_.list(kind);
        // As a request on the command line words it, by the row's first caption.
        std::wstring caption = initialCaption(kind);
        if (list.selectByName(*asked) >= 0) {
            state_.status(kind) = RowStatus::Requested;
            lookMissing_[rowIndex(kind)].reset();
        } else {
            // The row keeps its entry, and says which pack was asked for.
            state_.status(kind) = RowStatus::Missing;
            lookMissing_[rowIndex(kind)] = *asked;
            caption += L" not";
        }
        list.setCaption(caption + L" found: " + *asked);
        captionChanged(kind, list.caption());
        paneShown_.reset();
        selectionChanged(kind);
    }
}

Look MainController::currentLook() const {
    Look look;
    for (PackKind kind : kLookRows)
        if (const PackEntry* entry = catalogue_.list(kind).entryAt(catalogue_.list(kind).selectedIndex()))
            look.pack(kind) = entry->displayText;
    return look;
}

void MainController::saveLookAsked() {
    const std::optional<std::wstring> folder = looksFolder(system_.process);
    if (!folder) {
        lookBox(kLooksFolderUnknownMessage, MessageBoxButtons::Ok, MessageBoxIcon::Information);
        return;
    }
    const Look look = currentLook();
    const std::optional<std::wstring> name =
        view_.askLookName(look.pack(PackKind::Skin).value_or(L""), [&](const std::wstring& typed) {
            if (const auto problem = lookNameProblem(typed)) {
                lookBox(fillFormat(kLookNameRefusedFormat, {typed, *problem}), MessageBoxButtons::Ok,
                        MessageBoxIcon::Information);
                return false;
            }
            if (!fileExists(system_.files, lookFilePath(*folder, typed))) return true;
            return lookBox(fillFormat(kLookReplaceFormat, {typed}), MessageBoxButtons::YesNo,
                           MessageBoxIcon::Question) == MessageBoxAnswer::Yes;
        });
    if (!name) return;
    if (const Status saved = saveLook(system_.files, *folder, *name, look, system_.process.currentTimeSeconds());
        !saved)
        showFailure(system_, saved.failure());
    refreshLooks(*name);
}

void MainController::deleteLookAsked() {
    const std::optional<std::wstring> folder = looksFolder(system_.process);
    if (!lookChosen_ || !folder) return;
    if (lookBox(fillFormat(kLookDeleteFormat, {*lookChosen_}), MessageBoxButtons::YesNo, MessageBoxIcon::Question) !=
        MessageBoxAnswer::Yes)
        return;
    const std::wstring file = lookFilePath(*folder, *lookChosen_);
    if (!system_.files.moveToRecycleBin(file)) {
        showFailure(system_, Failure{ExitCode::LookNotSaved, fillFormat(kLookNotDeletedFormat, {file}),
                                     system_.files.lastError()});
        return refreshLooks(lookChosen_);
    }
    refreshLooks(std::nullopt);
}

void MainController::runExport(const std::wstring& name, const Look& look, const std::wstring& file,
                               std::function<void(const Status&)> then) {
    auto exported = std::make_shared<Status>();
    runJob(Job::Export, JobFace::Writing, fillFormat(kExportingFormat, {name}),
           {[exported, catalogue = catalogue_, name, look, file](Platform& system, WorkProgress&) {
                *exported = exportLookArchive(system, catalogue, name, look, file);
            },
            [exported, then = std::move(then)] { then(*exported); }});
}

void MainController::exportLookAsked() {
    const std::optional<std::wstring> folder = looksFolder(system_.process);
    std::optional<std::wstring> name = lookChosen_;
    std::optional<Look> look;
    if (name && folder) look = readLook(system_.files, system_.profiles, lookFilePath(*folder, *name));
    if (!look) {
        // No look chosen: the rows' entries, under a name asked for.
        look = currentLook();
        name = view_.askLookName(look->pack(PackKind::Skin).value_or(L""), [&](const std::wstring& typed) {
            const auto problem = lookNameProblem(typed);
            if (problem)
                lookBox(fillFormat(kLookNameRefusedFormat, {typed, *problem}), MessageBoxButtons::Ok,
                        MessageBoxIcon::Information);
            return !problem;
        });
        if (!name) return;
    }
    const std::optional<std::wstring> file = view_.askArchiveToSave(*name + L".zip");
    if (!file) return;
    runExport(*name, *look, *file, [this, name = *name, file = *file](const Status& exported) {
        if (!exported) return showFailure(system_, exported.failure());
        system_.desktop.messageBox(fillFormat(kExportedFormat, {name, file}), kExportTitle, MessageBoxButtons::Ok,
                                   MessageBoxIcon::Information);
    });
}

void MainController::exportLookAtStart() {
    const std::wstring& name = *state_.exportLookName;
    const std::optional<std::wstring> folder = looksFolder(system_.process);
    std::optional<Look> look;
    if (folder && !lookNameProblem(name)) look = readLook(system_.files, system_.profiles, lookFilePath(*folder, name));
    if (!look) {
        reportFailure(system_, state_,
                      Failure{ExitCode::LookNotFound,
                              fillFormat(kLookNotFoundFormat, {name, folder.value_or(L"%APPDATA%\\The Swaplin\\Looks")})});
        return close();
    }
    runExport(name, *look, *state_.exportFile, [this](const Status& exported) {
        if (!exported) reportFailure(system_, state_, exported.failure());
        close();
    });
}

void MainController::saveLookAtStart() {
    const std::optional<std::wstring> folder = looksFolder(system_.process);
    const Status saved = folder ? saveLook(system_.files, *folder, *state_.saveLookName, currentLook(),
                                           system_.process.currentTimeSeconds())
                                : Status(Failure{ExitCode::LookNotSaved, kLooksFolderUnknownMessage});
    if (!saved) reportFailure(system_, state_, saved.failure());
    close();
}

}  // namespace swaplin
