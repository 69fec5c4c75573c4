/*
 * Builds and runs the main window: the skinned frameless surface with its buttons, task list,
 * profile panel, quick quality and compression controls, menus and secondary windows, and the
 * conversion machinery behind them. Construction order matters. The tips dialog and settings logic
 * come before the controls that use them, the bottom bar before the list, and the windows before
 * BuildConversion. BuildConversion wires the encoder, runner, probe and preview player through one
 * GUI-thread dispatcher and one adapter registry. Whether the cancel button is shown is the single
 * test for a running conversion, and most actions return early while it is. Files from the dialog,
 * from drops and from downloads all reach the probe through AddFiles.
 */
#include "ui/core/TDvdVideoConverter.h"

#include "conversion/DrawSub.h"
#include "conversion/FileManagerDesktop.h"
#include "conversion/MakeSub.h"
#include "conversion/OpenDialogFilters.h"
#include "conversion/SilentAudio.h"
#include "conversion/SoundPlayerSdl.h"
#include "conversion/SubtitlePickList.h"
#include "conversion/SystemActionsLogind.h"
#include "core/SetupKeys.h"
#include "core/UpdateSchedule.h"
#include "download/DownloadTaskConversion.h"
#include "editing/EnginePreviewPlayer.h"
#include "engine/AdapterRegistry.h"
#include "engine/TFFEncoder.h"
#include "profiles/AvOutputCodecLookup.h"
#include "profiles/OutputSettingsLogic.h"
#include "profiles/ProfileDisplay.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TGlyfButton_trun.h"
#include "ui/controls/TGlyfScrollBar.h"
#include "ui/controls/TMYPaintBox.h"
#include "ui/core/GuiProbeView.h"
#include "ui/core/GuiRunView.h"
#include "ui/core/QtEventDispatcher.h"
#include "ui/core/TForm_Tips.h"
#include "ui/core/TForm_option.h"
#include "ui/core/TLOGO_FLASH.h"
#include "ui/dialogs/MakerAddresses.h"
#include "ui/dialogs/TForm28.h"
#include "ui/dialogs/TForm_INFO.h"
#include "ui/dialogs/TForm_about.h"
#include "ui/dialogs/TForm_end_tip.h"
#include "ui/dialogs/TForm_end_tip_hd.h"
#include "ui/dialogs/TForm_help.h"
#include "ui/dialogs/TForm_saveof.h"
#include "ui/dialogs/TForm_sub_wait.h"
#include "ui/dialogs/TForm_wait.h"
#include "ui/download/DownloadCenter.h"
#include "ui/download/TForm_download.h"
#include "ui/download/TForm_downloadfile.h"
#include "ui/dvd/DvdSourceUi.h"
#include "ui/editing/TForm_clip.h"
#include "ui/editing/TForm_crop.h"
#include "ui/editing/TForm_edit.h"
#include "ui/editing/TForm_merge.h"
#include "ui/editing/TForm_play.h"
#include "ui/extras/TForm_Network.h"
#include "ui/extras/UpdateController.h"
#include "ui/list/TaskListView.h"
#include "ui/profiles/CompressionPanel.h"
#include "ui/profiles/OutputSettingsDialog.h"
#include "ui/profiles/PickerPanel.h"
#include "ui/profiles/ProfileBar.h"
#include "ui/profiles/QualityPanel.h"
#include "ui/profiles/SettingsViewSignals.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QThread>
#include <QUrl>

