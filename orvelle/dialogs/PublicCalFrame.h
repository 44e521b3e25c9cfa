#pragma once
// The tree of public calendars read from PublicCalList.xml: a node per category, under it a
// tickable node per calendar that keeps the calendar's id and description.
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QLabel;

namespace orvelle {

class TPublicCalFrame : public QWidget {
    Q_OBJECT
public:
    struct TPublicCal {
        std::string Name, ID, Description;
        QTreeWidgetItem* Node = nullptr;
    };

    explicit TPublicCalFrame(QWidget* parent = nullptr);

    // Refills the tree from the file; a calendar for which `listed(id)` is true is shown ticked,
    // greyed and marked "(Already exists)". Throws EXmlFileError when the file cannot be read.
    void LoadPublicCalendars(const std::string& path, const std::function<bool(const std::string&)>& listed);
    // The ticked calendars not yet in the list, in tree order.
    std::vector<TPublicCal> CheckedPublicCalendars() const;
    // After a download: the node now stands for a listed calendar.
    static void MarkListed(QTreeWidgetItem* node);

    QTreeWidget* Tree() const { return FTree; }

private:
    QTreeWidget* FTree;
    QLabel* FDescription;
};

}  // namespace orvelle
