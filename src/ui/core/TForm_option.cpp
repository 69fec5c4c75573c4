/*
 * Runs the options dialog: five pages chosen by side buttons, one of them hidden. Each control's
 * handler writes its value at once into the setup store and, for some values, into the shared
 * RunnerControls or RunSettings. LoadFromSettings feeds stored values through those same handlers
 * at construction. showEvent takes a snapshot that every way out except OK restores, so OK only
 * closes the dialog. The completion choice is mirrored onto menu actions once SetCompletionActions
 * supplies them.
 */
#include "ui/core/TForm_option.h"

#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TGlyfButton_trun.h"

#include <QFileDialog>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextDocument>

namespace quavix::ui {

namespace {

QFont Gothic(int points = 9) {
    return QFont(QStringLiteral("MS UI Gothic"), points);
}

// The notes have no scroll bars, so each geometry must be tall enough for all its lines at the 11
// px font.
QPlainTextEdit* Note(QWidget* parent, const QString& text, const QRect& geometry) {
    // "\r\n" is the designed line break; the notes are laid out to show all their lines.
    auto* m = new QPlainTextEdit(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                 parent);
    m->setReadOnly(true);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = Gothic();
    small.setPixelSize(11);
    m->setFont(small);
    m->document()->setDocumentMargin(2);
    m->setFrameShape(QFrame::NoFrame);
    m->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #eef2f7; border: none;"
                                    " border-radius: 4px; color: #4a5668; }"));
    m->setGeometry(geometry);
    return m;
}

QLabel* Caption(QWidget* parent, const QString& text, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setFont(Gothic());
    l->setGeometry(geometry);
    return l;
}

// Blocks signals so the change handler does not fire; callers call the handler themselves
// afterwards. An index outside the list clears the selection. For example, a stored BatchCount of
// 15 against 11 entries gives -1, and ComboBox2Change then writes nothing.
void SetIndex(QComboBox* box, int index) {
    const QSignalBlocker block(box);
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void SetChecked(QAbstractButton* box, bool on) {
    const QSignalBlocker block(box);
    box->setChecked(on);
}

} // namespace

// The processor count is raised to at least 1 so the core list always has one entry.
TForm_option::TForm_option(const core::AppPaths& paths, int processorCount,
                           conversion::RunnerControls& controls, conversion::RunSettings& run,
                           QWidget* owner)
    : SkinDialog(paths.AppDir, owner, QSize(600, 420), QStringLiteral("オプション")),
      m_setup(paths, processorCount), m_controls(controls), m_run(run),
      m_processors(std::max(processorCount, 1)) {
    setObjectName(QStringLiteral("TForm_option"));
    // The sound file chooser is a member set here; the folder button uses its result only when it
    // is not empty.
    ChooseSoundFile = [this](const QString& start) {
        return QFileDialog::getOpenFileName(this, QString(), start,
                                            QStringLiteral("Wave File *.wav (*.wav)"));
    };
    // Order matters: the handlers must exist and be connected before LoadFromSettings pushes the
    // stored values through them.
    BuildPages();
    LoadFromSettings();
    ShowPage(0);
}

