// The delivered catalogue and the script that writes it agree, and what the lists first show
// for a profile keeps the profile's source-following defaults through an unrelated change.
#include "OutputSettingsTestSupport.h"
#include "common/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace quavix::testing {
namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One source of truth: the committed file is exactly what the script writes.
TEST(CatalogueSource, TheScriptWritesTheDeliveredFile) {
    QTemporaryDir dir;
    const QString written = dir.filePath(QStringLiteral("format.dat"));
    const std::string command = "/usr/bin/python3 '" QUAVIX_SOURCE_DIR
                                "/scripts/profiles-catalogue.py' '" +
                                written.toStdString() + "'";
    ASSERT_EQ(fixtures::Run(command), 0) << command;
    const QByteArray script = ReadAll(written);
    const QByteArray delivered = ReadAll(QStringLiteral(QUAVIX_SOURCE_DIR "/data/format.dat"));
    ASSERT_FALSE(script.isEmpty());
    ASSERT_FALSE(delivered.isEmpty());
    if (script != delivered) {
        const QList<QByteArray> a = script.split('\n'), b = delivered.split('\n');
        for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
            ASSERT_EQ(a[i].toStdString(), b[i].toStdString())
                << "line " << i + 1 << ": regenerate data/format.dat from the script";
        }
        FAIL() << "the files differ in length: regenerate data/format.dat from the script";
    }
}

// A profile that keeps the source's size, rate, sample rate or channels must still keep them
// after the lists are filled for it and the user changes something else.
TEST(CatalogueSource, SourceFollowingDefaultsSurviveAnUnrelatedChange) {
    SettingsWorld w("catalogue_source_defaults");
    ASSERT_EQ(w.profiles.LoadCatalogue(QStringLiteral(QUAVIX_SOURCE_DIR "/data/format.dat")),
              CatalogueLoad::Loaded);
    core::TDVDItem* task = w.AddTask("clip.mp4");
    w.tasks.SelectedIndex = 0;
    for (int p = 0; p <= w.profiles.LastCatalogueIndex; ++p) {
        const TFormat& profile = w.profiles.Formats[p];
        SCOPED_TRACE(QStringLiteral("profile %1 %2").arg(profile.ID).arg(profile.Name).toStdString());
        ApplyProfile(*task, profile, p, w.codecs, w.compression);
        w.logic.FillSettingsLists(p, *task);
        // An unrelated change: the volume list, which every profile has.
        w.logic.SelectItem(SettingsControl::Audio_Volume, 1);
        if (profile.Frame_Rate < 0) {
            EXPECT_LT(task->Frame_Rate, 0) << "frame rate list " << profile.FrameRate.toStdString();
        }
        if (profile.Sample_Rate < 0) {
            EXPECT_LT(task->Sample_Rate, 0);
        }
        if (profile.Channels < 0) {
            EXPECT_LT(task->Channels, 0);
        }
    }
}

} // namespace
} // namespace quavix::testing
