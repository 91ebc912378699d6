#include "core/media/MediaFolderWalk.h"

#include "core/media/FileSystemError.h"
#include "core/media/MediaFileExtension.h"
#include "core/media/MediaFileId.h"
#include "core/media/MediaPaths.h"

#include <QByteArrayView>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace plovaxen {

namespace {

struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using DirectoryHandle = std::unique_ptr<DIR, DirectoryCloser>;

struct PendingDirectory {
    QString path;
    bool isConfiguredFolder = false;  // the folder the user chose may be a link; nothing below it
};

DirectoryHandle openDirectory(const PendingDirectory& pending)
{
    const auto native = nativePathOf(pending.path);
    if (!native)
        return {};
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (pending.isConfiguredFolder ? 0 : O_NOFOLLOW);
    const int descriptor = ::open(native->constData(), flags);
    if (descriptor < 0)
        return {};
    DIR* directory = ::fdopendir(descriptor);
    if (!directory) {
        ::close(descriptor);
        return {};
    }
    return DirectoryHandle(directory);
}

class MediaWalker {
public:
    MediaWalker(const QSet<QString>& extensions, const Clock& clock, MediaContentCache& contentCache)
        : extensions_(extensions), clock_(clock), start_(clock.now()), contentChecks_(contentCache)
    {
    }

    MediaFolderWalk run(const QStringList& folders)
    {
        for (const QString& folder : folders) {
            if (limitReached() || !walkFolder(folder))
                break;
        }
        return std::move(result_);
    }

private:
    bool limitReached()
    {
        if (qsizetype(result_.files.size()) >= maxListedMediaFiles || clock_.now() - start_ > maxMediaListingTime)
            result_.truncated = true;
        return result_.truncated;
    }

    static bool isDirectoryAt(const QString& path)
    {
        try {
            return directoryExistsAt(path);
        } catch (const FileSystemError&) {
            return false;
        }
    }

    // False once a limit stops the whole walk.
    bool walkFolder(const QString& folder)
    {
        const QString normalised = normaliseMediaFolder(folder);
        if (!isDirectoryAt(normalised))
            return true;
        const QString label = mediaFolderLabelOf(normalised);
        std::vector<PendingDirectory> stack{{normalised, true}};
        while (!stack.empty()) {
            if (limitReached())
                return false;
            const PendingDirectory directory = std::move(stack.back());
            stack.pop_back();
            if (!listDirectory(directory, label, stack))
                return false;
        }
        return true;
    }

    // False once a limit stops the whole walk; a directory that cannot be read is skipped.
    bool listDirectory(const PendingDirectory& directory, const QString& label, std::vector<PendingDirectory>& stack)
    {
        const DirectoryHandle handle = openDirectory(directory);
        if (!handle)
            return true;
        const int descriptor = ::dirfd(handle.get());
        while (const dirent* entry = ::readdir(handle.get())) {
            const QByteArrayView name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            if (limitReached())
                return false;
            // A name that is not UTF-8 has no faithful text form, so it could be neither shown
            // nor reopened from its id.
            if (!name.isValidUtf8())
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat status {};
                if (::fstatat(descriptor, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
                    type = IFTODT(status.st_mode);
            }
            const QString path = childPathOf(directory.path, QString::fromUtf8(name));
            if (type == DT_DIR)
                stack.push_back({path, false});
            else if (type == DT_REG && isWanted(path))
                addFile(path, label, contentChecks_.judge(descriptor, QByteArray(entry->d_name), path));
        }
        return true;
    }

    bool isWanted(const QString& path) const
    {
        return isMediaExtensionAllowed(fileExtensionOf(path), extensions_) && !seen_.contains(path);
    }

    // A file that cannot be read cannot show what it is, so it is not listed: neither can the
    // desktop open it. Nor is an entry replaced by something else since it was read, or a file
    // that would run a program when opened.
    void addFile(const QString& path, const QString& label, const std::optional<JudgedMediaFile>& judged)
    {
        if (!judged || !judged->openable)
            return;
        seen_.insert(path);
        MediaFile file;
        file.id = mediaFileIdOf(path);
        file.name = path.mid(path.lastIndexOf(u'/') + 1);
        file.ext = fileExtensionOf(path);
        file.folderLabel = label;
        const struct stat& status = judged->status;
        file.sizeBytes = qint64(status.st_size);
        file.modifiedMs = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
        result_.files.push_back({path, std::move(file)});
    }

    const QSet<QString>& extensions_;
    const Clock& clock_;
    const MonotonicTime start_;
    MediaContentCache::Listing contentChecks_;
    QSet<QString> seen_;
    MediaFolderWalk result_;
};

}  // namespace

MediaFolderWalk walkMediaFolders(const QSet<QString>& extensions, const QStringList& folders, const Clock& clock,
                                 MediaContentCache& contentCache)
{
    return MediaWalker(extensions, clock, contentCache).run(folders);
}

}  // namespace plovaxen
