/*
 * Builds the output settings dialog: a video and an audio panel of captioned lists on a fixed
 * three-row, two-column grid, plus check boxes and buttons. Each list is recorded with its
 * SettingsControl in m_boxes and with its caption in m_captions. Every user choice is handed to
 * OutputSettingsLogic, after which LoadFromState reads each list's items, index and enabled state
 * back from the logic. Showing the dialog activates the logic, OK closes it, and cancel or the
 * close button cancels it. Save asks for a profile name through AskProfileName or a lazily made
 * save dialog.
 */
#include "ui/profiles/OutputSettingsDialog.h"

#include "profiles/SettingsLists.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/dialogs/TForm_saveof.h"
#include "ui/profiles/SettingsViewSignals.h"

#include <QFrame>
#include <QSignalBlocker>

namespace quavix::ui {

using profiles::SettingsControl;

namespace {

// Row tops are 38 pixels apart and each row is 26 high.
constexpr int kRowTop[3] = {32, 70, 108};
constexpr int kRowHeight = 26;
// Per panel and column: caption left and width, list left and width. The video panel's
// first column leaves room for the VBR box and its quality list at 288.
struct Columns {
    int captionLeft[2];
    int captionWidth[2];
    int listLeft[2];
    int listWidth[2];
};
// Example: the video panel's second column puts its caption at 388 (width 100) and its list at 492
// (width 154), ending at 646 inside the 656-wide panel.
constexpr Columns kVideoColumns{{10, 388}, {86, 100}, {100, 492}, {136, 154}};
constexpr Columns kAudioColumns{{10, 330}, {100, 100}, {114, 434}, {190, 212}};

QFont LabelFont(bool bold = false) {
    QFont f(QStringLiteral("MS UI Gothic"));
    f.setPixelSize(12);
    f.setBold(bold);
    return f;
}

// The style selector names the frame's object name, so only the frame, not its child widgets, gets
// the white background and border.
QFrame* MakePanel(QWidget* parent, const char* name, const QString& title, const QRect& geometry) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(geometry);
    panel->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #d5dce6;"
                                        " border-radius: 6px; }")
                             .arg(QLatin1String(name)));
    auto* heading = new QLabel(title, panel);
    heading->setFont(LabelFont(true));
    heading->setStyleSheet(QStringLiteral("color: #1f3b63;"));
    heading->setGeometry(12, 6, 200, 20);
    return panel;
}

const QString kVbrHint = QStringLiteral(
    "可変ビットレート（VBR）とは、映像の複雑さに合わせてビットレートを変える方式です。"
    "動きの多い場面には多く、静かな場面には少なく割り当てるため、"
    "同じファイルサイズでも画質が安定します。");

} // namespace

