/*
 * Holds the main window's behaviour and wires its models together. The constructor links the tree,
 * the drive box and the listings, and subscribes to their notifications so that each rebuild
 * reaches ViewPacing. Each user action arrives at an entry point that runs inside guarded. guarded
 * shows whatever the action left pending and turns an exception into an error box instead of
 * letting it escape. A tree move runs drlbChange, and the subfolder list's handler runs
 * sdrlbChange, which points fllb at the folder and rewrites cursdl and dfl. prepareFirstShow
 * starts the models before the first showing.
 */
#include "app/form/dorvu.h"

#include "app/form/ErrorMessageText.h"
#include "app/form/SpokenText.h"
#include "app/navigation/FolderLabelText.h"
#include "platform/Errors.h"
#include "playlist/FolderPath.h"
#include "playlist/LostLineWarning.h"

#include <algorithm>
#include <utility>

namespace dorvane::form {
namespace {

// [.] and [..] are not subfolders, and a drive root has neither, so they are left out by name.
int subfolderCount(const playlist::FolderListing& listing) {
    const auto& entries = listing.entries();
    // Example: the entries [..], Rock and Jazz give 2, so dfl reads "2 Directories".
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const std::string& entry) {
        return entry != "[.]" && entry != "[..]";
    }));
}

// With one of the two buttons or the check box focused, a bare letter runs an accelerator;
// anywhere else keyPressed needs Alt for it.
bool takesPlainAccelerators(ControlId focused) {
    return focused == ControlId::lstcb || focused == ControlId::lstall || focused == ControlId::genecb;
}

// keyPressed uses this to decide whether Return was taken; genecb is left out, so Return on the
// check box goes back to the skin.
bool isButton(ControlId control) { return control == ControlId::lstcb || control == ControlId::lstall; }

}  // namespace

// The four line buffers each start with the one line the control table gives as the control's
// first text.
Tdorvf::Tdorvf(platform::FileSystem& fileSystem, const UserChoices& choices, FormView& view)
    : drlb(fileSystem),
      fllb(fileSystem),
      drvcb(fileSystem),
      m3tm({std::string(controlDescription(ControlId::m3tm).firstText)}),
      sdrlb(fileSystem),
      filme({std::string(controlDescription(ControlId::filme).firstText)}),
      grpme({std::string(controlDescription(ControlId::grpme).firstText)}),
      alldrm({std::string(controlDescription(ControlId::alldrm).firstText)}),
      allfldlb(fileSystem),
      fileSystem_(fileSystem),
      collation_(choices.collation),
      view_(view),
      pacing_(view),
      cursor_(view),
      walks_(*this, fileSystem, choices.settings),
      caption_(ApplicationTitle) {
    // The file list shows what the playlists will hold: the MP3 files unless the user named others.
    const std::string& mask = choices.settings.mask;
    // An empty mask from the settings falls back to "*.mp3"; any other mask is used as the user
    // wrote it.
    fllb.setMask(mask.empty() ? "*.mp3" : mask);
    // The tree and the three listings share one collation; collation_ owns it for the form's life,
    // and null leaves them in the C locale's order.
    drlb.setCollation(collation_.get());
    for (playlist::FolderListing* list : {&fllb, &sdrlb, &allfldlb}) list->setCollation(collation_.get());
    // sdrlb lists only directories; it is the list the tree moves as its file list.
    sdrlb.setFileType({playlist::FileAttr::ftDirectory});
    // The three listings report the busy cursor through cursor_, which tells the view only when
    // the cursor actually changes.
    for (playlist::FolderListing* list : {&fllb, &sdrlb, &allfldlb}) list->setMouseCursor(&cursor_);

    drvcb.setTree(&drlb);
    drlb.setDriveBox(&drvcb);
    // setLabel calls the writer at once, so seldirl holds the shortened start folder, and the view
    // has been told, before the constructor ends.
    drlb.setLabel([this](const std::string& folder) { writeSeldirl(folder); });
    drlb.setFileList(&sdrlb);
    drlb.setOnChange([this] { drlbChange(); });
    sdrlb.setOnChange([this](playlist::FolderListing&) { sdrlbChange(); });
    // Subscribing comes after the links, so only later rebuilds are marked for the view.
    followModels();
}

void Tdorvf::followModels() {
    modelSubscriptions_.push_back(m3tm.whenAppended([this](int index) { pacing_.linesAppended(index); }));
    modelSubscriptions_.push_back(m3tm.whenRebuilt([this] { pacing_.linesRebuilt(); }));
    modelSubscriptions_.push_back(drlb.whenRowsRebuilt([this] { pacing_.modelChanged(ControlId::drlb); }));
    modelSubscriptions_.push_back(drvcb.whenSelectionChanged([this] { pacing_.modelChanged(ControlId::drvcb); }));
    // id is captured by value, so each handler marks its own list and not the last one in the
    // loop.
    for (const ControlId id : {ControlId::fllb, ControlId::sdrlb, ControlId::allfldlb})
        modelSubscriptions_.push_back(listing(id)->whenEntriesRebuilt([this, id] { pacing_.modelChanged(id); }));
}

