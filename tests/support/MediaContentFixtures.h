#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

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

// An ISO base media file (MP4, QuickTime, 3GP) whose "ftyp" box of `boxSize` bytes names
// `brand` (four characters) as its major brand, then a "free" box. Cameras and encoders write
// brands of their own, which the shared MIME database does not know: avc1, iso2 ... iso6, dash,
// mp4v, XAVC (Sony), CAEP (Canon).
inline QByteArray isoMedia(const QByteArray& brand, quint32 boxSize = 24) {
    const char size[4] = {char(boxSize >> 24), char(boxSize >> 16), char(boxSize >> 8), char(boxSize)};
    return QByteArray(size, 4) + "ftyp" + brand + QByteArray("\0\0\0\0isomavc1\0\0\0\x08" "free", 20) +
           QByteArray(200, '\0');
}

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

// One file as a media folder may hold it, and whether the media-file index lists it and lets it
// be opened. The host's file opener judges the same table, so that a file one of them refuses
// the other refuses too.
struct MediaContentCase {
    const char* tag;
    QString name;
    QByteArray content;
    int mode;
    bool openable;
};

// 0755: as every file of an exFAT, FAT, NTFS or SMB mount shows.
inline QList<MediaContentCase> mediaContentCases() {
    return {
        {"video, executable as on exFAT", "film.mkv", matroskaVideo(), 0755, true},
        {"video, executable by its owner only", "film.mp4", mp4Video(), 0744, true},
        {"audio, executable", "song.mp3", mp3Audio(), 0755, true},
        {"Windows Media, named by its kind, executable", "clip.wmv", asfMedia(), 0755, true},
        {"picture, executable", "photo.png", pngPicture(), 0755, true},
        {"drawing", "drawing.svg", svgPicture(), 0644, true},
        {"drawing, executable: text a shell runs", "drawing.svg", svgPicture(), 0755, false},
        {"unknown content, executable", "film.mkv", QByteArray(300, '\x5A'), 0755, false},
        // Two bytes make a TGA picture to the MIME database, which a film's name does not match.
        {"a picture by chance, named like a film, executable", "film.mkv", QByteArray("A\x01\x01\necho run\n"), 0755,
         false},
        {"empty, executable", "film.mkv", QByteArray(), 0755, false},
        {"ELF named like a film, executable", "film.mp4", elfProgram(), 0755, false},
        {"ELF named like a film", "film.mp4", elfProgram(), 0644, false},
        {"shell script named like a film, executable", "film.mp4", shellScript(), 0755, false},
        {"shell script named like a film", "film.mp4", shellScript(), 0644, false},
        {"script of any interpreter", "film.mkv", envScript(), 0644, false},
        {"commands without #!, executable", "film.mkv", bareCommands(), 0755, false},
        {"desktop launcher named like a film", "film.mkv", desktopLauncher(), 0644, false},
        {"Windows program named like a film", "film.mp4", windowsProgram(), 0644, false},
        {"Java archive, allowed by the user", "tool.jar", QByteArray("PK\x03\x04\x14\0\x08\0", 8), 0644, false},
        // Recordings on a card: ISO base media of brands the MIME database does not know.
        {"MP4 of brand avc1, executable", "clip.mp4", isoMedia("avc1"), 0755, true},
        {"MP4 of brand iso2, executable", "clip.mp4", isoMedia("iso2"), 0755, true},
        {"MP4 of brand iso4, executable", "clip.m4v", isoMedia("iso4"), 0755, true},
        {"MP4 of brand iso5, executable", "clip.mp4", isoMedia("iso5"), 0755, true},
        {"MP4 of brand iso6, executable", "clip.mp4", isoMedia("iso6"), 0755, true},
        {"audio of brand dash, executable", "song.m4a", isoMedia("dash"), 0755, true},
        {"MP4 of brand mp4v, executable", "clip.3gp", isoMedia("mp4v"), 0755, true},
        {"Sony camera recording (XAVC), executable", "C0001.MP4", isoMedia("XAVC", 28), 0755, true},
        {"Canon camera recording (CAEP), executable", "MVI_0001.MP4", isoMedia("CAEP", 20), 0755, true},
        {"QuickTime movie (qt), executable", "clip.mov", isoMedia("qt  ", 20), 0755, true},
        {"camera recording named as a picture, executable", "photo.png", isoMedia("XAVC"), 0755, false},
        {"file type box too small for its brand, executable", "clip.mp4", isoMedia("XAVC", 12), 0755, false},
        {"file type box of an implausible size, executable", "clip.mp4", isoMedia("XAVC", 0x7A6A6A6A), 0755, false},
        {"brand that is no text, executable", "clip.mp4", isoMedia(QByteArray("\n\0\xFF\x01", 4)), 0755, false},
        {"script with a recording's header behind its first line, executable", "clip.mp4",
         "#!/bin/sh\n" + isoMedia("XAVC"), 0755, false},
        {"camera recording named as a launcher", "clip.desktop", isoMedia("XAVC"), 0644, false},
    };
}

}  // namespace plovaxen::testing
