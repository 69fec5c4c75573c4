#pragma once
// The main window: frameless, drawn from its background picture and dragged by it. It
// holds the task list view, the profile side panel, the run controls and the output
// folder box, creates the secondary windows once, and answers the list operations.
#include "app/AppState.h"
#include "conversion/MediaProbe.h"
#include "conversion/RunSettings.h"
#include "conversion/Runner.h"
#include "conversion/RunnerControls.h"
#include "conversion/effects/FrameEffects.h"
#include "core/ITaskListHost.h"
#include "core/IniFile.h"
#include "profiles/OutputSettingsState.h"
#include "ui/core/FileManager.h"
#include "ui/list/ListPictures.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <memory>

class QCheckBox;
class QFileDialog;

namespace quavix::conversion {
class ISystemActions;
class ISoundPlayer;
class SilentAudio;
} // namespace quavix::conversion
namespace quavix::engine {
class AdapterRegistry;
class TFFEncoder;
} // namespace quavix::engine
namespace quavix::editing {
class EnginePreviewPlayer;
class IPreviewPlayer;
} // namespace quavix::editing
namespace quavix::profiles {
class AvOutputCodecLookup;
class OutputSettingsLogic;
} // namespace quavix::profiles

namespace quavix::ui {

class TGlyfButton;
class TGlyfButton_trun;
class TGlyfScrollBar;
class TMYPaintBox;
class ProfileBar;
class TaskListView;
class TForm_Tips;
class TForm_wait;
class TForm_saveof;
class TForm_sub_wait;
class TForm_end_tip;
class TForm28;
class TForm_end_tip_hd;
class TForm_option;
class TForm_about;
class TForm_help;
class TForm_INFO;
class TForm_Set;
class TForm_play;
class TForm_clip;
class TForm_Network;
class UpdateController;
class TForm_edit;
class TForm_crop;
class TForm_merge;
class TipsPrompt;
class QtEventDispatcher;
class GuiRunView;
class GuiProbeView;
class QualityPanel;
class CompressionPanel;
class PickerPanel;
class SettingsViewSignals;
class DvdSourceUi;
class DownloadCenter;
class TForm_download;
class TForm_downloadfile;

class TDvdVideoConverter : public QWidget, public core::ITaskListHost {
    Q_OBJECT
public:
    // system: the restart and shut-down of the completion action; the window uses logind's
    // when none is given (the tests give a recording one).
    TDvdVideoConverter(app::AppState& state, const QString& outputDir,
                       conversion::ISystemActions* system = nullptr, QWidget* parent = nullptr);
    ~TDvdVideoConverter() override;

    app::AppState& State() { return m_state; }

    // Brings the window forward, restored from minimised (a second start asks for it).
    void BringForward();

    static constexpr int kCornerEllipse = 11;
    static QRegion RoundedRegion(const QSize& size);

    // Title bar.
    TGlyfButton* GlyfButton8 = nullptr; // sibling tool
    TGlyfButton* GlyfButton4 = nullptr; // update check
    TGlyfButton* GlyfButton3 = nullptr; // options
    TGlyfButton* GlyfButton2 = nullptr; // help
    TGlyfButton* GlyfButton1 = nullptr; // menu
    TGlyfButton* GlyfButton6 = nullptr; // minimise
    TGlyfButton* zvxsys_max = nullptr;  // close
    TGlyfButton* ADD_VIDEO = nullptr;
    TGlyfButton* GlyfButton9 = nullptr; // add menu
    TGlyfButton* videofile_button = nullptr;
    // Tool strip.
    TGlyfButton* Clear_button = nullptr;
    QCheckBox* Join_check = nullptr;
    TGlyfButton* Ftp_upload = nullptr;
    // Task list.
    TaskListView* PaintBox1 = nullptr;
    TGlyfScrollBar* GlyfScrollBar1 = nullptr;
    QLabel* LOGO_IMAGE = nullptr; // the empty-list picture
    // Profile side panel.
    ProfileBar* profile_bar = nullptr;
    TMYPaintBox* PaintBox2 = nullptr;
    TGlyfButton* FORMAT_BUTTON = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QualityPanel* quality_bar = nullptr;
    PickerPanel* PRO_MENU = nullptr;
    TGlyfButton* Set_button = nullptr; // the output settings dialog
    // Bottom bar.
    CompressionPanel* compression_bar = nullptr; // switch, knob and percentage
    QLineEdit* Edit1 = nullptr;                  // output folder
    TGlyfButton* folder_button = nullptr;
    TGlyfButton* openfolder_button = nullptr;
    TGlyfButton* run_button = nullptr;
    TGlyfButton* cancel_button = nullptr;
    QTimer Timer1;