namespace quavix::ui {

namespace {
// Where the list and the profile picture lie on the window picture.
const QRect kListRect(2, 100, 728, 470);
const QRect kProfilePictureRect(759, 143, 200, 230);
const QPoint kProfileBarPos(272, 70);
const QPoint kQualityBarPos(750, 494);
const int kCompressionTop = 579;

// Asked through Confirm by closeEvent when the window is closed during a run.
const QString kConfirmQuitWhileConverting = QStringLiteral("変換中です。終了を確定します?");
// Shown once, the first time the merge box is ticked while the setup value Merge_Tip reads 0.
const QString kMergeTip =
    QStringLiteral("1.「全ビデオのマージ」をアクティベーションした後、全ての選択したアイテムを \r  "
                   "一つのビデオファイルにマージされます。 "
                   "\r2.ビデオトリミングを使用した場合、この機能は無効です。");
} // namespace

TDvdVideoConverter::TDvdVideoConverter(app::AppState& state, const QString& outputDir,
                                       conversion::ISystemActions* system, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), m_state(state),
      m_processors(std::max(QThread::idealThreadCount(), 1)) {
    setObjectName(QStringLiteral("TDvdVideoConverter"));
    setWindowTitle(QStringLiteral("Quavix"));
    m_back.load(SkinPath(QStringLiteral("main_back")));
    // The list background, the profile picture ground and the window painting are all cut from
    // this RGB32 copy.
    m_back = m_back.convertToFormat(QImage::Format_RGB32);
    // Without the picture the window is 1000 x 640; the mask follows whichever size is chosen
    // here.
    setFixedSize(m_back.isNull() ? QSize(1000, 640) : m_back.size());
    setMask(RoundedRegion(size()));
    setAcceptDrops(true);
    Pictures.Load(m_state.Paths.AppDir);

    core::SetupSettings setup(m_state.Paths, m_processors);
    Controls = conversion::LoadRunnerControls(setup);
    // The output folder passed in replaces the one the setup file gave the runner controls.
    Controls.Edit1 = outputDir;

    // The tips dialog comes first: the list view asks through it.
    Form_Tips = new TForm_Tips(m_state.Paths.AppDir, this);
    // The tips prompt wraps the dialog and is handed to the settings logic, the runner, the probe
    // and the merge and edit windows.
    m_prompt = std::make_unique<TipsPrompt>(*Form_Tips);
    // The settings logic comes before the quick controls that drive it.
    m_setupIni = std::make_unique<core::IniFile>(m_state.Paths.WorkDir + core::kSettingsFileName);
    m_userIni = std::make_unique<core::IniFile>(m_state.Paths.WorkDir + QStringLiteral("User.ini"));
    m_codecs = std::make_unique<profiles::AvOutputCodecLookup>();
    m_viewSignals = std::make_unique<SettingsViewSignals>();
    m_settingsLogic =
        std::make_unique<profiles::OutputSettingsLogic>(profiles::OutputSettingsContext{
            m_state.Tasks, m_state.Profiles, *m_codecs, m_state.Compression, m_state.Quality,
            Settings, *m_setupIni, *m_userIni, *m_prompt, *m_viewSignals});
    // The title bar's right-hand icons are placed from width(), so the fixed size above must
    // already be set.
    BuildTitleBar();
    BuildBottomBar(); // the list asks the cancel button whether a run converts
    BuildListArea();
    BuildSidePanel();
    BuildMenus();
    // Setting the text also sets Controls.Edit1 again through the textChanged connection made in
    // BuildBottomBar.
    Edit1->setText(outputDir);
    CreateWindows();
    // Timer1 ticks once a second while the run view turns it on; each tick drives
    // Runner::Timer1Timer and repaints the list.
    Timer1.setInterval(1000);
    BuildConversion(system);
    // The download center posts through the dispatcher, so it is built after BuildConversion.
    m_downloads = std::make_unique<DownloadCenter>(*this, *m_dispatcher);
    Form_download = new TForm_download(*this, *m_downloads);
    Form_downloadfile = new TForm_downloadfile(*this);

    // The labels and picture are filled only when the current profile index is valid.
    if (m_state.Profiles.Contains(m_state.Profiles.CurrentIndex))
        Getpng(m_state.Profiles.CurrentIndex);
    Repaint();
}

TDvdVideoConverter::~TDvdVideoConverter() {
    // The workers write into the tasks: they stop before the tasks are freed. The DVD
    // streams leave the adapter registry before it goes.
    delete m_dvd;
    m_dvd = nullptr;
    Timer1.stop();
    m_player->Stop(true);
    m_encoder->Stop();
    delete Form_download; // its analysis thread ends first
    Form_download = nullptr;
    m_downloads->StopAll();
    // The app state is shut down last, after the player, the encoder and the downloads above have
    // stopped.
    m_state.Shutdown();
}

void TDvdVideoConverter::BuildConversion(conversion::ISystemActions* system) {
    m_dispatcher = std::make_unique<QtEventDispatcher>();
    m_registry = std::make_unique<engine::AdapterRegistry>();
    // The encoder and every other engine user share this one registry and dispatcher, so engine
    // events reach the GUI thread in posting order.
    m_encoder = std::make_unique<engine::TFFEncoder>(m_registry.get(), m_dispatcher.get());
    m_encoder->SetPreviewBitmap(false); // nothing in this window shows preview frames yet
    m_sound = std::make_unique<conversion::SdlSoundPlayer>();
    m_files = std::make_unique<conversion::DesktopFileManager>();
    // A caller may pass its own system actions; otherwise the window creates and owns a
    // LogindSystemActions instance for the runner.
    if (!system) {
        m_ownSystem = std::make_unique<conversion::LogindSystemActions>();
        system = m_ownSystem.get();
    }
    m_silence = std::make_unique<conversion::SilentAudio>(*m_registry, *m_dispatcher,
                                                          m_state.DownloadMerging);
    m_effects = std::make_unique<conversion::effects::FrameEffects>();
    m_effects->OpenOldFilm(
        (m_state.Paths.AppDir + QStringLiteral("data/oldfilm.dat")).toStdString());
    // A raw pointer deleted first in the destructor. It must exist before the runner context,
    // which takes its stream.
    m_dvd = new DvdSourceUi(*this, *m_registry, *m_dispatcher, *m_prompt);
    m_dvd->BuildControls(QPoint(540, 12));
    m_runView = std::make_unique<GuiRunView>(*this);
    m_probeView = std::make_unique<GuiProbeView>(*this);

    // The context holds references to the members built above, so each of them must outlive the
    // runner.
    conversion::RunnerContext run{m_state,
                                  m_state.Compression,
                                  *m_encoder,
                                  *m_runView,
                                  *m_prompt,
                                  *m_sound,
                                  *m_files,
                                  *system,
                                  *m_codecs,
                                  Settings,
                                  Run,
                                  Controls,
                                  m_processors,
                                  m_silence.get(),
                                  &m_dvd->Stream(),
                                  {},
                                  {}};
    run.Effects = m_effects.get();
    run.ReadCueFile = [](core::TDVDItem& task, const QString& file) {
        return conversion::MakeSub(file, task, true);
    };
    m_runner = std::make_unique<conversion::Runner>(run);
    // The run view reads the runner's last output and hands it the merge tick, so it gets the
    // runner once both exist.
    m_runView->SetRunner(m_runner.get());

    // The window itself is passed as the probe's target, and the settings logic's filling is
    // shared so probed tasks are filled the same way the settings window fills them.
    conversion::ProbeContext probe{m_state,
                                   m_state.Profiles,
                                   *m_codecs,
                                   m_state.Compression,
                                   m_state.Quality,
                                   Settings,
                                   *this,
                                   *m_prompt,
                                   *m_probeView,
                                   Pictures.Image_music,
                                   m_registry.get(),
                                   &m_settingsLogic->Filling};
    m_probe = std::make_unique<conversion::MediaProbe>(probe);
    // BuildPlayer uses m_dvd and Form_wait, both of which exist by now.
    BuildPlayer();

    // These signals are emitted by the buttons and menus built earlier; the handlers are connected
    // here, once the runner and probe exist.
    connect(this, &TDvdVideoConverter::addFilesRequested, this, &TDvdVideoConverter::ChooseFiles);
    connect(this, &TDvdVideoConverter::filesDropped, this,
            [this](const QStringList& paths) { AddFiles(paths, conversion::ProbeSource::Drop); });
    connect(this, &TDvdVideoConverter::runRequested, this, [this] { m_runner->run_buttonClick(); });
    connect(this, &TDvdVideoConverter::cancelRequested, this,
            [this] { m_runner->cancel_buttonClick(); });
    connect(this, &TDvdVideoConverter::profilePickerRequested, this,
            &TDvdVideoConverter::FORMAT_BUTTONClick);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        m_runner->Timer1Timer();
        Repaint();
    });

    connect(m_viewSignals.get(), &SettingsViewSignals::runEnabledChanged, this,
            &TDvdVideoConverter::SetRunEnabled);
    connect(m_viewSignals.get(), &SettingsViewSignals::taskListRepaintRequested, this,
            &TDvdVideoConverter::Repaint);
    connect(m_viewSignals.get(), &SettingsViewSignals::settingsChanged, this,
            &TDvdVideoConverter::SyncQuickControls);
    // A merge flag changed by the settings logic updates both the box and the runner's copy in
    // Controls, as a click does through Join_checkClick.
    connect(m_viewSignals.get(), &SettingsViewSignals::mergeFlagChanged, this, [this](bool on) {
        Join_check->setChecked(on);
        Controls.Join_check = on;
    });
    // A profile chosen in the picker is shown on the bar in the normal look, and the labels and
    // picture are refreshed.
    connect(PRO_MENU, &PickerPanel::profileChosen, this, [this](int index) {
        profile_bar->ShowProfile(index, profiles::ProfileBarLook::Normal);
        Getpng(index);
        Repaint();
    });
}

void TDvdVideoConverter::BuildPlayer() {
    m_player = std::make_unique<editing::EnginePreviewPlayer>(m_registry.get(), m_dispatcher.get());
    Form_play = new TForm_play(*m_player, m_registry.get(), Form_wait, this);
    Form_merge = new TForm_merge(m_state.Paths.AppDir, this, m_state.Tasks, m_state.Profiles,
                                 *m_prompt, Controls.Join_check);
    // Looked up at call time, so the preview always gets the task selected at that moment.
    Form_play->DvdCurrentTask = [this] { return m_state.Tasks.Selected(); };
    // The same drawing as the conversion's input hook: the preview shows what will be burnt in.
    Form_play->DrawSubtitles = [](engine::TBitmap& b, core::TDVDItem& task, int64_t pts) {
        conversion::DrawSub(b, pts, task);
    };
    // DVD titles play from the DVD preview stream, which opens the player's current entry.
    Form_play->Session.MemoryStream = m_dvd->Stream().PreviewNumber();
    m_dvd->Stream().PreviewTask = [this]() -> const core::TDVDItem* {
        return m_dvdEditTask ? m_dvdEditTask : Form_play->Session.Current();
    };
    Form_clip = new TForm_clip(m_state.Paths.AppDir, *m_player, this);
    // The trim editor asks its questions through the tips dialog, like the rest of the window.
    Form_clip->Confirm = [this](const QString& text) { return Confirm(text); };
    Form_clip->DrawSubtitles = Form_play->DrawSubtitles;
    Form_clip->DvdSourceName = [this](const core::TDVDItem& title) {
        return m_dvd->Stream().PreviewUrl(title);
    };
    // The player's events (FFPlayerFileOpen, FFPlayerPosition, FFPlayerState and the video
    // hook on the player's picture thread) serve the preview window and the trim editor.
    m_player->OnFileOpen = [this](const engine::TPlayerFileInfo& i) {
        Form_play->FFPlayerFileOpen(i);
        Form_clip->FFPlayerFileOpen(i);
    };
    m_player->OnPosition = [this](int64_t pts) {
        Form_play->FFPlayerPosition(pts);
        Form_clip->FFPlayerPosition(pts);
    };
    m_player->OnState = [this](engine::TPlayState st) {
        Form_play->FFPlayerState(st);
        Form_clip->FFPlayerState(st);
    };
    // Each frame goes to the trim editor while it shows and to the preview window otherwise, never
    // to both.
    m_player->OnVideoHook = [this](engine::TBitmap& b, int64_t pts) {
        if (Form_clip->Showing())
            Form_clip->FFPlayerVideoHook(b, pts);
        else
            Form_play->FFPlayerVideoHook(b, pts);
    };
    Form_edit = new TForm_edit(m_state.Paths.AppDir, *m_prompt, *m_effects, this);
    Form_crop = new TForm_crop(m_state.Paths.AppDir, *m_prompt, *m_effects, this);
    Form_edit->SetAdapters(m_registry.get());
    Form_crop->SetAdapters(m_registry.get());
    // Clip opens the trim editor; any other value goes to OpenEditor, which ignores the editors it
    // does not handle.
    connect(PaintBox1, &TaskListView::editorRequested, this, [this](TaskEditor editor) {
        if (editor == TaskEditor::Clip)
            OpenClipEditor();
        else
            OpenEditor(int(editor));
    });
    // A request from the thumbnail prepares subtitles first; the plain preview skips that step.
    connect(PaintBox1, &TaskListView::previewRequested, this, [this](bool prepareSubtitles) {
        if (prepareSubtitles)
            PreviewFromThumbnail();
        else
            Preview1Click();
    });
}

