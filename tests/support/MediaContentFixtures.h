#pragma once

#include <QByteArray>
#include <QFile>

// The first bytes of files as the media-file index and the file opener meet them: real media
// headers (what the shared MIME database recognises), and programs dressed up as media.
namespace plovaxen::testing {

// A Matroska video (EBML header with the doc type "matroska").
inline QByteArray matroskaVideo() {
    return QByteArray("\x1A\x45\xDF\xA3\x9F\x42\x86\x81\x01\x42\xF7\x81\x01\x42\xF2\x81\x04\x42\xF3\x81\x08"
                      "\x42\x82\x88matroska\x42\x87\x81\x04\x42\x85\x81\x02",
                      40) +
           QByteArray(200, '\0');
}

// An MP4 video ("ftyp" box of brand isom).
inline QByteArray mp4Video() { return QByteArray("\0\0\0\x20" "ftypisom\0\0\x02\0isomiso2avc1mp41", 32) + QByteArray(200, '\0'); }

// An MP3 with an ID3 tag.
inline QByteArray mp3Audio() { return QByteArray("ID3\x04\0\0\0\0\0\x10", 10) + QByteArray(200, '\0'); }

// A Windows Media video: an ASF header, which names no kind of media by itself.
inline QByteArray asfMedia() {
    return QByteArray("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16) + QByteArray(200, '\x01');
}

inline QByteArray pngPicture() { return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + QByteArray(100, '\0'); }

inline QByteArray svgPicture() { return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>\n"; }

// A real ELF program: the beginning of the running test program.
inline QByteArray elfProgram() {
    QFile self(QStringLiteral("/proc/self/exe"));
    return self.open(QIODevice::ReadOnly) ? self.read(4096) : QByteArray();
}

inline QByteArray shellScript() { return "#!/bin/sh\necho run\n"; }

// A script for an interpreter the MIME database does not know.
inline QByteArray envScript() { return "#!/usr/bin/env node\nconsole.log('run')\n"; }

// Shell commands without a "#!" line: a shell runs them all the same when the file is executable.
inline QByteArray bareCommands() { return "echo run\n"; }

inline QByteArray desktopLauncher() { return "[Desktop Entry]\nType=Application\nName=Film\nExec=xterm\n"; }

// A Windows program, which Wine runs when the desktop opens it.
inline QByteArray windowsProgram() { return QByteArray("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF", 16) + QByteArray(200, '\0'); }

}  // namespace plovaxen::testing
