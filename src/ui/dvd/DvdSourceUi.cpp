/*
 * Connects the main window to the DVD loader. DvdSourceUi builds the DVD button and device menu,
 * keeps the drive list, records the chosen drive in the app state and hands candidate sources to
 * the loader's ADD_DVDClick. The loader talks back through View, which shows the wait window and
 * cursor, locks the window's controls, asks the load mode, and drives the progress window held in
 * Form_loaddvdprogress. The constructor builds stream, view and settings targets before the
 * loader, whose context refers to the last two.
 */
#include "ui/dvd/DvdSourceUi.h"

#include "core/SetupKeys.h"
#include "dvd/DvdDrives.h"
#include "profiles/OutputSettingsLogic.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/core/ControlsLock.h"
#include "ui/core/TDvdVideoConverter.h"
#include "ui/core/TForm_option.h"
#include "ui/dialogs/TForm_wait.h"
#include "ui/dvd/TForm_loaddvd.h"
#include "ui/dvd/TForm_loaddvdprogress.h"
#include "ui/list/TaskListView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMenu>
#include <QThread>

namespace quavix::ui {

// The load's windows and the main window's controls.
class DvdSourceUi::View final : public dvd::IDvdLoadView {
public:
    // m_w is copied from the owner, so the owner's window must be set before View is made.
    explicit View(DvdSourceUi& owner) : m_o(owner), m_w(owner.m_w) {}