void TForm_option::BuildPages() {
    const char* captions[] = {"一般", "CPU", "タスク", "アップデート", "HD 強化"};
    std::array<TGlyfButton_trun**, 5> buttons{&GlyfButton5, &GlyfButton6, &GlyfButton7,
                                              &GlyfButton8, &GlyfButton9};
    for (int k = 0; k < 5; ++k) {
        auto* b = new TGlyfButton_trun(this);
        b->setObjectName(QStringLiteral("GlyfButton%1").arg(5 + k));
        b->LoadPicture(SkinPath(QStringLiteral("page_button")));
        b->isDownType = true;
        b->SetText(QString::fromUtf8(captions[k]));
        // Buttons 0-2 sit at y 48, 92 and 136. The hidden button 3 shares 136, and button 4 moves
        // up into row 3 at 180.
        b->move(0, 48 + 44 * (k < 3 ? k : k - 1));
        // A button's index is also its page index in PageControl1.
        connect(b, &TGlyfButton_trun::clicked, this, [this, k] { ShowPage(k); });
        *buttons[k] = b;
    }
    // With its button hidden, the update page can only be reached through ShowPage(3).
    GlyfButton8->hide();

    PageControl1 = new QStackedWidget(this);
    PageControl1->setGeometry(170, 52, 414, 300);
    std::array<QWidget*, 5> pages{};
    for (auto& page : pages) {
        // The pages are created without a parent; addWidget places them in the stack.
        page = new QWidget;
        PageControl1->addWidget(page);
    }
    BuildGeneralPage(pages[0]);
    BuildCpuPage(pages[1]);
    BuildTaskPage(pages[2]);
    BuildUpdatePage(pages[3]);
    BuildEnhancementPage(pages[4]);

    // Bottom buttons.
    GlyfButton1 = zvxsys_max;
    GlyfButton1->setObjectName(QStringLiteral("GlyfButton1"));
    GlyfButton4 = MakeButton(QStringLiteral("GlyfButton4"), QStringLiteral("デフォルト"), false);
    GlyfButton4->move(170, 370);
    GlyfButton2 = MakeButton(QStringLiteral("GlyfButton2"), QStringLiteral("OK"));
    GlyfButton2->move(394, 370);
    GlyfButton3 = MakeButton(QStringLiteral("GlyfButton3"), QStringLiteral("キャンセル"), false);
    GlyfButton3->move(494, 370);
    ConnectHandlers();
}

// Batches, sound, completion action.
void TForm_option::BuildGeneralPage(QWidget* p0) {
    Caption(p0, QStringLiteral("バッチ処理時の同時変換ファイル数 (1-10) :"), QRect(0, 2, 290, 22));
    ComboBox2 = new QComboBox(p0);
    ComboBox2->addItem(QStringLiteral("オート"));
    // Entry 0 is automatic and entry n means n files; the index itself is stored as BatchCount.
    for (int n = 1; n <= 10; ++n)
        ComboBox2->addItem(QString::number(n));
    ComboBox2->setGeometry(296, 0, 100, 26);
    Memo1 = Note(p0,
                 QStringLiteral("h264/AVC1場合の同時変換は最大2ファイル（10ファイルを設定しても、"
                                "ただ2ファイルが変換する）、他の場合は最大10ファイル."),
                 QRect(0, 34, 396, 60));
    Sound_complete = new QCheckBox(QStringLiteral("変換完了時に音声を再生."), p0);
    Sound_complete->setFont(Gothic());
    Sound_complete->setGeometry(0, 100, 396, 22);
    Edit3 = new QLineEdit(p0);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setGeometry(22, 128, 336, 26);
    openfolderbutton = new TGlyfButton(p0);
    openfolderbutton->setObjectName(QStringLiteral("openfolderbutton"));
    openfolderbutton->LoadPicture(SkinPath(QStringLiteral("btn_folder")));
    openfolderbutton->move(364, 127);
    Caption(p0, QStringLiteral("変換完了後:"), QRect(0, 176, 110, 22));
    ComboBox1 = new QComboBox(p0);
    for (const char* item :
         {"操作なし", "終了", "フォルダ開き", "終了＆フォルダ開き", "リスタート", "シャットダウン"})
        ComboBox1->addItem(QString::fromUtf8(item));
    ComboBox1->setGeometry(110, 174, 200, 26);
}