    // Menus.
    QMenu* PopupMenu_info = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QMenu* CompletionMenu = nullptr;
    QAction* NoAction1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* OpenDestinationFolder1 = nullptr;
    QAction* ExitandOpenDestinaltionFolder1 = nullptr;
    QAction* RestartComputer1 = nullptr;
    QAction* ShutDown1 = nullptr;

    // Secondary windows, created once in the program's order.
    TForm_wait* Form_wait = nullptr;
    TForm_saveof* Form_saveof = nullptr;
    TForm_sub_wait* Form_sub_wait = nullptr;
    TForm_end_tip* Form_end_tip = nullptr;
    TForm28* Form28 = nullptr;
    TForm_end_tip_hd* Form_end_tip_hd = nullptr;
    TForm_option* Form_option = nullptr;
    TForm_about* Form_about = nullptr;
    TForm_help* Form_help = nullptr;
    TForm_INFO* Form_INFO = nullptr;
    TForm_Tips* Form_Tips = nullptr;
    TForm_Set* Form_Set = nullptr;
    TForm_play* Form_play = nullptr;
    TForm_clip* Form_clip = nullptr;
    TForm_Network* Form_Network = nullptr;
    UpdateController* Update = nullptr;
    TForm_edit* Form_edit = nullptr;
    TForm_crop* Form_crop = nullptr;
    TForm_merge* Form_merge = nullptr;
    TGlyfButton* merge_button = nullptr;
    TForm_download* Form_download = nullptr;
    TForm_downloadfile* Form_downloadfile = nullptr;

    // Live values the runner reads (output folder, merge, options dialog).
    conversion::RunnerControls Controls;
    conversion::RunSettings Run;
    // The output settings window's lists, which the probe fills and the option builder reads.
    profiles::OutputSettingsState Settings;
    // The file written last by a run.
    QString LastOutput;
    FolderOpener Folders;
    ListPictures Pictures;

    // The profile display: labels, picture and bar for profile index p (Getpng).
    void Getpng(int profileIndex);
    // Adds files as the open dialog or a drop does; the report says what was added.
    conversion::ProbeReport AddFiles(const QStringList& paths, conversion::ProbeSource source);
    // The open dialog with filter entry `filterEntry` preselected.
    void ChooseFiles(int filterEntry);
    // That open dialog, set up but not shown.
    std::unique_ptr<QFileDialog> MakeOpenDialog(int filterEntry);
    // OpenDialog3: the subtitle file dialog.
    std::unique_ptr<QFileDialog> MakeSubtitleDialog();
    // "サブタイトルの追加" in the pick list of the task of row: the dialog, the file read
    // into the task, the entry, or the failure tip.
    void ChooseSubtitleFile(int row);
    void Set_buttonClick();
    void FORMAT_BUTTONClick();
    void HideProfilePicker();
    // After probing: the settings window and the quick controls show the selected task.
    void ShowSelectedTask(const core::TDVDItem& task);
    // Controls left enabled while a run or a probe holds the window.
    QList<const QWidget*> ControlsKeptDuringRun() const;
    QList<const QWidget*> ControlsKeptDuringProbe() const;

    conversion::Runner& TheRunner() { return *m_runner; }
    // The DVD button, its device menu and the DVD load.
    DvdSourceUi& Dvd() { return *m_dvd; }
    engine::TFFEncoder& Encoder() { return *m_encoder; }
    profiles::OutputSettingsLogic& SettingsLogic() { return *m_settingsLogic; }
    // The media player the preview window and the editors drive (FFPlayer).
    editing::IPreviewPlayer& FFPlayer();

    // The preview of the current task: the list menu's item, and the thumbnail click, which
    // first turns a chosen embedded MKV subtitle track into cues.
    void Preview1Click();
    void PreviewFromThumbnail();
    // The trim editor for the current task (the list's clip badge), then the list repaints.
    void OpenClipEditor();

