/*
 * Builds the source information window as a column of caption and value labels and fills them from
 * a decoder. Load opens the file with TFFDecoder, reads the first video and audio stream records
 * when present, hands them with the information text to MakeSourceInfoFields, adds the creation
 * time, and copies every field into its label. ShowFor runs Load and then the modal loop. The
 * location button opens the folder kept in m_fields.
 */
#include "ui/dialogs/TForm_INFO.h"

#include "ui/controls/TGlyfButton.h"

#include <QFileInfo>

namespace quavix::ui {

TForm_INFO::TForm_INFO(const QString& appDir, QWidget* owner)
    : SkinDialog(appDir, owner, QSize(460, 470), QStringLiteral("ソースファイル情報")) {
    setObjectName(QStringLiteral("TForm_INFO"));
    const QFont font(QStringLiteral("MS UI Gothic"), 9);
    QFont heading = font;
    heading.setBold(true);
    // y is a cursor shared by the two lambdas below by reference: each places its labels at y and
    // moves it down (24 for a heading, 22 for a row), so the order of calls is the order on
    // screen.
    int y = 48;
    auto section = [&](const QString& title) {
        auto* h = new QLabel(title, this);
        h->setFont(heading);
        h->setGeometry(20, y, 420, 20);
        y += 24;
    };
    // Values sit at x=150; the location row is narrowed to 250 so it ends at 400, before the
    // folder button at x=406.
    auto row = [&](const QString& caption, int valueWidth = 290) {
        auto* c = new QLabel(caption, this);
        c->setFont(font);
        c->setGeometry(30, y, 120, 20);
        auto* v = new QLabel(this);
        v->setFont(font);
        v->setGeometry(150, y, valueWidth, 20);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        y += 22;
        return v;
    };
    section(QStringLiteral("ファイル"));
    NameValue = row(QStringLiteral("名前 :"));
    DurationValue = row(QStringLiteral("デュレーション :"));
    BitrateValue = row(QStringLiteral("ビットレート :"));
    LocationValue = row(QStringLiteral("ロケーション :"), 250);
    SizeValue = row(QStringLiteral("ファイルサイズ :"));
    CreatedValue = row(QStringLiteral("作成した :"));
    // The 6 px gap between groups. Traced: the file heading sits at 48, its six rows at 72 to 182,
    // the video heading at 210, and the last audio row at 396, ending above the buttons at 424.
    y += 6;
    section(QStringLiteral("ビデオ"));
    VideoEncoderValue = row(QStringLiteral("エンコーダ :"));
    ResolutionValue = row(QStringLiteral("解像度 :"));
    FrameRateValue = row(QStringLiteral("フレームレート :"));
    y += 6;
    section(QStringLiteral("オーディオ"));
    AudioEncoderValue = row(QStringLiteral("エンコーダ :"));
    AudioBitrateValue = row(QStringLiteral("ビットレート :"));
    SampleRateValue = row(QStringLiteral("サンプルレート :"));
    ChannelsValue = row(QStringLiteral("チャネル :"));

    LocationButton = new TGlyfButton(this);
    LocationButton->setObjectName(QStringLiteral("LocationButton"));
    LocationButton->LoadPicture(SkinPath(QStringLiteral("btn_openfolder")));
    // Placed from the location label's own position, 4 px higher to line up with it, so it follows
    // if the rows move.
    LocationButton->move(406, LocationValue->y() - 4);
    connect(LocationButton, &TGlyfButton::clicked, this, [this] {
        // Before any successful Load the location is empty and the button does nothing.
        if (!m_fields.Location.isEmpty())
            Folders.Open(m_fields.Location);
    });

    OkButton = MakeButton(QStringLiteral("OkButton"), QStringLiteral("OK"));
    OkButton->move(250, 424);
    CloseButton = MakeButton(QStringLiteral("CloseButton"), QStringLiteral("閉じる"), false);
    CloseButton->move(350, 424);
    connect(OkButton, &TGlyfButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &TGlyfButton::clicked, this, &QDialog::reject);
    // The title-bar close answers like the Close button.
    connect(zvxsys_max, &TGlyfButton::clicked, this, &QDialog::reject);
    SetKeyButtons(OkButton, CloseButton);
}

bool TForm_INFO::Load(const QString& sourceFile) {
    engine::TFFDecoder decoder;
    // On failure the fields and labels from any earlier Load stay as they were.
    if (!decoder.LoadFile(sourceFile.toStdString()))
        return false;
    std::optional<engine::VideoStreamInfo> video;
    std::optional<engine::AudioStreamInfo> audio;
    // A negative index means no such stream; a record that cannot be read also leaves the optional
    // empty, so those fields stay blank.
    if (decoder.FirstVideoStream() >= 0) {
        engine::VideoStreamInfo v;
        if (decoder.GetVideoStreamInfo(decoder.FirstVideoStream(), v))
            video = v;
    }
    if (decoder.FirstAudioStream() >= 0) {
        engine::AudioStreamInfo a;
        if (decoder.GetAudioStreamInfo(decoder.FirstAudioStream(), a))
            audio = a;
    }
    m_fields =
        MakeSourceInfoFields(QString::fromStdString(decoder.GetFileInfoText()), video, audio);
    const QFileInfo info(sourceFile);
    // When the file system gives no creation time, the last modification time is shown instead.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.lastModified();
    m_fields.Created = CreatedText(created);

    NameValue->setText(m_fields.Name);
    DurationValue->setText(m_fields.Duration);
    BitrateValue->setText(m_fields.Bitrate);
    // The path is shortened in the middle to the label's 250 px; the tooltip keeps the whole path.
    LocationValue->setText(fontMetrics().elidedText(m_fields.Location, Qt::ElideMiddle, 250));
    LocationValue->setToolTip(m_fields.Location);
    SizeValue->setText(m_fields.FileSize);
    CreatedValue->setText(m_fields.Created);
    VideoEncoderValue->setText(m_fields.VideoEncoder);
    ResolutionValue->setText(m_fields.Resolution);
    FrameRateValue->setText(m_fields.FrameRate);
    AudioEncoderValue->setText(m_fields.AudioEncoder);
    AudioBitrateValue->setText(m_fields.AudioBitrate);
    SampleRateValue->setText(m_fields.SampleRate);
    ChannelsValue->setText(m_fields.Channels);
    return true;
}

bool TForm_INFO::ShowFor(const QString& sourceFile) {
    // The result of exec is dropped, so this answers true whether the user pressed OK or Close.
    if (!Load(sourceFile))
        return false;
    exec();
    return true;
}

} // namespace quavix::ui
