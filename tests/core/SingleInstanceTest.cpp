// One instance per user name: the first claims, later ones ask it to come forward.
#include "core/SingleInstance.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QThread>

using namespace quavix::core;

TEST(SingleInstance, SecondClaimFailsAndActivatesTheFirst) {
    const QString dir = QString::fromStdString(fixtures::ScratchDir("single_instance"));
    SingleInstance first("Tarnwick", dir);
    ASSERT_TRUE(first.Claim());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::ActivationRequested, [&] { ++activations; });

    // The later start runs in another thread, as it would in another process, so the
    // first one's event loop can answer.
    bool secondClaimed = true;
    bool answered = false;
    QThread* later = QThread::create([&] {
        SingleInstance second("Tarnwick", dir);
        secondClaimed = second.Claim();
        answered = second.ActivateRunning(3000);
    });
    later->start();
    QElapsedTimer clock;
    clock.start();
    while (!later->isFinished() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later->wait();
    delete later;
    EXPECT_FALSE(secondClaimed);
    EXPECT_TRUE(answered);
    EXPECT_EQ(activations, 1);
}

// A folder too deep for a socket address (107 bytes) still lets a later start reach the
// first one.
TEST(SingleInstance, DeepFoldersStillMeet) {
    const QString dir = QString::fromStdString(fixtures::ScratchDir("single_instance_deep")) +
                        QStringLiteral("/") + QString(120, u'd');
    ASSERT_TRUE(QDir().mkpath(dir));
    SingleInstance first("Tarnwick", dir);
    ASSERT_TRUE(first.Claim());
    EXPECT_LE(QFile::encodeName(first.SocketPath()).size(), 107);
    EXPECT_TRUE(first.LockPath().startsWith(dir));
    int activations = 0;
    QObject::connect(&first, &SingleInstance::ActivationRequested, [&] { ++activations; });
    bool answered = false;
    QThread* later = QThread::create([&] {
        SingleInstance second("Tarnwick", dir);
        answered = !second.Claim() && second.ActivateRunning(3000);
    });
    later->start();
    QElapsedTimer clock;
    clock.start();
    while (!later->isFinished() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later->wait();
    delete later;
    EXPECT_TRUE(answered);
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstance, OtherNamesAndReleasedLocksDoNotBlock) {
    const QString dir = QString::fromStdString(fixtures::ScratchDir("single_instance_names"));
    {
        SingleInstance a("Tarnwick", dir);
        ASSERT_TRUE(a.Claim());
        SingleInstance other("Elsewhere", dir);
        EXPECT_TRUE(other.Claim());
    }
    SingleInstance again("Tarnwick", dir);
    EXPECT_TRUE(again.Claim()); // the first one ended: the name is free again
    SingleInstance nobody("Nobody", dir);
    EXPECT_FALSE(nobody.ActivateRunning(300)); // no running copy answers
}

// A runtime folder that cannot hold the lock is a failure with a reason, not "another copy
// runs"; a lock held by a live copy stays the plain "running" answer.
TEST(SingleInstance, UnusableFolderIsAFailureWithAReason) {
    const QString dir = QString::fromStdString(fixtures::ScratchDir("single_instance_bad"));
    const QString notAFolder = dir + "/plain_file";
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    SingleInstance broken("Tarnwick", notAFolder + "/inside");
    EXPECT_FALSE(broken.Claim());
    EXPECT_FALSE(broken.Failure().isEmpty());
    EXPECT_TRUE(broken.Failure().contains(notAFolder)) << broken.Failure().toStdString();

    SingleInstance first("Tarnwick", dir);
    ASSERT_TRUE(first.Claim());
    EXPECT_TRUE(first.Failure().isEmpty());
    SingleInstance second("Tarnwick", dir);
    EXPECT_FALSE(second.Claim());
    EXPECT_TRUE(second.Failure().isEmpty());
}

// A later start's files reach the first one whole, in order, whatever characters their
// paths hold, and a start without files only brings the window forward.
TEST(SingleInstance, LaterStartHandsItsFilesOver) {
    const QString dir = QString::fromStdString(fixtures::ScratchDir("single_instance_files"));
    SingleInstance first("Tarnwick", dir);
    ASSERT_TRUE(first.Claim());
    int activations = 0;
    QList<QStringList> received;
    QObject::connect(&first, &SingleInstance::ActivationRequested, [&] { ++activations; });
    QObject::connect(&first, &SingleInstance::FilesRequested,
                     [&](const QStringList& files) { received << files; });

    QStringList many;
    for (int i = 0; i < 3000; ++i) // well beyond one socket buffer
        many << QStringLiteral("/videos/long folder name %1/クリップ %1.mp4").arg(i);
    const QList<QStringList> sent{
        {QStringLiteral("/tmp/a b.mp4"), QStringLiteral("/tmp/動画 1.mkv"),
         QStringLiteral("/tmp/line\nbreak.avi"), QStringLiteral("/tmp/100%.mov")},
        {},
        many,
    };
    QList<bool> answered;
    QThread* later = QThread::create([&] {
        for (const QStringList& files : sent) {
            SingleInstance second("Tarnwick", dir);
            answered << (!second.Claim() && second.ActivateRunning(5000, files));
        }
    });
    later->start();
    QElapsedTimer clock;
    clock.start();
    while (!later->isFinished() && clock.elapsed() < 15000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later->wait();
    delete later;
    EXPECT_EQ(answered, QList<bool>({true, true, true}));
    EXPECT_EQ(activations, 3);
    ASSERT_EQ(received.size(), 2); // the start without files sends none
    EXPECT_EQ(received[0], sent[0]);
    EXPECT_EQ(received[1], sent[2]);
}

// The request read as it arrives: whole, still arriving, or not ours.
TEST(SingleInstance, RequestsAreReadWholeOrRefused) {
    using State = SingleInstance::RequestState;
    const QByteArray two = SingleInstance::EncodeRequest({"/a.mp4", "/b c.mkv"});
    struct Case {
        QByteArray data;
        State state;
        QStringList files;
    } cases[] = {
        {two, State::Complete, {"/a.mp4", "/b c.mkv"}},
        {SingleInstance::EncodeRequest({}), State::Complete, {}},
        {"activate\nend\n", State::Complete, {}},
        {"", State::Partial, {}},
        {"acti", State::Partial, {}},
        {"activate\nfile %2Fa.mp4\n", State::Partial, {}},
        {"activate\nfile %2Fa.mp4\nen", State::Partial, {}},
        {two.left(two.size() - 1), State::Partial, {}},
        {"hello\n", State::Invalid, {}},
        {"GET / HTTP/1.0\r\n", State::Invalid, {}},
        {"activate\nopen /a.mp4\nend\n", State::Invalid, {}},
        {"activate\nfile \nend\n", State::Invalid, {}},
        {"activate\nend\nfile %2Fa\n", State::Invalid, {}},
    };
    for (const Case& c : cases) {
        QStringList files{"left over"};
        EXPECT_EQ(SingleInstance::DecodeRequest(c.data, files), c.state) << c.data.toStdString();
        if (c.state == State::Complete)
            EXPECT_EQ(files, c.files) << c.data.toStdString();
        else
            EXPECT_TRUE(files.isEmpty()) << c.data.toStdString();
    }
    // Every cut of a whole request short of its end is still arriving.
    for (qsizetype cut = 0; cut < two.size(); ++cut) {
        QStringList files;
        EXPECT_EQ(SingleInstance::DecodeRequest(two.left(cut), files), State::Partial) << cut;
    }
}

// Something else on the socket gets no answer and no activation; the next start still does.
TEST(SingleInstance, ForeignRequestsAreDropped) {
    const QString dir = QString::fromStdString(fixtures::ScratchDir("single_instance_foreign"));
    SingleInstance first("Tarnwick", dir);
    ASSERT_TRUE(first.Claim());
    int activations = 0;
    QObject::connect(&first, &SingleInstance::ActivationRequested, [&] { ++activations; });
    QByteArray foreignAnswer = "unset";
    bool laterAnswered = false;
    QThread* later = QThread::create([&] {
        QLocalSocket socket;
        socket.connectToServer(first.SocketPath());
        if (socket.waitForConnected(3000)) {
            socket.write("hello there\n");
            socket.waitForBytesWritten(3000);
            socket.waitForDisconnected(3000);
            foreignAnswer = socket.readAll();
        }
        SingleInstance second("Tarnwick", dir);
        laterAnswered = second.ActivateRunning(3000, {"/x.mp4"});
    });
    later->start();
    QElapsedTimer clock;
    clock.start();
    while (!later->isFinished() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    later->wait();
    delete later;
    EXPECT_TRUE(foreignAnswer.isEmpty()) << foreignAnswer.toStdString();
    EXPECT_TRUE(laterAnswered);
    EXPECT_EQ(activations, 1);
}
