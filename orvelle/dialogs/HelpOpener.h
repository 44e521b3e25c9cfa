#pragma once
// "&Help": the HTML user guide of the installed data, opened in the user's browser.
#include <QUrl>
#include <functional>
#include <string>

class QWidget;

namespace orvelle {

// installedFolder + "help/index.html".
std::string HelpIndexPath(const std::string& installedFolder);

// Opens the guide with `open` (the desktop's handler of web pages by default). When the guide is
// missing or nothing could open it, `tell` is given a message that names its path.
void OpenHelp(const std::string& installedFolder, const std::function<void(const std::string& message)>& tell,
              const std::function<bool(const QUrl&)>& open = {});

}  // namespace orvelle