editing::IPreviewPlayer& TDvdVideoConverter::FFPlayer() {
    return *m_player;
}

bool TDvdVideoConverter::PreviewRefused() const {
    const core::TDVDItem* task = m_state.Tasks.Selected();
    // A preview is refused when no task is selected, when the task's isDown is set, or while a run
    // converts.
    if (!task || task->isDown || IsConverting())
        return true;
    // In DVD mode a title whose DVDload_ok is not set is also refused.
    return m_state.DVDMode && !task->DVDload_ok;
}

void TDvdVideoConverter::Preview1Click() {
    if (PreviewRefused())
        return;
    OpenPreview();
}

void TDvdVideoConverter::PreviewFromThumbnail() {
    if (PreviewRefused())
        return;
    // PreviewRefused has already ruled out a null selection.
    core::TDVDItem& task = *m_state.Tasks.Selected();
    if (!m_state.DVDMode) {
        // Outside DVD mode the runner prepares the task's subtitle first, and a failure cancels
        // the preview.
        if (!m_runner->PrepareSubtitle(task))
            return;
        task.SubIndex = 0; // the cues are searched from their start again
    }
    OpenPreview();
}

void TDvdVideoConverter::OpenClipEditor() {
    core::TDVDItem* task = m_state.Tasks.Selected();
    if (!task || IsConverting())
        return;
    if (m_state.DVDMode && !task->DVDload_ok)
        return;
    // The DVD preview stream reads the edited title while the editor is open.
    m_dvdEditTask = m_state.DVDMode ? task : nullptr;
    Form_clip->SetTask(task, m_state.DVDMode);
    Form_clip->CentreOnOwner();
    Form_clip->exec();
    m_dvdEditTask = nullptr;
    Repaint();
}

void TDvdVideoConverter::OpenPreview() {
    if (PreviewRefused())
        return;
    Form_play->Session.DvdMode = m_state.DVDMode;
    // The play list reads the count and the entries from the state when asked, instead of holding
    // a copy.
    const editing::PlayList list{[this] { return m_state.Tasks.Count(); },
                                 [this](int i) { return m_state.Tasks.At(i); }};
    Form_play->OpenModal(list, m_state.Tasks.SelectedIndex, this);
}

void TDvdVideoConverter::OpenEditor(int editor) {
    core::TDVDItem* task = m_state.Tasks.Selected();
    if (!task || IsConverting() || (m_state.DVDMode && !task->DVDload_ok))
        return;
    EditorWindow* window = nullptr;
    // Any editor value other than Effect or Crop leaves window null and nothing opens.
    if (editor == int(TaskEditor::Effect))
        window = Form_edit;
    else if (editor == int(TaskEditor::Crop))
        window = Form_crop;
    if (!window)
        return;
    // TaskPosition is one-based: the first task gives 1.
    Form_edit->TaskPosition = m_state.Tasks.SelectedIndex + 1;
    // A DVD title is read through the DVD preview stream, set to this title while the editor
    // is open.
    m_dvdEditTask = m_state.DVDMode ? task : nullptr;
    // DVD titles open by their preview stream URL, all other tasks by their source file.
    const QString source =
        m_state.DVDMode ? m_dvd->Stream().PreviewUrl(*task) : task->S_file;
    window->OpenModal(*task, task->FDuration, source);
    m_dvdEditTask = nullptr;
    Repaint();
}

conversion::ProbeReport TDvdVideoConverter::AddFiles(const QStringList& paths,
                                                     conversion::ProbeSource source) {
    // Files arriving during a run are dropped, and an empty report is returned.
    if (IsConverting())
        return {};
    // A call made while a probe runs, for example a drop handled during the probe's own event
    // processing, is queued and reports nothing; the outer call probes it afterwards.
    if (m_probeView->Probing()) {
        m_probeView->QueueFiles(paths, source);
        return {};
    }
    m_probeView->SetProbing(true);
    conversion::ProbeReport report = m_probe->AddFiles(paths, source);
    QStringList more;
    // The loop drains the queue until it is empty, including batches queued while earlier ones
    // were probed. Each batch uses its own source, which overwrites `source`. Example: the first
    // batch adds 3, and a queued batch adds 2 with 1 failure, giving Added 5 and Failed 1.
    while (m_probeView->TakeQueued(more, source)) {
        const conversion::ProbeReport next = m_probe->AddFiles(more, source);
        report.Added += next.Added;
        report.Failed += next.Failed;
    }
    // Cleared only after the queue is empty, so every inner call up to here was queued rather than
    // run nested.
    m_probeView->SetProbing(false);
    // The labels are redone only when something was added, since they are worked out from the
    // first task.
    if (report.Added > 0 && m_state.Profiles.Contains(m_state.Profiles.CurrentIndex))
        Getpng(m_state.Profiles.CurrentIndex);
    Repaint();
    return report;
}