TForm_Set::TForm_Set(const QString& appDir, profiles::OutputSettingsLogic& logic,
                     SettingsViewSignals& viewSignals, QWidget* owner)
    : SkinDialog(appDir, owner, kSize, QStringLiteral("出力設定")), m_logic(logic) {
    setObjectName(QStringLiteral("TForm_Set"));
    const QString skin = appDir + QStringLiteral("Skin/Profiles/");
    // Appends to the skin dialog's own style sheet; %1 becomes the skin folder for both arrow
    // images.
    setStyleSheet(
        styleSheet() +
        QStringLiteral("QComboBox::down-arrow { image: url(%1combo_arrow.png);"
                       " width: 10px; height: 6px; }"
                       "QComboBox::down-arrow:disabled { image: url(%1combo_arrow_off.png); }"
                       "QComboBox:disabled, QCheckBox:disabled { color: #9aa5b4; }"
                       "QComboBox:disabled { background: #f4f6f9; }")
            .arg(skin));

    VideoPanel = MakePanel(this, "VideoPanel", QStringLiteral("ビデオ"), QRect(12, 44, 656, 174));
    AudioPanel =
        MakePanel(this, "AudioPanel", QStringLiteral("オーディオ"), QRect(12, 226, 656, 146));

    Video_size1 = AddList(VideoPanel, SettingsControl::Video_size1, "Video_size1",
                          QStringLiteral("解像度:"), 0, 0);
    Video_Encoder = AddList(VideoPanel, SettingsControl::Video_Encoder, "Video_Encoder",
                            QStringLiteral("エンコーダー:"), 1, 0);
    video_quality1 = AddList(VideoPanel, SettingsControl::video_quality1, "video_quality1",
                             QStringLiteral("ビットレート:"), 0, 1);
    Video_FrameRate = AddList(VideoPanel, SettingsControl::Video_FrameRate, "Video_FrameRate",
                              QStringLiteral("フレームレート:"), 1, 1);
    AspectRatio = AddList(VideoPanel, SettingsControl::AspectRatio, "AspectRatio",
                          QStringLiteral("アスペクト比:"), 0, 2);
    Norm = AddList(VideoPanel, SettingsControl::Norm, "Norm", QStringLiteral("ノーム:"), 1, 2);

    // The check sits 6 pixels past the first video list: 100 + 136 + 6 = 242, ending at 288.
    VBR_CHECK = AddCheck(VideoPanel, "VBR_CHECK", QStringLiteral("VBR"),
                         QRect(kVideoColumns.listLeft[0] + kVideoColumns.listWidth[0] + 6,
                               kRowTop[1], 46, kRowHeight));
    VBR_CHECK->setToolTip(kVbrHint);
    connect(VBR_CHECK, &QCheckBox::clicked, this, [this](bool ticked) {
        m_logic.VBR_CHECKClick(ticked);
        LoadFromState();
    });
    // Added directly, without a caption, but still entered in m_boxes so LoadFromState fills and
    // enables it like the other lists.
    Vbr_value = new QComboBox(VideoPanel);
    Vbr_value->setObjectName(QStringLiteral("Vbr_value"));
    Vbr_value->setFont(LabelFont());
    Vbr_value->setGeometry(QRect(kVbrValuePos, QSize(90, kRowHeight)));
    m_boxes.append({SettingsControl::Vbr_value, Vbr_value});
    connect(Vbr_value, &QComboBox::activated, this,
            [this](int i) { m_logic.SelectItem(SettingsControl::Vbr_value, i); });

    Deinterlace_check =
        AddCheck(VideoPanel, "Deinterlace_check", QStringLiteral("デインターレース"),
                 QRect(kVideoColumns.listLeft[0], 142, 160, kRowHeight));
    connect(Deinterlace_check, &QCheckBox::clicked, this,
            [this](bool ticked) { m_logic.Deinterlace_checkClick(ticked); });

    Channels = AddList(AudioPanel, SettingsControl::Channels, "Channels",
                       QStringLiteral("チャンネル:"), 0, 0);
    Audio_Encoder = AddList(AudioPanel, SettingsControl::Audio_Encoder, "Audio_Encoder",
                            QStringLiteral("エンコーダー:"), 1, 0);
    audio_quality1 = AddList(AudioPanel, SettingsControl::audio_quality1, "audio_quality1",
                             QStringLiteral("ビットレート:"), 0, 1);
    Audio_SampleRate = AddList(AudioPanel, SettingsControl::Audio_SampleRate, "Audio_SampleRate",
                               QStringLiteral("サンプルレート:"), 1, 1);
    Audio_Volume = AddList(AudioPanel, SettingsControl::Audio_Volume, "Audio_Volume",
                           QStringLiteral("ボリューム:"), 0, 2);
    // DVD stream choices and the merge switch exist but are not shown.
    Subtitle_item = AddList(AudioPanel, SettingsControl::Subtitle_item, "Subtitle_item",
                            QStringLiteral("字幕:"), 1, 2);
    audiochannels_item =
        AddList(AudioPanel, SettingsControl::audiochannels_item, "audiochannels_item",
                QStringLiteral("ランゲージ %1：").arg(1), 1, 2);
    // Both hidden lists share the second column of the last audio row; they stay in m_boxes, so
    // their items and indexes are still loaded.
    for (QComboBox* hidden : {Subtitle_item, audiochannels_item}) {
        hidden->hide();
        CaptionOf(hidden)->hide();
    }
    // Placed on the dialog itself rather than a panel; LoadFromState still keeps its tick in step
    // with the logic.
    Join_check = AddCheck(this, "Join_check", QStringLiteral("一つにマージ"),
                          QRect(230, 388, 120, kRowHeight));
    Join_check->hide();
    connect(Join_check, &QCheckBox::clicked, this, [this](bool down) {
        m_logic.Join_checkClick(down);
        LoadFromState();
    });

    DEFAULT_BUTTON =
        MakeButton(QStringLiteral("DEFAULT_BUTTON"), QStringLiteral("デフォルト"), false);
    DEFAULT_BUTTON->move(16, 384);
    SAVE_BUTTON = MakeButton(QStringLiteral("SAVE_BUTTON"), QStringLiteral("保存"), false);
    SAVE_BUTTON->move(116, 384);
    ok_button = MakeButton(QStringLiteral("ok_button"), QStringLiteral("OK"));
    // OK and cancel sit 206 and 106 pixels from the dialog's right edge.
    ok_button->move(kSize.width() - 206, 384);
    cancel_button =
        MakeButton(QStringLiteral("cancel_button"), QStringLiteral("キャンセル"), false);
    cancel_button->move(kSize.width() - 106, 384);
    connect(DEFAULT_BUTTON, &TGlyfButton::clicked, this, &TForm_Set::DEFAULT_BUTTONClick);
    connect(SAVE_BUTTON, &TGlyfButton::clicked, this, &TForm_Set::SAVE_BUTTONClick);
    connect(ok_button, &TGlyfButton::clicked, this, &TForm_Set::accept);
    connect(cancel_button, &TGlyfButton::clicked, this, &TForm_Set::reject);
    // The title-bar button closes like cancel, including asking the logic about changes.
    connect(zvxsys_max, &TGlyfButton::clicked, this, &TForm_Set::reject);
    SetKeyButtons(ok_button, cancel_button);

    // Reloads whenever the logic's settings change elsewhere, for example through the compression
    // panel.
    connect(&viewSignals, &SettingsViewSignals::settingsChanged, this, &TForm_Set::LoadFromState);
    LoadFromState();
}

