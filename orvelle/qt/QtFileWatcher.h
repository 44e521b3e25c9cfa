#pragma once
// The calendar manager's file watch on QFileSystemWatcher.
#include "orvelle/core/QuilletManager.h"

#include <QObject>
#include <QTimer>

class QFileSystemWatcher;

namespace orvelle {

class TQtFileWatcherFactory : public IFileWatcherFactory {
public:
    std::unique_ptr<IFileWatcher> Watch(const std::string& path, std::function<void()> changed) override;
};

// Watches one file. Programs (ours included) replace a file by renaming a new one over it, which
// ends an inotify watch on the old file; the folder is watched too so the new file is picked up.
// Bursts of changes (a write, then a rename) are reported once, after they settle.
class TQtFileWatcher : public QObject, public IFileWatcher {
    Q_OBJECT
public:
    TQtFileWatcher(const std::string& path, std::function<void()> changed);
    ~TQtFileWatcher() override;
    void Stop() override;

private:
    void Touched();
    void Settled();

    QString FPath;
    std::function<void()> FChanged;
    QFileSystemWatcher* FWatcher;
    QTimer FSettle;
    qint64 FLastStamp = -1;
    qint64 FLastSize = -1;
    bool FStopped = false;
};

}  // namespace orvelle
