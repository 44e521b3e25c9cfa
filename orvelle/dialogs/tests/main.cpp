#include <QFontDatabase>
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // ctest sets this; listing the tests at build time runs without it, and needs no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // One known face, so text metrics do not depend on the machine's fonts.
    int id = QFontDatabase::addApplicationFont(ORVELLE_TEST_FONT);
    if (id >= 0) {
        QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
        QApplication::setFont(font);
    }
    return RUN_ALL_TESTS();
}