// Columns are chosen by comparing with VideoPanel, so VideoPanel must exist before the first
// AddList call; any other panel uses the audio columns.
QComboBox* TForm_Set::AddList(QWidget* panel, SettingsControl control, const char* name,
                              const QString& caption, int column, int row) {
    auto* label = new QLabel(caption, panel);
    label->setObjectName(QStringLiteral("Label_") + QLatin1String(name));
    label->setFont(LabelFont());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const Columns& cols = panel == VideoPanel ? kVideoColumns : kAudioColumns;
    label->setGeometry(cols.captionLeft[column], kRowTop[row], cols.captionWidth[column],
                       kRowHeight);
    auto* box = new QComboBox(panel);
    box->setObjectName(QLatin1String(name));
    box->setFont(LabelFont());
    box->setGeometry(cols.listLeft[column], kRowTop[row], cols.listWidth[column], kRowHeight);
    m_boxes.append({control, box});
    m_captions.append({box, label});
    // Reloads everything after each choice, since one choice can change the items, index or
    // enabled state of other lists.
    connect(box, &QComboBox::activated, this, [this, control](int index) {
        m_logic.SelectItem(control, index);
        LoadFromState();
    });
    return box;
}

QCheckBox* TForm_Set::AddCheck(QWidget* panel, const char* name, const QString& caption,
                               const QRect& geometry) {
    auto* check = new QCheckBox(caption, panel);
    check->setObjectName(QLatin1String(name));
    check->setFont(LabelFont());
    check->setGeometry(geometry);
    return check;
}

