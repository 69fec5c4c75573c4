/*
 * Holds what the command line's commands share. ParseArgs turns the arguments into CliArgs, and
 * Session prepares the folders, profile catalogue and run settings. It then serves the commands
 * with profile choice, probing, option builders and --set handling. Setup must succeed before the
 * other Session calls, since they read the paths, profiles and controls it fills in. ApplySets
 * tries the live settings through ApplyLive first and falls back to the fields of each task.
 */
#include "app/CliSession.h"

#include "conversion/CompletionActions.h"
#include "core/SetupKeys.h"
#include "profiles/RecentProfiles.h"
#include "profiles/UserProfiles.h"

#include <QDir>
#include <QFileInfo>

namespace quavix::app::cli {

using namespace conversion;

// CR LF pairs are replaced before lone CRs; in the other order each pair would become two line
// feeds.
QString Readable(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

// Surrounding spaces are ignored, so " 7 " gives 7; text that is not a number answers false, with
// value set to 0.
bool ParseInt(const QString& text, int& value) {
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

bool ParseArgs(const QStringList& args, CliArgs& parsed, QString& error) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and moves i past it; when no argument is
        // left it sets the error instead.
        auto value = [&](QString& target) {
            if (i + 1 >= args.size()) {
                error = a + QStringLiteral(" needs a value");
                return false;
            }
            target = args[++i];
            return true;
        };
        QString text;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            parsed.help = true;
        } else if (a == QLatin1String("--version")) {
            parsed.version = true;
        } else if (a == QLatin1String("--workdir")) {
            if (!value(parsed.workdir))
                return false;
        } else if (a == QLatin1String("--json")) {
            parsed.json = true;
        } else if (a == QLatin1String("--profile")) {
            if (!value(text))
                return false;
            if (!ParseInt(text, parsed.profile) || parsed.profile < 0) {
                error = QStringLiteral("--profile: not a profile index: ") + text;
                return false;
            }
        } else if (a == QLatin1String("--batch")) {
            if (!value(text))
                return false;
            if (!ParseInt(text, parsed.batch) || parsed.batch < 0 || parsed.batch > 10) {
                error = QStringLiteral("--batch: 0 (automatic) to 10 expected, not ") + text;
                return false;
            }
        } else if (a == QLatin1String("--at")) {
            if (!value(text))
                return false;
            bool ok = false;
            parsed.at = text.trimmed().toLongLong(&ok);
            if (!ok || parsed.at < 0) {
                error = QStringLiteral("--at: microseconds from the start expected, not ") + text;
                return false;
            }
        } else if (a == QLatin1String("--dvd")) {
            if (!value(parsed.dvd))
                return false;
        } else if (a == QLatin1String("--title")) {
            if (!value(text))
                return false;
            if (!ParseInt(text, parsed.title) || parsed.title < 1) {
                error = QStringLiteral("--title: a title number from 1 expected, not ") + text;
                return false;
            }
        } else if (a == QLatin1String("--all") || a == QLatin1String("--main")) {
            parsed.dvdAll = a == QLatin1String("--all") ? 1 : 0;
        } else if (a == QLatin1String("--choose")) {
            if (!value(text))
                return false;
            if (!ParseInt(text, parsed.choose) || parsed.choose < 0) {
                error = QStringLiteral("--choose: a version number expected, not ") + text;
                return false;
            }
        } else if (a == QLatin1String("--link-service")) {
            if (!value(parsed.linkService))
                return false;
        } else if (a == QLatin1String("--out")) {
            if (!value(parsed.out))
                return false;
        } else if (a == QLatin1String("--subtitle")) {
            if (!value(parsed.subtitle))
                return false;
        } else if (a == QLatin1String("--pack")) {
            // --pack records how many files came before it, the position where SplitPacks starts a
            // new pack.
            parsed.packStarts << static_cast<int>(parsed.files.size());
        } else if (a == QLatin1String("--set")) {
            if (!value(text))
                return false;
            // The name ends at the first '=' and is trimmed while the value is kept as given, so
            // a=b=c gives a and b=c; no '=', or nothing before it, is rejected.
            const qsizetype eq = text.indexOf(QLatin1Char('='));
            if (eq <= 0) {
                error = QStringLiteral("--set: NAME=VALUE expected, not ") + text;
                return false;
            }
            parsed.sets.append({text.left(eq).trimmed(), text.mid(eq + 1)});
        } else if (a.startsWith(QLatin1String("--"))) {
            error = QStringLiteral("unknown option ") + a;
            return false;
        } else if (parsed.command.isEmpty()) {
            parsed.command = a;
        } else {
            parsed.files << a;
        }
    }
    return true;
}