void Tdorvf::showWholeWindow() {
    // Together with the three label texts, this marks every model control and a rebuilt run log,
    // so a view attached late redraws everything once.
    pacing_.showEverything(caption_, {{ControlId::cursdl, cursdl_}, {ControlId::seldirl, seldirl_}, {ControlId::dfl, dfl_}});
}

void Tdorvf::prepareFirstShow() {
    // The flag is set only after all five starts have returned, so a call after a throw tries
    // again; the tree's own started_ guard keeps it from rebuilding a second time.
    if (firstShowPrepared_) return;
    drlb.start();
    fllb.start();
    drvcb.start();
    sdrlb.start();
    allfldlb.start();
    firstShowPrepared_ = true;
}

const std::string& Tdorvf::labelText(ControlId label) const {
    switch (label) {
    case ControlId::cursdl: return cursdl_;
    case ControlId::seldirl: return seldirl_;
    // Any label other than cursdl and seldirl reads dfl_.
    default: return dfl_;
    }
}

void Tdorvf::setLabelText(ControlId label, std::string_view text) {
    // The same mapping as labelText; the stored copy is what pacing_ is given, so the view sees
    // exactly what the form holds.
    std::string& held = label == ControlId::cursdl ? cursdl_ : label == ControlId::seldirl ? seldirl_ : dfl_;
    held = text;
    pacing_.labelChanged(label, held);
}

void Tdorvf::writeSeldirl(const std::string& folder) {
    // The width comes from the control table, and the view measures each candidate text in the
    // label's own font, so the shortening fits what is drawn.
    const int width = controlDescription(ControlId::seldirl).width;
    setLabelText(ControlId::seldirl,
                 navigation::shortenFolderForLabel(folder, width, [this](std::string_view text) {
                     return view_.labelTextWidth(ControlId::seldirl, text);
                 }));
}

void Tdorvf::setCaption(std::string_view caption) {
    caption_ = caption;
    pacing_.captionChanged(caption_);
}

// allfldlb follows the tree's folder.
void Tdorvf::drlbChange() { allfldlb.MoveToPath(drlb.folder()); }

void Tdorvf::sdrlbChange() {
    const std::string folder = sdrlb.folder();
    fllb.MoveToPath(folder);
    setLabelText(ControlId::cursdl, folder);
    // cursdl gets the full folder path; dfl gets the count of real subfolders, for example "0
    // Directories" at an empty drive root.
    setLabelText(ControlId::dfl, std::to_string(subfolderCount(sdrlb)) + " Directories");
}

template <typename Action>
bool Tdorvf::guarded(Action&& action) {
    // This is cleared on every entry, so commandEndedByError describes only the latest entry
    // point.
    commandEndedByError_ = false;
    try {
        action();
        // Inside the guard: a view can fail to show what is left (a run log that cannot be written).
        pacing_.actionFinished();
        return true;
    } catch (const Exception& error) {
        commandEndedByError_ = true;
        // What the action changed before failing is shown first, so the error box appears after
        // those changes.
        showHeldAfterFailure();
        view_.showErrorBoxFor(errorBoxText(error.message()), error);
        return false;
    } catch (const std::exception& error) {
        commandEndedByError_ = true;
        showHeldAfterFailure();
        showError(error.what());
        return false;
    }
}

// The error box comes after what the command did before it. A view that cannot show that
// either keeps its own failure and reports it when the command is over.
void Tdorvf::showHeldAfterFailure() {
    try {
        pacing_.actionFinished();
    } catch (const Exception&) {
    }
}

void Tdorvf::folderPassedOver(const Exception& error) {
    // The folder's own log lines come before the report of what went wrong with it.
    pacing_.actionFinished();
    view_.showErrorBoxFor(errorBoxText(error.message()), error);
}

void Tdorvf::showError(std::string_view message) { view_.showErrorBox(errorBoxText(message)); }

// The warning closes the run log, where the user reads what the command did; a box after
// every run over a library holding such names would only be clicked away.
void Tdorvf::logLostLines() {
    // The command line turns this off with setRunLogWarns(false) and warns on its error stream
    // instead.
    if (!runLogWarns_) return;
    const std::vector<std::string> warning = playlist::lostLineWarning(walks_.linesLostToPlayers());
    // Each line appended here reaches the view as an appended run-log change through followModels.
    for (const std::string& line : warning) m3tm.append(line);
}

void Tdorvf::lstcbClick() {
    // The end is announced only when guarded returned true; a failure has already been told by its
    // error box.
    if (guarded([this] {
            walks_.ListOne();
            logLostLines();
        }))
        announceWalkEnd(ControlId::lstcb);
}