// Linear search over the registered lists; null for a control that was never added.
QComboBox* TForm_Set::Box(SettingsControl control) const {
    for (const auto& [c, box] : m_boxes) {
        if (c == control)
            return box;
    }
    return nullptr;
}

QLabel* TForm_Set::CaptionOf(const QWidget* control) const {
    for (const auto& [c, label] : m_captions) {
        if (c == control)
            return label;
    }
    return nullptr;
}

// Each list's items are rebuilt only when their captions differ from those already shown. Signals
// stay blocked while the index is set, and a list is enabled only when the whole dialog and that
// list both allow it.
void TForm_Set::LoadFromState() {
    const profiles::OutputSettingsState& s = m_logic.Context().Settings;
    const bool all = s.ControlsEnabled;
    for (const auto& [control, box] : m_boxes) {
        const profiles::SettingsList& list = m_logic.List(control);
        const QSignalBlocker block(box);
        QStringList captions;
        for (const QString& item : list.Items)
            captions << profiles::SettingsItemCaption(item);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        if (shown != captions) {
            box->clear();
            box->addItems(captions);
        }
        box->setCurrentIndex(list.ItemIndex);
        box->setEnabled(all && list.Enabled);
    }
    // The VBR and deinterlace boxes also need VideoControlsEnabled.
    const bool video = all && m_logic.VideoControlsEnabled;
    {
        const QSignalBlocker b1(VBR_CHECK), b2(Deinterlace_check), b3(Join_check);
        VBR_CHECK->setChecked(s.VBR_CHECK);
        VBR_CHECK->setEnabled(video);
        Deinterlace_check->setChecked(s.Deinterlace_check);
        Deinterlace_check->setEnabled(video);
        Join_check->setChecked(m_logic.Join_check);
    }
    // The VBR quality list is returned to its fixed place and shown only while VBR is ticked.
    Vbr_value->move(kVbrValuePos);
    Vbr_value->setVisible(s.VBR_CHECK);
    for (TGlyfButton* b : {DEFAULT_BUTTON, SAVE_BUTTON})
        b->setEnabled(all);
}

void TForm_Set::showEvent(QShowEvent* e) {
    SkinDialog::showEvent(e);
    // The logic is activated before loading, so the widgets show the state it sets up for this
    // showing.
    m_logic.Activate();
    LoadFromState();
}

void TForm_Set::accept() {
    // The logic closes before the dialog does.
    m_logic.Close();
    SkinDialog::accept();
}

void TForm_Set::reject() {
    // Cancel, the close button and Escape: with changes, ask whether to keep them.
    m_logic.Cancel();
    LoadFromState();
    SkinDialog::reject();
}

void TForm_Set::DEFAULT_BUTTONClick() {
    m_logic.DEFAULT_BUTTONClick();
    LoadFromState();
}

// The save dialog is made on first use and then reused. Anything but a kSaved result counts as no
// name.
std::optional<QString> TForm_Set::AskWithSaveDialog(const QString& proposed) {
    if (!m_saveDialog)
        m_saveDialog = new TForm_saveof(AppDir(), this);
    m_saveDialog->Edit1->setText(proposed);
    if (m_saveDialog->exec() != TForm_saveof::kSaved)
        return std::nullopt;
    return m_saveDialog->Edit1->text();
}

// Saving needs a current task. The AskProfileName hook replaces the save dialog when set, and a
// cancelled name saves nothing and emits nothing.
void TForm_Set::SAVE_BUTTONClick() {
    if (!m_logic.CurrentTask())
        return;
    const QString proposed = m_logic.ProposedProfileName();
    const std::optional<QString> name =
        AskProfileName ? AskProfileName(proposed) : AskWithSaveDialog(proposed);
    if (!name)
        return;
    m_logic.SaveAsUserProfile(*name);
    emit userProfileSaved();
}

} // namespace quavix::ui