// Cores and priority.
void TForm_option::BuildCpuPage(QWidget* p1) {
    Caption(p1, QStringLiteral("コア数:"), QRect(0, 2, 90, 22));
    // Filled with one entry per processor in LoadFromSettings.
    ComboBox4 = new QComboBox(p1);
    ComboBox4->setGeometry(96, 0, 100, 26);
    Caption(p1, QStringLiteral("優先度:"), QRect(0, 44, 90, 22));
    const char* priorities[] = {"アイド", "最低", "低", "正常", "高", "最高"};
    for (int k = 0; k < 6; ++k) {
        auto* r = new QRadioButton(QString::fromUtf8(priorities[k]), p1);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(k + 1));
        r->setFont(Gothic());
        // Exclusivity is kept by SetPriority. A click on the checked button, which would uncheck
        // it, is checked again there.
        r->setAutoExclusive(false);
        // A 3-column grid; for example, k 4 lands at x 130, y 102.
        r->setGeometry(20 + 110 * (k % 3), 72 + 30 * (k / 3), 100, 22);
        connect(r, &QRadioButton::clicked, this, [this, k] { SetPriority(k); });
        RadioButtons[k] = r;
    }
    bsSkinCheckRadioBox2 = new QCheckBox(QStringLiteral("GPU加速"), p1);
    bsSkinCheckRadioBox2->setFont(Gothic());
    bsSkinCheckRadioBox2->setGeometry(0, 150, 200, 22);
}

// Downloads.
void TForm_option::BuildTaskPage(QWidget* p2) {
    Caption(p2, QStringLiteral("最大タスク数:"), QRect(0, 2, 110, 22));
    ComboBox5 = new QComboBox(p2);
    // The stored index is the number of tasks (default 10): entry n reads n, 0 automatic.
    ComboBox5->addItem(QStringLiteral("オート"));
    // With the automatic entry first, the list has 100 entries (indexes 0-99).
    for (int n = 1; n <= 99; ++n)
        ComboBox5->addItem(QString::number(n));
    ComboBox5->setGeometry(116, 0, 100, 26);
}

// Update checks.
void TForm_option::BuildUpdatePage(QWidget* p3) {
    update_check = new QCheckBox(QStringLiteral("自動的にアップデートを確認:"), p3);
    update_check->setFont(Gothic());
    update_check->setGeometry(0, 2, 240, 22);
    ComboBox3 = new QComboBox(p3);
    for (const char* item : {"毎日", "毎週", "毎月"})
        ComboBox3->addItem(QString::fromUtf8(item));
    ComboBox3->setGeometry(246, 0, 100, 26);
    auto* now = new TGlyfButton(p3);
    now->LoadPicture(SkinPath(QStringLiteral("btn_dialog")));
    now->SetText(QStringLiteral("今すぐ確認"));
    now->SetTextColor(Qt::white);
    now->SetTextSize(13);
    now->move(0, 40);
    // Hidden, but still connected, so a click would forward updateCheckRequested.
    now->hide();
    connect(now, &TGlyfButton::clicked, this, &TForm_option::updateCheckRequested);
    Button_now = now;
}

// Picture enhancement.
void TForm_option::BuildEnhancementPage(QWidget* p4) {
    DVDloadtip_check = new QCheckBox(QStringLiteral("SDビデオをHD ビデオに変換することを許可"), p4);
    DVDloadtip_check->setFont(Gothic());
    DVDloadtip_check->setGeometry(0, 2, 396, 22);
    Memo2 = Note(p4,
                 QStringLiteral("高品質で、例えば1280x720から1920x1080にビデオを変換します。これは"
                                "最適なHDTVである。\r\n\r\n注意：Orvaneユニークな技術に基づく。"),
                 QRect(22, 24, 374, 78));
    bsSkinCheckRadioBox1 = new QCheckBox(QStringLiteral("画像強化"), p4);
    bsSkinCheckRadioBox1->setFont(Gothic());
    // This box is not stored; it only enables or disables the two mode buttons.
    bsSkinCheckRadioBox1->setChecked(true);
    bsSkinCheckRadioBox1->setGeometry(0, 106, 200, 22);
    bsSkinCheckRadioBox3 = new QRadioButton(QStringLiteral("通常モード"), p4);
    bsSkinCheckRadioBox3->setFont(Gothic());
    bsSkinCheckRadioBox3->setChecked(true);
    bsSkinCheckRadioBox3->setGeometry(22, 130, 200, 22);
    Memo3 = Note(p4,
                 QStringLiteral("長所：ビデオ画像の色は自然であり、変換速度は速いです\r\n短所："
                                "キーフレーム集約的なシーンのビデオ品質が制限されています"),
                 QRect(44, 153, 352, 58));
    bsSkinCheckRadioBox4 = new QRadioButton(QStringLiteral("フォースモード"), p4);
    bsSkinCheckRadioBox4->setFont(Gothic());
    bsSkinCheckRadioBox4->setGeometry(22, 214, 200, 22);
    Memo4 = Note(p4,
                 QStringLiteral("長所：キーフレームを含むビデオ画像の全てのシーンが鮮明で、緻密です"
                                "。\r\n短所：通常モードと比べると、変換速度が遅いです。"),
                 QRect(44, 237, 352, 58));
}

