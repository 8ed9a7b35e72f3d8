#pragma once

#include "app/AcceleratorLabel.h"
#include "app/CommandButton.h"
#include "app/DirectoryTreeView.h"
#include "app/DriveComboBox.h"
#include "app/FolderListingView.h"
#include "app/HiddenLineBufferMemo.h"
#include "app/OverrideMouseCursor.h"
#include "app/RunLogMemo.h"
#include "app/TwoStateCheckBox.h"
#include "platform/FileSystem.h"
#include "playlist/PlaylistWalks.h"
#include "playlist/WalkWindow.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class QScrollArea;

namespace dorvane::app {

// The main window: fifteen controls at fixed places in a client area that scrolls when it is
// smaller than they reach. The controls' views and the commands' walks run on fileSystem.
class Tdorvf : public QWidget, public playlist::WalkWindow {
    Q_OBJECT

public:
    static constexpr int ControlsWidth = 611;
    static constexpr int ControlsHeight = 413;
    static constexpr int SeldirlWidth = 201;

    // Builds the window and its controls and makes their links; seldirl shows the start folder.
    explicit Tdorvf(std::unique_ptr<platform::FileSystem> fileSystem);
    ~Tdorvf() override;

    // Once, before the window is first shown: the tree builds its rows, the listings read their
    // folders and the drive box lists the drives, in creation order (sdrlbChange runs here);
    // then the window is centred on the primary screen. Errors leave here unguarded.
    void prepareFirstShow();

    // The controls, in declaration order; the window owns them.
    DirectoryTreeView* drlb = nullptr;
    FolderListingView* fllb = nullptr;
    DriveComboBox* drvcb = nullptr;
    RunLogMemo* m3tm = nullptr;
    AcceleratorLabel* cursdl = nullptr;
    FolderListingView* sdrlb = nullptr;
    AcceleratorLabel* seldirl = nullptr;
    CommandButton* lstcb = nullptr;
    AcceleratorLabel* dfl = nullptr;
    TwoStateCheckBox* genecb = nullptr;
    HiddenLineBufferMemo* filme = nullptr;
    HiddenLineBufferMemo* grpme = nullptr;
    CommandButton* lstall = nullptr;
    HiddenLineBufferMemo* alldrm = nullptr;
    FolderListingView* allfldlb = nullptr;

    void drlbChange();
    void lstcbClick();
    void sdrlbChange();
    void lstallClick();
    void ListDirectory();
    void ListDirectoryGroup(const std::string& walkPath);

    std::int32_t DirCount() const { return walks_.DirCount(); }
    std::int32_t FileTotal() const { return walks_.FileTotal(); }

    // The scrolling client area that holds the controls.
    QScrollArea* clientArea() const { return clientArea_; }

    // What the walks read and write of the window.
    playlist::FolderListing& fllbListing() override { return fllb->listing(); }
    playlist::FolderListing& sdrlbListing() override { return sdrlb->listing(); }
    playlist::LineBuffer& m3tmLines() override { return m3tm->lines(); }
    playlist::LineBuffer& filmeLines() override { return filme->lines(); }
    playlist::LineBuffer& grpmeLines() override { return grpme->lines(); }
    playlist::LineBuffer& alldrmLines() override { return alldrm->lines(); }
    std::string drlbFolder() override { return drlb->tree().folder(); }
    bool genecbChecked() override { return genecb->isChecked(); }
    void setCaption(std::string_view caption) override;
    void setDflText(std::string_view text) override { dfl->setText(text); }
    std::string dflText() override { return dfl->text(); }
    void setCursdlText(std::string_view text) override { cursdl->setText(text); }
    void processPendingEvents() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createControls(QWidget* client);
    void linkControls();
    void orderTabStops();
    void installAccelerators();
    bool runAccelerator(int key);
    void moveToScreenCentre();
    void fitOuterSizeToFrame();

    std::unique_ptr<platform::FileSystem> fileSystem_;
    OverrideMouseCursor mouseCursor_;
    playlist::PlaylistWalks walks_;
    QScrollArea* clientArea_ = nullptr;
    bool firstShowPrepared_ = false;
    bool outerSizeFitted_ = false;
};

// The one main window, from start-up to the end of the program.
extern Tdorvf* dorvf;

}  // namespace dorvane::app
