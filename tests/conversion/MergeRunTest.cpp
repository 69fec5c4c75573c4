// Merge tasks: building them from packs, the names of the join phase, and whole merge runs
// of real clips read back with ffprobe.
#include "RunnerTestSupport.h"
#include "app/CliMerge.h"
#include "conversion/MergeRun.h"
#include "conversion/MergeTask.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace quavix::runtest {
namespace {

// ---- names and texts ------------------------------------------------------------------

TEST(MergeRules, PackKeysOfIntermediateNames) {
    // MergeKey reads the number between Merge_Temp and the dash in the file name itself: 12 from
    // Merge_Temp12-3.mkv. A _(new_1) suffix still gives the key. A match only in a folder name, a
    // missing number, or letters in its place give 0.
    const struct {
        const char* file;
        int key;
    } cases[] = {
        {"/w/MergeVideo/Merge_Temp1-0.mp4", 1},
        {"/w/MergeVideo/Merge_Temp12-3.mkv", 12},
        {"/w/MergeVideo/Merge_Temp3-0_(new_1).mp4", 3},
        {"/w/Merge_Temp1/other.mp4", 0}, // a folder of that name is not the file
        {"/w/MergeVideo/Merge_Temp-1.mp4", 0},
        {"/w/MergeVideo/temp0.wav", 0},
        {"/w/MergeVideo/Merge_Tempx-1.mp4", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MergeKey(c.file), c.key) << c.file;
}

TEST(MergeRules, NamesAreGroupedIntoPacksInQueueOrder) {
    // stray.mp4 has key 0 and belongs to no pack, and the name after it still joins pack 2.
    const QStringList names{"/m/Merge_Temp1-0.mp4", "/m/Merge_Temp1-1.mp4", "/m/Merge_Temp1-2.mp4",
                            "/m/Merge_Temp2-0.mp4", "/m/stray.mp4", "/m/Merge_Temp2-1.mp4"};
    // Packs come in the order their first name appears.
    const std::vector<JoinPack> packs = GroupMergeNames(names);
    ASSERT_EQ(packs.size(), 2u);
    EXPECT_EQ(packs[0].Key, 1);
    EXPECT_EQ(packs[0].Files, names.mid(0, 3));
    EXPECT_EQ(packs[1].Key, 2);
    // Names keep their queue order inside a pack: here the fourth and sixth names.
    EXPECT_EQ(packs[1].Files, (QStringList{names[3], names[5]}));
}

TEST(MergeRules, OutputNamesNeverOverwrite) {
    QStringList existing;
    // The exists callback is the only check made, so the test decides which names are taken by
    // listing them.
    auto exists = [&](const QString& p) { return existing.contains(p); };
    // The name is the folder, Merge Item and the pack number, then the extension. A folder with or
    // without a trailing slash gives a single separator.
    EXPECT_EQ(JoinOutputName("/out", 1, ".mp4", exists), "/out/Merge Item 1.mp4");
    existing << "/out/Merge Item 1.mp4";
    // A taken name gets _(new_k) before the extension, with the smallest free k: 1, then 2 once 1
    // is taken.
    EXPECT_EQ(JoinOutputName("/out/", 1, ".mp4", exists), "/out/Merge Item 1_(new_1).mp4");
    existing << "/out/Merge Item 1_(new_1).mp4";
    EXPECT_EQ(JoinOutputName("/out/", 1, ".mp4", exists), "/out/Merge Item 1_(new_2).mp4");
    // Numbering is per pack number and extension, so pack 2 as .mkv is still free.
    EXPECT_EQ(JoinOutputName("/out/", 2, ".mkv", exists), "/out/Merge Item 2.mkv");
}

TEST(MergeRules, EngineInputNumbersBecomePartNames) {
    const QStringList parts{"a.mp4", "b.mov"};
    // The engine's 1-based input numbers map to the parts, each quoted: input 2 is b.mov and input
    // 1 is a.mp4. Only whole numbers are matched, so input 12 is not read as input 1 followed by
    // 2.
    EXPECT_EQ(NameJoinInputs("cannot join: input 2 differs from input 1 in its video size: "
                             "160x120 instead of 320x240",
                             parts),
              "cannot join: \"b.mov\" differs from \"a.mp4\" in its video size: 160x120 instead "
              "of 320x240");
    // Numbers beyond the parts and other numbers stay as they are.
    EXPECT_EQ(NameJoinInputs("input 3 has no input 12", parts), "input 3 has no input 12");
}

TEST(MergeRules, SizeTextsAndCliPacks) {
    // Below 1024 MB the size is shown as whole megabytes, so 12.4 gives 12. From 1024 MB it is
    // shown in gigabytes with one decimal: 1536 / 1024 = 1.5.
    EXPECT_EQ(MegabytesText(12.4), "12 MB");
    EXPECT_EQ(MegabytesText(1023.4), "1023 MB");
    EXPECT_EQ(MegabytesText(1536), "1.5 GB");
    const QStringList files{"a", "b", "c", "d", "e"};
    // SplitPacks cuts the file list before each given index. No index keeps one pack; index 3
    // gives a to c, then d to e.
    EXPECT_EQ(app::cli::SplitPacks(files, {}), QList<QStringList>{files});
    EXPECT_EQ(app::cli::SplitPacks(files, {3}),
              (QList<QStringList>{{"a", "b", "c"}, {"d", "e"}}));
    // A --pack first, last or twice makes no empty pack.
    EXPECT_EQ(app::cli::SplitPacks(files, {0, 2, 2, 5}),
              (QList<QStringList>{{"a", "b"}, {"c", "d", "e"}}));
}

// ---- merge tasks ----------------------------------------------------------------------

std::unique_ptr<TDVDItem> Source(const QString& name, int w, int h, int64_t seconds,
                                 const QString& size, const QString& estimate) {
    // A source task that has already converted, with progress 100 and done set, so the dissolve
    // below can be seen to reset both. The duration is whole seconds times 1000000.
    auto t = std::make_unique<TDVDItem>();
    t->S_file = "/src/" + name;
    t->S_WIDTH = w;
    t->S_HEIGHT = h;
    t->FDuration = seconds * 1000000;
    t->Size_s = size;
    t->Size_t = estimate;
    t->check = true;
    t->Progress = 100;
    t->done = true;
    return t;
}

TEST(MergeTask, PackBecomesOneRowAndDissolvesBack) {
    RunRig rig("merge_task_build");
    ASSERT_TRUE(rig.loaded);
    rig.state.Profiles.SetCurrent(kProfileMp4); // keeps the source size
    core::TaskList& list = rig.state.Tasks;
    list.Append(Source("v1.mp4", 640, 360, 5, "10 MB", "8 MB"));
    list.Append(Source("v2.mp4", 1920, 1080, 60, "1.5 GB", "700 MB"));
    list.Append(Source("v3.mp4", 640, 360, 5, "10 MB", "8 MB"));
    list.Append(Source("v4.mp4", 640, 360, 5, "10 MB", "8 MB"));
    list.Append(Source("v5.mp4", 1280, 720, 30, "512 KB", "300 MB"));

    // The first pack from tiles 2 and 5, as the merge window hands it over.
    const MergePack pack{0, "Pack 1", 90000000, {"/src/v2.mp4", "/src/v5.mp4"}};
    QImage icon(16, 16, QImage::Format_RGB32);
    icon.fill(Qt::red);
    // BuildMergeTask takes the named sources out of the list and moves them, in pack order, into
    // the new row's MergeItem. The caller appends the row afterwards.
    auto merge = BuildMergeTask(list, rig.state.Profiles, pack, icon);
    ASSERT_NE(merge, nullptr);
    // Five rows, less the two moved, leaves three.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(merge->Merge);
    EXPECT_TRUE(merge->check);
    EXPECT_EQ(merge->Merge_index, 0);
    ASSERT_EQ(merge->MergeItem.Count(), 2);
    EXPECT_EQ(merge->MergeItem[0]->S_file, "/src/v2.mp4");
    EXPECT_EQ(merge->MergeItem[1]->S_file, "/src/v5.mp4");
    EXPECT_EQ(merge->MergeItem[1]->Merge_index, 0);
    // The duration comes with the pack: 90000000 µs is 1 min 30 s, hence the 00:01:30 length.
    EXPECT_EQ(merge->FDuration, 90000000);
    EXPECT_EQ(merge->EndTime, 90000000);
    EXPECT_EQ(merge->StartTime, 0);
    EXPECT_EQ(merge->length, "00:01:30");
    EXPECT_EQ(merge->S_file, "Pack 1");
    EXPECT_EQ(merge->outname, "Pack 1");
    // A merge row has fixed texts and no source size of its own: Various, Default, and -1 for
    // width and height.
    EXPECT_EQ(merge->S_EXT, "Various");
    EXPECT_EQ(merge->Audio_list, QStringList{"Default"});
    EXPECT_EQ(merge->Subtitle_list, QStringList{"Default"});
    EXPECT_EQ(merge->S_WIDTH, -1);
    EXPECT_EQ(merge->S_HEIGHT, -1);
    EXPECT_EQ(merge->Index, kProfileMp4);
    EXPECT_EQ(merge->EXT, rig.state.Profiles.At(kProfileMp4)->Format);
    // 1920 x 1080 and 1280 x 720 with a source-size profile.
    EXPECT_EQ(merge->Width, 1600);
    // Halfway between 1080 and 720 lines gives 900. The widest part's 16:9 shape then gives 900 ×
    // 16 / 9 = 1600.
    EXPECT_EQ(merge->Height, 900);
    // 1.5 GB + 512 KB and 700 MB + 300 MB.
    EXPECT_EQ(merge->Size_s, "1.5 GB");
    // Sizes are added in megabytes. 1536 MB + 0.5 MB shows as 1.5 GB, while 700 + 300 = 1000 MB
    // stays below 1024 and is shown in megabytes.
    EXPECT_EQ(merge->Size_t, "1000 MB");
    // The icon handed in becomes the row's picture.
    EXPECT_EQ(merge->ico.pixel(3, 3), QColor(Qt::red).rgb());
    EXPECT_FALSE(merge->Crop || merge->Clip || merge->Effect || merge->hflip || merge->cw90);
    list.Append(std::move(merge));

    // A pack whose second task has left the list is no merge task; nothing moves.
    const MergePack lonely{1, "Pack 2", 0, {"/src/v1.mp4", "/src/gone.mp4"}};
    // v1.mp4 is listed but gone.mp4 is not, so no row is built and v1 stays: three sources plus
    // the merge row.
    EXPECT_EQ(BuildMergeTask(list, rig.state.Profiles, lonely, {}), nullptr);
    EXPECT_EQ(list.Count(), 4);

    // Dissolving turns the merge row's parts back into ordinary rows, after v1, v3 and v4, in
    // their pack order.
    DissolveMergeTasks(list);
    ASSERT_EQ(list.Count(), 5);
    QStringList order;
    for (const auto& t : list) {
        order << QFileInfo(t->S_file).fileName();
        EXPECT_FALSE(t->Merge);
    }
    EXPECT_EQ(order, (QStringList{"v1.mp4", "v3.mp4", "v4.mp4", "v2.mp4", "v5.mp4"}));
    // The returned parts are reset to progress 0 and not done.
    EXPECT_EQ(list[3]->Progress, 0);
    EXPECT_FALSE(list[3]->done);
}

// ---- whole runs -----------------------------------------------------------------------

std::string Video(const std::string& name, const std::string& size, int rate, double seconds,
                  int channels) {
    // Seconds are written with three decimals for ffmpeg's d= option, so 0.2 becomes 0.200.
    const std::string d = QString::number(seconds, 'f', 3).toStdString();
    std::vector<std::string> args{"-f", "lavfi", "-i",
                                  "testsrc2=s=" + size + ":r=" + std::to_string(rate) + ":d=" + d};
    // With channels 0 the clip has no audio stream. Otherwise a 48000 Hz tone with that many
    // channels is added, and -shortest ends the file with its shorter input.
    if (channels > 0) {
        args.insert(args.end(), {"-f", "lavfi", "-i", "sine=f=500:r=48000:d=" + d, "-ac",
                                 std::to_string(channels), "-c:a", "aac", "-shortest"});
    }
    args.insert(args.end(), {"-c:v", "libx264", "-preset", "ultrafast"});
    // merge_ goes before the given name, which is how parts are named in the messages checked
    // below.
    return fixtures::Make("merge_" + name + ".mp4", args);
}

// What ffprobe reports about a joined file, plus checks on its time stamps.
struct Joined {
    // Stream counts by type; width, height and channels are taken from the last stream of each
    // type.
    int video = 0;
    int audio = 0;
    int width = 0;
    int height = 0;
    int channels = 0;
    // Container duration in seconds.
    double duration = 0;
    // Largest step between consecutive video time stamps, and whether they ever went back.
    double largestStep = 0;
    bool backwards = false;
    // Number of video frames that carried a time.
    int frames = 0;
    // Largest hole or overlap between consecutive audio packets (end of one, start of the
    // next), and whether their times ever went back.
    double audioGap = 0;
    bool audioBackwards = false;
};

// Makes three ffprobe passes. The first reads stream and format facts as JSON. The second reads
// the time of each frame of the first video stream. The third reads the time and length of each
// packet of the first audio stream.
Joined ReadBack(const QString& file) {
    Joined j;
    std::string out;
    // The path is wrapped in single quotes for the shell, so blanks in folder names pass as one
    // argument.
    RunCommand("ffprobe -v error -show_entries stream=codec_type,width,height,channels:"
               "format=duration -of json '" + file.toStdString() + "'", &out);
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    for (const QJsonValue& v : root["streams"].toArray()) {
        const QJsonObject s = v.toObject();
        if (s["codec_type"].toString() == "video") {
            ++j.video;
            j.width = s["width"].toInt();
            j.height = s["height"].toInt();
        } else if (s["codec_type"].toString() == "audio") {
            ++j.audio;
            j.channels = s["channels"].toInt();
        }
    }
    j.duration = root["format"].toObject()["duration"].toString().toDouble();
    std::string frames;
    RunCommand("ffprobe -v error -select_streams v:0 -show_entries frame=pts_time -of csv=p=0 '" +
                   file.toStdString() + "'", &frames);
    // -1 means no frame has been read yet, so the first frame sets no step.
    double last = -1;
    for (const QString& line : QString::fromStdString(frames).split('\n', Qt::SkipEmptyParts)) {
        // Key frames carry a trailing field, and a line of their own.
        const QString field = line.section(',', 0, 0).trimmed();
        if (field.isEmpty())
            continue;
        const double t = field.toDouble();
        ++j.frames;
        if (last >= 0) {
            // An equal time also counts as backwards, so a repeated frame time fails the check.
            j.backwards = j.backwards || t <= last;
            j.largestStep = std::max(j.largestStep, t - last);
        }
        last = t;
    }
    std::string packets;
    RunCommand("ffprobe -v error -select_streams a:0 -show_entries packet=pts_time,duration_time "
               "-of csv=p=0 '" +
                   file.toStdString() + "'",
               &packets);
    double end = -1;
    double start = -1;
    for (const QString& line : QString::fromStdString(packets).split('\n', Qt::SkipEmptyParts)) {
        const double t = line.section(',', 0, 0).toDouble();
        if (end >= 0) {
            j.audioBackwards = j.audioBackwards || t <= start;
            // The gap runs from the end of the previous packet to the start of this one, either
            // way. A packet at 0.000 lasting 0.021, followed by one at 0.025, gives 0.004.
            j.audioGap = std::max(j.audioGap, std::abs(t - end));
        }
        start = t;
        end = t + line.section(',', 1, 1).toDouble();
    }
    return j;
}

// Probes the clips into the list and makes packs of them as the merge window's OK does.
void MakePacks(RunRig& rig, const QList<QStringList>& packs) {
    QStringList all;
    for (const QStringList& p : packs)
        all += p;
    // All clips are probed at once with the MP4 profile, so each part is a row before the packs
    // gather them.
    rig.Add(all, kProfileMp4);
    for (int p = 0; p < packs.size(); ++p) {
        // Pack indexes start at 0 and names at Pack 1; the duration is left at 0 and no icon is
        // given.
        MergePack pack{p, "Pack " + QString::number(p + 1), 0, {}};
        for (const QString& clip : packs[p])
            pack.Names << clip;
        auto merge = BuildMergeTask(rig.state.Tasks, rig.state.Profiles, pack, {});
        // A fatal assertion here ends only this helper; the calling test goes on.
        ASSERT_NE(merge, nullptr);
        rig.state.Tasks.Append(std::move(merge));
    }
    rig.controls.Join_check = true;
}

TEST(MergeRun, TwoPacksOfDifferentClipsGiveTwoJoinedFiles) {
    RunRig rig("merge_two_packs");
    ASSERT_TRUE(rig.loaded);
    // Sizes, rates and channel counts differ; one part has no sound at all.
    const QStringList pack1{Q(Video("p1a", "320x240", 25, 2, 2)),
                            Q(Video("p1b", "640x360", 30, 1.5, 6)),
                            Q(Video("p1c", "320x180", 24, 1, 0))};
    const QStringList pack2{Q(Video("p2a", "320x240", 25, 1, 1)),
                            Q(Video("p2b", "320x240", 15, 2, 2))};
    MakePacks(rig, {pack1, pack2});
    // Each pack became one merge row, its parts taken out of the list.
    ASSERT_EQ(rig.state.Tasks.Count(), 2);
    // An older output of pack 1 stays as it is.
    QDir().mkpath(rig.dir + "out");
    QFile old(rig.dir + "out/Merge Item 1.mp4");
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("older file");
    old.close();

    QStringList intermediates;
    int durationAtJoin = 0;
    // At the join phase, the runner's list of intermediate files is captured, along with whether
    // temp2.wav exists. temp2.wav belongs to the third part of pack 1, the one without sound.
    rig.OnJoinPhase = [&] {
        for (const QString& f : rig.runner->ListBox_merge())
            intermediates << QFileInfo(f).fileName();
        durationAtJoin = QFileInfo::exists(rig.state.Paths.WorkDir + "MergeVideo/temp2.wav");
    };
    rig.controls.ComboBox1 = static_cast<int>(CompletionAction::OpenDestinationFolder1);
    rig.view.FinishWindowOpensFolder = true;
    rig.RunToEnd();

    // Intermediate names are Merge_Temp, the pack number counting from 1, a dash, and the part
    // number counting from 0.
    EXPECT_EQ(intermediates,
              (QStringList{"Merge_Temp1-0.mp4", "Merge_Temp1-1.mp4", "Merge_Temp1-2.mp4",
                           "Merge_Temp2-0.mp4", "Merge_Temp2-1.mp4"}));
    EXPECT_EQ(durationAtJoin, 1) << "the silent track of the part without sound";
    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    // Merge Item 1.mp4 already holds the older 10-byte file, so pack 1 is written as _(new_1).
    EXPECT_EQ(rig.OutputFiles(),
              (QStringList{"Merge Item 1.mp4", "Merge Item 1_(new_1).mp4", "Merge Item 2.mp4"}));
    EXPECT_EQ(QFileInfo(rig.dir + "out/Merge Item 1.mp4").size(), 10);
    EXPECT_TRUE(QDir(rig.state.Paths.WorkDir + "MergeVideo").isEmpty());

    // Pack 1 has 320×240, 640×360 and 320×180 parts. Halfway between 360 and 180 lines is 270,
    // which at the widest part's 16:9 is 480 wide; it lasts 2 + 1.5 + 1 = 4.5 s. Pack 2 keeps
    // 320×240 and lasts 1 + 2 = 3 s.
    const struct {
        QString file;
        int width, height;
        double seconds;
        int parts;
    } expected[] = {{"Merge Item 1_(new_1).mp4", 480, 270, 4.5, 3},
                    {"Merge Item 2.mp4", 320, 240, 3, 2}};
    for (const auto& e : expected) {
        const Joined j = ReadBack(rig.dir + "out/" + e.file);
        SCOPED_TRACE(e.file.toStdString());
        EXPECT_EQ(j.video, 1);
        EXPECT_EQ(j.audio, 1);
        EXPECT_EQ(j.width, e.width);
        EXPECT_EQ(j.height, e.height);
        EXPECT_EQ(j.channels, 2); // 2 and 6 channels become 2; mono becomes the pack's 2
        // Within a frame (at the common 30 or 25 fps) per part.
        EXPECT_NEAR(j.duration, e.seconds, e.parts / 25.0 + 0.001);
        EXPECT_FALSE(j.backwards);
        // No step between frames exceeds two and a half frames at 25 fps, 0.1 s. No audio hole or
        // overlap reaches one such frame.
        EXPECT_LT(j.largestStep, 2.5 / 25);
        EXPECT_FALSE(j.audioBackwards);
        EXPECT_LT(j.audioGap, 1 / 25.0);
    }
    // Every merge row ends done, at 100 percent.
    for (const auto& task : rig.state.Tasks) {
        EXPECT_TRUE(task->done) << task->S_file.toStdString();
        EXPECT_EQ(task->Progress, 100);
    }
    // The completion action comes after the join: it shows the last joined file.
    ASSERT_EQ(rig.view.FinishTexts.size(), 1);
    EXPECT_TRUE(rig.view.FinishTexts[0].startsWith(kDoneMerged));
    ASSERT_EQ(rig.files.shown.size(), 1);
    EXPECT_TRUE(rig.files.shown[0] == rig.dir + "out/Merge Item 2.mp4" ||
                rig.files.shown[0] == rig.dir + "out/Merge Item 1_(new_1).mp4")
        << rig.files.shown[0].toStdString();
}

TEST(MergeRun, PartGoneBeforeTheRunFailsItsPackOnly) {
    RunRig rig("merge_part_gone");
    ASSERT_TRUE(rig.loaded);
    // A copy made for this test, so that it can be removed after probing.
    const QString gone = rig.dir + "gone.mp4";
    ASSERT_TRUE(QFile::copy(Q(Video("g1", "320x240", 25, 1, 2)), gone));
    const QStringList pack1{Q(Video("g0", "320x240", 25, 1, 2)), gone,
                            Q(Video("g2", "320x240", 25, 1, 2))};
    const QStringList pack2{Q(Video("g3", "320x240", 25, 1, 2)),
                            Q(Video("g4", "320x240", 25, 1, 2))};
    MakePacks(rig, {pack1, pack2});
    // It is removed after the rows were built, so the loss shows only once the run reaches it.
    ASSERT_TRUE(QFile::remove(gone));
    rig.RunToEnd();

    // The other parts of pack 1 make no file that would look complete.
    EXPECT_EQ(rig.OutputFiles(), QStringList{"Merge Item 2.mp4"});
    const QString all = rig.prompt.messages.join('|');
    EXPECT_TRUE(all.contains(kMergeFailed + "Pack 1")) << all.toStdString();
    EXPECT_TRUE(all.contains("gone.mp4")) << all.toStdString();
    // The failed pack's row shows the failure text and stays not done; pack 2 is not affected.
    EXPECT_EQ(rig.state.Tasks[0]->TimeString, kTaskFailedRowText);
    EXPECT_FALSE(rig.state.Tasks[0]->done);
    EXPECT_TRUE(rig.state.Tasks[1]->done);
    EXPECT_TRUE(QDir(rig.state.Paths.WorkDir + "MergeVideo").isEmpty());
}

TEST(MergeRun, PartFailingInTheEngineFailsItsPackNamingThePart) {
    RunRig rig("merge_part_broken");
    ASSERT_TRUE(rig.loaded);
    const QString broken = rig.dir + "cut.mp4";
    ASSERT_TRUE(QFile::copy(Q(Video("b0", "320x240", 25, 2, 2)), broken));
    const QStringList pack1{Q(Video("b1", "320x240", 25, 1, 2)), broken};
    const QStringList pack2{Q(Video("b2", "320x240", 25, 1, 2)),
                            Q(Video("b3", "320x240", 25, 1, 2))};
    MakePacks(rig, {pack1, pack2});
    // Queued and opened, then the data under the open file is gone before it converts.
    rig.view.OnDisable = [&] {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.resize(f.size() / 4);
    };
    rig.RunToEnd();

    // As with a missing part, the failed pack leaves no output, and only pack 2 is written.
    EXPECT_EQ(rig.OutputFiles(), QStringList{"Merge Item 2.mp4"});
    const QString all = rig.prompt.messages.join('|');
    EXPECT_TRUE(all.contains(kMergeFailed + "Pack 1")) << all.toStdString();
    EXPECT_TRUE(all.contains("cut.mp4")) << all.toStdString();
    EXPECT_FALSE(rig.state.Tasks[0]->done);
    EXPECT_TRUE(rig.state.Tasks[1]->done);
}

TEST(MergeRun, UnwritableMergeFolderStopsTheRun) {
    RunRig rig("merge_folder_blocked");
    ASSERT_TRUE(rig.loaded);
    MakePacks(rig, {{Q(Video("u0", "320x240", 25, 1, 2)), Q(Video("u1", "320x240", 25, 1, 2))}});
    // A file where the folder should be: it can be neither made nor used.
    QDir(rig.state.Paths.WorkDir + "MergeVideo").removeRecursively();
    QFile blocker(rig.state.Paths.WorkDir + "MergeVideo");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Only the run button is pressed, because the run is expected to stop at once: the runner is
    // then idle, with a single message.
    rig.runner->run_buttonClick();
    EXPECT_FALSE(rig.runner->Running());
    EXPECT_EQ(rig.prompt.messages, QStringList{kMergeFolderFailed});
    EXPECT_TRUE(rig.OutputFiles().isEmpty());
}

TEST(MergeRun, CancelInTheJoinLeavesNoPartialFile) {
    RunRig rig("merge_cancel_join");
    ASSERT_TRUE(rig.loaded);
    MakePacks(rig, {{Q(Video("c0", "640x360", 25, 6, 2)), Q(Video("c1", "640x360", 25, 6, 2))}});
    // Cancel as soon as the join runs: right after the phase started the engine.
    bool cancelled = false;
    // The hook is installed only once the join starts, so the earlier conversions run in full. It
    // cancels once, the first time events are processed while the runner is Merging.
    rig.OnJoinPhase = [&] {
        rig.view.OnProcessEvents = [&] {
            if (!cancelled && rig.runner->State() == RunState::Merging) {
                cancelled = true;
                rig.runner->cancel_buttonClick();
            }
        };
    };
    rig.encoder.ProgressInterval = 1;
    rig.RunToEnd();
    ASSERT_TRUE(cancelled);
    const QStringList outputs = rig.OutputFiles();
    // Either the join was stopped (nothing left) or it had already ended whole.
    if (!outputs.isEmpty()) {
        ASSERT_EQ(outputs, QStringList{"Merge Item 1.mp4"});
        // Two 6 s parts join to 12 s, within two frames at 25 fps.
        EXPECT_NEAR(ReadBack(rig.dir + "out/Merge Item 1.mp4").duration, 12, 2 / 25.0 + 0.001);
    } else {
        EXPECT_FALSE(rig.state.Tasks[0]->done);
    }
    // Either way, the intermediate folder is emptied.
    EXPECT_TRUE(QDir(rig.state.Paths.WorkDir + "MergeVideo").isEmpty());
}

// Parts with six channels: the pack's common count is at most 2, whether one part or all
// parts carry six.
TEST(MergeRun, SixChannelPartsAreJoinedAsStereo) {
    RunRig rig("merge_six_channels");
    ASSERT_TRUE(rig.loaded);
    // Pack 1 mixes stereo and six channels; pack 2 has six channels only. They last 1 + 1.2 = 2.2
    // s and 1 + 2 = 3 s.
    MakePacks(rig, {{Q(Video("s2", "320x240", 25, 1, 2)), Q(Video("s6a", "320x240", 25, 1.2, 6))},
                    {Q(Video("s6b", "320x240", 25, 1, 6)), Q(Video("s6c", "320x240", 25, 2, 6))}});
    rig.RunToEnd();
    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    ASSERT_EQ(rig.OutputFiles(), (QStringList{"Merge Item 1.mp4", "Merge Item 2.mp4"}));
    const double seconds[] = {2.2, 3};
    for (int p = 0; p < 2; ++p) {
        const QString file = rig.dir + "out/Merge Item " + QString::number(p + 1) + ".mp4";
        SCOPED_TRACE(file.toStdString());
        const Joined j = ReadBack(file);
        EXPECT_EQ(j.video, 1);
        EXPECT_EQ(j.audio, 1);
        EXPECT_EQ(j.channels, 2);
        EXPECT_NEAR(j.duration, seconds[p], 2 / 25.0 + 0.001);
        EXPECT_FALSE(j.backwards);
        EXPECT_LT(j.largestStep, 2.5 / 25);
        EXPECT_FALSE(j.audioBackwards);
        EXPECT_LT(j.audioGap, 1 / 25.0);
    }
}

// A stereo aac tone in an m4a file, with no video stream.
std::string AudioOnly(const std::string& name, double seconds) {
    const std::string d = QString::number(seconds, 'f', 3).toStdString();
    return fixtures::Make(
        "merge_" + name + ".m4a",
        {"-f", "lavfi", "-i", "sine=f=300:r=44100:d=" + d, "-ac", "2", "-c:a", "aac"});
}

// Parts without video cannot become one video: such a pack fails before any of its parts
// converts, naming them; the other packs are joined. With nothing else to convert the run
// says why, not that nothing was selected.
TEST(MergeRun, PacksWithPartsWithoutVideoFailNamingThem) {
    const struct {
        const char* name;
        bool withVideoPack;
    } cases[] = {{"merge_no_video_mixed", true}, {"merge_no_video_only", false}};
    // The two cases differ only by a third pack of two video clips, one of them without sound.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunRig rig(c.name);
        ASSERT_TRUE(rig.loaded);
        QList<QStringList> packs{{Q(Video("n0", "320x240", 25, 1, 2)), Q(AudioOnly("a1", 1.5))},
                                 {Q(AudioOnly("a2", 1)), Q(AudioOnly("a3", 1))}};
        if (c.withVideoPack)
            packs << QStringList{Q(Video("n1", "320x240", 25, 1, 2)),
                                 Q(Video("n2", "320x240", 25, 1, 0))};
        MakePacks(rig, packs);
        rig.RunToEnd();

        const QString all = rig.prompt.messages.join('|');
        // Pack 1 names only merge_a1.m4a, since its other part has video; pack 2 names both of its
        // parts.
        EXPECT_TRUE(all.contains(kMergeFailed + "Pack 1\r" + kMergePartNoVideo + "merge_a1.m4a"))
            << all.toStdString();
        EXPECT_TRUE(all.contains(kMergeFailed + "Pack 2\r" + kMergePartNoVideo +
                                 "merge_a2.m4a|merge_a3.m4a"))
            << all.toStdString();
        EXPECT_FALSE(all.contains(kSelectOneTask)) << all.toStdString();
        EXPECT_FALSE(all.contains(kCannotConvert)) << "no part of those packs was converted";
        // The third pack keeps its number, Merge Item 3, though packs 1 and 2 produced nothing.
        EXPECT_EQ(rig.OutputFiles(),
                  c.withVideoPack ? QStringList{"Merge Item 3.mp4"} : QStringList{});
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(rig.state.Tasks[p]->TimeString, kTaskFailedRowText);
            EXPECT_FALSE(rig.state.Tasks[p]->done);
        }
        if (c.withVideoPack) {
            EXPECT_TRUE(rig.state.Tasks[2]->done);
            const Joined j = ReadBack(rig.dir + "out/Merge Item 3.mp4");
            EXPECT_EQ(j.video, 1);
            EXPECT_EQ(j.audio, 1);
            // 1 + 1 s, with an audio track although one part has no sound.
            EXPECT_NEAR(j.duration, 2, 2 / 25.0 + 0.001);
        }
        EXPECT_TRUE(QDir(rig.state.Paths.WorkDir + "MergeVideo").isEmpty());
        EXPECT_FALSE(rig.runner->Running());
    }
}