void TDvdVideoConverter::ChooseFiles(int filterEntry) {
    // Nothing opens during a run, or when the user declines to replace a loaded DVD.
    if (IsConverting() || !m_probe->ConfirmReplaceDvd())
        return;
    const std::unique_ptr<QFileDialog> dialog = MakeOpenDialog(filterEntry);
    if (dialog->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = dialog->selectedFiles();
    if (!chosen.isEmpty())
        AddFiles(chosen, conversion::ProbeSource::Dialog);
}

std::unique_ptr<QFileDialog> TDvdVideoConverter::MakeOpenDialog(int filterEntry) {
    QStringList filters;
    for (const conversion::OpenDialogFilter& f : conversion::OpenDialogFilters())
        filters << conversion::QtFilterLine(f);
    auto dialog = std::make_unique<QFileDialog>(this);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    // Each entry shows its name once; the patterns stay out of the narrow drop-down.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setNameFilters(filters);
    // The add button asks for entry 0 and the add menu's two items ask for 1 and 2. An index out
    // of range leaves the dialog's own choice of filter.
    if (filterEntry >= 0 && filterEntry < filters.size())
        dialog->selectNameFilter(filters[filterEntry]);
    return dialog;
}

std::unique_ptr<QFileDialog> TDvdVideoConverter::MakeSubtitleDialog() {
    auto dialog = std::make_unique<QFileDialog>(this);
    dialog->setObjectName(QStringLiteral("OpenDialog3"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters(conversion::QtNameFilters(conversion::kSubtitleDialogFilter));
    return dialog;
}

void TDvdVideoConverter::ChooseSubtitleFile(int row) {
    core::TDVDItem* task = m_state.Tasks.At(row);
    if (!task)
        return;
    const std::unique_ptr<QFileDialog> dialog = MakeSubtitleDialog();
    QString file;
    // A cancelled dialog leaves file empty, and that empty name still goes to AddSubtitleFile,
    // which decides the outcome.
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        file = dialog->selectedFiles().first();
    conversion::PickListEntries pick;
    // The pick list's captions are copied so AddSubtitleFile can extend them and choose the row;
    // the widget is refilled only when the file was read.
    for (int i = 0; i < PaintBox1->ListBox_item->count(); ++i)
        pick.Items << PaintBox1->ListBox_item->item(i)->text();
    const conversion::SubtitleFileOutcome outcome = conversion::AddSubtitleFile(*task, pick, file);
    if (outcome.Read) {
        PaintBox1->ListBox_item->clear();
        PaintBox1->ListBox_item->addItems(pick.Items);
        PaintBox1->ListBox_item->setCurrentRow(pick.ItemIndex);
    }
    if (!outcome.Message.isEmpty())
        Form_Tips->ShowText(outcome.Message, 0);
    // The pick list is hidden whatever the outcome.
    PaintBox1->ListBox_item->hide();
    Repaint();
}

void TDvdVideoConverter::Set_buttonClick() {
    if (m_state.Tasks.IsEmpty() || IsConverting())
        return;
    // exec blocks until the settings window closes; the labels and quick controls then catch up
    // with whatever it changed.
    Form_Set->exec();
    if (m_state.Profiles.Contains(m_state.Profiles.CurrentIndex))
        Getpng(m_state.Profiles.CurrentIndex);
    SyncQuickControls();
    Repaint();
}

void TDvdVideoConverter::FORMAT_BUTTONClick() {
    // The picker does not open while the wait window is up or a run converts.
    if (Form_wait->isVisible() || IsConverting())
        return;
    // Raised first so the sliding panel lies above the list and the side panel.
    PRO_MENU->raise();
    PRO_MENU->SlideIn();
}

void TDvdVideoConverter::HideProfilePicker() {
    PRO_MENU->hide();
}

void TDvdVideoConverter::ShowSelectedTask(const core::TDVDItem&) {
    // The task argument is not read; the settings window reloads from the shared state.
    Form_Set->LoadFromState();
    SyncQuickControls();
}

void TDvdVideoConverter::SyncQuickControls() {
    quality_bar->Sync();
    compression_bar->Sync();
}

QList<const QWidget*> TDvdVideoConverter::ControlsKeptDuringRun() const {
    // The controls passed to the lock as those to keep while a run converts; cancel_button must
    // stay among them so the run can be stopped.
    return {GlyfButton6,   zvxsys_max, GlyfScrollBar1, run_button,
            cancel_button, PRO_MENU,   PaintBox1,      Join_check};
}

QList<const QWidget*> TDvdVideoConverter::ControlsKeptDuringProbe() const {
    // The controls passed to the lock as those to keep while files are probed.
    return {PRO_MENU, Join_check, compression_bar};
}

QString TDvdVideoConverter::SkinPath(const QString& name) const {
    return m_state.Paths.AppDir + QStringLiteral("Skin/") + name + QStringLiteral(".png");
}

QRegion TDvdVideoConverter::RoundedRegion(const QSize& size) {
    QPainterPath path;
    // kCornerEllipse is the full ellipse size, so each radius is half of it.
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), kCornerEllipse / 2.0,
                        kCornerEllipse / 2.0);
    // The path is flattened to a polygon because QRegion is built from straight edges.
    return QRegion(path.toFillPolygon().toPolygon());
}

void TDvdVideoConverter::BuildTitleBar() {
    // Each icon sits 18 pixels down at its x. The minimise and close icons are placed from the
    // right edge, at width() - 72 and width() - 40.
    auto icon = [this](TGlyfButton*& b, const char* name, const char* picture, int x,
                       const QString& hint) {
        b = new TGlyfButton(this);
        b->setObjectName(QLatin1String(name));
        b->LoadPicture(SkinPath(QLatin1String(picture)));
        b->setToolTip(hint);
        b->move(x, 18);
    };
    icon(GlyfButton8, "GlyfButton8", "btn_chimeforge", 716, QStringLiteral("Chimeforge"));
    icon(GlyfButton4, "GlyfButton4", "btn_update", 748, QStringLiteral("アップデートの確認"));
    icon(GlyfButton3, "GlyfButton3", "btn_options", 780, QStringLiteral("オプション"));
    icon(GlyfButton2, "GlyfButton2", "btn_help", 812, QStringLiteral("ヘルプセンター"));
    icon(GlyfButton1, "GlyfButton1", "btn_menu", 844, QStringLiteral("メニュー"));
    icon(GlyfButton6, "GlyfButton6", "btn_minimize", width() - 72, QStringLiteral("最小化"));
    icon(zvxsys_max, "zvxsys_max", "btn_close", width() - 40, QStringLiteral("閉じる"));

    connect(GlyfButton6, &TGlyfButton::clicked, this, &QWidget::showMinimized);
    connect(zvxsys_max, &TGlyfButton::clicked, this, &TDvdVideoConverter::zvxsys_maxClick);
    connect(GlyfButton4, &TGlyfButton::clicked, this, [this] { Update->GlyfButton4Click(); });
    connect(GlyfButton3, &TGlyfButton::clicked, this, [this] { Form_option->exec(); });
    connect(GlyfButton2, &TGlyfButton::clicked, this, [this] { Form_help->exec(); });
    // The menu opens 20 pixels below the button's top-left corner.
    connect(GlyfButton1, &TGlyfButton::clicked, this,
            [this] { PopupMenu_info->popup(GlyfButton1->mapToGlobal(QPoint(0, 20))); });
    // The sibling tool is started only where it is installed.
    const QString sibling = m_state.Paths.AppDir + QStringLiteral("Chimeforge");
    // Enabled only when the file of that name in the program folder is executable; a click starts
    // it detached with no arguments.
    GlyfButton8->setEnabled(QFileInfo(sibling).isExecutable());
    connect(GlyfButton8, &TGlyfButton::clicked, this,
            [sibling] { QProcess::startDetached(sibling, {}); });

    ADD_VIDEO = new TGlyfButton(this);
    ADD_VIDEO->setObjectName(QStringLiteral("ADD_VIDEO"));
    ADD_VIDEO->LoadPicture(SkinPath(QStringLiteral("btn_add")));
    ADD_VIDEO->move(196, 12);
    // The number is the open dialog's filter entry, passed on through ChooseFiles to
    // MakeOpenDialog.
    connect(ADD_VIDEO, &TGlyfButton::clicked, this, [this] { emit addFilesRequested(0); });
    GlyfButton9 = new TGlyfButton(this);
    GlyfButton9->setObjectName(QStringLiteral("GlyfButton9"));
    GlyfButton9->LoadPicture(SkinPath(QStringLiteral("btn_add_menu")));
    GlyfButton9->move(348, 12);
    connect(GlyfButton9, &TGlyfButton::clicked, this, [this] {
        PopupMenu3->popup(GlyfButton9->mapToGlobal(QPoint(0, GlyfButton9->height())));
    });
    videofile_button = new TGlyfButton(this);
    videofile_button->setObjectName(QStringLiteral("videofile_button"));
    videofile_button->LoadPicture(SkinPath(QStringLiteral("btn_download")));
    videofile_button->move(384, 12);
    connect(videofile_button, &TGlyfButton::clicked, this, [this] {
        PopupMenu2->popup(videofile_button->mapToGlobal(QPoint(0, videofile_button->height())));
    });

    Clear_button = new TGlyfButton(this);
    Clear_button->setObjectName(QStringLiteral("Clear_button"));
    Clear_button->LoadPicture(SkinPath(QStringLiteral("btn_clear")));
    Clear_button->move(8, 67);
    // Starts disabled; SetClearEnabled turns it on once the list has tasks.
    Clear_button->setEnabled(false);
    connect(Clear_button, &TGlyfButton::clicked, this, &TDvdVideoConverter::Clear_buttonClick);
    Join_check = new QCheckBox(QStringLiteral("全ビデオのマージ"), this);
    Join_check->setObjectName(QStringLiteral("Join_check"));
    Join_check->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    // The skin style sheet gives the box the skinned check images.
    Join_check->setStyleSheet(SkinDialog::SkinStyleSheet(m_state.Paths.AppDir));
    // As wide as its caption, so the merge list's button fits before the profile bar.
    Join_check->setGeometry(112, 69, Join_check->sizeHint().width(), 22);
    connect(Join_check, &QCheckBox::clicked, this, &TDvdVideoConverter::Join_checkClick);
    // The upload window's button among the title-bar icons, just right of the DVD menu.
    Ftp_upload = new TGlyfButton(this);
    Ftp_upload->setObjectName(QStringLiteral("Ftp_upload"));
    Ftp_upload->LoadPicture(SkinPath(QStringLiteral("btn_ftp")));
    Ftp_upload->setToolTip(QStringLiteral("FTPアップロード"));
    Ftp_upload->move(684, 18);
    connect(Ftp_upload, &TGlyfButton::clicked, this, [this] { Form_Network->ShowForUpload(); });
    // The merge list next to the merge switch it belongs with.
    merge_button = new TGlyfButton(this);
    merge_button->setObjectName(QStringLiteral("merge_button"));
    merge_button->LoadPicture(SkinPath(QStringLiteral("btn_merge_list")));
    merge_button->setToolTip(QStringLiteral("マージリスト"));
    // Placed 5 pixels right of the box, whose width depends on its caption and font, so this must
    // follow setGeometry above.
    merge_button->move(Join_check->geometry().right() + 5, 66);
    connect(merge_button, &TGlyfButton::clicked, this, &TDvdVideoConverter::merge_buttonClick);
}

void TDvdVideoConverter::merge_buttonClick() {
    if (!Form_merge)
        return;
    Form_merge->Open();
    // The merge window may change Controls.Join_check, so the box is set from it after Open
    // returns.
    Join_check->setChecked(Controls.Join_check);
    Repaint();
}

void TDvdVideoConverter::BuildListArea() {
    GlyfScrollBar1 = new TGlyfScrollBar(this);
    GlyfScrollBar1->setObjectName(QStringLiteral("GlyfScrollBar1"));
    GlyfScrollBar1->SetPicture_Button1(QImage(SkinPath(QStringLiteral("sb_up"))));
    GlyfScrollBar1->SetPicture_Button2(QImage(SkinPath(QStringLiteral("sb_down"))));
    GlyfScrollBar1->SetPicture_Space(QImage(SkinPath(QStringLiteral("sb_space"))));
    GlyfScrollBar1->SetPicture_Bar(QImage(SkinPath(QStringLiteral("sb_bar"))));
    GlyfScrollBar1->move(kListRect.right() + 1, kListRect.top());
    // 470 is kListRect's height, so the bar spans the whole list.
    GlyfScrollBar1->SetMaxHeight(470);
    GlyfScrollBar1->SetShowHeight(470);

    // The list reads the cancel button and the tips dialog, both of which are built before it.
    PaintBox1 = new TaskListView(m_state, *this, *Form_Tips, *GlyfScrollBar1, Pictures, this);
    PaintBox1->move(kListRect.topLeft());
    // The list paints on its own cut of the window picture so it matches the background.
    if (!m_back.isNull())
        PaintBox1->SetBackground(m_back.copy(kListRect));
    connect(PaintBox1, &TaskListView::clearRequested, this, &TDvdVideoConverter::Clear_buttonClick);
    connect(PaintBox1, &TaskListView::subtitleFileRequested, this,
            &TDvdVideoConverter::ChooseSubtitleFile);
    connect(PaintBox1, &TaskListView::sourceInfoRequested, this, [this] {
        // Nothing shows when no task is selected.
        if (const core::TDVDItem* task = m_state.Tasks.Selected())
            Form_INFO->ShowFor(task->S_file);
    });

    LOGO_IMAGE = new QLabel(this);
    LOGO_IMAGE->setObjectName(QStringLiteral("LOGO_IMAGE"));
    LOGO_IMAGE->setPixmap(QPixmap(SkinPath(QStringLiteral("empty_list"))));
    // Centres the 300 x 180 picture in the 728 x 470 list: offsets 214 and 145 place it at 216,
    // 245.
    LOGO_IMAGE->setGeometry(kListRect.x() + (728 - 300) / 2, kListRect.y() + (470 - 180) / 2, 300,
                            180);
    // Shown only while there are no tasks; ShowEmptyListPicture changes it later.
    LOGO_IMAGE->setVisible(m_state.Tasks.IsEmpty());
}

void TDvdVideoConverter::BuildSidePanel() {
    // The profile bar runs along the tool strip, between the merge box and the settings
    // button.
    profile_bar = new ProfileBar(m_state.Paths.AppDir, m_state.Profiles, this);
    profile_bar->move(kProfileBarPos);

    PaintBox2 = new TMYPaintBox(this);
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    PaintBox2->setGeometry(kProfilePictureRect);
    PaintBox2->setCursor(Qt::PointingHandCursor);
    // Until a profile is shown, the box shows the background beneath it, so it looks empty.
    m_profilePicture = m_back.isNull() ? QImage() : m_back.copy(kProfilePictureRect);
    // The box paints whatever m_profilePicture holds; Getpng replaces it and calls update.
    PaintBox2->OnPaint = [this](QPainter& p) { p.drawImage(0, 0, m_profilePicture); };

    FORMAT_BUTTON = new TGlyfButton(this);
    FORMAT_BUTTON->setObjectName(QStringLiteral("FORMAT_BUTTON"));
    FORMAT_BUTTON->LoadPicture(SkinPath(QStringLiteral("btn_format")));
    FORMAT_BUTTON->SetTextColor(Qt::white);
    FORMAT_BUTTON->SetTextSize(15);
    FORMAT_BUTTON->SetTextOffset(-10, 0);
    FORMAT_BUTTON->move(759, 380);
    connect(FORMAT_BUTTON, &TGlyfButton::clicked, this,
            &TDvdVideoConverter::profilePickerRequested);

    auto label = [this](QLabel*& l, const char* name, int y) {
        l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        QFont f(QStringLiteral("MS UI Gothic"));
        f.setPixelSize(11); // the longest codec line fits the panel's width
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #222b38;"));
        l->setGeometry(763, y, 230, 18);
    };
    label(Label1, "Label1", 418);
    label(Label2, "Label2", 438);
    label(Label3, "Label3", 458);

    // The quality state is reset before the panel first syncs to it.
    m_state.Quality.Reset();
    quality_bar = new QualityPanel(m_state.Paths.AppDir, *m_settingsLogic, *m_viewSignals, this);
    quality_bar->setObjectName(QStringLiteral("quality_bar"));
    quality_bar->move(kQualityBarPos);
    quality_bar->Sync();

    Set_button = new TGlyfButton(this);
    Set_button->setObjectName(QStringLiteral("Set_button"));
    Set_button->LoadPicture(SkinPath(QStringLiteral("btn_dialog")));
    Set_button->SetText(QStringLiteral("出力設定"));
    Set_button->SetTextColor(Qt::white);
    Set_button->SetTextSize(12);
    // 10 pixels in from the right edge, on the tool strip at y 66.
    Set_button->move(width() - Set_button->width() - 10, 66);
    Set_button->setToolTip(QStringLiteral("出力設定"));
    // Enabled only when there are tasks, as ShowEmptyListPicture keeps it later.
    Set_button->setEnabled(!m_state.Tasks.IsEmpty());
    connect(Set_button, &TGlyfButton::clicked, this, &TDvdVideoConverter::Set_buttonClick);

    // The picker lies over everything else and shows only while it is open.
    PRO_MENU = new PickerPanel(m_state.Paths.AppDir, *m_settingsLogic, *m_viewSignals, this);
    PRO_MENU->setObjectName(QStringLiteral("PRO_MENU"));
    // Hidden until FORMAT_BUTTONClick slides it in.
    PRO_MENU->hide();
}

void TDvdVideoConverter::BuildBottomBar() {
    auto caption = [this](const QString& text, const QRect& r) {
        auto* l = new QLabel(text, this);
        l->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
        l->setStyleSheet(QStringLiteral("color: #222b38;"));
        l->setGeometry(r);
        return l;
    };
    compression_bar =
        new CompressionPanel(m_state.Paths.AppDir, *m_settingsLogic, *m_viewSignals, this);
    compression_bar->setObjectName(QStringLiteral("compression_bar"));
    compression_bar->Place(kCompressionTop);
    compression_bar->Sync();

    caption(QStringLiteral("出力先:"), QRect(14, 608, 60, 26));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setStyleSheet(SkinDialog::SkinStyleSheet(m_state.Paths.AppDir));
    Edit1->setGeometry(74, 608, 560, 26);
    // Keeps the runner's copy of the output folder in step with the read-only edit, which the
    // constructor and folder_buttonClick change.
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& t) { Controls.Edit1 = t; });
    folder_button = new TGlyfButton(this);
    folder_button->setObjectName(QStringLiteral("folder_button"));
    folder_button->LoadPicture(SkinPath(QStringLiteral("btn_folder")));
    folder_button->move(640, 607);
    connect(folder_button, &TGlyfButton::clicked, this, &TDvdVideoConverter::folder_buttonClick);
    openfolder_button = new TGlyfButton(this);
    openfolder_button->setObjectName(QStringLiteral("openfolder_button"));
    openfolder_button->LoadPicture(SkinPath(QStringLiteral("btn_openfolder")));
    openfolder_button->move(672, 607);
    connect(openfolder_button, &TGlyfButton::clicked, this,
            &TDvdVideoConverter::openfolder_buttonClick);

    run_button = new TGlyfButton(this);
    run_button->setObjectName(QStringLiteral("run_button"));
    run_button->LoadPicture(SkinPath(QStringLiteral("btn_run")));
    // Run and cancel share one spot and only one of them shows at a time.
    run_button->move(width() - run_button->width() - 14, 580);
    // Stays disabled until the settings logic reports runEnabledChanged or a downloaded task is
    // converted.
    run_button->setEnabled(false);
    connect(run_button, &TGlyfButton::clicked, this, &TDvdVideoConverter::runRequested);
    cancel_button = new TGlyfButton(this);
    cancel_button->setObjectName(QStringLiteral("cancel_button"));
    cancel_button->LoadPicture(SkinPath(QStringLiteral("btn_cancel")));
    cancel_button->move(width() - cancel_button->width() - 14, 580);
    // Hidden here: IsConverting reads this button's visibility, so the window starts out not
    // converting.
    cancel_button->hide();
    cancel_button->setEnabled(false);
    connect(cancel_button, &TGlyfButton::clicked, this, &TDvdVideoConverter::cancelRequested);
}

