#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace plovaxen {

// How many of a file's first bytes its content check reads. The shared MIME database finds
// every video, audio and picture format it knows within them (an MPEG transport stream's
// packets, up to byte 784, look furthest), and so a listing of 2,000 files reads 2 MB at most.
inline constexpr qsizetype kMediaContentHeadSize = 1024;

// Whether a file may be listed and opened, judged by its name, its first bytes (`head`, at
// most kMediaContentHeadSize of them) and whether any of its execute bits is set.
//
// A program never qualifies, whatever its name or mode: content that starts with "#!" (the
// kernel runs it with the interpreter it names), or that the shared MIME database takes for a
// program (a binary executable or library, a script, a desktop launcher, a Windows program or
// installer, a Java archive), by content or by name.
//
// Execute bits mean nothing on exFAT, NTFS, FAT and SMB mounts (every file shows 0755), but
// elsewhere a text file with one runs as a shell script. So a file with an execute bit
// qualifies only when its content is recognised as video, audio or a picture that is not text,
// and its name says the same kind of media (a picture, or sound and video); a generic container
// (Matroska, ASF, Ogg) counts when the name says which kind of media it holds. Without execute
// bits, anything but a program qualifies, as the user's extension list allows it.
bool isOpenableMediaContent(const QString& fileName, QByteArrayView head, bool executable);

}  // namespace plovaxen