// Fifty short parts (five frames each, two frame sizes) make one file holding every frame
// in order.
TEST(MergeRun, FiftyShortPartsBecomeOneFile) {
    RunRig rig("merge_fifty_parts");
    ASSERT_TRUE(rig.loaded);
    // Each part is five frames: 0.2 s at 25 fps. The two fixtures are copied in turn, so stereo
    // 320×240 and mono 160×120 parts alternate.
    const std::string clips[] = {Video("f0", "320x240", 25, 0.2, 2),
                                 Video("f1", "160x120", 25, 0.2, 1)};
    QStringList parts;
    for (int k = 0; k < 50; ++k) {
        const QString part = rig.dir + QStringLiteral("part_%1.mp4").arg(k, 2, 10, QChar('0'));
        ASSERT_TRUE(QFile::copy(Q(clips[k % 2]), part));
        parts << part;
    }
    MakePacks(rig, {parts});
    ASSERT_EQ(rig.state.Tasks.Count(), 1);
    ASSERT_EQ(rig.state.Tasks[0]->MergeItem.Count(), 50);
    // A longer time limit, for fifty conversions and the join.
    rig.RunToEnd(std::chrono::seconds(600));

    EXPECT_TRUE(rig.prompt.messages.isEmpty()) << rig.prompt.messages.join('|').toStdString();
    ASSERT_EQ(rig.OutputFiles(), QStringList{"Merge Item 1.mp4"});
    const Joined j = ReadBack(rig.dir + "out/Merge Item 1.mp4");
    EXPECT_EQ(j.video, 1);
    EXPECT_EQ(j.audio, 1);
    EXPECT_EQ(j.width, 240); // halfway between 240 and 120 lines, 4:3
    EXPECT_EQ(j.height, 180);
    EXPECT_EQ(j.channels, 2);
    // 50 × 0.2 = 10 s, allowed one frame per part.
    EXPECT_NEAR(j.duration, 10, 50 / 25.0);
    EXPECT_EQ(j.frames, 50 * 5); // every frame of every part, none repeated
    EXPECT_FALSE(j.backwards);
    EXPECT_LT(j.largestStep, 2.5 / 25);
    EXPECT_FALSE(j.audioBackwards);
    EXPECT_LT(j.audioGap, 1 / 25.0);
    EXPECT_TRUE(rig.state.Tasks[0]->done);
    EXPECT_TRUE(QDir(rig.state.Paths.WorkDir + "MergeVideo").isEmpty());
}