void TDvdVideoConverter::BuildMenus() {
    CompletionMenu = new QMenu(QStringLiteral("変換完了後"), this);
    // The action group makes the six completion choices exclusive; opening the destination folder
    // is ticked by default.
    auto* group = new QActionGroup(this);
    auto completion = [&](QAction*& a, const char* name, const char* caption) {
        a = CompletionMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        a->setCheckable(true);
        group->addAction(a);
    };
    completion(NoAction1, "NoAction1", "操作なし");
    completion(Exit1, "Exit1", "終了");
    completion(OpenDestinationFolder1, "OpenDestinationFolder1", "フォルダ開き");
    completion(ExitandOpenDestinaltionFolder1, "ExitandOpenDestinaltionFolder1",
               "終了＆フォルダ開き");
    completion(RestartComputer1, "RestartComputer1", "リスタート");
    completion(ShutDown1, "ShutDown1", "シャットダウン");
    OpenDestinationFolder1->setChecked(true);

    // Items 2 to 6 carry the captions set at start-up; item 0 is the completion choice.
    PopupMenu_info = new QMenu(this);
    PopupMenu_info->setObjectName(QStringLiteral("PopupMenu_info"));
    PopupMenu_info->addMenu(CompletionMenu);
    PopupMenu_info->addSeparator();
    QAction* emailSupport = PopupMenu_info->addAction(QStringLiteral("再生"));
    emailSupport->setObjectName(QStringLiteral("EmailSupport1"));
    QAction* productInfo = PopupMenu_info->addAction(QStringLiteral("電子メールサポート"));
    productInfo->setObjectName(QStringLiteral("ProductInfo1"));
    QAction* checkUpdate = PopupMenu_info->addAction(QStringLiteral("Twitterサポート"));
    checkUpdate->setObjectName(QStringLiteral("CheckUpdate1"));
    QAction* updateLog = PopupMenu_info->addAction(QStringLiteral("アップデートログをチェック"));
    updateLog->setObjectName(QStringLiteral("CheckUpdateLog1"));
    QAction* about = PopupMenu_info->addAction(QStringLiteral("アバウト"));
    about->setObjectName(QStringLiteral("About1"));
    connect(emailSupport, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(kProductPageUrl)); });
    connect(productInfo, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(kSupportMail)); });
    connect(checkUpdate, &QAction::triggered, this,
            [] { QDesktopServices::openUrl(QUrl(kTwitterUrl)); });
    connect(updateLog, &QAction::triggered, this, &TDvdVideoConverter::updateLogRequested);
    connect(about, &QAction::triggered, this, [this] { Form_about->exec(); });

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction* downloadList = PopupMenu2->addAction(QStringLiteral("ダウンロードリスト"));
    downloadList->setObjectName(QStringLiteral("DownloadedVideos1"));
    connect(downloadList, &QAction::triggered, this, [this] {
        Form_downloadfile->CentreOnOwner();
        Form_downloadfile->exec();
    });
    PopupMenu2->addSeparator();
    QAction* openDownloads = PopupMenu2->addAction(QStringLiteral("ファイル保存先を開く"));
    openDownloads->setObjectName(QStringLiteral("OpenFileLocation2"));
    connect(openDownloads, &QAction::triggered, this, [this] {
        // The folder the download list shows, made when it is not there yet.
        const QString folder = Form_downloadfile->CurrentDownloadFolder();
        // mkpath also succeeds when the folder already exists.
        QDir().mkpath(folder);
        Folders.Open(folder);
    });
    // The add-URL window comes after the menu's own two entries.
    PopupMenu2->addSeparator();
    QAction* addUrl = PopupMenu2->addAction(QStringLiteral("URLの追加"));
    addUrl->setObjectName(QStringLiteral("DOWNLOAD_VIDEO"));
    connect(addUrl, &QAction::triggered, this, &TDvdVideoConverter::DOWNLOAD_VIDEOClick);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    QAction* videos = PopupMenu3->addAction(QStringLiteral("Add Videos"));
    videos->setObjectName(QStringLiteral("MenuItem1"));
    QAction* audios = PopupMenu3->addAction(QStringLiteral("Add Audios"));
    audios->setObjectName(QStringLiteral("MenuItem3"));
    // 1 and 2 choose the open dialog's second and third filter entries; the add button uses 0.
    connect(videos, &QAction::triggered, this, [this] { emit addFilesRequested(1); });
    connect(audios, &QAction::triggered, this, [this] { emit addFilesRequested(2); });
}

