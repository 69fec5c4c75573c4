#pragma once
// The source information window: name, duration, bit rate, folder, size and creation
// time of a source file, and its first video and audio streams.
#include "ui/core/FileManager.h"
#include "ui/core/SkinDialog.h"
#include "ui/dialogs/SourceInfoFields.h"

#include <QLabel>

namespace quavix::ui {

class TGlyfButton;

class TForm_INFO : public SkinDialog {
    Q_OBJECT
public:
    TForm_INFO(const QString& appDir, QWidget* owner);

    // Opens the file with a decoder and fills the fields; false (nothing shown) when the
    // file cannot be opened.
    bool Load(const QString& sourceFile);
    // Load, then show modally; false when the file could not be opened.
    bool ShowFor(const QString& sourceFile);

    const SourceInfoFields& Fields() const { return m_fields; }

    QLabel* NameValue = nullptr;
    QLabel* DurationValue = nullptr;
    QLabel* BitrateValue = nullptr;
    QLabel* LocationValue = nullptr;
    QLabel* SizeValue = nullptr;
    QLabel* CreatedValue = nullptr;
    QLabel* VideoEncoderValue = nullptr;
    QLabel* ResolutionValue = nullptr;
    QLabel* FrameRateValue = nullptr;
    QLabel* AudioEncoderValue = nullptr;
    QLabel* AudioBitrateValue = nullptr;
    QLabel* SampleRateValue = nullptr;
    QLabel* ChannelsValue = nullptr;
    TGlyfButton* LocationButton = nullptr;
    TGlyfButton* OkButton = nullptr;
    TGlyfButton* CloseButton = nullptr;

    FolderOpener Folders;

private:
    SourceInfoFields m_fields;
};

} // namespace quavix::ui
