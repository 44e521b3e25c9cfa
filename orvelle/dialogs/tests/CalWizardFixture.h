#pragma once
#include <map>
// A calendar list of the test's own in a temporary data folder, handed to the calendar dialogs
// with a recording account store; messages are collected instead of shown.
#include "testsupport/TempDir.h"
#include "orvelle/core/callist.h"
#include "orvelle/dialogs/CalWizardContext.h"
#include "orvelle/dialogs/CalWizardForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace caltest {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A named control of a dialog; a test failure when there is none.
template <typename T = QWidget>
T* Child(QObject* dialog, const char* name) {
    T* w = dialog->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Lets queued work run until `done` holds or the time is up.
inline bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class CalendarDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(DataFolder());
        std::filesystem::create_directories(DocumentFolder());
        std::filesystem::copy_file(std::string(ORVELLE_DATA_SOURCE) + "/color.ini", DataFolder() + "color.ini");
        // The service library reads its proxy choice and writes its log here.
        setenv("ORVELLE_DATA_DIR", DataFolder().c_str(), 1);
        WriteFile(DataFolder() + "Setting.xml",
                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<setting><weather><notuseproxy>True</notuseproxy>"
                  "<usehttpproxy>False</usehttpproxy><useproxy>False</useproxy><proxyserver/><proxyport/>"
                  "<proxyusername/><proxypassword/></weather></setting>\r\n");
        WriteList({});
    }
    void TearDown() override { unsetenv("ORVELLE_DATA_DIR"); }

    std::string DataFolder() const { return Temp.Slash() + "data/"; }
    std::string DocumentFolder() const { return Temp.Slash() + "docs/"; }
    std::string ListFile() const { return DataFolder() + "callist.xml"; }

    // Each line: a whole <Cal .../> element.
    void WriteList(const std::vector<std::string>& cals) {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<CalList>\r\n";
        for (const auto& c : cals) xml += "  " + c + "\r\n";
        WriteFile(ListFile(), xml + "</CalList>\r\n");
        Document.LoadFromFile(ListFile());
    }
    orvelle::TXMLCalListType List() { return Document.CalList(); }
    // The list as the file now holds it.
    orvelle::TCalendarListDocument Saved() const {
        orvelle::TCalendarListDocument d;
        d.LoadFromFile(ListFile());
        return d;
    }

    orvelle::TCalendarDialogContext Context() {
        orvelle::TCalendarDialogContext c;
        c.List = &Document;
        c.DataFolder = DataFolder();
        c.DocumentFolder = DocumentFolder();
        c.ReadAccount = [this](std::string& u, std::string& p) {
            u = StoredUser;
            p = StoredPassword;
        };
        c.WriteAccount = [this](const std::string& u, const std::string& p) {
            StoredUser = u;
            StoredPassword = p;
            return true;
        };
        c.StorePassword = [this](const std::string& service, const std::string& u, const std::string& p) {
            Secrets[{service, u}] = p;
            return std::string();
        };
        c.SignedIn = [this](const std::string& u, const std::string&) { SessionUser = u; };
        c.SyncRunning = [this] { return Syncing; };
        c.SaveList = [this] {
            ++Saves;
            Document.SaveToFile(ListFile());
        };
        return c;
    }

    testenv::TempDir Temp;
    orvelle::TCalendarListDocument Document;
    std::string StoredUser, StoredPassword, SessionUser;
    std::map<std::pair<std::string, std::string>, std::string> Secrets;  // (service, user) → password
    bool Syncing = false;
    int Saves = 0;
    std::vector<std::string> Messages;
};

// A wizard on the test's list, its messages collected; `option` is chosen on the first page and
// Next pressed.
class WizardTest : public CalendarDialogTest {
protected:
    orvelle::TCalWizardForm& Open(const char* option = nullptr) {
        Ctx = Context();
        Wizard = std::make_unique<orvelle::TCalWizardForm>(Ctx);
        Wizard->ShowMessage = [this](const std::string& text, bool) { Messages.push_back(text); };
        if (option) {
            Find<QRadioButton>(option)->setChecked(true);
            Click("btnNext");
        }
        return *Wizard;
    }
    template <typename T = QWidget>
    T* Find(const char* name) {
        return Child<T>(Wizard.get(), name);
    }
    void Click(const char* name) { Find<QPushButton>(name)->click(); }

    orvelle::TCalendarDialogContext Ctx;
    std::unique_ptr<orvelle::TCalWizardForm> Wizard;
};

}  // namespace caltest
