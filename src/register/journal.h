#pragma once
// The write-ahead journal: a file of lines, each carrying its own length and checksum,
//   <length> <crc32> <tag> <intent> <json>\n
// where length counts the bytes from the tag to the end of the JSON and the CRC-32 (zlib's)
// covers the same bytes. Tags: I an intent begins (owner, user, planned delivery), R one
// record, J the print job (the key it carries, journaled before the spooler is asked for it;
// then the job the spooler created, before its document), S sealed (how many records, the
// delivery as planned), D delivered, U uncertain, X dropped. Lines of the journal of earlier
// versions (one JSON record per line, or {"done":uid}) read as tag L. A line cut short at the
// file's end is a torn tail: the next append first cuts it off, so that nothing is ever glued
// to it. A whole line whose length or checksum does not match is damaged: replay tells it,
// and it leaves the journal only into the side file beside it (damagedFile()). Appends and
// compaction take an exclusive lock on the journal's folder; reading needs none. The journal
// is a private file (privatefiles.h): a link or another account's file in its place is
// refused, never written. Its lines are in journal.cpp, its file in journalfile.cpp. Internal
// to the register.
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

// One line of `tag` for `intent`, with its length, checksum and line end.
QByteArray journalLine(char tag, const QByteArray &intent, const QByteArray &body);
// Parses one line without its line end; false for a torn or damaged one.
bool parseJournalLine(const char *data, qint64 size, JournalLine &line);
// The intent a damaged line names, when its fields are still where they belong; else empty.
QByteArray damagedLineIntent(const QByteArray &text, char *tag);

class Journal
{
public:
    // `ownFolder`: the folder is the program's own, made 0700 whatever it was.
    explicit Journal(QString path, bool ownFolder = true);

    const QString &path() const { return m_path; }
    QString folder() const;
    // Where damaged lines are kept once they leave the journal.
    QString damagedFile() const { return m_path + QStringLiteral(".damaged"); }

    // Makes sure the journal can be appended to: its folder (0700) and the file (0600) exist
    // and the file opens for writing. False with errno or privatefiles::kForeignFile in
    // `error`.
    bool open(int *error);
    // Appends `lines` (whole lines from journalLine()) in one write, after cutting a torn
    // tail, and with `sync` flushes the file to the disk. `offset` and `inode` (when given)
    // tell where the lines began.
    bool append(const QByteArray &lines, bool sync, int *error, qint64 *offset = nullptr,
                quint64 *inode = nullptr);
    // Flushes what was appended to the disk.
    bool sync(int *error);
    // Visits every whole line in order, from `from` when the file is still `inode` (else from
    // its start); `visit` returns false to stop. `damaged` (when given) hears every damaged
    // line, where it starts and its text with its line end. False when the file exists but
    // cannot be read.
    bool read(const std::function<bool(const JournalLine &)> &visit, qint64 from = 0, quint64 inode = 0,
              const std::function<void(qint64, const QByteArray &)> &damaged = {}) const;
    // Takes out every line `drop` selects and a torn tail; with `damagedLeave` the damaged
    // lines too (kept in damagedFile() first), else they stay until a settlement has told
    // them. The file is cut short when what goes all ends it, else rewritten beside it and
    // renamed over it.
    bool remove(const std::function<bool(const JournalLine &)> &drop, int *error, bool damagedLeave = false);

private:
    bool keepDamaged(const QByteArray &lines, int *error) const;

    QString m_path;
    bool m_ownFolder;
    // The end of the last whole line as this object last saw it, for the file then.
    quint64 m_knownInode = 0;
    qint64 m_knownEnd = -1;
};

// Who writes an intent: "<boot id>/<pid>/<process start time>" (owners.cpp).
QByteArray processOwner();
// Whether the writer of `intent`, `owner`, may still settle it itself: the intent is alive
// in this process, or its process still runs (on this boot).
bool ownerAlive(const QByteArray &owner, const QByteArray &intent);
// Intents of this process that are alive (an Intent object exists for them).
void setIntentAlive(const QByteArray &intent, bool alive);

} // namespace registry::detail
