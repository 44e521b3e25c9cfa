/*
 * Builds the guide's path from the install folder and reports that path when the file is missing.
 * Otherwise it opens the file as a local file URL with the given handler or the desktop's.
 */
#include "orvelle/dialogs/HelpOpener.h"

#include "orvelle/qt/QtText.h"
#include "platform/Folders.h"

#include <QDesktopServices>

namespace orvelle {

std::string HelpIndexPath(const std::string& installedFolder) { return installedFolder + "help/index.html"; }

void OpenHelp(const std::string& installedFolder, const std::function<void(const std::string&)>& tell,
              const std::function<bool(const QUrl&)>& open) {
    const std::string path = HelpIndexPath(installedFolder);
    // An empty folder counts as missing too.
    if (installedFolder.empty() || !platform::FileExists(path)) {
        tell("The user guide is not installed. It belongs at:\n" + path);
        return;
    }
    const QUrl url = QUrl::fromLocalFile(ToQString(path));
    const bool opened = open ? open(url) : QDesktopServices::openUrl(url);
    if (!opened) tell("No web browser could open the user guide. Open this file in one:\n" + path);
}

}  // namespace orvelle
