#pragma once
// The output settings dialog TForm_Set: every list of the current profile, VBR, norm,
// deinterlacing, the defaults and save buttons. Its lists are the live settings the option
// builder reads; every change goes through profiles::OutputSettingsLogic, which applies it at
// once to every task not being downloaded.
#include "profiles/OutputSettingsLogic.h"
#include "ui/core/SkinDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QPair>
#include <functional>
#include <optional>

namespace quavix::ui {

class SettingsViewSignals;
class TGlyfButton;
class TForm_saveof;

class TForm_Set : public SkinDialog {
    Q_OBJECT
public:
    static constexpr QSize kSize{680, 426};
    static constexpr QPoint kVbrValuePos{288, 70}; // inside the video panel

    TForm_Set(const QString& appDir, profiles::OutputSettingsLogic& logic,
              SettingsViewSignals& viewSignals, QWidget* owner = nullptr);

    QWidget* VideoPanel = nullptr;
    QWidget* AudioPanel = nullptr;
    QComboBox* Video_size1 = nullptr;
    QComboBox* Video_Encoder = nullptr;
    QComboBox* video_quality1 = nullptr;
    QCheckBox* VBR_CHECK = nullptr;
    QComboBox* Vbr_value = nullptr;
    QComboBox* Video_FrameRate = nullptr;
    QComboBox* AspectRatio = nullptr;
    QComboBox* Norm = nullptr;
    QCheckBox* Deinterlace_check = nullptr;
    QComboBox* Channels = nullptr;
    QComboBox* Audio_Encoder = nullptr;
    QComboBox* audio_quality1 = nullptr;
    QComboBox* Audio_SampleRate = nullptr;
    QComboBox* Audio_Volume = nullptr;
    QComboBox* Subtitle_item = nullptr;      // hidden
    QComboBox* audiochannels_item = nullptr; // hidden
    QCheckBox* Join_check = nullptr;         // hidden
    TGlyfButton* ok_button = nullptr;
    TGlyfButton* cancel_button = nullptr;
    TGlyfButton* DEFAULT_BUTTON = nullptr;
    TGlyfButton* SAVE_BUTTON = nullptr;

    // The list box showing a list of the logic.
    QComboBox* Box(profiles::SettingsControl control) const;
    // The caption label beside a control, by the control's object name.
    QLabel* CaptionOf(const QWidget* control) const;

    // Asks the name of a new user profile (proposed name in, empty answer for Cancel). The
    // dialog's own save dialog is used when none is set.
    std::function<std::optional<QString>(const QString&)> AskProfileName;

    // Shows the lists and switches as the logic holds them.
    void LoadFromState();

public slots:
    void accept() override;
    void reject() override;

signals:
    // A user profile was saved: picker page 0 needs rebuilding.
    void userProfileSaved();

protected:
    void showEvent(QShowEvent*) override;

private:
    QComboBox* AddList(QWidget* panel, profiles::SettingsControl control, const char* name,
                       const QString& caption, int column, int row);
    QCheckBox* AddCheck(QWidget* panel, const char* name, const QString& caption,
                        const QRect& geometry);
    void DEFAULT_BUTTONClick();
    void SAVE_BUTTONClick();
    std::optional<QString> AskWithSaveDialog(const QString& proposed);

    profiles::OutputSettingsLogic& m_logic;
    QList<QPair<profiles::SettingsControl, QComboBox*>> m_boxes;
    QList<QPair<const QWidget*, QLabel*>> m_captions;
    TForm_saveof* m_saveDialog = nullptr;
};

} // namespace quavix::ui