void TDvdVideoConverter::CreateWindows() {
    const QString& app = m_state.Paths.AppDir;
    Form_wait = new TForm_wait(app, this);
    Form_Set = new TForm_Set(app, *m_settingsLogic, *m_viewSignals, this);
    // A new user profile shifts the older ones: page 0 is rebuilt from the array each time.
    connect(Form_Set, &TForm_Set::userProfileSaved, PRO_MENU, &PickerPanel::RebuildUserPage);
    Form_saveof = new TForm_saveof(app, this);
    Form_sub_wait = new TForm_sub_wait(app, this);
    Form_end_tip = new TForm_end_tip(m_state.Paths, this);
    Form28 = new TForm28(app, this);
    Form_end_tip_hd = new TForm_end_tip_hd(m_state.Paths, this);
    // The options dialog works on the same Controls and Run the runner reads.
    Form_option = new TForm_option(m_state.Paths, m_processors, Controls, Run, this);
    // The six completion actions are handed over in menu order.
    Form_option->SetCompletionActions({NoAction1, Exit1, OpenDestinationFolder1,
                                       ExitandOpenDestinaltionFolder1, RestartComputer1,
                                       ShutDown1});
    Form_Network = new TForm_Network(m_state.Paths, m_processors, this);
    // Built after the options dialog, whose update request is connected to it next.
    Update = new UpdateController(*this);
    connect(Form_option, &TForm_option::updateCheckRequested, Update,
            &UpdateController::Button_nowClick);
    // The start-up schedule's check; the change log opens in the browser.
    connect(this, &TDvdVideoConverter::updateCheckRequested, Update,
            &UpdateController::StartupCheck);
    connect(this, &TDvdVideoConverter::updateLogRequested, this,
            [] { QDesktopServices::openUrl(QUrl(kUpdateLogUrl)); });
    Form_about = new TForm_about(app, this);
    Form_help = new TForm_help(app, this);
    Form_INFO = new TForm_INFO(app, this);
    // Choosing in the completion menu moves the options dialog's list along.
    const std::array<QAction*, 6> items{
        NoAction1,        Exit1,    OpenDestinationFolder1, ExitandOpenDestinaltionFolder1,
        RestartComputer1, ShutDown1};
    // The k-th completion action selects the options list's k-th entry, so both must list the
    // choices in the same order.
    for (int k = 0; k < 6; ++k)
        connect(items[k], &QAction::triggered, this,
                [this, k] { Form_option->ComboBox1->setCurrentIndex(k); });
}