    void BeginLoad() override {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Controls are disabled except those the window keeps during a probe; EndLoad's Restore
        // brings them back.
        m_lock.Disable(m_w, m_w.ControlsKeptDuringProbe());
        m_w.Form_wait->show();
    }
    void CloseWait() override {
        m_w.Form_wait->hide();
        QApplication::restoreOverrideCursor();
    }
    void EndLoad() override {
        // The cursor is popped only when one is still set, since CloseWait or ShowProgress may
        // have popped it already.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        m_lock.Restore();
    }
    bool AskLoadMode() override {
        core::SetupSettings setup(m_w.State().Paths, QThread::idealThreadCount());
        // The dialog starts from the stored mode; its callback saves the mode and the show-again
        // choice and mirrors the latter in the options window's check box.
        TForm_loaddvd window(m_w.State().Paths.AppDir, &m_w, setup.ReadBool("LoadDVDMode"),
                             [this, &setup](bool all, bool showAgain) {
                                 setup.WriteBool(QStringLiteral("LoadDVDMode"), all);
                                 setup.WriteBool(QStringLiteral("LoadDVDTip"), showAgain);
                                 m_w.Form_option->DVDloadtip_check->setChecked(showAgain);
                             });
        // The wait cursor is lifted while the dialog is open and pushed back afterwards; the load
        // goes on only when the dialog is accepted.
        QApplication::restoreOverrideCursor();
        const bool ok = window.exec() == QDialog::Accepted;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return ok;
    }
    void ShowProgress(int maximum) override {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        // Cancelling in the progress window calls the loader's Cancel; the QPointer becomes null
        // once the window is destroyed, which ProgressOpen reports.
        auto* p = new TForm_loaddvdprogress(m_w.State().Paths.AppDir, &m_w,
                                            [this] { m_o.Loader().Cancel(); });
        p->ProgressBar1->setRange(0, maximum);
        m_o.Form_loaddvdprogress = p;
        p->show();
        p->CentreOnOwner();
    }
    void SetProgress(int position, const QString& label) override {
        // Progress updates are ignored once the window is gone.
        if (auto* p = m_o.Form_loaddvdprogress.data()) {
            p->ProgressBar1->setValue(position);
            p->Label1->setText(label);
        }
    }
    void ShowWaitingLook(const QString& label) override {
        if (auto* p = m_o.Form_loaddvdprogress.data())
            p->ShowWaitingLook(label);
    }
    void CloseProgress() override {
        if (auto* p = m_o.Form_loaddvdprogress.data())
            p->close();
    }
    bool ProgressOpen() const override { return !m_o.Form_loaddvdprogress.isNull(); }
    void ProcessEvents() override {
        // Events are handled for up to 20 ms and then the thread sleeps 5 ms, so a loop calling
        // this keeps the windows responsive without spinning the CPU.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    void Repaint() override { m_w.Repaint(); }
    void SelectFirstTask() override {
        // The preview stops before the selection moves to the first task, whose details are then
        // shown and whose clear and run buttons are enabled.
        m_w.StopPreview();
        m_w.State().Tasks.SelectedIndex = 0;
        m_w.SetClearEnabled(true);
        m_w.SetRunEnabled(true);
        if (const core::TDVDItem* task = m_w.State().Tasks.Selected())
            m_w.ShowSelectedTask(*task);
        m_w.Repaint();
    }

private:
    DvdSourceUi& m_o;
    TDvdVideoConverter& m_w;
    ControlsLock m_lock;
};

DvdSourceUi::DvdSourceUi(TDvdVideoConverter& window, engine::AdapterRegistry& registry,
                         engine::IEventDispatcher& dispatcher, core::IUserPrompt& prompt)
    : QObject(&window), m_w(window) {
    m_stream = std::make_unique<dvd::DvdStream>(registry, window.State().Paths.WorkDir);
    m_view = std::make_unique<View>(*this);
    app::AppState& state = window.State();
    m_settings = std::make_unique<dvd::DvdSettingsTargets>(dvd::DvdSettingsTargets{
        state.Profiles, window.Settings, state.Quality, window.SettingsLogic().Filling});
    // The stored flags are read anew at each call, so a changed option takes effect on the next
    // load.
    m_loader = std::make_unique<dvd::DvdLoader>(dvd::DvdLoadContext{
        state, window.State().Profiles, prompt, window, *m_view, dispatcher,
        [&state] {
            return core::SetupSettings(state.Paths, 1).ReadBool(QStringLiteral("LoadDVDTip"));
        },
        [&state] {
            return core::SetupSettings(state.Paths, 1).ReadBool(QStringLiteral("LoadDVDMode"));
        },
        [&window] { return window.TheRunner().State() == conversion::RunState::Running; },
        window.Pictures.Image_DVD, m_settings.get()});
}

DvdSourceUi::~DvdSourceUi() {
    // The loader's probe stops while all the members still exist; the members are then destroyed
    // in reverse order, loader first.
    m_loader->StopProbe();
}

void DvdSourceUi::BuildControls(const QPoint& at) {
    const QString skin = m_w.State().Paths.AppDir + QStringLiteral("/Skin/");
    ADD_DVD = new TGlyfButton(&m_w);
    ADD_DVD->setObjectName(QStringLiteral("ADD_DVD"));
    ADD_DVD->LoadPicture(skin + QStringLiteral("btn_dvd"));
    ADD_DVD->move(at);
    connect(ADD_DVD, &TGlyfButton::clicked, this, &DvdSourceUi::ADD_DVDClick);
    select_Button = new TGlyfButton(&m_w);
    select_Button->setObjectName(QStringLiteral("select_Button"));
    select_Button->LoadPicture(skin + QStringLiteral("btn_add_menu"));
    // The menu button sits at the DVD button's right edge, and its menu opens just below it.
    select_Button->move(at.x() + ADD_DVD->width(), at.y());
    PopupMenu1 = new QMenu(&m_w);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    connect(select_Button, &TGlyfButton::clicked, this, [this] {
        PopupMenu1->popup(select_Button->mapToGlobal(QPoint(0, select_Button->height())));
    });
    FillDeviceMenu();
}

void DvdSourceUi::FillDeviceMenu() {
    PopupMenu1->clear();
    // The menu is rebuilt from the drives found now; with none, a disabled note replaces them and
    // the chosen source is cleared, otherwise the first drive becomes the chosen one.
    DVDDriveList = dvd::GetCDROMDrives();
    if (DVDDriveList.isEmpty()) {
        PopupMenu1->addAction(QStringLiteral("DVDデバイスを見つけません。"))->setEnabled(false);
        m_w.State().DvdSource.clear();
    } else {
        QMenu* drives = PopupMenu1->addMenu(QStringLiteral("DVDデバイスの選択"));
        for (const QString& drive : DVDDriveList)
            connect(drives->addAction(drive), &QAction::triggered, this,
                    [this, drive] { m_w.State().DvdSource = drive; });
        m_w.State().DvdSource = DVDDriveList.first();
    }
    PopupMenu1->addSeparator();
    connect(PopupMenu1->addAction(QStringLiteral("DVDフォルダ…")), &QAction::triggered, this,
            &DvdSourceUi::ChooseFolder);
    connect(PopupMenu1->addAction(QStringLiteral("DVDイメージ…")), &QAction::triggered, this,
            &DvdSourceUi::ChooseImage);
}

void DvdSourceUi::ADD_DVDClick() {
    if (m_w.IsConverting())
        return;
    // The chosen drive first, then the others.
    QStringList candidates = DVDDriveList;
    const QString chosen = m_w.State().DvdSource;
    if (!chosen.isEmpty()) {
        candidates.removeAll(chosen);
        candidates.prepend(chosen);
    }
    LoadFrom(candidates);
}

bool DvdSourceUi::LoadFrom(const QStringList& candidates) {
    // The window repaints whether the load succeeded or not.
    const bool loaded = m_loader->ADD_DVDClick(candidates);
    m_w.Repaint();
    return loaded;
}

void DvdSourceUi::ChooseFolder() {
    if (m_w.IsConverting())
        return;
    const QString folder =
        QFileDialog::getExistingDirectory(&m_w, QStringLiteral("DVDフォルダの選択"));
    // A cancelled dialog returns an empty path and nothing loads.
    if (!folder.isEmpty())
        LoadFrom({folder});
}

void DvdSourceUi::ChooseImage() {
    if (m_w.IsConverting())
        return;
    const QString image =
        QFileDialog::getOpenFileName(&m_w, QStringLiteral("DVDイメージ"), QString(),
                                     QStringLiteral("ISOファイル(*.iso);;All Files(*)"));
    if (!image.isEmpty())
        LoadFrom({image});
}

} // namespace quavix::ui