    // The add-URL window (a DVD list is replaced first, after asking).
    void DOWNLOAD_VIDEOClick();
    DownloadCenter& Downloads() { return *m_downloads; }
    const conversion::MediaProbe& Probe() const { return *m_probe; }
    // A finished download's file into its task (in place); false with the reason.
    bool ConvertDownloadedTask(core::TDVDItem& task, const QString& path, QString* reason);

    // Wheel turn anywhere on the window: hides the pick list and scrolls the list.
    void ListWheel(int delta);

    // The output folder chooser and the open-folder button.
    void folder_buttonClick();
    void openfolder_buttonClick();
    void Clear_buttonClick();

    // ITaskListHost.
    // Ends every running conversion and child process (the close paths).
    void StopConversions();
    bool IsConverting() const override;
    bool Confirm(const QString& text) override;
    void ShowEmptyListPicture(bool show) override;
    void SetClearEnabled(bool enabled) override;
    void SetRunEnabled(bool enabled) override;
    void Repaint() override;
    void RemoveMergeBar(int mergeIndex) override;
    void RemoveMergeCandidate(const QString& sourceFile) override;
    void StopDownload(core::TDVDItem& task) override;
    void StopPreview() override;
    void ClearSprites() override;
    void ResetOutputControls() override;

signals:
    // Seams for the features that act through other parts of the program.
    void addFilesRequested(int filterEntry); // open dialog with the filter entry preselected
    void filesDropped(const QStringList& paths);
    void runRequested();
    void cancelRequested();
    void updateCheckRequested(); // the start-up schedule asks for a check
    void updateLogRequested();
    void profilePickerRequested();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void BuildTitleBar();
    void BuildListArea();
    void BuildSidePanel();
    void BuildBottomBar();
    void BuildMenus();
    void CreateWindows();
    void zvxsys_maxClick();
    void Join_checkClick(bool on);
    // The merge list window, centred and modal; the list is repainted after.
    void merge_buttonClick();
    void BuildConversion(conversion::ISystemActions* system);
    void BuildPlayer();
    bool PreviewRefused() const;
    void OpenPreview();
    // The effects and crop editors for the current task (badge release, context menu).
    void OpenEditor(int editor);
    void SyncQuickControls();
    QString SkinPath(const QString& name) const;

    app::AppState& m_state;
    int m_processors = 1;
    QImage m_back;
    QImage m_profilePicture;
    // The conversion side, in the order it is built; the runner and the encoder go first
    // when the window closes.
    std::unique_ptr<core::IniFile> m_setupIni;
    std::unique_ptr<core::IniFile> m_userIni;
    std::unique_ptr<TipsPrompt> m_prompt;
    std::unique_ptr<profiles::AvOutputCodecLookup> m_codecs;
    std::unique_ptr<SettingsViewSignals> m_viewSignals;
    std::unique_ptr<profiles::OutputSettingsLogic> m_settingsLogic;
    std::unique_ptr<QtEventDispatcher> m_dispatcher;
    std::unique_ptr<engine::AdapterRegistry> m_registry;
    std::unique_ptr<engine::TFFEncoder> m_encoder;
    std::unique_ptr<conversion::ISoundPlayer> m_sound;
    std::unique_ptr<conversion::IFileManager> m_files;
    std::unique_ptr<conversion::ISystemActions> m_ownSystem;
    std::unique_ptr<conversion::SilentAudio> m_silence;
    std::unique_ptr<conversion::effects::FrameEffects> m_effects;
    DvdSourceUi* m_dvd = nullptr; // a child object of the window
    // The DVD title an editor has open; the DVD preview stream reads it while set.
    const core::TDVDItem* m_dvdEditTask = nullptr;
    std::unique_ptr<GuiRunView> m_runView;
    std::unique_ptr<GuiProbeView> m_probeView;
    std::unique_ptr<conversion::Runner> m_runner;
    std::unique_ptr<conversion::MediaProbe> m_probe;
    std::unique_ptr<editing::EnginePreviewPlayer> m_player;
    std::unique_ptr<DownloadCenter> m_downloads;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace quavix::ui