void TDvdVideoConverter::Getpng(int profileIndex) {
    const profiles::TFormat* profile = m_state.Profiles.At(profileIndex);
    if (!profile)
        return;
    const profiles::ProfileLabels labels =
        profiles::GetpngLabels(*profile, m_state.Tasks.IsEmpty() ? nullptr : m_state.Tasks[0]);
    Label1->setText(labels.Format);
    Label2->setText(labels.Video);
    Label3->setText(labels.Audio);
    const QImage picture(profiles::ProfilePicturePath(m_state.Paths.AppDir, profile->Icon));
    // Without the window picture the ground is a new RGB32 image of the box's size whose pixels
    // are not filled.
    const QImage under = m_back.isNull() ? QImage(kProfilePictureRect.size(), QImage::Format_RGB32)
                                         : m_back.copy(kProfilePictureRect);
    // A missing profile picture leaves the bare ground.
    m_profilePicture = picture.isNull() ? under : profiles::ComposeProfilePicture(under, picture);
    PaintBox2->update();
    FORMAT_BUTTON->SetText(profile->FourCC);
    // The bar keeps whatever look it currently has.
    profile_bar->ShowProfile(profileIndex, profile_bar->Look());
}

void TDvdVideoConverter::ListWheel(int delta) {
    PaintBox1->Wheel(delta);
}

void TDvdVideoConverter::folder_buttonClick() {
    const QString work = m_state.Paths.WorkDir + QStringLiteral("OutputVideo/");
    QString start = work;
    // When the work folder's OutputVideo cannot be made, the dialog starts in the program folder's
    // OutputVideo instead.
    if (!QDir().mkpath(work))
        start = m_state.Paths.AppDir + QStringLiteral("OutputVideo/");
    core::SetupSettings setup(m_state.Paths, m_processors);
    const QString stored = setup.ReadString(QStringLiteral("OutputDIR"));
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("パスを選択してください:"), stored.isEmpty() ? start : stored);
    if (chosen.isEmpty())
        return;
    // The folder is kept with a trailing separator in both the edit and the setup file.
    const QString folder = core::WithSlash(chosen);
    Edit1->setText(folder);
    setup.WriteString(QStringLiteral("OutputDIR"), folder);
}

void TDvdVideoConverter::openfolder_buttonClick() {
    core::SetupSettings setup(m_state.Paths, m_processors);
    const QString folder = setup.ReadString(QStringLiteral("OutputDIR"));
    // The last output file is shown selected while it still exists; otherwise the stored output
    // folder opens.
    if (!LastOutput.isEmpty() && QFileInfo::exists(LastOutput))
        Folders.ShowFile(LastOutput);
    else
        Folders.Open(folder);
}

void TDvdVideoConverter::Clear_buttonClick() {
    // Checking the button's enabled state also guards the list's own clear request, which reaches
    // here through clearRequested.
    if (!Clear_button->isEnabled() || IsConverting())
        return;
    m_state.ClearTasks(*this);
}

void TDvdVideoConverter::Join_checkClick(bool on) {
    Controls.Join_check = on;
    // Unticking only updates the runner's copy.
    if (!on)
        return;
    core::SetupSettings setup(m_state.Paths, m_processors);
    // The tip shows only when the value reads exactly 0 and is then marked 1; any other value
    // skips it.
    if (setup.ReadString(QStringLiteral("Merge_Tip")) == QLatin1String("0")) {
        Form_Tips->ShowText(kMergeTip, 0);
        setup.WriteString(QStringLiteral("Merge_Tip"), QStringLiteral("1"));
    }
}

void TDvdVideoConverter::BringForward() {
    // A minimised window is restored before it is raised and asked for focus.
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TDvdVideoConverter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without the picture the window is filled with the same light colour as the dialogs.
    if (!m_back.isNull())
        p.drawImage(0, 0, m_back);
    else
        p.fillRect(rect(), QColor(0xf4, 0xf6, 0xfa));
}

