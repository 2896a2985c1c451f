#pragma once

#include <QString>
#include <QTemporaryDir>

// A file system of a few kilobytes on a folder of its own, to see what a full disk does.
// Mounting takes root (as the tests have in CI); elsewhere ok() is false and the test
// falls back to a failing write through the writer's seam.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(int kilobytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;

    bool ok() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