namespace {

// An index into a list, or one of its entries by text.
bool PickListEntry(profiles::SettingsList& list, const QString& value) {
    // A number is taken as an index, otherwise the trimmed text is looked up among the entries; an
    // index out of range or text not found answers false and leaves ItemIndex unchanged.
    int index = -1;
    if (!ParseInt(value, index))
        index = static_cast<int>(list.Items.indexOf(value.trimmed()));
    if (index < 0 || index >= list.Items.size())
        return false;
    list.ItemIndex = index;
    return true;
}

} // namespace

bool Session::Setup(const QString& workdir) {
    // Paths keep a trailing slash because file names are appended to them directly below.
    State.Paths.AppDir = core::WithSlash(QDir(m_env.AppDir).absolutePath());
    if (workdir.isEmpty()) {
        State.Paths.WorkDir = core::PrepareWorkDir(m_env.DocumentsDir);
    } else {
        const QString dir = core::WithSlash(QDir(workdir).absolutePath());
        // A given working folder is created along with the usual subfolders; without one,
        // PrepareWorkDir derives it from the documents folder.
        if (!QDir().mkpath(dir)) {
            m_err << "cannot create the working folder " << dir << "\n";
            return false;
        }
        for (const QString& sub : core::WorkSubfolders())
            QDir().mkpath(dir + sub);
        State.Paths.WorkDir = dir;
    }
    State.CompressPercent = 100;
    QString error;
    const profiles::CatalogueLoad load =
        State.Profiles.LoadCatalogue(State.Paths.AppDir + QStringLiteral("format.dat"), &error);
    // An unreadable catalogue stops the session. One read in part is only warned about, and then
    // neither user profiles nor the default profile choice are loaded.
    if (load == profiles::CatalogueLoad::Unreadable) {
        m_err << "profile catalogue unreadable: " << error << "\n";
        return false;
    }
    if (load == profiles::CatalogueLoad::Loaded) {
        const core::IniFile userIni(State.Paths.WorkDir + QStringLiteral("User.ini"));
        profiles::LoadUserProfiles(State.Profiles, userIni);
        const core::IniFile settings(State.Paths.WorkDir + core::kSettingsFileName);
        profiles::SelectDefaultProfile(State.Profiles, settings);
    } else {
        m_err << "profile catalogue read in part: " << error << "\n";
    }
    const core::SetupSettings setup(State.Paths, m_env.Processors);
    // The setting holds a list index, so 0 means one core.
    Run.CoreCount = setup.ReadInteger(QStringLiteral("CpuCore")) + 1;
    Controls = LoadRunnerControls(setup);
    // Runs started from the command line take no completion action and play no sound.
    Controls.ComboBox1 = static_cast<int>(CompletionAction::NoAction1);
    Controls.Sound_complete = false;
    return true;
}

bool Session::SelectProfile(int index) {
    // The parser stores only profile indexes of 0 or more, so a negative index keeps the current
    // profile.
    if (index < 0)
        return true;
    if (!State.Profiles.Contains(index)) {
        m_err << "no profile " << index << " (0 to " << State.Profiles.Count() - 1 << ")\n";
        return false;
    }
    State.Profiles.SetCurrent(index);
    return true;
}

ProbeReport Session::Probe(const QStringList& files, bool stills) {
    // A 130x99 black picture goes with the context, and the files are turned into absolute paths
    // and added as if chosen in the file dialog.
    ProbeContext context{
        State,    State.Profiles, Codecs, State.Compression, State.Quality,
        Settings, ListHost,       Prompt, ProbeView,         QImage(130, 99, QImage::Format_RGB32),
        nullptr};
    context.MusicImage.fill(Qt::black);
    context.AcceptStill = stills;
    MediaProbe probe(context);
    QStringList paths;
    for (const QString& f : files)
        paths << QFileInfo(f).absoluteFilePath();
    return probe.AddFiles(paths, ProbeSource::Dialog);
}

