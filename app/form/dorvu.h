#pragma once

#include "app/form/ControlTable.h"
#include "app/form/FormKey.h"
#include "app/form/FormView.h"
#include "app/form/UserChoices.h"
#include "app/form/ViewPacing.h"
#include "app/navigation/DirectoryTree.h"
#include "app/navigation/DriveBox.h"
#include "base/Notifier.h"
#include "platform/FileSystem.h"
#include "playlist/FolderListing.h"
#include "playlist/LineBuffer.h"
#include "playlist/MouseCursor.h"
#include "playlist/PlaylistWalks.h"
#include "playlist/WalkWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorvane::form {

// The main window's behaviour, free of any toolkit: the fifteen controls' models, their
// links, the handlers and the keyboard rules. It follows its models and tells the view what
// to show and when (ViewPacing); a skin draws what it is told and forwards the user's actions
// to the entry points below, each of which shows an error through the view's error box and
// returns normally.
class Tdorvf : public playlist::WalkWindow {
public:
    // Builds the models and links them, in the user's order and settings; seldirl gets the
    // shortened start folder. Throws.
    Tdorvf(platform::FileSystem& fileSystem, const UserChoices& choices, FormView& view);
    Tdorvf(const Tdorvf&) = delete;
    Tdorvf& operator=(const Tdorvf&) = delete;

    // Before the first showing: the tree builds its rows, the listings read their folders
    // and the drive box lists the drives, in creation order (sdrlbChange runs). Throws.
    void prepareFirstShow();

    // The controls, in declaration order. The labels and genecb live in the form's state.
    navigation::DirectoryTree drlb;
    playlist::FolderListing fllb;
    navigation::DriveBox drvcb;
    playlist::LineBuffer m3tm;
    playlist::FolderListing sdrlb;
    playlist::LineBuffer filme;
    playlist::LineBuffer grpme;
    playlist::LineBuffer alldrm;
    playlist::FolderListing allfldlb;

    const std::string& labelText(ControlId label) const;
    bool genecbChecked() override { return genecbChecked_; }
    const std::string& caption() const { return caption_; }
    // fllb, sdrlb or allfldlb; null for any other control.
    playlist::FolderListing* listing(ControlId list);
    const playlist::FolderListing* listing(ControlId list) const;
    // A view that attached after the form was built is told the whole window once.
    void showWholeWindow();
    // Tests make the walk's time pass as they like.
    void setPassClock(std::function<ViewPacing::Clock::time_point()> clock) { pacing_.setClock(std::move(clock)); }

    // Entry points: each runs inside the error guard.
    void lstcbClick();
    void lstallClick();
    void genecbClick();
    // A click on a button or the check box, for a skin that makes them from the table.
    void controlClicked(ControlId control);
    void openTreeRow(int row);
    void chooseDriveItem(int index);
    void selectEntry(ControlId list, int index);
    // True when the form took the key; the skin then gives it to no control.
    bool keyPressed(ControlId focused, KeyPress key);
    void closeRequest();
    // Opens a folder as opening its row in the tree does, for a caller that names it.
    void openFolder(std::string_view path);
    // The same for a folder named the host's way, as a command line names it.
    void openHostFolder(std::string_view hostPath);
    // Reads the folder open in the tree again as opening it does (its subfolder list and its
    // file lists), for a command run again there after its entries changed; false after the
    // error was shown.
    bool rereadFolder();

    const playlist::PlaylistStyle& playlistStyle() const { return walks_.style(); }
    void setPlaylistStyle(const playlist::PlaylistStyle& style) { walks_.setStyle(style); }
    // For the command line only: a folder that cannot be listed or saved is reported through
    // the view's error box and passed over (PlaylistWalks::setKeepGoing).
    void setKeepGoing(bool keepGoing) { walks_.setKeepGoing(keepGoing); }
    int passedOverCount() const { return walks_.passedOverCount(); }
    // Whether an error ended the last entry point, rather than being passed over.
    bool commandEndedByError() const { return commandEndedByError_; }
    // For the command line only, which warns on its error stream: the run log does not end
    // with the warning about the lines players lose.
    void setRunLogWarns(bool warns) { runLogWarns_ = warns; }

    // The handlers the models call; a failure goes on to the entry point that started them.
    void drlbChange();
    void sdrlbChange();

    std::int32_t DirCount() const { return walks_.DirCount(); }
    const std::vector<playlist::LineLostToPlayers>& linesLostToPlayers() const { return walks_.linesLostToPlayers(); }
    std::int32_t FileTotal() const { return walks_.FileTotal(); }

    // What the walks read and write of the window.
    playlist::FolderListing& fllbListing() override { return fllb; }
    playlist::FolderListing& sdrlbListing() override { return sdrlb; }
    playlist::LineBuffer& m3tmLines() override { return m3tm; }
    playlist::LineBuffer& filmeLines() override { return filme; }
    playlist::LineBuffer& grpmeLines() override { return grpme; }
    playlist::LineBuffer& alldrmLines() override { return alldrm; }
    std::string drlbFolder() override { return drlb.folder(); }
    void setCaption(std::string_view caption) override;
    void setDflText(std::string_view text) override { setLabelText(ControlId::dfl, text); }
    std::string dflText() override { return dfl_; }
    void setCursdlText(std::string_view text) override { setLabelText(ControlId::cursdl, text); }
    void walkStep() override { pacing_.walkStep(); }
    void folderPassedOver(const Exception& error) override;

private:
    class ViewCursor : public playlist::MouseCursor {
    public:
        explicit ViewCursor(FormView& view) : view_(view) {}
        playlist::Cursor current() const override { return current_; }
        void set(playlist::Cursor cursor) override;

    private:
        FormView& view_;
        playlist::Cursor current_ = playlist::Cursor::Default;
    };

    template <typename Action>
    bool guarded(Action&& action);
    void showError(std::string_view message);
    void showHeldAfterFailure();
    void announceWalkEnd(ControlId command);
    void setLabelText(ControlId label, std::string_view text);
    void writeSeldirl(const std::string& folder);
    bool runAccelerator(char letter);
    void followModels();
    void logLostLines();

    platform::FileSystem& fileSystem_;
    std::shared_ptr<const platform::Collation> collation_;  // the listings' and the tree's order
    FormView& view_;
    ViewPacing pacing_;
    ViewCursor cursor_;
    playlist::PlaylistWalks walks_;
    std::string cursdl_;
    std::string seldirl_;
    std::string dfl_;
    std::string caption_;
    bool genecbChecked_ = false;
    bool firstShowPrepared_ = false;
    bool runLogWarns_ = true;
    bool commandEndedByError_ = false;
    std::vector<Subscription> modelSubscriptions_;
};

}  // namespace dorvane::form
