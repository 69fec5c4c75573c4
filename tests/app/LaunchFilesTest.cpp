// The files a start of the window program is given on its command line.
#include "app/LaunchFiles.h"

#include <gtest/gtest.h>

#include <QStringList>

using quavix::app::LaunchFiles;

TEST(LaunchFiles, PathsBecomeAbsoluteAndTheRestIsLeftOut) {
    const QString here = QStringLiteral("/home/user/Videos");
    struct Case {
        QStringList arguments;
        QStringList files;
    } cases[] = {
        {{}, {}},
        {{"a.mp4"}, {"/home/user/Videos/a.mp4"}},
        {{"/tmp/a b.mkv", "sub/c.avi", "../d.mov"},
         {"/tmp/a b.mkv", "/home/user/Videos/sub/c.avi", "/home/user/d.mov"}},
        {{"./動画.mp4"}, {"/home/user/Videos/動画.mp4"}},
        {{"file:///tmp/x%20y.mp4", "file:/tmp/z.mp4"}, {"/tmp/x y.mp4", "/tmp/z.mp4"}},
        {{"https://example.org/watch?v=1", "a.mp4"}, {"/home/user/Videos/a.mp4"}},
        // Not a file: an option word, an empty argument, the privilege-test start.
        {{"--verbose", "", "a.mp4"}, {"/home/user/Videos/a.mp4"}},
        {{"FirstRun"}, {}},
        {{"FirstRun", "a.mp4"}, {}},
        // "FirstRun" anywhere but first is a file name like any other.
        {{"a.mp4", "FirstRun"}, {"/home/user/Videos/a.mp4", "/home/user/Videos/FirstRun"}},
        // After "--" a leading dash is part of the name.
        {{"--", "-odd.mp4", "--"}, {"/home/user/Videos/-odd.mp4", "/home/user/Videos/--"}},
        // A colon in a plain name is not an address.
        {{"take:2.mp4"}, {"/home/user/Videos/take:2.mp4"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LaunchFiles(c.arguments, here), c.files) << c.arguments.join('|').toStdString();
}