TEST(MergeRun, CliMergesOnePackPerPackOption) {
    // The CLI is given its own work and output folders, both with blanks in their paths, quoted
    // for the shell.
    const QString work = Q(fixtures::ScratchDir("merge_cli")) + "/work dir";
    const QString out = Q(fixtures::ScratchDir("merge_cli_out")) + "/out dir";
    std::string stdoutText;
    std::string stderrText;
    auto quote = [](const QString& s) { return "'" + s.toStdString() + "'"; };
    // --profile 5 and --out apply to the whole merge, and the file list follows them.
    const std::string cli = std::string(QUAVIX_BIN_DIR) + "/quavix-cli --workdir " + quote(work) +
                            " merge --profile 5 --out " + quote(out) + " ";
    // --pack starts a new pack: k0 and k1 form pack 1, k2 and k3 pack 2, and k3 has no audio.
    const int code = RunCommand(
        cli + quote(Q(Video("k0", "320x240", 25, 1, 2))) + " " +
            quote(Q(Video("k1", "640x480", 25, 1, 2))) + " --pack " +
            quote(Q(Video("k2", "320x240", 25, 1, 2))) + " " +
            quote(Q(Video("k3", "320x240", 25, 2, 0))),
        &stdoutText, &stderrText);
    EXPECT_EQ(code, 0) << stderrText;
    const QString text = Q(stdoutText);
    EXPECT_TRUE(text.contains("2 of 2 packs merged")) << stdoutText;
    EXPECT_EQ(QDir(out).entryList(QDir::Files),
              (QStringList{"Merge Item 1.mp4", "Merge Item 2.mp4"}));
    const Joined first = ReadBack(out + "/Merge Item 1.mp4");
    // Halfway between 480 and 240 lines, the widest part's proportions: 480 x 360.
    EXPECT_EQ(first.width, 480);
    EXPECT_EQ(first.height, 360);
    // Pack 2 lasts 1 + 2 = 3 s.
    EXPECT_NEAR(ReadBack(out + "/Merge Item 2.mp4").duration, 3, 2 / 25.0 + 0.001);

    // A pack of one file is refused with the single-video message.
    stdoutText.clear();
    stderrText.clear();
    const int single = RunCommand(cli + quote(Q(Video("k0", "320x240", 25, 1, 2))), &stdoutText,
                                  &stderrText);
    // A pack of one file makes the CLI exit with code 1 and print its message on standard error.
    EXPECT_EQ(single, 1);
    EXPECT_TRUE(Q(stderrText).contains("せめて2つのビデオ")) << stderrText;
}

} // namespace
} // namespace quavix::runtest
