/*
 * Implements a modal, always-on-top dialog for trimming one task's clip against a live preview.
 * The constructor builds every widget. The first show runs FormActivate, which copies the task's
 * start, end and duration into m_markers, the edits and the marker positions, then opens the
 * source paused. Marker drags and the step buttons change m_markers and seek the player. The
 * player's FFPlayer callbacks, ignored unless m_showing, move the progress strip and time labels.
 * OK writes m_markers back with StoreTrim, and each exit goes through FormClose, which stops the
 * player and clears the cached frame.
 */
#include "ui/editing/TForm_clip.h"

#include "core/Numbers.h"
#include "core/TimeText.h"
#include "editing/PreviewFrame.h"
#include "editing/PreviewRules.h"
#include "ui/controls/TGlyfButton.h"
#include "ui/controls/TMYPaintBox.h"
#include "ui/editing/PlayerPictures.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstdlib>

namespace quavix::ui {

using engine::TPlayState;

namespace {

// The question passed to Confirm when Cancel is pressed after an edit.
const QString kAskSave = QStringLiteral("変更を保存しますか?");
const int kVolumeLeft = 180;  // the volume knob runs from here
const int kVolumeRight = 238; // to here; the bar is as wide as the knob's distance
const int kVolumeY = 512;

// A solid-colour image that Block stretches over the bar segment it stands for.
QImage Filled(const QSize& size, const QColor& colour) {
    QImage i(size, QImage::Format_ARGB32_Premultiplied);
    i.fill(colour);
    return i;
}

// A marker's four-frame strip: a slim handle with a notch, brighter when hovered.
QImage MarkerStrip(const QColor& colour) {
    const QSize frame(10, 26);
    QImage strip(frame.width() * 4, frame.height(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    // Frames follow the button-strip order: base, lighter, darker, then a fixed grey for the
    // fourth. Each handle is inset one pixel and carries a white notch line that stops 6 pixels
    // from each end.
    const QColor shades[4] = {colour, colour.lighter(125), colour.darker(120),
                              QColor(0x9a, 0xa3, 0xb0)};
    for (int f = 0; f < 4; ++f) {
        const QRectF r(f * frame.width() + 1, 1, frame.width() - 2, frame.height() - 2);
        p.setPen(QPen(shades[f].darker(140), 1));
        p.setBrush(shades[f]);
        p.drawRoundedRect(r, 3, 3);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(QPointF(r.center().x(), r.top() + 6), QPointF(r.center().x(), r.bottom() - 6));
    }
    return strip;
}

// Every label gets a 12-pixel font in the given family and a fixed geometry; as a child of parent
// it is deleted with it.
QLabel* Text(QWidget* parent, const char* name, const QString& text, const QRect& r,
             const QString& family = QStringLiteral("Tahoma")) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QFont f(family);
    f.setPixelSize(12);
    l->setFont(f);
    l->setGeometry(r);
    return l;
}

// Picture labels scale their image to whatever geometry they get, so later resize calls stretch
// the picture.
QLabel* Block(QWidget* parent, const char* name, const QImage& image, const QRect& r) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setPixmap(QPixmap::fromImage(image));
    l->setScaledContents(true);
    l->setGeometry(r);
    return l;
}

// The strip is built for exactly r's size, so only the position is set here.
TGlyfButton* Transport(QWidget* parent, const char* name, playerart::Glyph g, const QRect& r,
                       const QString& hint) {
    auto* b = new TGlyfButton(parent);
    b->setObjectName(QLatin1String(name));
    b->SetPicture(playerart::ButtonStrip(g, r.size()));
    b->move(r.topLeft());
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

TForm_clip::TForm_clip(const QString& appDir, editing::IPreviewPlayer& player, QWidget* owner)
    : SkinDialog(appDir, owner, QSize(kWidth, kHeight), QStringLiteral("Clip")), m_player(player) {
    setObjectName(QStringLiteral("Form_clip"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(true);
    // GlyfButton1 must be assigned before BuildButtons, which rewires its clicks to cancel.
    GlyfButton1 = zvxsys_max;
    BuildPlayArea();
    BuildTimeBar();
    BuildTimeBoxes();
    BuildTransport();
    BuildVolume();
    BuildButtons();
    // Button visibility swaps wait for one 300 ms single shot. Restarting it through SwapTo means
    // only the most recently requested pair is applied.
    S_H_Timer1.setInterval(300);
    S_H_Timer1.setSingleShot(true);
    connect(&S_H_Timer1, &QTimer::timeout, this, [this] {
        if (m_swapShow)
            m_swapShow->show();
        if (m_swapHide)
            m_swapHide->hide();
    });
    // False lets the first showEvent run FormActivate.
    clip_enter = false;
}

TForm_clip::~TForm_clip() = default;

// ---- Building -----------------------------------------------------------------------------

void TForm_clip::BuildPlayArea() {
    play_window = new TMYPaintBox(this);
    play_window->setObjectName(QStringLiteral("play_window"));
    play_window->setGeometry(20, TitleHeight + 10, kWidth - 40, 380);
    // The area size is cached so the video hook scales frames from these fields instead of
    // querying the widget.
    m_areaWidth = play_window->width();
    m_areaHeight = play_window->height();
    // Each paint clears to black and draws a copy of the latest frame at the origin; before any
    // frame arrives, or after FormClose, the area stays black.
    play_window->OnPaint = [this](QPainter& p) {
        p.fillRect(play_window->rect(), Qt::black);
        const QImage picture = Picture();
        if (!picture.isNull())
            p.drawImage(0, 0, picture);
    };
}

void TForm_clip::BuildTimeBar() {
    // The track starts at kBarX + kEndMarkerBase and is kTrimTrack wide; its position never
    // changes, unlike Image_clip and Image_play.
    Block(this, "Image_track", Filled(QSize(editing::kTrimTrack, 8), QColor(0xd5, 0xdc, 0xe6)),
          QRect(kBarX + editing::kEndMarkerBase, kBarY + 9, editing::kTrimTrack, 8));
    // Zero width until PlaceMarkers sets its left and width from the markers.
    Image_clip = Block(this, "Image_clip", Filled(QSize(8, 8), QColor(0x2f, 0x7d, 0xe1)),
                       QRect(0, kBarY + 9, 0, 8));
    // The progress strip is 4 high and sits 2 lower than the track, so it runs along the track's
    // middle; SetProgress changes only its width.
    Image_play = Block(this, "Image_play", Filled(QSize(8, 4), QColor(0xf0, 0x8a, 0x24)),
                       QRect(kBarX + editing::kEndMarkerBase, kBarY + 11, 0, 4));
    GlyfButton_start = new TGlyfButton(this);
    GlyfButton_start->setObjectName(QStringLiteral("GlyfButton_start"));
    GlyfButton_start->SetPicture(MarkerStrip(QColor(0x2f, 0xa8, 0x4f)));
    GlyfButoon_end = new TGlyfButton(this);
    GlyfButoon_end->setObjectName(QStringLiteral("GlyfButoon_end"));
    GlyfButoon_end->SetPicture(MarkerStrip(QColor(0xd6, 0x3b, 0x3b)));
    // The dialog filters their mouse events, so dragging is handled in MarkerMouse rather than by
    // the buttons.
    for (TGlyfButton* m : {GlyfButton_start, GlyfButoon_end}) {
        m->setCursor(Qt::SizeHorCursor);
        m->installEventFilter(this);
    }
    // Needs Image_clip, created above, because PlaceMarkers resizes it.
    PlaceUntrimmed();
}

void TForm_clip::BuildTimeBoxes() {
    const int y = kBarY + 44;
    Label2 = Text(this, "Label2", QStringLiteral("開始時間:"), QRect(300, y, 70, 24),
                  QStringLiteral("MS UI Gothic"));
    Edit1 = new QLineEdit(QStringLiteral("00:00:00.00"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(370, y, 100, 24);
    Label3 = Text(this, "Label3", QStringLiteral("終了時間:"), QRect(490, y, 70, 24),
                  QStringLiteral("MS UI Gothic"));
    Edit2 = new QLineEdit(QStringLiteral("00:00:00.00"), this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(560, y, 100, 24);
    Label1 = Text(this, "Label1", QStringLiteral("00:00:00"), QRect(680, y, 100, 24));
    // textChanged also fires on setText from code, so every place that writes the edits refreshes
    // Label1 through EditChange.
    for (QLineEdit* e : {Edit1, Edit2})
        connect(e, &QLineEdit::textChanged, this, &TForm_clip::EditChange);
    // Label8, Label9 and Label7 together read as position / duration.
    Label8 = Text(this, "Label8", QStringLiteral("00:00:00"), QRect(20, y, 60, 24));
    Label9 = Text(this, "Label9", QStringLiteral("/"), QRect(80, y, 10, 24));
    Label7 = Text(this, "Label7", QStringLiteral("00:00:00"), QRect(90, y, 60, 24));
}

void TForm_clip::BuildTransport() {
    using G = playerart::Glyph;
    const int y = kHeight - 66;
    stop_button =
        Transport(this, "stop_button", G::Stop, QRect(270, y, 43, 48), QStringLiteral("ストップ"));
    GlyfButton2 = Transport(this, "GlyfButton2", G::Previous, QRect(313, y, 43, 48),
                            QStringLiteral("前のフレーム"));
    // Play and Pause share one rectangle, and only one of them is visible at a time.
    Play_Button =
        Transport(this, "Play_Button", G::Play, QRect(356, y, 53, 48), QStringLiteral("再生"));
    pause_button =
        Transport(this, "pause_button", G::Pause, QRect(356, y, 53, 48), QStringLiteral("ポーズ"));
    GlyfButton3 = Transport(this, "GlyfButton3", G::Next, QRect(409, y, 43, 48),
                            QStringLiteral("次のフレーム"));
    pause_button->hide();
    GlyfButton4 = MakeButton(QStringLiteral("GlyfButton4"), QStringLiteral("セクション"), false);
    GlyfButton4->setToolTip(QStringLiteral("プレイセクション"));
    GlyfButton4->move(470, y + 8);
    connect(Play_Button, &TGlyfButton::clicked, this, &TForm_clip::Play_ButtonClick);
    connect(pause_button, &TGlyfButton::clicked, this, &TForm_clip::pause_buttonClick);
    connect(stop_button, &TGlyfButton::clicked, this, &TForm_clip::stop_buttonClick);
    connect(GlyfButton2, &TGlyfButton::clicked, this, &TForm_clip::GlyfButton2Click);
    connect(GlyfButton3, &TGlyfButton::clicked, this, &TForm_clip::GlyfButton3Click);
    connect(GlyfButton4, &TGlyfButton::clicked, this, &TForm_clip::GlyfButton4Click);
    // A hidden notice over the picture, shown while the step buttons seek.
    Panel_wait = Text(this, "Panel_wait", QStringLiteral("お待ちください"),
                      QRect(kWidth / 2 - 60, TitleHeight + 180, 120, 28));
    Panel_wait->setAlignment(Qt::AlignCenter);
    Panel_wait->setStyleSheet(QStringLiteral("background: white; border: 1px solid #d5dce6;"));
    Panel_wait->hide();
}

void TForm_clip::BuildVolume() {
    audio_have =
        Block(this, "audio_have", playerart::Speaker(false), QRect(150, kVolumeY - 3, 15, 15));
    audio_mute =
        Block(this, "audio_mute", playerart::Speaker(true), QRect(150, kVolumeY - 3, 15, 15));
    audio_mute->hide();
    // The track is 5 pixels wider than the knob's 58-pixel travel, so the 5-wide knob fits at the
    // right end.
    Block(this, "Image_volume_track", playerart::VolumeTrack(),
          QRect(kVolumeLeft, kVolumeY, kVolumeRight - kVolumeLeft + 5, 10));
    // Starts 58 wide to match the knob at kVolumeRight; SetVolumeKnob resizes it.
    Image_volume =
        Block(this, "Image_volume", playerart::VolumeFill(), QRect(kVolumeLeft, kVolumeY, 58, 10));
    Image_volume_button = Block(this, "Image_volume_button", playerart::VolumeKnob(),
                                QRect(kVolumeRight, kVolumeY, 5, 10));
    // The filter gives these labels their click and drag handling in eventFilter.
    for (QLabel* l : {audio_have, audio_mute, Image_volume_button}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

void TForm_clip::BuildButtons() {
    rest_button = MakeButton(QStringLiteral("rest_button"), QStringLiteral("リセット"), false);
    OK_button = MakeButton(QStringLiteral("OK_button"), QStringLiteral("OK"));
    cancel_button =
        MakeButton(QStringLiteral("cancel_button"), QStringLiteral("キャンセル"), false);
    const int y = kHeight - 58;
    // A right-aligned row: Cancel sits 20 from the right edge, with OK and Reset each 10 pixels to
    // the left of the previous button.
    cancel_button->move(kWidth - 20 - cancel_button->width(), y);
    OK_button->move(cancel_button->x() - 10 - OK_button->width(), y);
    rest_button->move(OK_button->x() - 10 - rest_button->width(), y);
    connect(rest_button, &TGlyfButton::clicked, this, &TForm_clip::rest_buttonClick);
    connect(OK_button, &TGlyfButton::clicked, this, &TForm_clip::OK_buttonClick);
    connect(cancel_button, &TGlyfButton::clicked, this, &TForm_clip::cancel_buttonClick);
    // All existing connections of GlyfButton1 are dropped before linking it to cancel, so the
    // caption button takes the same save-question path as Cancel.
    disconnect(GlyfButton1, nullptr, nullptr, nullptr);
    connect(GlyfButton1, &TGlyfButton::clicked, this, &TForm_clip::cancel_buttonClick);
    SetKeyButtons(OK_button, cancel_button);
}

// ---- Markers and labels -------------------------------------------------------------------

void TForm_clip::PlaceMarkers(int startLeft, int endLeft) {
    // Lefts are relative to kBarX. Image_clip keeps its y and height and takes the span
    // RangeBetween returns.
    GlyfButton_start->move(kBarX + startLeft, kBarY);
    GlyfButoon_end->move(kBarX + endLeft, kBarY);
    const editing::RangeSpan r = editing::RangeBetween(startLeft, endLeft);
    Image_clip->setGeometry(kBarX + r.Left, Image_clip->y(), r.Width, Image_clip->height());
}

void TForm_clip::PlaceUntrimmed() {
    PlaceMarkers(editing::kStartMarkerBase, editing::kEndMarkerMax);
}

void TForm_clip::ShowLength() {
    // The absolute difference keeps the shown length positive even when the end precedes the
    // start.
    Label1->setText(core::MicrosecondsToTimeText(std::llabs(m_markers.End - m_markers.Start)));
}

void TForm_clip::SetProgress(int width) {
    Image_play->resize(width, Image_play->height());
}

void TForm_clip::SwapTo(QWidget* show, QWidget* hide) {
    m_swapShow = show;
    m_swapHide = hide;
    // A new request replaces any pending one and restarts the 300 ms wait.
    S_H_Timer1.start();
}

// The player is given time to settle while the window keeps answering.
void TForm_clip::Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // Each pass handles events for up to 20 ms and then sleeps 5 ms, so handlers for other
        // clicks can run before a Settle call returns.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

void TForm_clip::SeekAndSettle(int64_t pts) {
    // The flags seek to an earlier position of any frame, and the player gets 200 ms before
    // callers read CurrentPTS.
    m_player.Seek(pts, engine::sfBackward | engine::sfAny, false);
    Settle(200);
}

// ---- Opening and closing ------------------------------------------------------------------

void TForm_clip::SetTask(core::TDVDItem* task, bool dvdMode) {
    // Must be set before the dialog is shown; without a task FormActivate does nothing.
    m_task = task;
    m_dvdMode = dvdMode;
}

void TForm_clip::showEvent(QShowEvent* e) {
    SkinDialog::showEvent(e);
    m_showing = true;
    FormActivate();
}

void TForm_clip::FormActivate() {
    // clip_enter makes a repeated show without a close keep the current state; FormClose clears
    // it.
    if (clip_enter || !m_task)
        return;
    clip_enter = true;
    m_playSection = false;
    isedit = false;
    m_seekFlag = false;
    // 1 selects the start marker as the one the step buttons move.
    m_active = 1;
    rest_button->setEnabled(false);
    F_Duration = m_task->FDuration;
    m_fileDuration = F_Duration;
    m_markers = {m_task->StartTime, m_task->EndTime};
    Edit1->setText(editing::ClipTimeText(m_markers.Start));
    Edit2->setText(editing::ClipTimeText(m_markers.End));
    // A task without Clip shows the markers at the track ends, while m_markers still holds its
    // stored times.
    if (m_task->Clip)
        PlaceMarkers(editing::StartMarkerLeft(m_markers.Start, F_Duration),
                     editing::EndMarkerLeft(m_markers.End, F_Duration));
    else
        PlaceUntrimmed();
    ShowLength();
    Label7->setText(core::MicrosecondsToTimeText(F_Duration));
    Label8->setText(QStringLiteral("00:00:00"));
    OpenSource(true);
    // Full volume and a knob at the right end keep the control and the player in agreement.
    m_player.SetAudioVolume(editing::kVolumeMax);
    SetVolumeKnob(kVolumeRight);
    stop_button->setEnabled(false);
    SetProgress(0);
    SwapTo(Play_Button, pause_button);
}

void TForm_clip::OpenSource(bool paused) {
    // These fields are reset before every open, so a previous open leaves none of them changed.
    editing::PlayerSettings& s = m_player.Settings();
    s.video_disable = false;
    s.display_disable = false;
    s.AudioHook = true;
    s.VideoHook = true;
    s.screen_width = 0;
    s.screen_height = 0;
    s.start_time = 0;
    s.ShowMode = engine::TShowMode::smDefault;
    ChooseStreams();
    // In DVD mode the DvdSourceName callback names the source when it is set; otherwise the task's
    // S_file is used.
    const QString name =
        m_dvdMode && DvdSourceName ? DvdSourceName(*m_task) : m_task->S_file;
    m_player.Open(name.toStdString(), paused);
}

void TForm_clip::ChooseStreams() {
    // "<name> <number>" entries; "なし" and unreadable entries leave the engine's choice.
    const editing::StreamChoice c = editing::ChooseDvdStreams(*m_task, true);
    m_player.Settings().AudioStreamIndex = c.AudioStreamIndex;
    m_player.Settings().SubtitleStreamIndex = c.SubtitleStreamIndex;
}

void TForm_clip::closeEvent(QCloseEvent* e) {
    // FormClose runs before the base close handling.
    FormClose();
    SkinDialog::closeEvent(e);
}

void TForm_clip::FormClose() {
    m_showing = false;
    m_player.Stop(true);
    clip_enter = false;
    S_H_Timer1.stop();
    // Clearing the frame under the lock makes a later paint show black instead of the last
    // picture.
    std::lock_guard<std::mutex> lock(m_frameLock);
    m_picture = QImage();
}

void TForm_clip::OK_buttonClick() {
    if (m_task) {
        // TypedOrKept chooses between the typed texts and the current markers before they are
        // stored.
        m_markers = editing::TypedOrKept(Edit1->text(), Edit2->text(), F_Duration, m_markers);
        editing::StoreTrim(*m_task, m_markers, m_dvdMode);
    }
    FormClose();
    accept();
}

void TForm_clip::cancel_buttonClick() {
    // Without Confirm, or when it answers no, Cancel just closes; a yes saves through OK.
    if (isedit && Confirm && Confirm(kAskSave)) {
        OK_buttonClick();
        return;
    }
    FormClose();
    reject();
}

void TForm_clip::rest_buttonClick() {
    // The task itself changes only on OK: Cancel after a reset leaves it as it was.
    isedit = false;
    rest_button->setEnabled(false);
    PlaceUntrimmed();
    // With no task the range collapses to 0..0.
    m_markers = {0, m_task ? m_task->FDuration : 0};
    ShowLength();
    Edit1->setText(editing::ClipTimeText(m_markers.Start));
    Edit2->setText(editing::ClipTimeText(m_markers.End));
}

void TForm_clip::EditChange() {
    const int64_t s = editing::ClipTextToMicroseconds(Edit1->text());
    const int64_t e = editing::ClipTextToMicroseconds(Edit2->text());
    // Only a readable pair with start before end updates Label1; otherwise the previous length
    // stays shown.
    if (s >= 0 && e >= 0 && s < e)
        Label1->setText(core::MicrosecondsToTimeText(e - s));
}

// ---- Markers ------------------------------------------------------------------------------

void TForm_clip::DragStartMarker(int dx) {
    isedit = true;
    rest_button->setEnabled(true);
    // The progress strip is hidden while the start marker moves; StartMarkerReleased shows it
    // again.
    Image_play->hide();
    const int endLeft = GlyfButoon_end->x() - kBarX;
    // DraggedStartLeft bounds the new left against the end marker, and the start time is then
    // derived from that left and F_Duration.
    const int left = editing::DraggedStartLeft(GlyfButton_start->x() - kBarX, endLeft, dx);
    PlaceMarkers(left, endLeft);
    m_markers.Start = editing::StartTimeOfMarker(left, F_Duration);
    Edit1->setText(editing::ClipTimeText(m_markers.Start));
}

void TForm_clip::DragEndMarker(int dx) {
    isedit = true;
    rest_button->setEnabled(true);
    const int startLeft = GlyfButton_start->x() - kBarX;
    const int left = editing::DraggedEndLeft(GlyfButoon_end->x() - kBarX, startLeft, dx);
    PlaceMarkers(startLeft, left);
    m_markers.End = editing::EndTimeOfMarker(left, F_Duration);
    Edit2->setText(editing::ClipTimeText(m_markers.End));
}

void TForm_clip::StartMarkerReleased() {
    Image_play->show();
    m_active = 1;
    m_seekFlag = true;
    // A playing player is paused around the seek and resumed afterwards; a paused one stays
    // paused.
    const bool playing = m_player.State() == TPlayState::psPlay;
    if (playing)
        m_player.Pause();
    SeekAndSettle(m_markers.Start);
    if (playing)
        m_player.Resume();
}

void TForm_clip::EndMarkerReleased() {
    // 2 makes the step buttons move the end marker.
    m_active = 2;
    m_seekFlag = true;
    const bool playing = m_player.State() == TPlayState::psPlay;
    if (playing)
        m_player.Pause();
    SeekAndSettle(m_markers.End);
    if (playing)
        m_player.Resume();
}

void TForm_clip::SetVolumeKnob(int left) {
    // Volume is proportional to the knob's distance from kVolumeLeft over the 58-pixel travel. At
    // x 209 the width is 29 and the volume is kVolumeMax / 2, rounded half to even.
    left = std::clamp(left, kVolumeLeft, kVolumeRight);
    Image_volume_button->move(left, Image_volume_button->y());
    const int width = left - kVolumeLeft;
    Image_volume->resize(width, Image_volume->height());
    m_player.SetAudioVolume(int(
        core::RoundHalfEven(double(width) * editing::kVolumeMax / (kVolumeRight - kVolumeLeft))));
}

bool TForm_clip::MarkerMouse(QObject* watched, QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    // Global x keeps the reference steady while the dragged widget itself moves under the cursor.
    const int x = int(e->globalPosition().x());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (e->button() != Qt::LeftButton)
            return false;
        // Only a left press starts a drag, and the pressed widget becomes m_dragging.
        m_dragging = watched;
        m_lastX = x;
        return true;
    case QEvent::MouseMove:
        // Moves count only for the widget being dragged, and each applies its difference from the
        // previous move.
        if (m_dragging != watched)
            return false;
        if (watched == GlyfButton_start)
            DragStartMarker(x - m_lastX);
        else if (watched == GlyfButoon_end)
            DragEndMarker(x - m_lastX);
        else if (watched == Image_volume_button)
            SetVolumeKnob(Image_volume_button->x() + x - m_lastX);
        m_lastX = x;
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragging != watched)
            return false;
        // Releasing the knob only ends the drag; releasing a marker also seeks to its time.
        m_dragging = nullptr;
        if (watched == GlyfButton_start)
            StartMarkerReleased();
        else if (watched == GlyfButoon_end)
            EndMarkerReleased();
        return true;
    default:
        return false;
    }
}

bool TForm_clip::eventFilter(QObject* watched, QEvent* event) {
    const bool mouse = event->type() == QEvent::MouseButtonPress ||
                       event->type() == QEvent::MouseMove ||
                       event->type() == QEvent::MouseButtonRelease;
    if (!mouse)
        return SkinDialog::eventFilter(watched, event);
    // A left release on a speaker toggles mute and swaps the two speaker pictures, which sit at
    // the same place.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == audio_have) {
            audio_have->hide();
            audio_mute->show();
            m_player.SetMute(true);
            return true;
        }
        if (watched == audio_mute) {
            audio_mute->hide();
            audio_have->show();
            m_player.SetMute(false);
            return true;
        }
    }
    // Speaker presses and moves, and mouse events on any other widget, go to the base filter.
    if (watched == GlyfButton_start || watched == GlyfButoon_end || watched == Image_volume_button)
        return MarkerMouse(watched, event);
    return SkinDialog::eventFilter(watched, event);
}

// ---- Player -------------------------------------------------------------------------------

void TForm_clip::Play_ButtonClick() {
    m_playSection = false;
    // A clip too short to play only flashes the Pause button for half a second and starts nothing.
    if (editing::TooShortToPlay(F_Duration)) {
        Play_Button->hide();
        pause_button->show();
        Settle(500);
        pause_button->hide();
        Play_Button->show();
        return;
    }
    // Paused playback resumes where it stands; from any other state the source is first reopened
    // unpaused.
    if (m_player.State() == TPlayState::psPause)
        m_player.Resume();
    else {
        OpenSource(false);
        m_player.Resume();
    }
    SwapTo(pause_button, Play_Button);
    stop_button->setEnabled(true);
}

void TForm_clip::pause_buttonClick() {
    m_player.Pause();
    // Stopping the timer keeps a pending swap from reversing the buttons shown here.
    S_H_Timer1.stop();
    Play_Button->show();
    pause_button->hide();
}

void TForm_clip::stop_buttonClick() {
    stop_button->setEnabled(false);
    SetProgress(0);
    // Stop, reopen paused, wait, then pause again: this leaves a paused player at the start
    // instead of a closed one. Progress is cleared a second time after the settle, during which
    // events keep being processed.
    m_player.Stop(false);
    OpenSource(true);
    Settle(100);
    m_player.Pause();
    SetProgress(0);
    SwapTo(Play_Button, pause_button);
    Label8->setText(QStringLiteral("00:00:00"));
}

void TForm_clip::GlyfButton4Click() {
    // Play section runs from the start marker; playback goes on past the end marker.
    m_player.Seek(m_markers.Start, engine::sfBackward | engine::sfAny, false);
    // The player is paused while the seek settles, then resumed.
    m_player.Pause();
    Settle(200);
    m_player.Resume();
    stop_button->setEnabled(true);
    m_playSection = true;
    SwapTo(pause_button, Play_Button);
}

namespace {
// Stepping seeks a second further each try until the player's position moves past where
// it stood; it gives up after 51 tries.
const int kStepTries = 51;
const int64_t kStepSeconds = 1000000;
} // namespace

void TForm_clip::GlyfButton2Click() {
    Panel_wait->show();
    Panel_wait->raise();
    // The reference is the active marker's time, and the player is first moved there if it stands
    // elsewhere.
    const int64_t t = m_active == 1 ? m_markers.Start : m_markers.End;
    if (m_player.CurrentPTS() != t)
        SeekAndSettle(t);
    const int64_t p = m_player.CurrentPTS();
    // Try i seeks i+1 seconds before t, floored at 0, and stops once the position drops below p.
    // With t at 5 s the tries land at 4 s, 3 s and so on.
    for (int i = 0; i < kStepTries && m_player.CurrentPTS() >= p; ++i)
        SeekAndSettle(std::max<int64_t>(t - (i + 1) * kStepSeconds, 0));
    // The result is clamped to the duration and becomes the active marker's time; the length,
    // edits and markers are then redrawn from m_markers.
    const int64_t now = std::clamp<int64_t>(m_player.CurrentPTS(), 0, F_Duration);
    if (m_active == 1)
        m_markers.Start = now;
    else
        m_markers.End = now;
    ShowLength();
    Panel_wait->hide();
    Edit1->setText(editing::ClipTimeText(m_markers.Start));
    Edit2->setText(editing::ClipTimeText(m_markers.End));
    PlaceMarkers(editing::StartMarkerLeft(m_markers.Start, F_Duration),
                 editing::EndMarkerLeft(m_markers.End, F_Duration));
}

void TForm_clip::GlyfButton3Click() {
    Panel_wait->show();
    Panel_wait->raise();
    const int64_t t = m_active == 1 ? m_markers.Start : m_markers.End;
    if (m_player.CurrentPTS() != t)
        SeekAndSettle(t);
    const int64_t p = m_player.CurrentPTS();
    // Mirrors the backward step: each try moves the target a second further forward, capped at
    // F_Duration, until the position passes p.
    for (int i = 0; i < kStepTries && m_player.CurrentPTS() <= p; ++i)
        SeekAndSettle(std::min<int64_t>(t + (i + 1) * kStepSeconds, F_Duration));
    const int64_t now = std::clamp<int64_t>(m_player.CurrentPTS(), 0, F_Duration);
    if (m_active == 1)
        m_markers.Start = now;
    else
        m_markers.End = std::max(now, m_markers.Start);
    ShowLength();
    Panel_wait->hide();
    Edit1->setText(editing::ClipTimeText(m_markers.Start));
    Edit2->setText(editing::ClipTimeText(m_markers.End));
    PlaceMarkers(editing::StartMarkerLeft(m_markers.Start, F_Duration),
                 editing::EndMarkerLeft(m_markers.End, F_Duration));
}

void TForm_clip::FFPlayerFileOpen(const engine::TPlayerFileInfo& info) {
    if (!m_showing)
        return;
    // A file that reports no positive duration keeps the task's duration for the progress strip.
    m_fileDuration = info.Duration > 0 ? info.Duration : F_Duration;
    SetProgress(0);
}

void TForm_clip::FFPlayerPosition(int64_t pts) {
    if (!m_showing)
        return;
    // Progress width is scaled against m_fileDuration, which FFPlayerFileOpen may have replaced.
    SetProgress(editing::ProgressWidth(pts, m_fileDuration));
    Label8->setText(core::MicrosecondsToTimeText(pts));
    ShowLength();
}

void TForm_clip::FFPlayerState(TPlayState state) {
    if (!m_showing)
        return;
    // Reaching the end rewinds like the stop button, but without reopening: stop, settle, pause,
    // then Play is shown again.
    if (state == TPlayState::psStop) {
        Label8->setText(QStringLiteral("00:00:00"));
        SetProgress(0);
    } else if (state == TPlayState::psEnd) {
        stop_button->setEnabled(false);
        SetProgress(0);
        m_player.Stop(false);
        Settle(100);
        m_player.Pause();
        SwapTo(Play_Button, pause_button);
        Label8->setText(QStringLiteral("00:00:00"));
    }
}

void TForm_clip::FFPlayerVideoHook(engine::TBitmap& bitmap, int64_t pts) {
    // Subtitles are drawn into the bitmap before scaling, when the callback exists and the task
    // asks for them.
    if (m_task && DrawSubtitles && editing::DrawsSubtitles(*m_task))
        DrawSubtitles(bitmap, *m_task, pts);
    // A null result leaves the previous frame in place.
    QImage picture = editing::FitIntoBlack(bitmap, QSize(m_areaWidth, m_areaHeight));
    if (picture.isNull())
        return;
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        m_picture = std::move(picture);
    }
    ++m_frames;
    // m_posted keeps at most one queued repaint waiting; frames arriving meanwhile only replace
    // m_picture. It is cleared before update so the next frame can post again.
    if (m_posted.exchange(true))
        return;
    // The queued call runs in the thread play_window belongs to, so update is made there.
    QMetaObject::invokeMethod(
        play_window,
        [this] {
            m_posted = false;
            play_window->update();
        },
        Qt::QueuedConnection);
}

QImage TForm_clip::Picture() const {
    std::lock_guard<std::mutex> lock(m_frameLock);
    // Returns a copy taken under the lock; QImage shares its pixel data, so the copy is cheap.
    return m_picture;
}

} // namespace quavix::ui
