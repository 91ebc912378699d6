#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The one judge of what may be listed and opened as media. The media-file index and the host's
// file opener both ask it, so that a file one of them refuses the other refuses too.
namespace plovaxen {

// How many of a file's first bytes its content check reads. The shared MIME database finds
// every video, audio and picture format it knows within them (an MPEG transport stream's
// packets, up to byte 784, look furthest), and so a listing of 2,000 files reads 2 MB at most.
inline constexpr qsizetype kMediaContentHeadSize = 1024;

// Whether the shared MIME database takes a file of this name for a program (a binary
// executable or library, a script, a desktop launcher, a Windows program or installer, a Java
// archive), by its name alone. The name a symbolic link has counts as well as its target's.
bool hasProgramName(const QString& fileName);

// Why a file may not be listed and opened, or empty text when it may; judged by its name, its
// first bytes (`head`, at most kMediaContentHeadSize of them) and whether any of its execute
// bits is set. The text completes "Not opening <path>: ".
//
// A program never qualifies, whatever its name or mode: content that starts with "#!" (the
// kernel runs it with the interpreter it names), or that the shared MIME database takes for a
// program, by content or by name (hasProgramName).
//
// Execute bits mean nothing on exFAT, NTFS, FAT and SMB mounts (every file shows 0755), but
// elsewhere a text file with one runs as a shell script. So a file with an execute bit
// qualifies only when its content is recognised as video, audio or a picture that is not text,
// and its name says the same kind of media (a picture, or sound and video). A generic container
// counts when the name says which kind of media it holds: Matroska, ASF and Ogg, and ISO base
// media (MP4, QuickTime, 3GP: an "ftyp" box first), whose brands the database knows only in
// part, while cameras write brands of their own. Without execute bits, anything but a program
// qualifies, as the user's extension list allows it.
QString mediaContentRefusal(const QString& fileName, QByteArrayView head, bool executable);

inline bool isOpenableMediaContent(const QString& fileName, QByteArrayView head, bool executable)
{
    return mediaContentRefusal(fileName, head, executable).isEmpty();
}

}  // namespace plovaxen