void TForm_option::ConnectHandlers() {
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm_option::ComboBox1Change);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TForm_option::ComboBox2Change);
    // Every edit, keystroke by keystroke, writes SoundFile and the runner's sound path.
    connect(Edit3, &QLineEdit::textChanged, this, &TForm_option::Edit3Change);
    connect(Sound_complete, &QCheckBox::clicked, this, &TForm_option::Sound_completeClick);
    connect(openfolderbutton, &TGlyfButton::clicked, this, [this] {
        const QString chosen = ChooseSoundFile(Edit3->text());
        if (!chosen.isEmpty())
            Edit3->setText(chosen);
    });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, &TForm_option::ComboBox4Change);
    connect(ComboBox5, &QComboBox::currentIndexChanged, this, &TForm_option::ComboBox5Change);
    connect(update_check, &QCheckBox::clicked, this, &TForm_option::update_checkClick);
    connect(bsSkinCheckRadioBox2, &QCheckBox::clicked, this, &TForm_option::update_checkClick);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, &TForm_option::ComboBox3Change);
    connect(DVDloadtip_check, &QCheckBox::clicked, this, &TForm_option::DVDloadtip_checkClick);
    connect(bsSkinCheckRadioBox3, &QRadioButton::clicked, this,
            &TForm_option::DVDloadtip_checkClick);
    connect(bsSkinCheckRadioBox4, &QRadioButton::clicked, this,
            &TForm_option::DVDloadtip_checkClick);
    connect(bsSkinCheckRadioBox1, &QCheckBox::clicked, this, [this](bool on) {
        bsSkinCheckRadioBox3->setEnabled(on);
        bsSkinCheckRadioBox4->setEnabled(on);
    });
    connect(GlyfButton1, &TGlyfButton::clicked, this, &TForm_option::CancelClick);
    connect(GlyfButton2, &TGlyfButton::clicked, this, &TForm_option::OkClick);
    connect(GlyfButton3, &TGlyfButton::clicked, this, &TForm_option::CancelClick);
    connect(GlyfButton4, &TGlyfButton::clicked, this, &TForm_option::DefaultsClick);
    SetKeyButtons(GlyfButton2, GlyfButton3);
}