void TDvdVideoConverter::mousePressEvent(QMouseEvent* e) {
    // Any press on the window's own surface closes the list's pick list first, right-clicks
    // included.
    PaintBox1->ListBox_item->hide();
    // Only non-right buttons start a drag.
    if (e->button() == Qt::RightButton)
        return;
    m_dragging = true;
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TDvdVideoConverter::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging)
        move(e->globalPosition().toPoint() - m_dragOffset);
}

void TDvdVideoConverter::mouseReleaseEvent(QMouseEvent* e) {
    m_dragging = false;
    // A left release over the profile picture opens the picker.
    if (e->button() == Qt::LeftButton && PaintBox2->geometry().contains(e->position().toPoint()))
        emit profilePickerRequested();
}

void TDvdVideoConverter::wheelEvent(QWheelEvent* e) {
    // Wheel turns not taken by a child scroll the task list by the raw vertical delta.
    ListWheel(e->angleDelta().y());
    e->accept();
}

void TDvdVideoConverter::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Every show recentres the window on the screen, not only the first show.
    move(TLOGO_FLASH::CentredOnScreen(size()));
    // Only the first show runs the update schedule. AdvanceUpdateSchedule decides from the setup
    // file, today's date, the chosen interval and the auto-check box whether a check is due.
    if (!m_state.FirstShow)
        return;
    m_state.FirstShow = false;
    core::SetupSettings setup(m_state.Paths, m_processors);
    const int interval = core::UpdateIntervalDays(Form_option->ComboBox3->currentIndex());
    if (core::AdvanceUpdateSchedule(setup.File(), QDate::currentDate(), interval,
                                    Form_option->update_check->isChecked()))
        emit updateCheckRequested();
}

void TDvdVideoConverter::zvxsys_maxClick() {
    // The close event asks and stops: one place for the button and the window manager.
    close();
}

void TDvdVideoConverter::StopConversions() {
    m_state.StopRequested = true;
    Timer1.stop();
    // Engine workers stop here; the external encoder's wait loop sees the stop flag and
    // kills the console encoder before the program ends.
    m_encoder->Stop();
}

void TDvdVideoConverter::closeEvent(QCloseEvent* e) {
    // When the download center says no, the window stays open before anything else is asked.
    if (!m_downloads->MayClose()) {
        e->ignore();
        return;
    }
    if (IsConverting()) {
        // Cancel leaves the run exactly as it was: no stop flag, nothing stopped.
        if (!Confirm(kConfirmQuitWhileConverting)) {
            e->ignore();
            return;
        }
        StopConversions();
    }
    // Set on every accepted close, so workers see the stop flag whether or not a run was going.
    m_state.StopRequested = true;
    e->accept();
}

void TDvdVideoConverter::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags that carry URLs are taken; URLs that are not local files are filtered out on
    // drop.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TDvdVideoConverter::dropEvent(QDropEvent* e) {
    QStringList paths;
    for (const QUrl& url : e->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // A drop with no local file is not accepted and emits nothing.
    if (!paths.isEmpty()) {
        e->acceptProposedAction();
        emit filesDropped(paths);
    }
}

bool TDvdVideoConverter::IsConverting() const {
    return !cancel_button->isHidden();
}

bool TDvdVideoConverter::Confirm(const QString& text) {
    // This window passes 1 for questions and 0 for plain notes; any result other than kConfirmed
    // counts as no.
    return Form_Tips->ShowText(text, 1) == TForm_Tips::kConfirmed;
}

void TDvdVideoConverter::ShowEmptyListPicture(bool show) {
    LOGO_IMAGE->setVisible(show);
    // With no task there is nothing to set, clear or convert.
    Set_button->setEnabled(!show);
    // Showing the picture also disables clear and run. Hiding it re-enables only the settings
    // button and leaves the other two to SetClearEnabled and SetRunEnabled.
    if (show) {
        Clear_button->setEnabled(false);
        run_button->setEnabled(false);
    }
}

void TDvdVideoConverter::SetClearEnabled(bool enabled) {
    Clear_button->setEnabled(enabled);
    // The list's own clear item follows the button.
    PaintBox1->Clear1->setEnabled(enabled);
}

void TDvdVideoConverter::SetRunEnabled(bool enabled) {
    run_button->setEnabled(enabled);
}

void TDvdVideoConverter::Repaint() {
    // The settings decide whether the tasks' video goes to the external encoder; the list
    // shows it and keeps the crop and effect badges still then.
    PaintBox1->ExternalEngine =
        !m_state.Tasks.IsEmpty() && profiles::ExternalEngineChosen(Settings);
    PaintBox1->Repaint();
}

// A task leaving the list leaves the merge list window and ends its download too.
void TDvdVideoConverter::RemoveMergeBar(int mergeIndex) {
    // Skipped while the merge window does not exist yet.
    if (Form_merge)
        Form_merge->DelBar(mergeIndex);
}
void TDvdVideoConverter::RemoveMergeCandidate(const QString& sourceFile) {
    if (Form_merge)
        Form_merge->Delplayer(sourceFile);
}
void TDvdVideoConverter::StopDownload(core::TDVDItem& task) {
    if (task.DownloadThread)
        task.DownloadThread->Stop();
    // Cleared even when there was no thread, so the task no longer refers to one.
    task.DownloadThread = nullptr;
}

void TDvdVideoConverter::DOWNLOAD_VIDEOClick() {
    // Downloads do not sit beside a DVD: in DVD mode, or with any DVDMAIN task listed, the user
    // must first agree to remove them.
    if (m_state.DVDMode || std::any_of(m_state.Tasks.begin(), m_state.Tasks.end(),
                                       [](const auto& t) { return t->DVDMAIN; })) {
        if (!Confirm(conversion::kConfirmReplaceDvd))
            return;
        // Walks backwards so a removal does not shift the indices still to visit; each removal
        // goes through the selection.
        for (int i = m_state.Tasks.Count() - 1; i >= 0; --i) {
            if (m_state.Tasks[i]->DVDMAIN) {
                m_state.Tasks.SelectedIndex = i;
                m_state.Tasks.RemoveSelected(*this);
            }
        }
    }
    // DVD mode is left and the merge box enabled even when no DVD was listed.
    m_state.DVDMode = false;
    Join_check->setEnabled(true);
    Form_download->CentreOnOwner();
    Form_download->exec();
    Repaint();
    SetClearEnabled(!m_state.Tasks.IsEmpty());
}

bool TDvdVideoConverter::ConvertDownloadedTask(core::TDVDItem& task, const QString& path,
                                               QString* reason) {
    // On failure the window is left untouched.
    if (!download::ConvertDownloadedTask(task, path, *m_probe, m_state.Tasks.Count(), reason))
        return false;
    ShowSelectedTask(task);
    // During a run the run button is left to the runner.
    if (!IsConverting()) {
        run_button->show();
        run_button->setEnabled(true);
    }
    Repaint();
    return true;
}
void TDvdVideoConverter::StopPreview() {
    m_player->Stop(false);
}
void TDvdVideoConverter::ClearSprites() {}

void TDvdVideoConverter::ResetOutputControls() {
    PaintBox1->ListBox_item->hide();
    // Cleared before the settings window reloads, so it loads with its controls disabled.
    Settings.ControlsEnabled = false; // the next task added fills and enables them again
    Form_Set->LoadFromState();
    m_state.Quality.Reset();
    m_state.Compression.Reset();
    SyncQuickControls();
}

} // namespace quavix::ui
