#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

// A throw-away folder tree for media listing tests. Paths are relative to the tree's root;
// the helpers fail the running test when the file system refuses.
class MediaTree {
public:
    MediaTree() = default;
    MediaTree(const MediaTree&) = delete;
    MediaTree& operator=(const MediaTree&) = delete;
    // QDir cannot name entries whose names are not UTF-8, so they go before the folder does.
    ~MediaTree()
    {
        for (auto it = rawEntries_.crbegin(); it != rawEntries_.crend(); ++it)
            ::remove(it->constData());
    }

    QString path(const QString& relative) const { return root_.path() + u'/' + relative; }
    QString realPath(const QString& relative) const { return QFileInfo(path(relative)).canonicalFilePath(); }

    QString write(const QString& relative, const QByteArray& content = "media", mode_t mode = 0644)
    {
        const QString full = path(relative);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("Cannot write %s", qPrintable(full));
        file.close();
        chmod(relative, mode);
        return full;
    }

    // For names that are no valid UTF-8: the relative path as raw bytes.
    void writeRaw(const QByteArray& relative)
    {
        const QByteArray full = QFile::encodeName(root_.path()) + '/' + relative;
        const int descriptor = ::open(full.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (descriptor < 0)
            qFatal("Cannot create %s", full.constData());
        ::close(descriptor);
        rawEntries_.push_back(full);
    }
    void makeRawDirectory(const QByteArray& relative)
    {
        const QByteArray full = QFile::encodeName(root_.path()) + '/' + relative;
        if (::mkdir(full.constData(), 0755) != 0)
            qFatal("Cannot make %s", full.constData());
        rawEntries_.push_back(full);
    }

    QString makeDirectory(const QString& relative)
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }

    void chmod(const QString& relative, mode_t mode)
    {
        if (::chmod(QFile::encodeName(path(relative)).constData(), mode) != 0)
            qFatal("Cannot chmod %s", qPrintable(relative));
    }

    // A symbolic link at `relative` holding `target` as given (relative targets stay relative).
    void link(const QString& target, const QString& relative)
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(relative)).constData()) != 0)
            qFatal("Cannot link %s", qPrintable(relative));
    }

    void remove(const QString& relative)
    {
        if (!QFile::remove(path(relative)))
            qFatal("Cannot remove %s", qPrintable(relative));
    }

    void setModified(const QString& relative, time_t seconds, long nanoseconds)
    {
        const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
        if (::utimensat(AT_FDCWD, QFile::encodeName(path(relative)).constData(), times, 0) != 0)
            qFatal("Cannot set the time of %s", qPrintable(relative));
    }

private:
    QTemporaryDir root_;
    std::vector<QByteArray> rawEntries_;
};
