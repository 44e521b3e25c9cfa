/*
 * Builds and reads back a tree of public calendars. LoadPublicCalendars parses the list file with
 * pugixml into untickable category rows and tickable calendar rows, and stores each calendar's id,
 * plain name and description in item data roles. A label under the tree shows the description of
 * the current row. Rows the caller reports as already listed are locked ticked by MarkListed, and
 * CheckedPublicCalendars returns only the rows the user ticked, skipping the locked ones. Each
 * load clears the tree, so ticks are read only after the latest load.
 */
#include "orvelle/dialogs/PublicCalFrame.h"

#include "orvelle/core/XmlNode.h"
#include "orvelle/qt/QtText.h"

#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <pugixml.hpp>

namespace orvelle {

namespace {
// Custom roles on column 0 of calendar rows; category rows carry none, so their description reads
// as an empty string.
constexpr int kIdRole = Qt::UserRole;
constexpr int kDescriptionRole = Qt::UserRole + 1;
// Set only by MarkListed; it lets CheckedPublicCalendars tell a row ticked because it already
// exists from one the user ticked.
constexpr int kListedRole = Qt::UserRole + 2;
// The name without the suffix that MarkListed appends to the shown text.
constexpr int kNameRole = Qt::UserRole + 3;
}  // namespace

TPublicCalFrame::TPublicCalFrame(QWidget* parent) : QWidget(parent) {
    setObjectName("PublicCalFrame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FTree = new QTreeWidget;
    FTree->setObjectName("tvPublicCalendars");
    FTree->setHeaderHidden(true);
    FTree->setColumnCount(1);
    layout->addWidget(FTree, 1);
    FDescription = new QLabel;
    FDescription->setObjectName("lblDescription");
    FDescription->setWordWrap(true);
    // The label keeps room for two lines of its font even while it is empty.
    FDescription->setMinimumHeight(FDescription->fontMetrics().height() * 2);
    FDescription->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(FDescription);
    connect(FTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // A null item, as when no row is current, empties the label.
        FDescription->setText(item ? item->data(0, kDescriptionRole).toString() : QString());
    });
}

void TPublicCalFrame::LoadPublicCalendars(const std::string& path,
                                          const std::function<bool(const std::string&)>& listed) {
    FTree->clear();
    FDescription->clear();
    pugi::xml_document doc;
    // The tree and label are cleared before this check, so a failed load leaves both empty.
    if (!doc.load_file(path.c_str()) || std::string(doc.document_element().name()) != "PublicCalList")
        throw EXmlFileError("The list of public calendars could not be read: " + path);
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon calendar = style()->standardIcon(QStyle::SP_FileIcon);
    for (pugi::xml_node category : doc.document_element().children("Category")) {
        auto* parent = new QTreeWidgetItem(FTree, {ToQString(category.attribute("Name").value())});
        parent->setIcon(0, folder);
        // Category rows are neither selectable nor checkable, so only calendar rows can be ticked.
        parent->setFlags(Qt::ItemIsEnabled);
        for (pugi::xml_node cal : category.children("Cal")) {
            const std::string id = cal.attribute("ID").value();
            const QString name = ToQString(cal.attribute("Name").value());
            auto* node = new QTreeWidgetItem(parent, {name});
            node->setIcon(0, calendar);
            node->setData(0, kIdRole, ToQString(id));
            node->setData(0, kNameRole, name);
            node->setData(0, kDescriptionRole, ToQString(cal.attribute("Description").value()));
            node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            node->setCheckState(0, Qt::Unchecked);
            // listed is called once per calendar with its ID attribute; a missing attribute comes
            // through from pugixml as an empty string.
            if (listed(id)) MarkListed(node);
        }
    }
    FTree->expandAll();
}

// Used while loading and by callers after a download; with only ItemIsSelectable left, the row is
// disabled and the user can no longer change its tick.
void TPublicCalFrame::MarkListed(QTreeWidgetItem* node) {
    // A calendar named Holidays is shown as "Holidays(Already exists)", with no space; kNameRole
    // keeps "Holidays".
    node->setText(0, node->data(0, kNameRole).toString() + "(Already exists)");
    node->setCheckState(0, Qt::Checked);
    node->setData(0, kListedRole, true);
    // Ticked for good: unticking could not remove it from the list.
    node->setFlags(Qt::ItemIsSelectable);
}

std::vector<TPublicCalFrame::TPublicCal> TPublicCalFrame::CheckedPublicCalendars() const {
    std::vector<TPublicCal> out;
    for (int c = 0; c < FTree->topLevelItemCount(); ++c) {
        QTreeWidgetItem* parent = FTree->topLevelItem(c);
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* node = parent->child(i);
            // Rows locked by MarkListed are Checked too, so the listed flag is what leaves them
            // out.
            if (node->checkState(0) != Qt::Checked || node->data(0, kListedRole).toBool()) continue;
            // Node points into the tree and stays valid only until the next load clears it.
            out.push_back({FromQString(node->data(0, kNameRole).toString()), FromQString(node->data(0, kIdRole).toString()),
                           FromQString(node->data(0, kDescriptionRole).toString()), node});
        }
    }
    return out;
}

}  // namespace orvelle
