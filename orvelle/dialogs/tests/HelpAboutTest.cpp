/*
 * Tests the help opener and the about form. OpenHelp is given a folder, a message callback and a
 * browser callback: it opens help/index.html under that folder as a local file URL, and when the
 * file is missing or the browser reports failure it tells the user that path instead. A second
 * test checks that the links and pictures of the shipped guide exist, and a third that the about
 * form shows the name, the given version and the licence notices of the data folder.
 */
#include "orvelle/dialogs/AboutForm.h"
#include "orvelle/dialogs/HelpOpener.h"

#include "TestEnv.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <filesystem>

using namespace orvelle;

TEST(HelpOpener, OpensTheInstalledGuideOrSaysWhereItIs) {
    testenv::TempDir dir;
    std::vector<std::string> told;
    std::vector<QUrl> opened;
    auto tell = [&](const std::string& m) { told.push_back(m); };
    // Makes a browser callback that records each URL it is asked to open and returns the given
    // result, so one test can play both a working and a failing browser.
    auto browser = [&](bool works) {
        return [&, works](const QUrl& url) {
            opened.push_back(url);
            return works;
        };
    };
    const std::string index = dir.Slash() + "help/index.html";

    OpenHelp(dir.Slash(), tell, browser(true));  // not installed
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(index), std::string::npos);
    EXPECT_TRUE(opened.empty());

    std::filesystem::create_directories(dir.Slash() + "help");
    testenv::WriteFile(index, "<html></html>");
    // Once the index exists the browser gets its file URL and nothing is told, so told stays at
    // one entry.
    OpenHelp(dir.Slash(), tell, browser(true));
    EXPECT_EQ(told.size(), 1u);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(index)));

    // The browser is still called, but it reports failure, so the user is told the index path a
    // second time.
    OpenHelp(dir.Slash(), tell, browser(false));  // no browser answered
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find(index), std::string::npos);
}

// The shipped guide: every page it links and every picture it shows is shipped with it.
TEST(HelpOpener, ShippedGuideIsWhole) {
    const std::string folder = std::string(ORVELLE_DATA_SOURCE) + "/help/";
    const QString index = QString::fromStdString(testenv::ReadFile(folder + "index.html"));
    ASSERT_FALSE(index.isEmpty());
    // Only quoted values with no '#' or ':' match, so anchors and links with a scheme are skipped;
    // href="page.html#x" does not match at all.
    const QRegularExpression ref(QStringLiteral("(?:src|href)=\"([^\"#:]+)\""));
    int pictures = 0;
    for (auto it = ref.globalMatch(index); it.hasNext();) {
        const std::string target = it.next().captured(1).toStdString();
        EXPECT_TRUE(std::filesystem::exists(folder + target)) << target;
        if (target.ends_with(".png")) ++pictures;
    }
    EXPECT_GT(pictures, 0);
}

TEST(AboutForm, ShowsNameVersionAndTheNoticesOfWhatShips) {
    const std::string installed = std::string(ORVELLE_DATA_SOURCE) + "/";
    TAboutForm about("1.2.3", installed);
    EXPECT_EQ(about.lblProgram->text(), "Orvelle");
    EXPECT_TRUE(about.lblVersion->text().contains("1.2.3"));
    const QString text = about.memLicences->toPlainText();
    for (const char* notice : {"Qt 6", "pugixml", "libcurl", "GeoNames", "Creative Commons Attribution 4.0",
                               "U.S. Census Bureau", "Open-Meteo"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(notice))) << notice;
    // Without the installed data it still says where the credits are.
    EXPECT_NE(TAboutForm::LicenceText("/nonexistent/").find("LOCATIONS.txt"), std::string::npos);
}