OptionBuilder Session::MakeBuilder(const QString& outputFolder) const {
    BuildContext context{
        Codecs,  Settings, Run, State.Compression, outputFolder, State.Paths.WorkDir, false, 0,
        nullptr, {},       {}};
    return OptionBuilder(std::move(context));
}

// Pairs are applied in order, and the first unknown name or bad value stops with false; pairs
// applied before it stay applied.
bool Session::ApplySets(const QList<QPair<QString, QString>>& sets) {
    for (const auto& [name, value] : sets) {
        FieldSet result = ApplyLive(name, value);
        if (result == FieldSet::UnknownName) {
            // The field is set on task after task until one answers other than Done.
            for (const auto& task : State.Tasks) {
                result = SetTaskField(*task, name, value);
                if (result != FieldSet::Done)
                    break;
            }
            // With no tasks yet, a known task field counts as done although nothing is set.
            if (State.Tasks.IsEmpty())
                result = IsTaskField(name) ? FieldSet::Done : FieldSet::UnknownName;
        }
        if (result == FieldSet::UnknownName) {
            m_err << "--set: unknown name '" << name << "'\n";
            return false;
        }
        if (result == FieldSet::BadValue) {
            m_err << "--set: bad value '" << value << "' for " << name << "\n";
            return false;
        }
    }
    return true;
}

FieldSet Session::ApplyLive(const QString& name, const QString& value) {
    bool flag = false;
    int number = 0;
    if (name == QLatin1String("VBR_CHECK") || name == QLatin1String("Deinterlace_check") ||
        name == QLatin1String("GlyfButton_trun1")) {
        if (!ParseFlag(value, flag))
            return FieldSet::BadValue;
        if (name == QLatin1String("VBR_CHECK"))
            Settings.VBR_CHECK = flag;
        else if (name == QLatin1String("Deinterlace_check"))
            Settings.Deinterlace_check = flag;
        else
            State.Compression.SwitchDown = flag;
        return FieldSet::Done;
    }
    if (name == QLatin1String("Vbr_value"))
        return PickListEntry(Settings.Vbr_value, value) ? FieldSet::Done : FieldSet::BadValue;
    if (name == QLatin1String("Audio_Encoder"))
        return PickListEntry(Settings.Audio_Encoder, value) ? FieldSet::Done : FieldSet::BadValue;
    if (name == QLatin1String("Norm")) {
        // Both the task field and the list, as choosing a profile sets both.
        if (!PickListEntry(Settings.Norm, value))
            return FieldSet::BadValue;
        // Norm is also copied to every task already in the list.
        for (const auto& task : State.Tasks)
            task->Norm = Settings.Norm.ItemIndex;
        return FieldSet::Done;
    }
    if (name == QLatin1String("CompressPercent")) {
        if (!ParseInt(value, number) || number < 1 || number > 100)
            return FieldSet::BadValue;
        State.CompressPercent = number;
        return FieldSet::Done;
    }
    if (name == QLatin1String("ComboBox4")) {
        // ComboBox4 is a list index: with 4 processors, 0 to 3 are accepted and give 1 to 4 cores;
        // with no processors reported, only 0 is accepted.
        if (!ParseInt(value, number) || number < 0 || number >= std::max(m_env.Processors, 1))
            return FieldSet::BadValue;
        Run.CoreCount = number + 1;
        return FieldSet::Done;
    }
    if (name == QLatin1String("ComboBox2")) {
        // ComboBox2 takes 0 to 10, the same range ParseArgs allows for --batch.
        if (!ParseInt(value, number) || number < 0 || number > 10)
            return FieldSet::BadValue;
        Controls.ComboBox2 = number;
        return FieldSet::Done;
    }
    // Any other name answers UnknownName, which makes ApplySets try it as a task field.
    return FieldSet::UnknownName;
}

} // namespace quavix::app::cli