void TForm_option::LoadFromSettings() {
    // Each value goes through its handler, which writes it back unchanged and brings the
    // controls that depend on it along.
    Edit3->setText(m_setup.ReadString(QStringLiteral("SoundFile")));
    Edit3Change();
    SetIndex(ComboBox2, m_setup.ReadInteger(QStringLiteral("BatchCount")));
    ComboBox2Change();
    SetPriority(m_setup.ReadInteger(QStringLiteral("ThreadMode")));
    SetChecked(Sound_complete, m_setup.ReadBool(QStringLiteral("Sound")));
    Sound_completeClick();
    SetChecked(update_check, m_setup.ReadBool(QStringLiteral("Updata")));
    update_checkClick();
    SetIndex(ComboBox3, m_setup.ReadInteger(QStringLiteral("Autoupdata")));
    ComboBox3Change();
    SetChecked(DVDloadtip_check, m_setup.ReadBool(QStringLiteral("LoadDVDTip")));
    DVDloadtip_checkClick();
    {
        // Signals are blocked while refilling; otherwise adding the first entry would fire
        // ComboBox4Change and overwrite the stored CpuCore with 0 before it is read below.
        const QSignalBlocker block(ComboBox4);
        ComboBox4->clear();
        for (int n = 1; n <= m_processors; ++n)
            ComboBox4->addItem(QString::number(n));
    }
    // A stored index beyond the processor count clears the selection, and ComboBox4Change then
    // leaves CoreCount as it was.
    SetIndex(ComboBox4, m_setup.ReadInteger(QStringLiteral("CpuCore")));
    ComboBox4Change();
    SetIndex(ComboBox5, m_setup.ReadInteger(QStringLiteral("Download_Thread")));
    ComboBox5Change();
    // The completion choice is not read from the store; each construction starts at the third
    // entry.
    SetIndex(ComboBox1, 2);
    ComboBox1Change();
}

// The actions are indexed like ComboBox1's entries. Applying the current choice at once checks the
// matching action.
void TForm_option::SetCompletionActions(const std::array<QAction*, 6>& actions) {
    m_completion = actions;
    ComboBox1Change();
}

void TForm_option::ShowPage(int page) {
    PageControl1->setCurrentIndex(page);
    const std::array<TGlyfButton_trun*, 5> buttons{GlyfButton5, GlyfButton6, GlyfButton7,
                                                   GlyfButton8, GlyfButton9};
    for (int k = 0; k < 5; ++k)
        buttons[k]->SetDown(k == page);
}

void TForm_option::SetPriority(int tag) {
    // Anything outside 0-5 falls back to 3.
    if (tag < 0 || tag > 5)
        tag = 3;
    m_priority = tag;
    m_controls.grpPriority = tag;
    m_setup.WriteInteger(QStringLiteral("ThreadMode"), tag);
    for (int k = 0; k < 6; ++k)
        SetChecked(RadioButtons[k], k == tag);
}

void TForm_option::ComboBox1Change() {
    const int index = ComboBox1->currentIndex();
    // The index goes to the runner controls even when it is -1, but the setup store is never
    // written. Only indexes 0-5 with a supplied action check that action.
    m_controls.ComboBox1 = index;
    if (index >= 0 && index < 6 && m_completion[index])
        m_completion[index]->setChecked(true);
}

void TForm_option::ComboBox2Change() {
    const int index = ComboBox2->currentIndex();
    if (index < 0)
        return;
    m_controls.ComboBox2 = index;
    m_setup.WriteInteger(QStringLiteral("BatchCount"), index);
}

void TForm_option::Edit3Change() {
    m_controls.Edit3 = Edit3->text();
    m_setup.WriteString(QStringLiteral("SoundFile"), Edit3->text());
}

void TForm_option::Sound_completeClick() {
    const bool on = Sound_complete->isChecked();
    m_controls.Sound_complete = on;
    m_setup.WriteBool(QStringLiteral("Sound"), on);
    Edit3->setEnabled(on);
    openfolderbutton->setEnabled(on);
}

void TForm_option::ComboBox4Change() {
    const int index = ComboBox4->currentIndex();
    if (index < 0)
        return;
    // The index is zero-based, so a stored CpuCore of 3 means 4 cores.
    m_run.CoreCount = index + 1;
    m_setup.WriteInteger(QStringLiteral("CpuCore"), index);
}

void TForm_option::ComboBox5Change() {
    const int index = ComboBox5->currentIndex();
    // The task count goes only to the setup store, not to the runner controls.
    if (index >= 0)
        m_setup.WriteInteger(QStringLiteral("Download_Thread"), index);
}

