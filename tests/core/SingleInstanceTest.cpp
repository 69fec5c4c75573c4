// One instance per user name: the first claims, later ones ask it to come forward.
#include "core/SingleInstance.h"

#include "common/Fixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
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
