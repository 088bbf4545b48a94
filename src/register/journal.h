#pragma once
// The write-ahead journal: a file of lines, each carrying its own length and checksum,
//   <length> <crc32> <tag> <intent> <json>\n
// where length counts the bytes from the tag to the end of the JSON and the CRC-32 (zlib's)
// covers the same bytes. Tags: I an intent begins (owner, user, planned delivery), R one
// record, S sealed (how many records, the delivery as planned), D delivered, U uncertain,
// X dropped. Lines of the journal of earlier versions (one JSON record per line, or
// {"done":uid}) read as tag L. A line whose length or checksum does not match, or that is cut
// short, is no line: replay skips it, and the next append first cuts a torn tail off, so that
// nothing is ever glued to it. Appends and compaction take an exclusive lock on the journal's
// folder; reading needs none. Internal to the register.
#include <QByteArray>
#include <QString>

#include <functional>

namespace registry::detail {

struct JournalLine
{
    qint64 offset = 0; // where the line starts in the file
    qint64 size = 0;   // with its line end
    char tag = 0;
    QByteArray intent;
    QByteArray body;
};

class Journal
{
public:
    // `ownFolder`: the folder is the program's own, made 0700 whatever it was.
    explicit Journal(QString path, bool ownFolder = true);

    const QString &path() const { return m_path; }
    QString folder() const;

    // Makes sure the journal can be appended to: its folder (0700) and the file (0600) exist
    // and the file opens for writing. False with errno in `error`.
    bool open(int *error);
    // Appends `lines` (whole lines from line()) in one write, after cutting a torn tail, and
    // with `sync` flushes the file to the disk. `offset` and `inode` (when given) tell where
    // the lines began.
    bool append(const QByteArray &lines, bool sync, int *error, qint64 *offset = nullptr,
                quint64 *inode = nullptr);
    // Flushes what was appended to the disk.
    bool sync(int *error);
    // Visits every whole line in order, from `from` when the file is still `inode` (else from
    // its start); `visit` returns false to stop. False when the file exists but cannot be read.
    bool read(const std::function<bool(const JournalLine &)> &visit, qint64 from = 0,
              quint64 inode = 0) const;
    // Takes out every line `drop` selects, with the torn and damaged ones: the file is cut
    // short when they all end it, else rewritten beside it and renamed over it.
    bool remove(const std::function<bool(const JournalLine &)> &drop, int *error);

    static QByteArray line(char tag, const QByteArray &intent, const QByteArray &body);

private:
    QString m_path;
    bool m_ownFolder;
    // The end of the last whole line as this object last saw it, for the file then.
    quint64 m_knownInode = 0;
    qint64 m_knownEnd = -1;
};

// Who writes an intent: "<boot id>/<pid>/<process start time>" (writers.cpp).
QByteArray processOwner();
// Whether the writer of `intent`, `owner`, may still settle it itself: the intent is alive
// in this process, or its process still runs.
bool ownerAlive(const QByteArray &owner, const QByteArray &intent);
// Intents of this process that are alive (an Intent object exists for them).
void setIntentAlive(const QByteArray &intent, bool alive);

// A folder only its owner may enter: created 0700 where missing, made 0700 when `tighten`
// and owned by this user (privatefiles.cpp).
bool makePrivateFolder(const QString &folder, bool tighten, int *error);
// An existing file of this user made 0600; a missing one created so.
bool makePrivateFile(const QString &file, int *error);
bool syncFolder(const QString &folder);

} // namespace registry::detail
