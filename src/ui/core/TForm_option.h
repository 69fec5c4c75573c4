#pragma once
// The options dialog: five page buttons on the left, each page's controls on the right.
// Every change is written to section "Setup" at once; Cancel and the close button put the
// values of the moment the dialog was shown back (and so the stored keys too).
#include "conversion/RunSettings.h"
#include "conversion/RunnerControls.h"
#include "core/SetupKeys.h"
#include "ui/core/SkinDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <array>
#include <functional>

namespace quavix::ui {

class TGlyfButton;
class TGlyfButton_trun;

class TForm_option : public SkinDialog {
    Q_OBJECT
public:
    TForm_option(const core::AppPaths& paths, int processorCount,
                 conversion::RunnerControls& controls, conversion::RunSettings& run,
                 QWidget* owner);

    // The main window's completion menu items (NoAction1 ... ShutDown1), checked to follow
    // ComboBox1.
    void SetCompletionActions(const std::array<QAction*, 6>& actions);
    // The DVD load-mode dialog's tick box follows the opposite of DVDloadtip_check.
    std::function<void(bool)> SetDvdLoadModeCheck;
    // Asks the wave-file dialog for a file; empty when cancelled (replaced by tests).
    std::function<QString(const QString& start)> ChooseSoundFile;

    // Page buttons and pages.
    TGlyfButton_trun* GlyfButton5 = nullptr;
    TGlyfButton_trun* GlyfButton6 = nullptr;
    TGlyfButton_trun* GlyfButton7 = nullptr;
    TGlyfButton_trun* GlyfButton8 = nullptr; // hidden: page 3 is never shown
    TGlyfButton_trun* GlyfButton9 = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    void ShowPage(int page);

    // Page 0.
    QComboBox* ComboBox2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    TGlyfButton* openfolderbutton = nullptr;
    QCheckBox* Sound_complete = nullptr;
    QComboBox* ComboBox1 = nullptr;
    // Page 1.
    QComboBox* ComboBox4 = nullptr;
    std::array<QRadioButton*, 6> RadioButtons{};
    int grpPriority() const { return m_priority; }
    void SetPriority(int tag);
    QCheckBox* bsSkinCheckRadioBox2 = nullptr; // GPU
    // Page 2.
    QComboBox* ComboBox5 = nullptr;
    // Page 3.
    QCheckBox* update_check = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QWidget* Button_now = nullptr;
    // Page 4.
    QCheckBox* DVDloadtip_check = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
    QCheckBox* bsSkinCheckRadioBox1 = nullptr;
    QRadioButton* bsSkinCheckRadioBox3 = nullptr;
    QRadioButton* bsSkinCheckRadioBox4 = nullptr;
    QPlainTextEdit* Memo3 = nullptr;
    QPlainTextEdit* Memo4 = nullptr;
    // Bottom buttons.
    TGlyfButton* GlyfButton1 = nullptr; // close
    TGlyfButton* GlyfButton2 = nullptr; // OK
    TGlyfButton* GlyfButton3 = nullptr; // Cancel
    TGlyfButton* GlyfButton4 = nullptr; // Defaults

    void OkClick();
    void CancelClick();
    void DefaultsClick();
    void reject() override;

    core::SetupSettings& Settings() { return m_setup; }

signals:
    // "今すぐ確認": the update check (Part of the update feature).
    void updateCheckRequested();

protected:
    void showEvent(QShowEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    struct Snapshot {
        int completion = 2;
        int priority = 3;
        QString soundFile;
        bool sound = true;
        bool updates = true;
        int interval = 0;
        int cores = 0;
        int tasks = 0;
        bool sdToHd = true;
    };
    void BuildPages();
    void BuildGeneralPage(QWidget* p0);
    void BuildCpuPage(QWidget* p1);
    void BuildTaskPage(QWidget* p2);
    void BuildUpdatePage(QWidget* p3);
    void BuildEnhancementPage(QWidget* p4);
    void ConnectHandlers();
    void LoadFromSettings();
    void Restore(const Snapshot& s);

    // Change handlers: each writes its key and updates what depends on it.
    void ComboBox1Change();
    void ComboBox2Change();
    void Edit3Change();
    void Sound_completeClick();
    void ComboBox4Change();
    void ComboBox5Change();
    void update_checkClick();
    void ComboBox3Change();
    void DVDloadtip_checkClick();

    core::SetupSettings m_setup;
    conversion::RunnerControls& m_controls;
    conversion::RunSettings& m_run;
    int m_processors;
    int m_priority = 3;
    std::array<QAction*, 6> m_completion{};
    Snapshot m_snapshot;
};

} // namespace quavix::ui
