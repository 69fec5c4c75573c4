#pragma once
// TForm_download: the add-URL window. Takes a video page's address, has the link service
// analyse it (off the window's thread, the strip showing the steps), offers the versions
// and starts the chosen download into the save folder.
#include "download/PageAnalysis.h"
#include "ui/core/SkinDialog.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <atomic>
#include <thread>

namespace quavix::ui {

class DownloadCenter;
class TDvdVideoConverter;
class TGlyfButton;

// PaintBox1: the analysis strip, 345 x 21.
class AnalysisStrip : public QWidget {
public:
    explicit AnalysisStrip(QWidget* parent);
    void Set(int percent, const QString& status);
    int Percent() const { return m_percent; }
    const QString& Status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_percent = 0;
    QString m_status;
};

inline const QString kUrlPlaceholder = QStringLiteral("https://www.youtube.com/watch?v=XXXXXXXXXXX");

class TForm_download : public SkinDialog {
    Q_OBJECT
public:
    TForm_download(TDvdVideoConverter& main, DownloadCenter& center);
    ~TForm_download() override;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    TGlyfButton* GlyfButton1 = nullptr; // analyse
    QComboBox* ComboBox1 = nullptr;
    AnalysisStrip* PaintBox1 = nullptr;
    TGlyfButton* GlyfButton2 = nullptr; // download
    QLineEdit* Edit3 = nullptr;
    TGlyfButton* GlyfButton3 = nullptr; // choose folder
    TGlyfButton* GlyfButton4 = nullptr; // open folder
    QLabel* ImageEn1 = nullptr;         // the thumbnail

    void GlyfButton1Click();
    void GlyfButton2Click();
    void GlyfButton3Click();
    void GlyfButton4Click();
    // The last analysis as it ended (for the tests and the screenshots).
    const download::AnalysisResult& LastAnalysis() const { return m_result; }
    bool Analysing() const { return m_worker.joinable() && !m_done; }
    // Pauses of the analysis (the tests take them out).
    download::AnalysisPace Pace;

signals:
    void analysisEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent*) override;
    void reject() override;

private:
    void SetPlaceholder(bool on);
    void OnAnalysisEnded(const download::AnalysisResult& r);
    void Finish();
    QString DefaultFolder() const;

    TDvdVideoConverter& m_main;
    DownloadCenter& m_center;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{true};
    download::AnalysisResult m_result;
    QImage m_thumbnail;
    QImage m_defaultPicture;
    bool m_placeholder = true;
};

} // namespace quavix::ui
