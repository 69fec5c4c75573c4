// Test entry point shared by every suite. Suites built with Qt get an application object
// on the offscreen platform; QUAVIX_TEST_LOCALE switches the process to another locale
// (a decimal-comma one) so number formatting faults show up.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#ifdef QUAVIX_TEST_WITH_WIDGETS
#include <QApplication>
using TestApp = QApplication;
#elif defined(QUAVIX_TEST_WITH_QT)
#include <QGuiApplication>
using TestApp = QGuiApplication;
#endif
#ifdef QUAVIX_TEST_WITH_QT
#include <QLocale>
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const char* locale = std::getenv("QUAVIX_TEST_LOCALE");
#ifdef QUAVIX_TEST_WITH_QT
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    TestApp app(argc, argv);
    if (locale) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).section('.', 0, 0)));
    }
#endif
    // The application object resets the C locale from the environment; set it afterwards.
    if (locale) {
        std::setlocale(LC_ALL, locale);
    }
    return RUN_ALL_TESTS();
}