void Tdorvf::lstallClick() {
    if (guarded([this] {
            walks_.ListAll();
            logLostLines();
        }))
        announceWalkEnd(ControlId::lstall);
}

// A failed walk is told by its error box; one that ended by the counts in cursdl, which a
// screen reader would not read unless asked.
void Tdorvf::announceWalkEnd(ControlId command) {
    // By now cursdl_ holds the counts the walk last wrote through setCursdlText.
    view_.announce(walkEndAnnouncement(controlDescription(command).firstText, cursdl_));
}

void Tdorvf::genecbClick() {
    // The check box state lives in the form, and walks read it through genecbChecked().
    genecbChecked_ = !genecbChecked_;
    view_.checkedChanged(ControlId::genecb, genecbChecked_);
}

void Tdorvf::controlClicked(ControlId control) {
    // Ids other than the three commands are ignored.
    if (control == ControlId::lstcb) lstcbClick();
    if (control == ControlId::lstall) lstallClick();
    if (control == ControlId::genecb) genecbClick();
}

void Tdorvf::openTreeRow(int row) {
    guarded([&] { drlb.openRow(row); });
}

void Tdorvf::openFolder(std::string_view path) {
    guarded([&] { drlb.moveToFolder(path); });
}

void Tdorvf::openHostFolder(std::string_view hostPath) {
    // The host path is converted inside the guard, so a failed conversion is shown like a failed
    // move.
    guarded([&] { drlb.moveToFolder(fileSystem_.folderOfHostPath(hostPath)); });
}

bool Tdorvf::rereadFolder() {
    return guarded([this] {
        // sdrlbChange points fllb at the folder; a file list that was there already reads it
        // again too.
        const bool fileListThere = playlist::isSameFolderPath(fileSystem_, fllb.folder(), drlb.folder());
        sdrlb.reread();
        if (fileListThere) fllb.reread();
        allfldlb.reread();
    });
}

void Tdorvf::chooseDriveItem(int index) {
    guarded([&] { drvcb.chooseItem(index); });
}

playlist::FolderListing* Tdorvf::listing(ControlId list) {
    // The three members it returns are not const, so casting the const overload's result back
    // loses nothing.
    return const_cast<playlist::FolderListing*>(std::as_const(*this).listing(list));
}

const playlist::FolderListing* Tdorvf::listing(ControlId list) const {
    switch (list) {
    case ControlId::fllb: return &fllb;
    case ControlId::sdrlb: return &sdrlb;
    case ControlId::allfldlb: return &allfldlb;
    default: return nullptr;
    }
}

void Tdorvf::selectEntry(ControlId list, int index) {
    playlist::FolderListing* entries = listing(list);
    // A control that is not one of the listings is ignored without a guard or an error.
    if (!entries) return;
    guarded([&] { entries->select(index); });
}

bool Tdorvf::runAccelerator(char letter) {
    // The first visible control whose accelerator matches wins, and the key counts as taken even
    // when that control has no action here.
    for (const ControlDescription& control : controlTable()) {
        if (control.accelerator != letter || !control.visible) continue;
        if (control.id == ControlId::lstcb) lstcbClick();
        if (control.id == ControlId::lstall) lstallClick();
        if (control.id == ControlId::genecb) {
            // Focus moves to the check box before it toggles.
            view_.focusControl(ControlId::genecb);
            genecbClick();
        }
        return true;
    }
    return false;
}

bool Tdorvf::keyPressed(ControlId focused, KeyPress press) {
    switch (press.key) {
    case FormKey::Letter:
        if (press.alt || takesPlainAccelerators(focused)) return runAccelerator(press.letter);
        return false;
    case FormKey::Return:
        // The tree opens its selected row, as a double-click does.
        if (focused == ControlId::drlb) {
            // With no selected row (negative), Return on the tree is still taken, but nothing
            // opens.
            if (press.selectedRow >= 0) openTreeRow(press.selectedRow);
            return true;
        }
        if (focused == ControlId::lstcb) lstcbClick();
        if (focused == ControlId::lstall) lstallClick();
        // Return on any other control is left to the skin.
        return isButton(focused);
    case FormKey::Space:
        if (focused == ControlId::lstcb) lstcbClick();
        if (focused == ControlId::lstall) lstallClick();
        if (focused == ControlId::genecb) genecbClick();
        // Space is taken only by the two buttons and the check box.
        return takesPlainAccelerators(focused);
    case FormKey::Escape:
        // Escape is always taken and does nothing.
        return true;
    }
    return false;
}

void Tdorvf::closeRequest() { view_.requestQuit(); }

void Tdorvf::ViewCursor::set(playlist::Cursor cursor) {
    // A repeated cursor value is dropped; only HourGlass counts as busy for the view.
    if (cursor == current_) return;
    current_ = cursor;
    view_.setBusyCursor(cursor == playlist::Cursor::HourGlass);
}

}  // namespace dorvane::form
