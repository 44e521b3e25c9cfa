/*
 * Watches one file and reports its changes. The constructor records the file's modification time
 * and size and watches both the file and its folder. Every file or folder signal restarts a 300 ms
 * single-shot timer. When the timer fires, Settled watches a replacing file again, compares the
 * time and size with the last ones, and calls the callback only when they differ and the file
 * exists. Stop sets a flag, stops the timer and disconnects the watcher's signals, so nothing is
 * reported afterwards.
 */
#include "orvelle/qt/QtFileWatcher.h"

#include "orvelle/qt/QtText.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace orvelle {

namespace {
constexpr int kSettleMs = 300;

// A missing file gives -1 for both values.
void StampOf(const QString& path, qint64& stamp, qint64& size) {
    QFileInfo info(path);
    stamp = info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1;
    size = info.exists() ? info.size() : -1;
}
}  // namespace

std::unique_ptr<IFileWatcher> TQtFileWatcherFactory::Watch(const std::string& path, std::function<void()> changed) {
    return std::make_unique<TQtFileWatcher>(path, std::move(changed));
}

TQtFileWatcher::TQtFileWatcher(const std::string& path, std::function<void()> changed)
    : FPath(QFileInfo(ToQString(path)).absoluteFilePath()), FChanged(std::move(changed)), FWatcher(new QFileSystemWatcher(this)) {
    StampOf(FPath, FLastStamp, FLastSize);
    // A file that does not exist yet is not watched directly; the folder watch lets it be seen
    // once it is created.
    if (QFileInfo::exists(FPath)) FWatcher->addPath(FPath);
    const QString folder = QFileInfo(FPath).absolutePath();
    if (QFileInfo::exists(folder)) FWatcher->addPath(folder);
    FSettle.setSingleShot(true);
    FSettle.setInterval(kSettleMs);
    connect(&FSettle, &QTimer::timeout, this, [this] { Settled(); });
    connect(FWatcher, &QFileSystemWatcher::fileChanged, this, [this](const QString&) { Touched(); });
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString&) { Touched(); });
}

TQtFileWatcher::~TQtFileWatcher() = default;

void TQtFileWatcher::Stop() {
    FStopped = true;
    FSettle.stop();
    FWatcher->disconnect(this);
}

void TQtFileWatcher::Touched() {
    // Restarting the timer means a burst of signals leads to one Settled call, 300 ms after the
    // last one.
    if (!FStopped) FSettle.start();
}

void TQtFileWatcher::Settled() {
    if (FStopped) return;
    // A replaced file is a new inode: watch it again.
    if (QFileInfo::exists(FPath) && !FWatcher->files().contains(FPath)) FWatcher->addPath(FPath);
    qint64 stamp = 0, size = 0;
    StampOf(FPath, stamp, size);
    // The folder reports every file in it; only a change of this file's last write counts.
    if (stamp == FLastStamp && size == FLastSize) return;
    FLastStamp = stamp;
    FLastSize = size;
    // A deletion stores -1 without calling back, so when the file is created again its values
    // differ from -1 and are reported.
    if (stamp >= 0 && FChanged) FChanged();
}

}  // namespace orvelle
