#pragma once

// Folders of tests whose file names are bytes that are not UTF-8, which the toolkit's
// own listing and removal cannot name: listed and removed by the system's calls.

#include <QByteArray>
#include <QList>

#include <algorithm>

#include <dirent.h>
#include <ftw.h>
#include <stdio.h>

// The names in a folder as the system has them, in byte order.
inline QList<QByteArray> namesInFolder(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *const dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Removes everything below the folder, leaving the folder.
inline void emptyFolder(const QByteArray &folder)
{
    for (const QByteArray &name : namesInFolder(folder))
        ::nftw((folder + '/' + name).constData(),
               [](const char *path, const struct stat *, int, FTW *) { return ::remove(path); }, 16,
               FTW_DEPTH | FTW_PHYS);
}
