#include "ui/core/TDvdVideoConverter.h"

#include "ui/controls/TGlyfButton.h"
#include "ui/core/TLOGO_FLASH.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quavix::ui {

TDvdVideoConverter::TDvdVideoConverter(core::AppState& state, const QString& outputDir,
                                       QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window), m_state(state) {
    setObjectName(QStringLiteral("TDvdVideoConverter"));
    setWindowTitle(QStringLiteral("Quavix"));
    const QString skin = m_state.Paths.AppDir + QStringLiteral("Skin/");
    m_back.load(skin + QStringLiteral("main_back.png"));
    setFixedSize(m_back.isNull() ? QSize(960, 640) : m_back.size());
    setMask(RoundedRegion(size()));

    GlyfButton6 = new TGlyfButton(this);
    GlyfButton6->setObjectName(QStringLiteral("GlyfButton6"));
    GlyfButton6->LoadPicture(skin + QStringLiteral("btn_minimize.png"));
    GlyfButton6->setToolTip(QStringLiteral("最小化"));
    GlyfButton6->move(width() - 72, 18);
    connect(GlyfButton6, &TGlyfButton::clicked, this, &QWidget::showMinimized);

    zvxsys_max = new TGlyfButton(this);
    zvxsys_max->setObjectName(QStringLiteral("zvxsys_max"));
    zvxsys_max->LoadPicture(skin + QStringLiteral("btn_close.png"));
    zvxsys_max->setToolTip(QStringLiteral("閉じる"));
    zvxsys_max->move(width() - 40, 18);
    connect(zvxsys_max, &TGlyfButton::clicked, this, &TDvdVideoConverter::zvxsys_maxClick);

    LOGO_IMAGE = new QLabel(this);
    LOGO_IMAGE->setObjectName(QStringLiteral("LOGO_IMAGE"));
    LOGO_IMAGE->setPixmap(QPixmap(skin + QStringLiteral("empty_list.png")));
    LOGO_IMAGE->setGeometry(6 + (728 - 300) / 2, 100 + (470 - 180) / 2, 300, 180);
    LOGO_IMAGE->setVisible(m_state.Tasks.IsEmpty());

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setText(outputDir);
    Edit1->setGeometry(120, 596, 480, 26);
    auto* outLabel = new QLabel(QStringLiteral("出力先:"), this);
    outLabel->setFont(QFont(QStringLiteral("MS UI Gothic"), 9));
    outLabel->setGeometry(60, 596, 60, 26);
}

TDvdVideoConverter::~TDvdVideoConverter() {
    m_state.Shutdown();
}

QRegion TDvdVideoConverter::RoundedRegion(const QSize& size) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, size.width(), size.height()), kCornerEllipse / 2.0,
                        kCornerEllipse / 2.0);
    return QRegion(path.toFillPolygon().toPolygon());
}

void TDvdVideoConverter::BringForward() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void TDvdVideoConverter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!m_back.isNull())
        p.drawImage(0, 0, m_back);
    else
        p.fillRect(rect(), QColor(0xf4, 0xf6, 0xfa));
}

void TDvdVideoConverter::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::RightButton)
        return;
    m_dragging = true;
    m_dragOffset = e->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TDvdVideoConverter::mouseMoveEvent(QMouseEvent* e) {
    if (m_dragging)
        move(e->globalPosition().toPoint() - m_dragOffset);
}

void TDvdVideoConverter::mouseReleaseEvent(QMouseEvent*) {
    m_dragging = false;
}

void TDvdVideoConverter::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    move(TLOGO_FLASH::CentredOnScreen(size()));
    m_state.FirstShow = false;
}

void TDvdVideoConverter::zvxsys_maxClick() {
    m_state.StopRequested = true;
    close();
}

void TDvdVideoConverter::closeEvent(QCloseEvent* e) {
    e->accept();
}

} // namespace quavix::ui