void TForm_option::update_checkClick() {
    m_setup.WriteBool(QStringLiteral("Updata"), update_check->isChecked());
    ComboBox3->setEnabled(update_check->isChecked());
}

void TForm_option::ComboBox3Change() {
    const int index = ComboBox3->currentIndex();
    if (index >= 0)
        m_setup.WriteInteger(QStringLiteral("Autoupdata"), index);
}

void TForm_option::DVDloadtip_checkClick() {
    const bool on = DVDloadtip_check->isChecked();
    m_setup.WriteBool(QStringLiteral("LoadDVDTip"), on);
    // The callback is optional and receives the inverse of the tick: ticked passes false.
    if (SetDvdLoadModeCheck)
        SetDvdLoadModeCheck(!on);
}

void TForm_option::showEvent(QShowEvent* e) {
    // Each showing takes a fresh snapshot, so Cancel returns to the values from the moment it
    // opened.
    m_snapshot.completion = ComboBox1->currentIndex();
    m_snapshot.priority = m_priority;
    m_snapshot.soundFile = Edit3->text();
    m_snapshot.sound = Sound_complete->isChecked();
    m_snapshot.updates = update_check->isChecked();
    m_snapshot.interval = ComboBox3->currentIndex();
    m_snapshot.cores = ComboBox4->currentIndex();
    m_snapshot.tasks = ComboBox5->currentIndex();
    m_snapshot.sdToHd = DVDloadtip_check->isChecked();
    SkinDialog::showEvent(e);
}

void TForm_option::Restore(const Snapshot& s) {
    SetIndex(ComboBox1, s.completion);
    ComboBox1Change();
    SetPriority(s.priority);
    {
        // The text is set silently and the handler is called once, rather than once through
        // textChanged and again here.
        const QSignalBlocker block(Edit3);
        Edit3->setText(s.soundFile);
    }
    Edit3Change();
    SetChecked(Sound_complete, s.sound);
    Sound_completeClick();
    SetChecked(update_check, s.updates);
    update_checkClick();
    SetIndex(ComboBox3, s.interval);
    ComboBox3Change();
    SetIndex(ComboBox4, s.cores);
    ComboBox4Change();
    SetIndex(ComboBox5, s.tasks);
    ComboBox5Change();
    SetChecked(DVDloadtip_check, s.sdToHd);
    DVDloadtip_checkClick();
}

void TForm_option::OkClick() {
    // The handlers have already written every value, so OK only closes the dialog.
    accept();
}

void TForm_option::CancelClick() {
    reject();
}

void TForm_option::reject() {
    // Every way out but OK (Cancel, the close button, Esc) puts the values back.
    Restore(m_snapshot);
    // The restore runs before the base reject, so the dialog closes with the old values back in
    // place.
    SkinDialog::reject();
}

void TForm_option::DefaultsClick() {
    SetIndex(ComboBox1, 0);
    ComboBox1Change();
    {
        const QSignalBlocker block(Edit3);
        // The default sound file is Complete.wav in the application folder.
        Edit3->setText(AppDir() + QStringLiteral("Complete.wav"));
    }
    Edit3Change();
    SetIndex(ComboBox2, 0);
    ComboBox2Change();
    // Priority 3, the fourth radio button, is the default.
    SetPriority(3);
    SetChecked(Sound_complete, true);
    Sound_completeClick();
    SetChecked(update_check, true);
    update_checkClick();
    // Update check interval entry 1, the second entry.
    SetIndex(ComboBox3, 1);
    ComboBox3Change();
    SetChecked(DVDloadtip_check, true);
    DVDloadtip_checkClick();
}

void TForm_option::paintEvent(QPaintEvent* e) {
    SkinDialog::paintEvent(e);
    QPainter p(this);
    // Paints the dark strip, 150 px wide, behind the page buttons below the title bar.
    p.fillRect(QRect(0, TitleHeight, 150, height() - TitleHeight), QColor(0x1a, 0x33, 0x57));
}

} // namespace quavix::ui
